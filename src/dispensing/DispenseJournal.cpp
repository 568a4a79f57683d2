#include "dispensing/DispenseJournal.h"

#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kJournalSection = QStringLiteral("Dispense");

QString canSection(int can)
{
    return QStringLiteral("Can%1").arg(can);
}

} // namespace

DispenseJournal::DispenseJournal(const QString &reportFolder)
    : m_fileName(QDir(reportFolder).filePath(QStringLiteral("DispenseJournal.ini")))
{
}

bool DispenseJournal::write(const Entry &entry, bool sync, QString *error)
{
    IniDocument doc;
    doc.setValue(kJournalSection, QStringLiteral("Version"), QStringLiteral("1"));
    doc.setValue(kJournalSection, QStringLiteral("DoseId"), entry.doseId);
    doc.setValue(kJournalSection, QStringLiteral("JobNumber"), entry.jobNumber);
    doc.setValue(kJournalSection, QStringLiteral("DatabaseFormula"), entry.DatabaseFormula ? QStringLiteral("-1") : QStringLiteral("0"));
    doc.setValue(kJournalSection, QStringLiteral("Started"), TextUtil::formatNormalized(entry.startedOle));
    doc.setValue(kJournalSection, QStringLiteral("Cans"), QString::number(entry.cans));
    doc.setValue(kJournalSection, QStringLiteral("Formula"), QString::fromLatin1(entry.formulaBytes.toBase64()));
    doc.setValue(kJournalSection, QStringLiteral("CansDone"), QString::number(entry.cansDone.Count()));
    for (int c = 1; c <= entry.cansDone.Count(); ++c) {
        const DriverReportCan &can = entry.cansDone.Item(c);
        doc.setValue(canSection(c), QStringLiteral("Lines"), QString::number(can.Count()));
        for (int l = 1; l <= can.Count(); ++l)
            doc.setValue(canSection(c), QStringLiteral("Line%1").arg(l), reportLineText(can.Item(l)));
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // A synced write before the rename: once begin() answers, the entry is on the disk and
    // a cut at any later moment finds either it or its successor whole. The cans noted
    // later are only a fallback (the machine's own memory of the dose comes first), so they
    // survive a killed program without waiting for the disk.
    if (!sync)
        return AtomicFile::writeUnsynced(m_fileName, doc.toBytes(), error);
    return AtomicFile::write(m_fileName, doc.toBytes(), error);
}

bool DispenseJournal::begin(const Entry &entry, QString *error)
{
    m_entry = entry;
    return write(entry, true, error);
}

bool DispenseJournal::noteCans(const DriverReport &report)
{
    if (!m_entry)
        return false;
    m_entry->cansDone = report;
    return write(*m_entry, false, nullptr);
}

bool DispenseJournal::finish()
{
    m_entry.reset();
    return !QFile::exists(m_fileName) || QFile::remove(m_fileName);
}

std::optional<DispenseJournal::Entry> DispenseJournal::pending() const
{
    if (!QFile::exists(m_fileName))
        return std::nullopt;
    const IniDocument doc = IniDocument::load(m_fileName);
    Entry entry;
    entry.doseId = doc.value(kJournalSection, QStringLiteral("DoseId"));
    entry.jobNumber = doc.value(kJournalSection, QStringLiteral("JobNumber"));
    entry.DatabaseFormula = doc.value(kJournalSection, QStringLiteral("DatabaseFormula")).toInt() != 0;
    entry.startedOle = TextUtil::toDouble(doc.value(kJournalSection, QStringLiteral("Started")));
    entry.cans = doc.value(kJournalSection, QStringLiteral("Cans")).toInt();
    entry.formulaBytes = QByteArray::fromBase64(doc.value(kJournalSection, QStringLiteral("Formula")).toLatin1());
    const int done = qBound(0, doc.value(kJournalSection, QStringLiteral("CansDone")).toInt(), 999);
    for (int c = 1; c <= done; ++c) {
        DriverReportCan can;
        const int lines = qBound(0, doc.value(canSection(c), QStringLiteral("Lines")).toInt(), 999);
        for (int l = 1; l <= lines; ++l) {
            DriverReportLine line;
            if (reportLineFromText(doc.value(canSection(c), QStringLiteral("Line%1").arg(l)), &line))
                can.append(line);
        }
        entry.cansDone.append(can);
    }
    return entry;
}
