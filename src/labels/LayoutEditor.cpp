/*
 * Loads the layout files into memory, lets rows and items be changed there, and writes them back
 * in one save. loadFolder() starts a session by filling the list, and the methods that take an
 * index work on its current order, which removals shift. A row's items become slots through
 * slotsOf() and return through applySlots(), with LayoutEntries translating between box texts and
 * item kinds. Removed names and the operator's choice are just remembered until save(), which
 * writes files first, then deletes, then stores the choice.
 */
#include "labels/LayoutEditor.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>

namespace {

// Gathers the names that the item box offers for this mode. Without a database the field list is
// empty, and custom mode takes its keys from the settings, not from the database.
LayoutEntries makeEntries(const LabelContext &ctx, bool custom)
{
    QStringList fields;
    QStringList keys;
    if (ctx.db) {
        const FormulaDb::DatabaseInfo info = ctx.db->databaseInfo();
        // The first level name is left out, so field 1 of a label is the second level: with levels
        // A, B, C the fields are B (1) and C (2).
        fields = info.levelNames.mid(1);
        if (!custom)
            keys = info.keyFieldNames;
    }
    if (custom && ctx.dbSettings)
        keys = ctx.dbSettings->customKeyNames();
    return LayoutEntries(fields, keys);
}

} // namespace

// The names are read once here. An editor built before the database changes goes on offering the
// old fields and keys.
LayoutEditor::LayoutEditor(const LabelContext &context, int mode, Class_Config *config)
    : m_ctx(context), m_mode(mode), m_config(config), m_entries(makeEntries(context, mode != 0))
{
}

// Starts over from the disk: unsaved edits, pending deletions and an earlier choice by the
// operator are dropped.
void LayoutEditor::loadFolder()
{
    m_layouts.clear();
    m_removed.clear();
    m_damaged.clear();
    m_operatorChose = false;
    const QDir folder(Class_Label(m_ctx).layoutFolder());
    // Sorting by name fixes the indexes, and with them which layout counts as the first when the
    // settings name none that is listed.
    const QStringList files = folder.entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        // Each file gets a fresh object, so nothing of a layout that failed halfway can leak into
        // the next.
        Class_Label layout(m_ctx);
        if (layout.LoadFromINI(folder.filePath(name)))
            m_layouts.push_back(layout);
        else
            m_damaged << name;
    }
}

QStringList LayoutEditor::fileNames() const
{
    QStringList names;
    for (const Class_Label &layout : m_layouts)
        names << layout.FileName;
    return names;
}

