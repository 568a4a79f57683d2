#pragma once

#include <QList>
#include <QString>

// The last selection of the main window, kept in AppDataPath + "/LatestSettings.Ini"
// (section "Last") so that the next start shows what the operator left, and the column
// widths of the three selection grids (sections "STD_GRID", "CUSTOM_GRID", "ADV_GRID").
struct LatestSelection
{
    int tab = 1;
    // Ids chosen at selection levels 1..n of the standard selection.
    QList<qint64> stdSel;
    qint64 stdId = 0;
    qint64 customId = 0;
    int currentPriceType = 0;
};

namespace LatestSettings {

QString fileName(const QString &appDataPath);

// levels: how many "StdSel" keys to read (the database's selection levels - 1). Missing
// keys read as 0, a missing file as all defaults.
LatestSelection read(const QString &path, int levels);
// Writes every key of the selection in one save; "StdSel" keys beyond the current
// selection are removed, so that a shorter selection never restores an older, deeper one.
bool write(const QString &path, const LatestSelection &selection);
bool writeTab(const QString &path, int tab);

QString stdGridSection();
QString customGridSection();
QString advGridSection();
// "Count" widths from keys "1".."Count"; empty when Count is 0 or missing.
QList<double> readGridWidths(const QString &path, const QString &section);
bool writeGridWidths(const QString &path, const QString &section, const QList<double> &widths);

} // namespace LatestSettings
