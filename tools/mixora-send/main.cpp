// mixora-send: the command-file protocol from a shell.
//
//   mixora-send [options] COMMAND [PARAMETER...]
//   mixora-send [options] --formula FILE --to FOLDER [--name NAME]
//
// Writes the command file under a hidden name and renames it into place (so the station
// never sees half of it), waits for the reply file and prints it. The exit code is the
// reply's RESULT (0 success, 8, 16, 32, 128, a machine status, ...); 251 a reply without a
// result, 252 no reply in time, 253 usage or file error.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

// The station's own results pass through unchanged, so the tool's codes sit at the top of the
// range, from 251; main folds a RESULT that would collide with them into NoResult.
enum Exit { Replied = 0, NoResult = 251, NoReply = 252, UsageError = 253 };

// Goes to stderr, so that a script capturing stdout gets the reply text without messages mixed in.
void fail(const QString &text)
{
    std::fprintf(stderr, "mixora-send: %s\n", qPrintable(text));
}

// Written under a hidden name in the same folder, then renamed: the reader sees all or nothing.
bool placeAtomically(const QString &target, const QByteArray &bytes)
{
    // The staging file has to be in the target's folder, because rename does not work across file
    // systems. The process id keeps two senders running at once from writing to one staging file:
    // for "/x/INPUT.dat" and process 4711 it is "/x/.INPUT.dat.4711".
    const QFileInfo info(target);
    const QString staging = info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".")
                            + QString::number(QCoreApplication::applicationPid());
    QFile file(staging);
    // A short write counts as a failure too, and the flush hands Qt's buffer to the system now, so
    // that a full disk is noticed before the rename and not after it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        fail(QStringLiteral("cannot write %1: %2").arg(staging, file.errorString()));
        QFile::remove(staging);
        return false;
    }
    file.close();
    // The POSIX call is used directly because QFile::rename refuses a target that exists, while
    // this one replaces it in one step.
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) != 0) {
        fail(QStringLiteral("cannot rename %1 to %2").arg(staging, target));
        QFile::remove(staging);
        return false;
    }
    return true;
}

// Polls every 2 ms. The condition is tested before the deadline, so something already true
// succeeds even when the time is up. The deadline is a fixed point in time, and a copy of it does
// not start afresh.
bool waitFor(const std::function<bool()> &done, QDeadlineTimer deadline)
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

QString defaultFolder()
{
    // GenericDataLocation does not contain the application's name, so the path does not depend on
    // what main sets there. On Linux it is usually ~/.local/share/ORVO_SW/ExtCommands.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ORVO_SW/ExtCommands");
}