int LayoutEditor::indexOf(const QString &fileName) const
{
    for (size_t i = 0; i < m_layouts.size(); ++i) {
        if (m_layouts[i].FileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int LayoutEditor::initialIndex() const
{
    if (m_layouts.empty())
        return -1;
    const QString wanted = m_config ? (customMode() ? m_config->LayoutNameCustom : m_config->LayoutNameStd) : QString();
    // An absent name gives -1, which qMax raises to 0, the first layout. The empty list has
    // already returned above.
    return qMax(0, indexOf(wanted));
}

// Relies on the damaged names that loadFolder() collected, so it answers false before the first
// load.
bool LayoutEditor::chosenFileDamaged() const
{
    if (!m_config)
        return false;
    const QString wanted = (customMode() ? m_config->LayoutNameCustom : m_config->LayoutNameStd).trimmed();
    return m_damaged.contains(wanted, Qt::CaseInsensitive);
}

// Only sets the flag that save() consults; the index itself reaches save() as chosenIndex. An
// index outside the list changes nothing.
void LayoutEditor::choose(int index)
{
    if (index >= 0 && index < count())
        m_operatorChose = true;
}

bool LayoutEditor::validName(const QString &name) const
{
    // A layout is a file of the layout folder: no folder parts, nothing hidden.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.startsWith(QLatin1Char('.')) && indexOf(name) < 0;
}

// "Shop" becomes "Shop.INI", while "shop.ini" keeps its own spelling. The name is checked after
// the ending is added, so the answer ".INI" is refused for its leading dot.
int LayoutEditor::addFile(const QString &answer)
{
    QString name = answer.trimmed();
    if (name.isEmpty())
        return -1;
    if (name.right(4).compare(QStringLiteral(".INI"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".INI");
    if (!validName(name))
        return -1;
    Class_Label layout(m_ctx);
    layout.FileName = name;
    m_layouts.push_back(layout);
    // Takes back a pending deletion of a file with the same spelling, since the name is in use
    // again.
    m_removed.removeAll(name);
    return count() - 1;
}

int LayoutEditor::copyFile(int index, const QString &answer)
{
    if (index < 0 || index >= count())
        return -1;
    // A copy and not a reference: addFile() appends to the vector, which may move its elements.
    const Class_Label source = m_layouts.at(size_t(index));
    const int added = addFile(answer);
    if (added < 0)
        return -1;
    // The assignment below overwrites the whole layout, file name included, so the new name is set
    // aside first and put back after it.
    const QString name = m_layouts.back().FileName;
    m_layouts.back() = source;
    m_layouts.back().FileName = name;
    return added;
}

bool LayoutEditor::usedByOtherMode(int index) const
{
    if (!m_config || index < 0 || index >= count())
        return false;
    const QString &other = customMode() ? m_config->LayoutNameStd : m_config->LayoutNameCustom;
    return m_layouts.at(size_t(index)).FileName.compare(other.trimmed(), Qt::CaseInsensitive) == 0;
}

bool LayoutEditor::removeFile(int index)
{
    if (index < 0 || index >= count() || usedByOtherMode(index))
        return false;
    // The name must be noted before the erase destroys the layout. Layouts after this one move
    // down by one, so indexes the caller holds for them are stale afterwards.
    m_removed << m_layouts.at(size_t(index)).FileName;
    m_layouts.erase(m_layouts.begin() + index);
    return true;
}

void LayoutEditor::setRowCount(Class_Label &layout, int rows, const QString &defaultFont)
{
    // The count is clamped to 0..MaxRows, so -3 empties the layout and 5000 gives 1000 rows.
    rows = qBound(0, rows, MaxRows);
    // Positions in a layout are 1-based, so Count() is the last row. Rows above it keep their
    // place and content.
    while (layout.Count() > rows)
        layout.Remove(layout.Count());
    while (layout.Count() < rows) {
        LabelRow row;
        row.FontName = defaultFont;
        layout.Add(row);
    }
    layout.NRows = rows;
}

QString LayoutEditor::newRowFont(const QString &languageFont)
{
    const QString wanted = languageFont.trimmed();
    if (!wanted.isEmpty() && QFontDatabase::families().contains(wanted, Qt::CaseInsensitive))
        return wanted;
    // QFontInfo gives the family really used on this machine, where the font alone would give the
    // family that was asked for.
    return QFontInfo(QGuiApplication::font()).family();
}

QString LayoutEditor::rowCaption(int row)
{
    return Translate(233, QStringLiteral("Row")) + QLatin1Char(' ') + QString::number(row);
}

// Turns one item into what its slot shows. The custom text, the tab and the logo travel beside the
// box text, because that text names just the kind.
LayoutEditor::Slot LayoutEditor::slotOf(const LabelInfo &item) const
{
    Slot slot;
    // Empty for an empty Text item as well, so such an item looks like an empty slot and is
    // dropped by the next applySlots().
    slot.boxText = m_entries.entryFor(item);
    // A kind the tables do not know (or a field the database lacks) still shows, so the
    // operator sees it and an edit elsewhere in the row keeps it.
    if (slot.boxText.isEmpty() && item.eInfo != LabelKind::Text)
        slot.boxText = QStringLiteral("[? %1: %2]").arg(item.eInfo).arg(item.Value);
    if (item.eInfo == LabelKind::CustomInformation)
        slot.customText = item.Value;
    // Text that is not a number reads as 0, and a negative tab is raised to 0.
    if (item.eInfo == LabelKind::Tab)
        slot.tab = qMax(0, item.Value.trimmed().toInt());
    if (item.eInfo == LabelKind::Logo)
        slot.logo = item.logo;
    return slot;
}

std::array<LayoutEditor::Slot, LayoutEditor::Slots> LayoutEditor::slotsOf(const LabelRow &row) const
{
    std::array<Slot, Slots> slots;
    for (int i = 0; i < Slots && i < row.NInfo(); ++i)
        slots[size_t(i)] = slotOf(row.infos.at(i));
    return slots;
}

// A row of three items gives 0, 1, 2, -1, -1.
LayoutEditor::SlotItems LayoutEditor::slotItemsOf(const LabelRow &row)
{
    SlotItems shown;
    for (int i = 0; i < Slots; ++i)
        shown[size_t(i)] = i < row.NInfo() ? i : -1;
    return shown;
}

void LayoutEditor::applySlots(LabelRow &row, const std::array<Slot, Slots> &slots) const
{
    SlotItems shown = slotItemsOf(row);
    applySlots(row, slots, shown);
}

// With items A, B, C and slot 1 emptied, the row becomes A, C and shown becomes 0, -1, 1, -1, -1.
// Text typed into slot 1 next then lands between A and C. The caller must pass the same shown
// array from edit to edit of a row; refilling it from the row would close the gap.
void LayoutEditor::applySlots(LabelRow &row, const std::array<Slot, Slots> &slots, SlotItems &shown) const
{
    QList<LabelInfo> items;
    // Marks the items that had a slot, so that one the operator cleared is not taken for an item
    // beyond the slots and appended again below.
    QList<bool> inSlot(row.NInfo(), false);
    for (int i = 0; i < Slots; ++i) {
        const Slot &slot = slots[size_t(i)];
        const int was = shown[size_t(i)];
        // Reset first, so a slot that yields no item is left as a gap.
        shown[size_t(i)] = -1;
        if (was >= 0 && was < row.NInfo()) {
            inSlot[was] = true;
            // An unchanged text keeps the stored item instead of going through itemFor(), which
            // would turn "[? 99: 7]" into plain text, or a key that shares its name with a field
            // into that field.
            if (!slot.boxText.isEmpty() && slot.boxText == slotOf(row.infos.at(was)).boxText) {
                LabelInfo kept = row.infos.at(was);
                if (kept.eInfo == LabelKind::CustomInformation)
                    kept.Value = slot.customText;
                else if (kept.eInfo == LabelKind::Tab)
                    kept.Value = QString::number(qMax(0, slot.tab));
                else if (kept.eInfo == LabelKind::Logo)
                    kept.logo = slot.logo;
                shown[size_t(i)] = int(items.size());
                items << kept;
                continue;
            }
        }
        // The text changed or the slot was empty before, so the item is built anew; an empty text
        // gives none.
        std::optional<LabelInfo> item = m_entries.itemFor(slot.boxText, slot.customText, slot.tab);
        if (!item)
            continue;
        // itemFor() knows nothing of the logo settings, so they are added here.
        if (item->eInfo == LabelKind::Logo)
            item->logo = slot.logo;
        shown[size_t(i)] = int(items.size());
        items << *item;
    }
    for (int i = 0; i < row.NInfo(); ++i)
        if (!inSlot[i])
            items << row.infos.at(i);
    // Assigned last, because the indexes in shown refer to the old list throughout the loops
    // above.
    row.infos = items;
}

void LayoutEditor::fillTexts(Class_Label &layout) const
{
    if (m_formula)
        layout.fillTexts(*m_formula);
    else
        fillSamples(layout);
}

// Writes PrintText alone; the stored values stay as they are, so showing a preview does not alter
// what save() writes.
void LayoutEditor::fillSamples(Class_Label &layout) const
{
    const Class_Config *c = m_ctx.config;
    // Reads a store setting by member pointer, or gives an empty text when there is no
    // configuration.
    const auto store = [c](QString Class_Config::*member) { return c ? c->*member : QString(); };
    const QString amount = QLocale().toString(25.71, 'f', 2);
    // The first part of the positions: fields, then keys, without the fixed entries. With 2
    // fields, key 1 is at index 2 + 1 - 1 = 2.
    const QStringList fieldNames = m_entries.positions().mid(0, m_entries.fieldCount() + m_entries.keyCount());
    for (int r = 1; r <= layout.Count(); ++r) {
        for (LabelInfo &item : layout.Item(r).infos) {
            // A 1-based field or key number. Text that is not a number gives 0, which the range
            // checks below turn into an empty sample.
            const int n = item.Value.trimmed().toInt();
            switch (item.eInfo) {
            case LabelKind::DatabaseField:
                item.PrintText = n >= 1 && n <= m_entries.fieldCount() ? fieldNames.at(n - 1) : QString();
                break;
            case LabelKind::CustomKey:
                item.PrintText = n >= 1 && n <= m_entries.keyCount() ? fieldNames.at(m_entries.fieldCount() + n - 1)
                                                                       : QString();
                break;
            case LabelKind::Price:
            case LabelKind::ColorantsPrice:
            case LabelKind::BasePrice:
                item.PrintText = amount;
                break;
            case LabelKind::FormulaNotes:
                item.PrintText = QStringLiteral("[Formula notes]");
                break;
            // In brackets like the other samples: a real-looking can ("1 Lt") was taken for
            // what the label prints, which is the can's code.
            case LabelKind::PailCode:
                item.PrintText = QStringLiteral("[Pail Code]");
                break;
            case LabelKind::CanSize:
                item.PrintText = QStringLiteral("[Can size]");
                break;
            case LabelKind::Customer:
                item.PrintText = c && !c->CurrentCustomer.trimmed().isEmpty() ? c->CurrentCustomer.trimmed()
                                                                               : QStringLiteral("[Customer]");
                break;
            case LabelKind::FormulaLines:
            case LabelKind::FormulaReport:
                item.PrintText = QStringLiteral("Code1: 10\r\nCode2: 21\r\nCode3: 1");
                break;
            case LabelKind::FormulaOneLine:
            case LabelKind::FormulaReportOneLine:
                item.PrintText = QStringLiteral("Code1:10 Code2:21 Code3:1");
                break;
            case LabelKind::Base:
                item.PrintText = QStringLiteral("[Base]");
                break;
            case LabelKind::DatabaseName:
                item.PrintText = m_ctx.db ? m_ctx.db->databaseInfo().name : QString();
                break;
            case LabelKind::DatabaseVersion:
                item.PrintText = m_ctx.db ? m_ctx.db->databaseInfo().versionText() : QString();
                break;
            case LabelKind::Barcode:
                // Framed by this layout's own start and end texts; with the defaults it reads
                // "*[Barcode]*".
                item.PrintText = layout.BarcodeSettings.Encode(QStringLiteral("[Barcode]"));
                break;
            case LabelKind::JobNumber:
                item.PrintText = QStringLiteral("[Job Number]");
                break;
            case LabelKind::StoreNumber:
                item.PrintText = store(&Class_Config::StoreNumber);
                break;
            case LabelKind::SensitiveColorantGroup:
                item.PrintText = QStringLiteral("[Dispensing rules group]");
                break;
            case LabelKind::FormulaPercentage:
                item.PrintText = QStringLiteral("[Adjustment %]");
                break;
            case LabelKind::StoreName:
                item.PrintText = store(&Class_Config::StoreName);
                break;
            case LabelKind::StoreLocation:
                item.PrintText = store(&Class_Config::StoreLocation);
                break;
            case LabelKind::StoreAdditionalInfo1:
                item.PrintText = store(&Class_Config::StoreAdditionalInfo1);
                break;
            case LabelKind::StoreAdditionalInfo2:
                item.PrintText = store(&Class_Config::StoreAdditionalInfo2);
                break;
            case LabelKind::StoreAdditionalInfo3:
                item.PrintText = store(&Class_Config::StoreAdditionalInfo3);
                break;
            case LabelKind::StoreAdditionalInfo4:
                item.PrintText = store(&Class_Config::StoreAdditionalInfo4);
                break;
            case LabelKind::StoreAdditionalInfo5:
                item.PrintText = store(&Class_Config::StoreAdditionalInfo5);
                break;
            // Plain text, custom information, date, time, tab and logo get no sample and keep the
            // PrintText they hold.
            default:
                break;
            }
        }
    }
}

// A failure does not stop the rest: each one adds a line to the reasons, and the remaining files
// are still handled.
bool LayoutEditor::save(int autoPrintMode, int chosenIndex, QString *error)
{
    // File names are appended directly, so the folder text has to end with a separator.
    const QString folder = Class_Label(m_ctx).layoutFolder();
    QStringList failures;
    if (!m_layouts.empty() && !QDir().mkpath(folder))
        failures << folder;
    bool chosenSaved = false;
    for (size_t i = 0; i < m_layouts.size(); ++i) {
        Class_Label &layout = m_layouts[i];
        // The print mode is shared: it replaces the mode of every listed layout, not just the
        // chosen one.
        layout.AutoPrintMode = autoPrintMode;
        layout.NRows = layout.Count();
        QString why;
        // chosenSaved becomes true only for an index that is in the list, which is what makes the
        // lookup by chosenIndex further down valid. With -1 no choice is stored.
        if (layout.SaveToINI(folder + layout.FileName, &why))
            chosenSaved = chosenSaved || int(i) == chosenIndex;
        else
            failures << layout.FileName + QStringLiteral(": ") + why;
    }
    for (const QString &name : std::as_const(m_removed)) {
        // A name listed again was just written and must not be deleted. A layout added and removed
        // before any save has no file, which is no failure.
        if (indexOf(name) < 0 && QFile::exists(folder + name) && !QFile::remove(folder + name))
            failures << name;
    }
    // Cleared even when a deletion failed, so a later save does not try it again.
    m_removed.clear();
    // A layout whose file is not there (or is the old one) must not become this mode's.
    if (m_config && chosenSaved && (m_operatorChose || !chosenFileDamaged())) {
        (customMode() ? m_config->LayoutNameCustom : m_config->LayoutNameStd) = m_layouts.at(size_t(chosenIndex)).FileName;
        QString why;
        if (!m_config->SaveOnINI(&why))
            failures << why;
    }
    if (error)
        *error = failures.join(QLatin1Char('\n'));
    return failures.isEmpty();
}
