/*
 * Stores the last selection and the grid column widths as sections of one INI file. Saving loads
 * the document, changes its own keys and writes it back, so the selection and the widths do not
 * erase each other. Reading replaces values outside their range with defaults, so a damaged file
 * still gives a usable start.
 */
#include "mainwindow/LatestSettings.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

#include <QDir>

namespace LatestSettings {

namespace {
const QString Last = QStringLiteral("Last");
QString stdSelKey(int n)
{
    return QStringLiteral("StdSel%1").arg(n);
}
} // namespace

QString fileName(const QString &appDataPath)
{
    return QDir(appDataPath).filePath(QStringLiteral("LatestSettings.Ini"));
}

LatestSelection read(const QString &path, int levels)
{
    const IniDocument doc = IniDocument::load(path);
    LatestSelection s;
    const int tab = doc.intValue(Last, QStringLiteral("Tab"), 1);
    // A tab outside 1 to 4, such as 7, opens tab 1.
    s.tab = tab >= 1 && tab <= 4 ? tab : 1;
    for (int n = 1; n <= levels; ++n)
        s.stdSel.append(doc.int64Value(Last, stdSelKey(n), 0));
    s.stdId = doc.int64Value(Last, QStringLiteral("StdID"), 0);
    s.customId = doc.int64Value(Last, QStringLiteral("CustomID"), 0);
    // Anything but 1 reads as price type 0.
    s.currentPriceType = doc.intValue(Last, QStringLiteral("CurrentPriceType"), 0) == 1 ? 1 : 0;
    return s;
}

bool write(const QString &path, const LatestSelection &selection)
{
    IniDocument doc = IniDocument::load(path);
    doc.setValue(Last, QStringLiteral("Tab"), QString::number(selection.tab));
    for (int n = 1; n <= selection.stdSel.size(); ++n)
        doc.setValue(Last, stdSelKey(n), QString::number(selection.stdSel.at(n - 1)));
    // Removes the keys left by a deeper selection: with 4 stored and 2 now, StdSel3 and StdSel4
    // go. The loop ends at the first missing number, which relies on the keys being written
    // without gaps.
    for (int n = int(selection.stdSel.size()) + 1; doc.hasKey(Last, stdSelKey(n)); ++n)
        doc.removeKey(Last, stdSelKey(n));
    doc.setValue(Last, QStringLiteral("StdID"), QString::number(selection.stdId));
    doc.setValue(Last, QStringLiteral("CustomID"), QString::number(selection.customId));
    doc.setValue(Last, QStringLiteral("CurrentPriceType"), QString::number(selection.currentPriceType));
    return doc.save(path);
}

bool writeTab(const QString &path, int tab)
{
    // Passes on the tab alone, unchecked; read() does the range check.
    return IniFile::write(path, Last, QStringLiteral("Tab"), QString::number(tab));
}

QString stdGridSection() { return QStringLiteral("STD_GRID"); }
QString customGridSection() { return QStringLiteral("CUSTOM_GRID"); }
QString advGridSection() { return QStringLiteral("ADV_GRID"); }

QList<double> readGridWidths(const QString &path, const QString &section)
{
    const IniDocument doc = IniDocument::load(path);
    // A damaged count is bounded by the widths the section can hold (one key each besides
    // "Count"): "Count=2000000000" must not keep the start busy for ever.
    const int holds = qMax(0, int(doc.keys(section).size()) - 1);
    // With "Count=5" but three width keys, holds is 3 and three widths are read. A negative count
    // or a missing section gives an empty list.
    const int count = qBound(0, doc.intValue(section, QStringLiteral("Count"), 0), holds);
    QList<double> widths;
    for (int i = 1; i <= count; ++i)
        widths.append(doc.doubleValue(section, QString::number(i), 0));
    return widths;
}

bool writeGridWidths(const QString &path, const QString &section, const QList<double> &widths)
{
    IniDocument doc = IniDocument::load(path);
    // Widths left from a longer list stay in the file, but reading stops at this count.
    doc.setValue(section, QStringLiteral("Count"), QString::number(widths.size()));
    for (int i = 0; i < widths.size(); ++i)
        doc.setValue(section, QString::number(i + 1), TextUtil::formatNormalized(widths.at(i)));
    return doc.save(path);
}

} // namespace LatestSettings