// RESULT of the reply's [GENERAL] section; -1 when absent.
int resultOf(const QByteArray &reply)
{
    // Follows the section headers line by line, and the first RESULT line inside [GENERAL]
    // decides. Trimming takes off the CR of CRLF files: "[General]", "Result= 8" gives 8. A RESULT
    // in another section is passed over, and one that is not an integer gives -1, as if it were
    // absent.
    bool inGeneral = false;
    for (const QByteArray &raw : reply.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inGeneral = line.compare("[GENERAL]", Qt::CaseInsensitive) == 0;
        else if (inGeneral && line.toUpper().startsWith("RESULT=")) {
            bool ok = false;
            const int result = line.mid(7).trimmed().toInt(&ok);
            return ok ? result : -1;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mixora-send"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sends one command to a Mixora station through its command folder and prints the reply.\n"
        "It ends with the reply's RESULT as exit code; without a reply in time (an unknown command\n"
        "gets none) with 252, on a usage or file error with 253."));
    parser.addHelpOption();
    const QCommandLineOption folder(QStringList {QStringLiteral("f"), QStringLiteral("folder")},
                                    QStringLiteral("The station's command folder (ExtCmdPath). Default: %1").arg(defaultFolder()),
                                    QStringLiteral("folder"), defaultFolder());
    const QCommandLineOption input(QStringLiteral("input"), QStringLiteral("Command file name (ExtCmdInputFileName)."),
                                   QStringLiteral("name"), QStringLiteral("INPUT.dat"));
    const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("Reply file name (ExtCmdOutputFileName)."),
                                    QStringLiteral("name"), QStringLiteral("OUTPUT.dat"));
    const QCommandLineOption timeout(QStringList {QStringLiteral("t"), QStringLiteral("timeout")},
                                     QStringLiteral("Seconds to wait for the reply (default 30)."),
                                     QStringLiteral("seconds"), QStringLiteral("30"));
    const QCommandLineOption formula(QStringLiteral("formula"),
                                     QStringLiteral("Hand over this formula file instead of a command, and wait for "
                                                    "the station's \"FORMULA\" reply."),
                                     QStringLiteral("file"));
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("The folder the station reads formula files from (ExtPath)."),
                                QStringLiteral("folder"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("File name in that folder (ExtFileName); default: the file's own name."),
                                  QStringLiteral("name"));
    const QCommandLineOption noWait(QStringLiteral("no-wait"), QStringLiteral("Hand over and end without waiting for a reply."));
    parser.addOptions({folder, input, output, timeout, formula, to, name, noWait});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("The command, e.g. VERSION."));
    parser.addPositionalArgument(QStringLiteral("parameters"), QStringLiteral("One parameter per line of the command file."),
                                 QStringLiteral("[parameter...]"));
    // Ends the program itself on --help or an option it does not know, so the code below sees a
    // well-formed command line.
    parser.process(app);

    bool ok = false;
    const double seconds = parser.value(timeout).toDouble(&ok);
    // Fractions are allowed: 0.5 becomes a deadline of 500 ms. Zero, negative values and text are
    // refused.
    if (!ok || seconds <= 0) {
        fail(QStringLiteral("--timeout wants a number of seconds"));
        return UsageError;
    }
    const QString commandFolder = QDir(parser.value(folder)).absolutePath();
    const QString commandFile = commandFolder + QLatin1Char('/') + parser.value(input);
    const QString replyFile = commandFolder + QLatin1Char('/') + parser.value(output);
    // One time budget covers both waits below. With 30 s, a command that waits 12 s for its turn
    // has 18 s left for the reply.
    const QDeadlineTimer deadline(qint64(seconds * 1000));

    QString target;
    QByteArray bytes;
    // A formula goes over byte for byte into the --to folder, but its reply is still awaited in
    // the command folder.
    if (parser.isSet(formula)) {
        if (!parser.isSet(to)) {
            fail(QStringLiteral("--formula needs --to, the station's formula folder"));
            return UsageError;
        }
        QFile source(parser.value(formula));
        if (!source.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("cannot read %1: %2").arg(source.fileName(), source.errorString()));
            return UsageError;
        }
        bytes = source.readAll();
        const QString fileName = parser.isSet(name) ? parser.value(name) : QFileInfo(source.fileName()).fileName();
        target = QDir(parser.value(to)).absolutePath() + QLatin1Char('/') + fileName;
    } else {
        const QStringList words = parser.positionalArguments();
        if (words.isEmpty()) {
            // showHelp ends the program, so an empty command is not written.
            parser.showHelp(UsageError);
        }
        // One word per line, each ended by CRLF, the last one too: COMMAND A B becomes
        // "COMMAND\r\nA\r\nB\r\n".
        bytes = words.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
        target = commandFile;
    }
    // Checked before anything is touched, so that a mistyped folder does not cost the old reply
    // file, which is removed further down.
    if (!QFileInfo(QFileInfo(target).path()).isDir()) {
        fail(QStringLiteral("no such folder: %1").arg(QFileInfo(target).path()));
        return UsageError;
    }

    // A command still waiting there belongs to someone else: ours comes after it.
    if (!waitFor([&] { return !QFileInfo::exists(target); }, deadline)) {
        fail(QStringLiteral("%1 is still waiting to be taken").arg(target));
        // The same code as for a missing reply, but here our command was not written and the old
        // reply is still in place.
        return NoReply;
    }
    // An old reply must not pass for the answer to this command.
    QFile::remove(replyFile);
    // Has to come after the removal above: the other way round, the answer of a quick station
    // could be deleted as an old one.
    if (!placeAtomically(target, bytes))
        return UsageError;
    // Success here says that the file was handed over, not that the station accepted it.
    if (parser.isSet(noWait))
        return Replied;
    if (!waitFor([&] { return QFileInfo::exists(replyFile); }, deadline)) {
        fail(QStringLiteral("no reply in %1 within %2 s").arg(replyFile).arg(seconds));
        return NoReply;
    }
    // The reply is read but left in the folder; the next call removes it before it sends.
    QFile reply(replyFile);
    if (!reply.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(replyFile, reply.errorString()));
        return NoReply;
    }
    const QByteArray text = reply.readAll();
    // Written by length and before the result is looked at, so a reply without a RESULT is still
    // shown in full.
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    const int result = resultOf(text);
    // 0 to 250 pass through, the rest becomes 251. Without the limit a RESULT of 300 would reach a
    // Unix shell as 44, since the exit status keeps eight bits.
    return result >= 0 && result < NoResult ? result : NoResult;
}
