/*
 * Reads a label layout from an INI file into rows and items and writes it back under the same
 * section names: General, one section per row and one per item. The constructor takes a
 * LabelContext, derives the template paths from its main folder and notes which templates exist.
 * LoadFromINI replaces the rows and print settings, and stops with false at the first value it
 * cannot read. SaveToINI goes by NRows rather than by the number of rows held, so code that adds
 * or removes rows must keep NRows in step.
 */
#include "labels/Class_Label.h"

#include "station/Application.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/Class_Config.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

// The context only borrows the application's objects. A label made from it must not be used after
// the application has replaced or destroyed them.
LabelContext LabelContext::fromApplication(const Application &app)
{
    LabelContext ctx;
    ctx.mainPath = app.paths.MainPath;
    ctx.config = app.config.get();
    ctx.db = app.db.get();
    ctx.dbSettings = app.dbSettings.get();
    ctx.driver = app.driver.get();
    // A blank font name in the dictionary leaves the context's own default in place.
    if (app.dictionary && !app.dictionary->fontName().trimmed().isEmpty())
        ctx.defaultFontName = app.dictionary->fontName().trimmed();
    return ctx;
}

QString LabelContext::jobNumberText() const
{
    // What counts is whether a number was set, not whether it has text: an empty one set for a
    // reprint still wins over the station's current number.
    if (jobNumber)
        return *jobNumber;
    return config ? config->JobNumber : QString();
}

LabelContext LabelContext::current()
{
    if (Application *app = Application::current())
        return fromApplication(*app);
    return {};
}

Class_Label::Class_Label()
    : Class_Label(LabelContext::current())
{
}

Class_Label::Class_Label(const LabelContext &context)
    : m_ctx(context)
{
    const QString rtf = layoutFolder() + QStringLiteral("RtfLayout/");
    RtfExeFullPath = rtf + QStringLiteral("oPOSPrintLabelFromRtf.exe");
    RtfStdModelFullPath = rtf + QStringLiteral("StandardLayout.rtf");
    RtfCustomModelFullPath = rtf + QStringLiteral("CustomLayout.rtf");
    RtfDataFullPath = rtf + QStringLiteral("POSData.txt");
    // Checked once, when the object is made, so a template added later is seen only by a new
    // label. Without the program both flags stay false and LoadFormula uses the INI layout.
    if (QFileInfo::exists(RtfExeFullPath)) {
        UseRTFForStandard = QFileInfo::exists(RtfStdModelFullPath);
        UseRTFForCustom = QFileInfo::exists(RtfCustomModelFullPath);
    }
}

QString Class_Label::layoutFolder() const
{
    // The subfolder is appended directly, so this relies on the normalized path ending with a
    // separator.
    return SystemUtil::normalizeFolder(m_ctx.mainPath) + QStringLiteral("Layout/");
}

// NRows is not changed here. Until the caller raises it, SaveToINI leaves the added row out of the
// file.
void Class_Label::Add(const LabelRow &row, const QString &key)
{
    Q_UNUSED(key);
    m_rows.append(row);
}

// Positions count from 1, and one outside the rows is ignored. NRows stays as it was, and
// SaveToINI refuses to write while it is larger than the number of rows.
void Class_Label::Remove(int position)
{
    if (position >= 1 && position <= m_rows.size())
        m_rows.removeAt(position - 1);
}

namespace {

const QString General = QStringLiteral("General");

QString boolText(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

QString rowSection(int r)
{
    return QStringLiteral("R%1").arg(r);
}

// Row 2, item 3 gives "R2I3". isItemSection recognises the same pattern, so the two must change
// together.
QString itemSection(int r, int i)
{
    return QStringLiteral("R%1I%2").arg(r).arg(i);
}

// An item whose section is missing reads with the defaults, as a hand-written layout that
// says "NInfo=3" and stops there expects. Such items are bounded for the whole file: without
// a bound a few bytes of counts would ask for millions of items.
constexpr qint64 MaxItemsWithoutSection = 1000;

bool isItemSection(const QString &name)
{
    // R<digits>I<digits>, any case
    qsizetype i = 0;
    const qsizetype n = name.size();
    // Moves the shared position past a run of digits and answers whether there was at least one.
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && name.at(i).isDigit())
            ++i;
        return i > from;
    };
    // The shortest valid name is "R1I1", hence 4. The length test also makes the first character
    // safe to read.
    if (n < 4 || name.at(i++).toUpper() != QLatin1Char('R') || !digits())
        return false;
    if (i >= n || name.at(i++).toUpper() != QLatin1Char('I') || !digits())
        return false;
    // Anything left after the digits disqualifies the name: "R1I2" passes, "R1I2x" does not.
    return i == n;
}

