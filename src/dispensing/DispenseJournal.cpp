/*
 * Keeps one dose at a time in memory as an entry and rewrites its whole INI file each time
 * something about it changes. begin() or resume() must come first, because the note methods change
 * the held entry and return false without one; finish() drops the entry and deletes the file.
 * Saving goes through write(), which puts a SHA-256 line above the body, and loading through
 * pending(), where parse() checks that line before it trusts a field. A file that fails the check
 * is still listed, without an entry but with its dose id if that can be read.
 */
#include "dispensing/DispenseJournal.h"

#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kJournalSection = QStringLiteral("Dispense");
// checkedBody() looks for exactly these bytes and cuts the digest out by their length. If they
// change, journals already on disk seem to have no digest, and parse() then rejects them because
// they state version 2.
const QByteArray kDigestLead = QByteArrayLiteral("; sha256 ");
// Must name the highest stage: parse() clamps to it, so a stage added after it would be read back
// as this one.
constexpr int kMaxStage = int(DispenseJournal::Stage::SaleSent);

QString canSection(int can)
{
    return QStringLiteral("Can%1").arg(can);
}

// Lowercase hex, compared byte for byte with the stated digest.
QByteArray digestOf(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

// Only the ids the station makes become file names.
bool isSafeId(const QString &id)
{
    // Path separators and dots do not match, so an id joined to the journal folder cannot lead out
    // of it.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return pattern.match(id).hasMatch();
}

// The body of a journal whose digest matches; nothing when it does not (damaged) or when
// the file has none (written by an older station, which then must parse as version 1).
std::optional<QByteArray> checkedBody(const QByteArray &bytes, bool *hasDigest)
{
    *hasDigest = bytes.startsWith(kDigestLead);
    if (!*hasDigest)
        return bytes;
    const int end = bytes.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    // The line ends in CR LF and the search stops at LF, so trimming removes the CR that would
    // spoil the comparison.
    const QByteArray stated = bytes.mid(kDigestLead.size(), end - kDigestLead.size()).trimmed();
    const QByteArray body = bytes.mid(end + 1);
    if (stated != digestOf(body))
        return std::nullopt;
    return body;
}

// Fills legibleId even when it returns nothing, so that a damaged journal can still be matched
// with a dose the machine remembers.
std::optional<DispenseJournal::Entry> parse(const QByteArray &bytes, QString *legibleId)
{
    bool hasDigest = false;
    const std::optional<QByteArray> body = checkedBody(bytes, &hasDigest);
    // When the digest fails, the raw bytes are parsed instead, only to look for the dose id;
    // nothing else is taken from them.
    const IniDocument doc = IniDocument::fromBytes(body ? *body : bytes);
    const QString id = doc.value(kJournalSection, QStringLiteral("DoseId"));
    if (isSafeId(id))
        *legibleId = id;
    if (!body)
        return std::nullopt;
    DispenseJournal::Entry entry;
    // A missing version reads as 0 and is refused below.
    entry.version = doc.intValue(kJournalSection, QStringLiteral("Version"), 0);
    // A version-2 journal always has its digest; one without is a damaged one.
    if (entry.version < 1 || (entry.version >= 2) != hasDigest)
        return std::nullopt;
    entry.doseId = id;
    entry.jobNumber = doc.value(kJournalSection, QStringLiteral("JobNumber"));
    entry.DatabaseFormula = doc.boolValue(kJournalSection, QStringLiteral("DatabaseFormula"), true);
    entry.startedOle = doc.doubleValue(kJournalSection, QStringLiteral("Started"), 0.0);
    entry.cans = doc.intValue(kJournalSection, QStringLiteral("Cans"), 0);
    entry.customer = doc.value(kJournalSection, QStringLiteral("Customer"));
    entry.operatorName = doc.value(kJournalSection, QStringLiteral("Operator"));
    entry.levelName = doc.value(kJournalSection, QStringLiteral("Level"));
    entry.silent = doc.boolValue(kJournalSection, QStringLiteral("Silent"), false);
    entry.pouredWhole = doc.boolValue(kJournalSection, QStringLiteral("PouredWhole"), false);
    // A number outside the enum is pulled to its nearest end: 7 becomes SaleSent, -1 becomes
    // Dosing.
    entry.stage = DispenseJournal::Stage(qBound(0, doc.intValue(kJournalSection, QStringLiteral("Stage"), 0), kMaxStage));
    entry.formulaBytes = QByteArray::fromBase64(doc.value(kJournalSection, QStringLiteral("Formula")).toLatin1());
    // Without an id or a formula there is nothing to record the dose by, so the journal counts as
    // damaged.
    if (entry.doseId.isEmpty() || entry.formulaBytes.isEmpty())
        return std::nullopt;
    // The bounds here and on the lines keep a senseless count from driving the loops; a missing
    // count means no cans.
    const int done = qBound(0, doc.intValue(kJournalSection, QStringLiteral("CansDone"), 0), 999);
    for (int c = 1; c <= done; ++c) {
        DriverReportCan can;
        const int lines = qBound(0, doc.intValue(canSection(c), QStringLiteral("Lines"), 0), 999);
        for (int l = 1; l <= lines; ++l) {
            DriverReportLine line;
            // One unreadable line rejects the whole journal, rather than returning a can with part
            // of its lines.
            if (!reportLineFromText(doc.value(canSection(c), QStringLiteral("Line%1").arg(l)), &line))
                return std::nullopt;
            can.append(line);
        }
        entry.cansDone.append(can);
    }
    return entry;
}

} // namespace

