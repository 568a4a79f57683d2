/*
 * Translates between the texts of the item box and the items a label row stores. The constructor
 * lays out one list of bracketed names, fields first, then keys, then the fixed entries, and an
 * index in that list tells the kind. itemFor() goes from text to item and entryFor() back, both by
 * the same arithmetic, so the order of the three parts must stay the same in all of them.
 */
#include "labels/LayoutEntries.h"

#include "outside/messages/Translate.h"

#include <array>

namespace {

// One fixed entry: its kind, and the message id with the caption handed to Translate(). Items
// store the kind and not the place in the table, so reordering the table leaves stored items
// valid.
struct Fixed
{
    qint32 kind;
    int textId;
    const char *caption;
};

// In the order the item box lists them.
constexpr std::array<Fixed, 31> FixedEntries{{
    {LabelKind::Price, 27100, "Price"},
    {LabelKind::PailCode, 27101, "Pail Code"},
    {LabelKind::CustomInformation, 27102, "Custom information"},
    {LabelKind::Date, 27103, "Date"},
    {LabelKind::Tab, 27104, "Tab"},
    {LabelKind::FormulaLines, 27105, "Formula"},
    {LabelKind::Base, 27106, "Base"},
    {LabelKind::DatabaseName, 27107, "Database Name"},
    {LabelKind::DatabaseVersion, 27108, "Database Version"},
    {LabelKind::Logo, 27109, "Logo"},
    {LabelKind::Barcode, 27110, "Barcode"},
    {LabelKind::ColorantsPrice, 27111, "Colorants price"},
    {LabelKind::BasePrice, 27112, "Base price"},
    {LabelKind::Time, 27113, "Time"},
    {LabelKind::JobNumber, 27114, "Job Number"},
    {LabelKind::StoreNumber, 27115, "Store Number"},
    {LabelKind::FormulaPercentage, 27116, "Formula percentage"},
    {LabelKind::SensitiveColorantGroup, 27117, "Sensitive colorant group"},
    {LabelKind::FormulaNotes, 27118, "Formula notes"},
    {LabelKind::FormulaOneLine, 27119, "Formula (One line)"},
    {LabelKind::StoreName, 27120, "Store name"},
    {LabelKind::StoreLocation, 27121, "Store location"},
    {LabelKind::StoreAdditionalInfo1, 27122, "Store additional info 1"},
    {LabelKind::StoreAdditionalInfo2, 27123, "Store additional info 2"},
    {LabelKind::StoreAdditionalInfo3, 27124, "Store additional info 3"},
    {LabelKind::StoreAdditionalInfo4, 27125, "Store additional info 4"},
    {LabelKind::StoreAdditionalInfo5, 27126, "Store additional info 5"},
    {LabelKind::FormulaReport, 27127, "Formula Report"},
    {LabelKind::FormulaReportOneLine, 27128, "Formula Report (One line)"},
    {LabelKind::CanSize, 9651, "Can size"},
    {LabelKind::Customer, 514, "Customer"},
}};

QString bracketed(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

// With 2 fields and 1 key, the fields are at 0 and 1, the key at 2, Price at 3 and Pail Code at 4.
LayoutEntries::LayoutEntries(const QStringList &fieldNames, const QStringList &keyNames)
    : m_fields(int(fieldNames.size())), m_keys(int(keyNames.size()))
{
    for (const QString &name : fieldNames)
        m_positions << bracketed(name);
    for (const QString &name : keyNames)
        m_positions << bracketed(name);
    for (int q = 0; q < fixedCount(); ++q)
        m_positions << bracketed(fixedCaption(q));
    // The first of a repeated name stands for it: itemFor maps a text by its first place.
    m_entries = m_positions;
    // Only the list for the box loses its duplicates. m_positions keeps them, since dropping one
    // would shift the entries after it to a wrong kind.
    m_entries.removeDuplicates();
}

int LayoutEntries::fixedCount()
{
    return int(FixedEntries.size());
}

int LayoutEntries::fixedKind(int offset)
{
    return offset >= 0 && offset < fixedCount() ? FixedEntries[size_t(offset)].kind : -1;
}

QString LayoutEntries::fixedCaption(int offset)
{
    // The offset must be within the table: at() throws otherwise, unlike fixedKind(), which
    // answers -1.
    const Fixed &f = FixedEntries.at(size_t(offset));
    return Translate(f.textId, QString::fromLatin1(f.caption));
}

// Gives no item for an empty text. The custom text and the tab are used just for the kinds that
// carry them; other fixed kinds get an empty value.
std::optional<LabelInfo> LayoutEntries::itemFor(const QString &boxText, const QString &customText, int tab) const
{
    if (boxText.isEmpty())
        return std::nullopt;
    LabelInfo item;
    // The match is exact, case and brackets included. Any other text, even a bracketed one,
    // becomes plain text on the label.
    const int p = int(m_positions.indexOf(boxText));
    if (p < 0) {
        item.eInfo = LabelKind::Text;
        item.Value = boxText;
    } else if (p < m_fields) {
        item.eInfo = LabelKind::DatabaseField;
        item.Value = QString::number(p + 1);
    } else if (p < m_fields + m_keys) {
        item.eInfo = LabelKind::CustomKey;
        // Keys are numbered from 1 on their own: with 2 fields, position 2 is key 2 - 2 + 1 = 1.
        item.Value = QString::number(p - m_fields + 1);
    } else {
        item.eInfo = fixedKind(p - m_fields - m_keys);
        if (item.eInfo == LabelKind::CustomInformation)
            item.Value = customText;
        else if (item.eInfo == LabelKind::Tab)
            item.Value = QString::number(qMax(0, tab));
    }
    return item;
}

// An empty answer means that these lists have no entry for the item, such as field 5 of a database
// with 3, or that a Text item is empty. slotOf() relies on this to show a placeholder.
QString LayoutEntries::entryFor(const LabelInfo &item) const
{
    const int n = item.Value.trimmed().toInt();
    switch (item.eInfo) {
    case LabelKind::Text:
        return item.Value;
    case LabelKind::DatabaseField:
        return n >= 1 && n <= m_fields ? m_positions.at(n - 1) : QString();
    case LabelKind::CustomKey:
        return n >= 1 && n <= m_keys ? m_positions.at(m_fields + n - 1) : QString();
    default:
        // Searches by kind, and the offset found is also the entry's place after the fields and
        // keys.
        for (int q = 0; q < fixedCount(); ++q) {
            if (fixedKind(q) == item.eInfo)
                return m_positions.at(m_fields + m_keys + q);
        }
        return QString();
    }
}