qint64 itemSectionCount(const IniDocument &ini)
{
    QSet<QString> names;
    for (const QString &name : ini.sections())
        if (isItemSection(name))
            names.insert(name.toCaseFolded());
    // Names that differ only in case count once, so "R1I1" and "r1i1" add one item to the bound,
    // not two.
    return names.size();
}

} // namespace

bool Class_Label::LoadFromINI(const QString &path)
{
    // The old rows go before the file is opened, so a failed load does not leave the previous
    // layout's rows behind.
    Remove_All();
    // Only a file that is not there reads as the empty layout: one that is there and cannot
    // be read (no permission, a folder of that name, a read error) is not a layout to print
    // or to overwrite.
    IniDocument ini;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        // readAll returns what it got even when reading broke off, so only the file's error state
        // tells a short read from a complete one.
        if (file.error() != QFileDevice::NoError)
            return false;
        ini = IniDocument::fromBytes(bytes);
    }

    // A key the file lacks reads as its default, also on a layout object read before.
    NRows = 0;
    TopOffset = 100;
    LeftOffset = 100;
    AutoPrintMode = 0;
    PrinterOrientation = 1;
    if (!ini.readInt(General, QStringLiteral("NRows"), &NRows) || !ini.readInt(General, QStringLiteral("TopOffset"), &TopOffset)
        || !ini.readInt(General, QStringLiteral("LeftOffset"), &LeftOffset))
        return false;
    LayoutName = ini.value(General, QStringLiteral("LayoutName"), QStringLiteral("Default"));
    if (!ini.readInt(General, QStringLiteral("AutoPrintMode"), &AutoPrintMode))
        return false;
    PrinterName = ini.value(General, QStringLiteral("PrinterName"), QString());
    if (!ini.readInt(General, QStringLiteral("PrinterOrientation"), &PrinterOrientation))
        return false;
    BarcodeSettings.StrInit = ini.value(General, QStringLiteral("BarcodeStrInit"), QStringLiteral("*"));
    BarcodeSettings.StrEnd = ini.value(General, QStringLiteral("BarcodeStrEnd"), QStringLiteral("*"));

    const QFileInfo info(path);
    FileName = info.exists() ? info.fileName() : QString();

    // The bound covers all rows together: a file with 20 item sections may ask for 1020 items in
    // total.
    const qint64 itemBudget = itemSectionCount(ini) + MaxItemsWithoutSection;
    qint64 items = 0;
    for (int r = 1; r <= NRows; ++r) {
        const QString rs = rowSection(r);
        LabelRow row;
        row.FontName = ini.value(rs, QStringLiteral("FontName"), m_ctx.defaultFontName);
        // The row stores a float while the reader fills a double, so the default size goes through
        // this variable and back.
        double fontSize = row.FontSize;
        if (!ini.readBool(rs, QStringLiteral("FontBold"), &row.FontBold) || !ini.readDouble(rs, QStringLiteral("FontSize"), &fontSize))
            return false;
        row.FontSize = float(fontSize);
        // A row must state its item count. This also limits a far too large NRows: with 3 row
        // sections and NRows at a million, reading ends at row 4.
        if (!ini.hasKey(rs, QStringLiteral("NInfo")))
            return false;
        qint32 count = 0;
        if (!ini.readInt(rs, QStringLiteral("NInfo"), &count))
            return false;
        // A negative count adds nothing, so it cannot win back room for another row, and its loop
        // below does not run. The sum is checked before any item of the row is built.
        items += qMax(0, count);
        if (items > itemBudget)
            return false;
        for (int i = 1; i <= count; ++i) {
            const QString is = itemSection(r, i);
            LabelInfo item;
            if (!ini.readInt(is, QStringLiteral("eInfo"), &item.eInfo))
                return false;
            item.Value = ini.value(is, QStringLiteral("Value"), QString());
            if (item.eInfo == LabelKind::Logo) {
                item.logo.FileName = ini.value(is, QStringLiteral("LogoFileName"), QString());
                if (!ini.readInt(is, QStringLiteral("LogoHeight"), &item.logo.Height)
                    || !ini.readInt(is, QStringLiteral("LogoWidth"), &item.logo.Width)
                    || !ini.readInt(is, QStringLiteral("LogoLocation"), &item.logo.Location)
                    || !ini.readBool(is, QStringLiteral("LogoLockSize"), &item.logo.LockSize))
                    return false;
            }
            row.infos.append(item);
        }
        // A row is added only when all its items were read, so a damaged file leaves whole rows
        // and no partial one.
        m_rows.append(row);
    }
    return true;
}