DispenseJournal::DispenseJournal(const QString &reportFolder) : m_reportFolder(reportFolder) {}

// Ends in a slash because callers append file names directly.
QString DispenseJournal::folderFor(const QString &reportFolder)
{
    return QDir(reportFolder).filePath(QStringLiteral("Journal")) + QLatin1Char('/');
}

bool DispenseJournal::write(const Entry &entry, bool sync, QString *error)
{
    IniDocument doc;
    doc.setValue(kJournalSection, QStringLiteral("Version"), QStringLiteral("2"));
    doc.setValue(kJournalSection, QStringLiteral("DoseId"), entry.doseId);
    doc.setValue(kJournalSection, QStringLiteral("JobNumber"), entry.jobNumber);
    doc.setBool(kJournalSection, QStringLiteral("DatabaseFormula"), entry.DatabaseFormula);
    doc.setValue(kJournalSection, QStringLiteral("Started"), TextUtil::formatNormalized(entry.startedOle));
    doc.setValue(kJournalSection, QStringLiteral("Cans"), QString::number(entry.cans));
    doc.setValue(kJournalSection, QStringLiteral("Customer"), entry.customer);
    doc.setValue(kJournalSection, QStringLiteral("Operator"), entry.operatorName);
    doc.setValue(kJournalSection, QStringLiteral("Level"), entry.levelName);
    doc.setValue(kJournalSection, QStringLiteral("Stage"), QString::number(int(entry.stage)));
    // Left out for other doses; parse() reads the missing keys as false.
    if (entry.silent) {
        doc.setBool(kJournalSection, QStringLiteral("Silent"), true);
        doc.setBool(kJournalSection, QStringLiteral("PouredWhole"), entry.pouredWhole);
    }
    doc.setValue(kJournalSection, QStringLiteral("Formula"), QString::fromLatin1(entry.formulaBytes.toBase64()));
    doc.setValue(kJournalSection, QStringLiteral("CansDone"), QString::number(entry.cansDone.Count()));
    // Cans and lines count from 1, in the report as in the section and key names, so the first
    // line is Line1 in Can1. parse() relies on the same numbering.
    for (int c = 1; c <= entry.cansDone.Count(); ++c) {
        const DriverReportCan &can = entry.cansDone.Item(c);
        doc.setValue(canSection(c), QStringLiteral("Lines"), QString::number(can.Count()));
        for (int l = 1; l <= can.Count(); ++l)
            doc.setValue(canSection(c), QStringLiteral("Line%1").arg(l), reportLineText(can.Item(l)));
    }
    const QByteArray body = doc.toBytes();
    // The digest covers the body only, exactly as written after the first line break, which is the
    // part checkedBody() hashes again.
    const QByteArray bytes = kDigestLead + digestOf(body) + QByteArrayLiteral("\r\n") + body;
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // A synced write before the rename: once begin() answers, the entry is on the disk and
    // a cut at any later moment finds either it or its successor whole. The cans and steps
    // noted later are only a fallback (the machine's own memory of the dose and the store's
    // record come first), so they survive a killed program without waiting for the disk.
    if (!sync)
        return AtomicFile::writeUnsynced(m_fileName, bytes, error);
    return AtomicFile::write(m_fileName, bytes, error);
}

