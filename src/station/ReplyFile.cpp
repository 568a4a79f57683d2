/*
 * Writes the answer to an external command as an INI file for the program that sent it. content()
 * builds the bytes, with a canister section on request, and WriteReplyFile() carries them through
 * a work file and a staging file to the reply's name. The stages run in that order so that a reply
 * under its final name is complete.
 */
#include "station/ReplyFile.h"

#include "station/Application.h"
#include "outside/driver/Driver.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReplyFile {

namespace {
// Rounds to three decimals before formatting, so 1.23456 is handed on as 1.235.
QString number3(double value)
{
    return TextUtil::formatNormalized(NumberUtil::roundTo(value, 3));
}
} // namespace

// Pads to two digits so the keys of circuits 1 to 99 have equal length: 7 gives "07", 12 gives
// "12". A larger number is written in full.
QString circuitKey(int circuit)
{
    return QStringLiteral("%1").arg(circuit, 2, 10, QLatin1Char('0'));
}

// A null canisters leaves out the whole CANISTERS section, including its NUMBER entry.
QByteArray content(const QString &command, int result, const QString &description, int cans, Driver *canisters)
{
    IniDocument doc;
    const QString general = QStringLiteral("GENERAL");
    doc.setValue(general, QStringLiteral("INPUT"), command);
    doc.setValue(general, QStringLiteral("RESULT"), QString::number(result));
    doc.setValue(general, QStringLiteral("DESCRIPTION"), description);
    doc.setValue(general, QStringLiteral("CANS"), QString::number(cans));
    if (canisters) {
        const QString section = QStringLiteral("CANISTERS");
        DriverTanks &tanks = canisters->cTanks();
        doc.setValue(section, QStringLiteral("NUMBER"), QString::number(tanks.Count()));
        // Circuits count from 1, so with NUMBER 16 the keys run from "01" to "16".
        for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
            const DriverTank &tank = tanks.Item(circuit);
            const DriverComponent *component = tank.cComponent();
            // A circuit without a component, or with a tank that IsEmpty() reports empty, still
            // gets its full set of keys, so a reader finds the same keys for every circuit. Its
            // texts are empty and its amounts zero; only the size is the real one.
            const bool reported = component && !tank.IsEmpty();
            const QString key = circuitKey(circuit);
            doc.setValue(section, key + QStringLiteral("_CODE"), reported ? component->Code : QString());
            doc.setValue(section, key + QStringLiteral("_DESCRIPTION"), reported ? component->Description : QString());
            doc.setValue(section, key + QStringLiteral("_SIZE"), number3(tank.Capacity));
            doc.setValue(section, key + QStringLiteral("_LEVEL"), number3(reported ? tank.CurrentLevel() : 0.0));
            doc.setValue(section, key + QStringLiteral("_WARNING"), number3(reported ? tank.AdviseLevel : 0.0));
            doc.setValue(section, key + QStringLiteral("_MINIMUM"), number3(reported ? tank.MinimumLevel : 0.0));
            doc.setValue(section, key + QStringLiteral("_AVAILABLE"), number3(reported ? tank.AvailableLevel() : 0.0));
            doc.setValue(section, key + QStringLiteral("_TOPURGE"),
                         reported && tank.IsInPurgeAlarm() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    return doc.toBytes();
}

} // namespace ReplyFile

bool WriteReplyFile(Application &app, const QString &command, int result, const QString &description, int cans,
                    bool withCanisters)
{
    const Class_Config &config = *app.config;
    // False here means that external commands are switched off, so a false result does not always
    // stand for a failed write.
    if (!config.ExtCmdEnable)
        return false;
    const QString work = app.paths.MainPath + QStringLiteral("/TMP/Temp.DAT");
    const QString reply = NormalizeFolderPath(config.ExtCmdPath) + config.ExtCmdOutputFileName;
    QDir().mkpath(QFileInfo(work).absolutePath());
    QFile::remove(work);
    QFile file(work);
    const QByteArray bytes =
        ReplyFile::content(command, result, description, cans, withCanisters ? app.driver.get() : nullptr);
    // A short write or a failed flush counts as failure too; the work file is then removed and an
    // earlier reply stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(work);
        return false;
    }
    file.close();
    // The copy over the reply goes through a temporary name beside it and a rename, so the
    // other program sees either no reply or the whole one.
    const QString staging = reply + QStringLiteral(".tmp");
    // QFile::copy() does not overwrite, so a staging file left by an earlier failure would block
    // this reply.
    QFile::remove(staging);
    bool ok = QFile::copy(work, staging);
    if (ok) {
        // QFile::rename() does not replace an existing file either, so the old reply goes first,
        // and only once the new one is fully copied. If the copy fails, the old reply is kept.
        QFile::remove(reply);
        ok = QFile::rename(staging, reply);
    }
    QFile::remove(work);
    return ok;
}