bool Class_Label::SaveToINI(const QString &path, QString *error) const
{
    // Starts from what the file already holds, so sections and keys that are not set below are
    // carried over.
    IniDocument ini = IniDocument::load(path);
    const auto number = [](qint32 v) { return QString::number(v); };
    ini.setValue(General, QStringLiteral("NRows"), number(NRows));
    ini.setValue(General, QStringLiteral("TopOffset"), number(TopOffset));
    ini.setValue(General, QStringLiteral("LeftOffset"), number(LeftOffset));
    ini.setValue(General, QStringLiteral("LayoutName"), LayoutName);
    ini.setValue(General, QStringLiteral("AutoPrintMode"), number(AutoPrintMode));
    ini.setValue(General, QStringLiteral("PrinterName"), PrinterName);
    ini.setValue(General, QStringLiteral("PrinterOrientation"), number(PrinterOrientation));
    ini.setValue(General, QStringLiteral("BarcodeStrInit"), BarcodeSettings.StrInit);
    ini.setValue(General, QStringLiteral("BarcodeStrEnd"), BarcodeSettings.StrEnd);

    const int rows = qMin(int(NRows), int(m_rows.size()));
    // Nothing has been written to disk yet, so a refusal leaves the file as it was.
    if (NRows > m_rows.size()) {
        if (error)
            *error = QStringLiteral("The layout has %1 rows, not %2.").arg(m_rows.size()).arg(NRows);
        return false;
    }
    for (int r = 1; r <= rows; ++r) {
        const LabelRow &row = m_rows.at(r - 1);
        const QString rs = rowSection(r);
        ini.setValue(rs, QStringLiteral("FontBold"), boolText(row.FontBold));
        ini.setValue(rs, QStringLiteral("FontName"), row.FontName);
        // Seven digits hide the noise of widening a float: 8.1 becomes 8.1000004 as a double but
        // is still written as 8.1. The decimal sign is the locale's, so a German one writes 8,1.
        ini.setValue(rs, QStringLiteral("FontSize"), QLocale().toString(double(row.FontSize), 'g', 7));
        ini.setValue(rs, QStringLiteral("NInfo"), number(row.NInfo()));
        for (int i = 1; i <= row.NInfo(); ++i) {
            const LabelInfo &item = row.Info(i);
            const QString is = itemSection(r, i);
            // Items that are not logos get empty or zero logo values, which overwrites those left
            // in the file from a time when the item was a logo.
            const bool logo = item.eInfo == LabelKind::Logo;
            ini.setValue(is, QStringLiteral("eInfo"), number(item.eInfo));
            ini.setValue(is, QStringLiteral("Value"), item.Value);
            ini.setValue(is, QStringLiteral("LogoFileName"), logo ? item.logo.FileName : QString());
            ini.setValue(is, QStringLiteral("LogoHeight"), number(logo ? item.logo.Height : 0));
            ini.setValue(is, QStringLiteral("LogoWidth"), number(logo ? item.logo.Width : 0));
            ini.setValue(is, QStringLiteral("LogoLocation"), number(logo ? item.logo.Location : 0));
            ini.setValue(is, QStringLiteral("LogoLockSize"), boolText(logo ? item.logo.LockSize : true));
        }
    }
    return ini.save(path, error);
}