bool DispenseJournal::begin(const Entry &entry, QString *error)
{
    // Checked before any member changes, so a refused id leaves the journal as it was.
    if (!isSafeId(entry.doseId)) {
        if (error)
            *error = QStringLiteral("Invalid dose id");
        return false;
    }
    m_entry = entry;
    // Matches the version that write() puts in the file, whatever the caller's entry said.
    m_entry->version = 2;
    m_fileName = folderFor(m_reportFolder) + entry.doseId + QStringLiteral(".ini");
    return write(*m_entry, true, error);
}

bool DispenseJournal::noteJobNumber(const QString &jobNumber, const QByteArray &formulaBytes, QString *error)
{
    if (!m_entry)
        return false;
    // Number and formula change in one write, so the file never pairs the new number with the old
    // formula.
    m_entry->jobNumber = jobNumber;
    m_entry->formulaBytes = formulaBytes;
    return write(*m_entry, true, error);
}

bool DispenseJournal::noteCans(const DriverReport &report)
{
    if (!m_entry)
        return false;
    // Replaces the earlier cans instead of adding to them, so the caller passes the full report
    // each time.
    m_entry->cansDone = report;
    return write(*m_entry, false, nullptr);
}

bool DispenseJournal::noteStage(Stage stage)
{
    if (!m_entry)
        return false;
    m_entry->stage = stage;
    return write(*m_entry, false, nullptr);
}

bool DispenseJournal::notePouredWhole()
{
    if (!m_entry)
        return false;
    m_entry->pouredWhole = true;
    return write(*m_entry, false, nullptr);
}

bool DispenseJournal::finish()
{
    // With the entry gone, a late note returns false instead of creating the file again. A file
    // already missing counts as success; one that cannot be removed will turn up in pending()
    // again.
    m_entry.reset();
    const QString file = m_fileName;
    m_fileName.clear();
    return file.isEmpty() || !QFile::exists(file) || QFile::remove(file);
}

void DispenseJournal::resume(const Found &found)
{
    // Later notes overwrite the file where it was found, even an older station's journal outside
    // the Journal folder.
    m_fileName = found.fileName;
    m_entry = found.entry;
}

QList<DispenseJournal::Found> DispenseJournal::pending() const
{
    QStringList files;
    const QDir folder(folderFor(m_reportFolder));
    // Subfolders are not searched, so journals set aside in Damaged do not come back.
    for (const QString &name : folder.entryList({QStringLiteral("*.ini")}, QDir::Files))
        files << folder.filePath(name);
    // The single journal of an older station.
    const QString legacy = QDir(m_reportFolder).filePath(QStringLiteral("DispenseJournal.ini"));
    if (QFile::exists(legacy))
        files << legacy;

    QList<Found> found;
    for (const QString &file : files) {
        QFile in(file);
        Found one;
        one.fileName = file;
        if (in.open(QIODevice::ReadOnly))
            one.entry = parse(in.readAll(), &one.legibleDoseId);
        // A file that cannot be opened is listed too, with neither entry nor id.
        found << one;
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        // Whole journals in the order their doses began; damaged ones after them.
        if (a.entry.has_value() != b.entry.has_value())
            return a.entry.has_value();
        // Both sides have an entry here or neither has; two damaged ones compare as equal and the
        // stable sort keeps their listed order.
        return a.entry && a.entry->startedOle < b.entry->startedOle;
    });
    return found;
}

QString DispenseJournal::setAside(const QString &fileName) const
{
    const QString folder = folderFor(m_reportFolder) + QStringLiteral("Damaged/");
    if (!QDir().mkpath(folder))
        return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    QString target = folder + QFileInfo(fileName).completeBaseName() + QLatin1Char('-') + stamp;
    // QFile::rename does not overwrite, so a free name is found first. Suffixes pile up: after a
    // taken name comes name_2, then name_2_3.
    for (int n = 2; QFile::exists(target + QStringLiteral(".ini")); ++n)
        target += QLatin1Char('_') + QString::number(n);
    target += QStringLiteral(".ini");
    return QFile::rename(fileName, target) ? target : QString();
}
