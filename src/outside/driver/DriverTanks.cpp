/*
 * Keeps a dispenser's tanks in memory and carries them to disk and back. Each save goes through
 * write(), which builds one complete document, adds the extra sections and numbers it; saveData()
 * then replaces the tanks file, while saveState() overwrites one of the two state files beside it.
 * LoadData() lets loadNewest() pick the latest usable of the three and resumes the numbering
 * there. m_sequence and m_base tie the files together, so an existing set has to be loaded before
 * anything is saved over it.
 */
#include "outside/driver/DriverTanks.h"

#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

#include <QCryptographicHash>
#include <QFile>

#include <optional>

namespace {

const QString kTanksGeneral = QStringLiteral("General");
const QString kSequence = QStringLiteral("Sequence");
const QString kBase = QStringLiteral("Base");
// Bounds what readStateFile() takes into memory; a document reaching past it fails the length
// check there and is ignored.
constexpr qint64 MaxStateFileSize = 4 * 1024 * 1024;

// Odd numbers go to ".1" and even ones to ".2": write 7 of Tanks.ini lands in Tanks.ini.1, write 8
// in Tanks.ini.2. loadNewest() passes 1 and 2 just to get both names.
QString stateFileName(const QString &fileName, qint64 sequence)
{
    return fileName + (sequence % 2 ? QStringLiteral(".1") : QStringLiteral(".2"));
}

// Writer and reader both call this, so the cut to 16 hex digits (64 bits of the SHA-1) can change
// only if state files already on disk may be refused.
QByteArray digest(const QByteArray &body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex().left(16);
}

// A state file is "; <digest> <length>" and the document; one cut short, or followed by
// what a longer earlier state left behind, is told by its digest.
std::optional<IniDocument> readStateFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.read(MaxStateFileSize);
    const qsizetype end = all.indexOf('\n');
    if (end < 0 || !all.startsWith("; "))
        return std::nullopt;
    // The head line is written with "\r\n" and end points at the '\n', so trimmed() drops the '\r'
    // left behind the length.
    const QList<QByteArray> head = all.mid(2, end - 2).trimmed().split(' ');
    bool ok = false;
    // Unless there are exactly two fields, ok stays false, so a malformed head is refused just
    // like an unreadable number.
    const qsizetype length = head.size() == 2 ? head.at(1).toLongLong(&ok) : -1;
    // With a head line of 60 bytes and a length of 500, at least 560 bytes must have been read.
    // Surplus bytes are accepted and left out of body.
    if (!ok || length < 0 || end + 1 + length > all.size())
        return std::nullopt;
    const QByteArray body = all.mid(end + 1, length);
    if (digest(body) != head.at(0))
        return std::nullopt;
    return IniDocument::fromBytes(body);
}

// Circuit 3 gives "Tank03" and circuit 12 "Tank12". write() and LoadData() must agree on this
// name, or stored tanks are no longer found.
QString tankSection(int circuit)
{
    return QStringLiteral("Tank%1").arg(circuit, 2, 10, QLatin1Char('0'));
}

} // namespace

// m_blank is rebuilt on each call outside the range, so changes made to it are gone by the next
// such call. A reference to a real tank points into m_tanks and must not be kept across LoadData()
// or reset(), which rebuild the list.
DriverTank &DriverTanks::Item(int circuit)
{
    if (!ExistKey(circuit)) {
        m_blank = DriverTank(0, m_components);
        return m_blank;
    }
    return m_tanks[circuit - 1];
}

const DriverTank &DriverTanks::Item(int circuit) const
{
    return const_cast<DriverTanks *>(this)->Item(circuit);
}

QList<int> DriverTanks::circuitsFor(const QString &code) const
{
    QList<int> circuits;
    for (const DriverTank &tank : m_tanks) {
        const DriverComponent *component = tank.cComponent();
        // Only the code asked for is trimmed, and case is ignored: " wt " finds a tank holding
        // "WT". A tank without a known component is passed over.
        if (!tank.IsDisabled && component && component->Code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            circuits.append(tank.Circuit());
    }
    return circuits;
}

QStringList DriverTanks::colorantCodes() const
{
    QStringList codes;
    for (const DriverTank &tank : m_tanks) {
        const DriverComponent *component = tank.cComponent();
        // The first spelling met is kept: "wt" on circuit 1 and "WT" on circuit 4 give the single
        // entry "wt".
        if (!tank.IsDisabled && component && !codes.contains(component->Code, Qt::CaseInsensitive))
            codes.append(component->Code);
    }
    return codes;
}

bool DriverTanks::SomeTankToPurge() const
{
    for (const DriverTank &tank : m_tanks) {
        if (tank.IsInPurgeAlarm())
            return true;
    }
    return false;
}

int DriverTanks::ResetAllPurgeAlertBecauseSmallDispensing()
{
    int reset = 0;
    // Read once, so that the circuits reset together share the same refresh time.
    const QDateTime now = Clock::instance().now();
    for (DriverTank &tank : m_tanks) {
        if (!tank.SmallDispensing())
            continue;
        tank.setSmallDispensing(false);
        tank.setLastRefresh(now);
        ++reset;
    }
    if (reset > 0)
        saveState();
    return reset;
}

// The live purge fields reach the file here, so values set for one operation only must be put back
// before this is called.
bool DriverTanks::saveData(QString *error)
{
    for (DriverTank &tank : m_tanks)
        tank.m_purge.commit();
    return write(true, error);
}

bool DriverTanks::saveState(QString *error) const
{
    return write(false, error);
}

bool DriverTanks::write(bool commitPurge, QString *error) const
{
    IniDocument doc;
    doc.setValue(kTanksGeneral, QStringLiteral("Version"), QStringLiteral("1"));
    doc.setValue(kTanksGeneral, QStringLiteral("Count"), QString::number(m_tanks.size()));
    for (const DriverTank &tank : m_tanks) {
        const QString s = tankSection(tank.Circuit());
        doc.setValue(s, QStringLiteral("Component"), tank.ComponentCode());
        doc.setDouble(s, QStringLiteral("Capacity"), tank.Capacity);
        doc.setDouble(s, QStringLiteral("CurrentLevel"), tank.CurrentLevel());
        doc.setDouble(s, QStringLiteral("AdviseLevel"), tank.AdviseLevel);
        doc.setDouble(s, QStringLiteral("MinimumLevel"), tank.MinimumLevel);
        doc.setBool(s, QStringLiteral("IsEmpty"), tank.IsEmpty());
        doc.setBool(s, QStringLiteral("IsDisabled"), tank.IsDisabled);
        doc.setValue(s, QStringLiteral("LastRefresh"), tank.LastRefresh().toString(Qt::ISODateWithMs));
        doc.setBool(s, QStringLiteral("SmallDispensing"), tank.SmallDispensing());
        const DriverPurge &p = tank.m_purge;
        // If Ml is stored as 2 and raised to 10 for one purge, a state write still puts down 2;
        // only a full save would write 10.
        const DriverPurge::Stored stored = commitPurge
            ? DriverPurge::Stored{p.isAdvSettings, p.Ml, p.PreTimes, p.IdleHours, p.SmallDoseCC}
            : p.m_stored;
        doc.setBool(s, QStringLiteral("PurgeAdvSettings"), stored.isAdvSettings);
        doc.setDouble(s, QStringLiteral("PurgeMl"), stored.Ml);
        doc.setValue(s, QStringLiteral("PurgePreTimes"), QString::number(stored.PreTimes));
        doc.setDouble(s, QStringLiteral("PurgeIdleHours"), stored.IdleHours);
        doc.setDouble(s, QStringLiteral("SmallDoseCC"), stored.SmallDoseCC);
    }
    // Called before the document is numbered and written, so these sections land in the same file
    // and under the same number as the levels.
    if (m_extraState)
        m_extraState(doc);
    doc.setValue(kTanksGeneral, kSequence, QString::number(++m_sequence));
    // Levels change after every line of a dose. Replacing the tanks file each time (a new
    // file and a rename, which the file system flushes) would cost more than the dose, so
    // the line states go in place into two state files in turn: a write cut short spoils
    // only the one being written, and the other still holds the state before it. They
    // survive the program being killed; the tanks file itself is replaced whole when the
    // purge values are stored.
    if (!commitPurge) {
        // With the tanks file at number 10, the next state writes are 11 in ".1" and 12 in ".2",
        // both with Base 10. A full save then takes 13, and those two no longer match it.
        doc.setValue(kTanksGeneral, kBase, QString::number(m_base));
        return writeStateFile(doc.toBytes(), error);
    }
    if (!doc.save(m_fileName, error))
        return false;
    // Moved only once the tanks file is stored; after a failed save the state files go on naming
    // the last one that was.
    m_base = m_sequence;
    return true;
}

bool DriverTanks::writeStateFile(const QByteArray &body, QString *error) const
{
    QFile file(stateFileName(m_fileName, m_sequence));
    const QByteArray head = "; " + digest(body) + ' ' + QByteArray::number(body.size()) + "\r\n";
    // ReadWrite opens the file without emptying it, which WriteOnly alone would do. The resize
    // cuts off the old tail: 900 bytes written over 1000 would otherwise leave 100 behind.
    if (!file.open(QIODevice::ReadWrite) || file.write(head + body) != head.size() + body.size()
        || !file.resize(head.size() + body.size())) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

IniDocument DriverTanks::loadNewest(const QString &fileName, qint64 *baseSequence)
{
    IniDocument newest = IniDocument::load(fileName);
    const QString base = newest.value(kTanksGeneral, kSequence, QStringLiteral("0"));
    qint64 sequence = IniValue::toInt64(base).value_or(0);
    if (baseSequence)
        *baseSequence = sequence;
    for (qint64 parity : {1, 2}) {
        const std::optional<IniDocument> state = readStateFile(stateFileName(fileName, parity));
        if (!state || state->value(kTanksGeneral, kBase) != base)
            continue;
        const qint64 n = state->int64Value(kTanksGeneral, kSequence, 0);
        // A state must be newer than the tanks file and than the state already taken, so of 11 and
        // 12 the latter wins whichever is read first.
        if (n > sequence) {
            sequence = n;
            newest = *state;
        }
    }
    return newest;
}

bool DriverTanks::LoadData(QString *)
{
    // With the tanks file at 10 and the newest state at 12, m_base becomes 10 and m_sequence 12.
    // The next write, 13, then goes to ".1" and spares the newest state in ".2".
    const IniDocument doc = loadNewest(m_fileName, &m_base);
    m_sequence = doc.int64Value(kTanksGeneral, kSequence, 0);
    const int count = doc.intValue(kTanksGeneral, QStringLiteral("Count"), 0, 0, 99);
    m_tanks.clear();
    for (int circuit = 1; circuit <= count; ++circuit) {
        const QString s = tankSection(circuit);
        DriverTank tank(circuit, m_components);
        // Has to be set, and not be negative, before the level is read, because it is the upper
        // bound there: a stored level of 2700 in a 2500 tank loads as 2500.
        tank.Capacity = qMax(0.0, doc.doubleValue(s, QStringLiteral("Capacity"), 2500.0));
        tank.AdviseLevel = doc.doubleValue(s, QStringLiteral("AdviseLevel"), 500.0);
        tank.MinimumLevel = doc.doubleValue(s, QStringLiteral("MinimumLevel"), 200.0);
        tank.setComponentCode(doc.value(s, QStringLiteral("Component")));
        tank.m_level = qBound(0.0, doc.doubleValue(s, QStringLiteral("CurrentLevel"), 0.0), tank.Capacity);
        tank.m_empty = doc.boolValue(s, QStringLiteral("IsEmpty"));
        tank.IsDisabled = doc.boolValue(s, QStringLiteral("IsDisabled"));
        // A missing or unreadable time gives an invalid QDateTime, not the current time.
        tank.m_lastRefresh = QDateTime::fromString(doc.value(s, QStringLiteral("LastRefresh")), Qt::ISODateWithMs);
        tank.m_smallDispensing = doc.boolValue(s, QStringLiteral("SmallDispensing"));
        DriverPurge &p = tank.m_purge;
        p.isAdvSettings = doc.boolValue(s, QStringLiteral("PurgeAdvSettings"));
        p.Ml = qMax(0.0, doc.doubleValue(s, QStringLiteral("PurgeMl"), 2.0));
        p.PreTimes = qMax(1, doc.intValue(s, QStringLiteral("PurgePreTimes"), 1));
        p.IdleHours = qMax(0.0, doc.doubleValue(s, QStringLiteral("PurgeIdleHours"), 24.0));
        p.SmallDoseCC = qMax(0.0, doc.doubleValue(s, QStringLiteral("SmallDoseCC"), 0.5));
        p.commit();
        m_tanks.append(tank);
    }
    return true;
}

// Changes memory only; the files keep the former tanks until the next save.
void DriverTanks::reset(int count)
{
    m_tanks.clear();
    for (int circuit = 1; circuit <= count; ++circuit)
        m_tanks.append(DriverTank(circuit, m_components));
}

// Goes through all the tanks, since several circuits may hold the same colorant. The change is not
// stored here.
void DriverTanks::followCodeChange(const QString &oldCode, const QString &newCode)
{
    for (DriverTank &tank : m_tanks) {
        if (tank.ComponentCode().compare(oldCode, Qt::CaseInsensitive) == 0)
            tank.setComponentCode(newCode);
    }
}
