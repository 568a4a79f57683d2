/*
 * Turns the argument list into a CommandLine value and supplies the help text. Exact switches are
 * tried first, and what remains is split into a name and a value; unknown arguments are passed
 * over without an error. When a pair is repeated, the last valid one wins.
 */
#include "app/startup/CommandLine.h"

#include "outside/utilities/SystemUtil.h"

#include <limits>

namespace {

// The value as a 16-bit number; anything else (including overflow) leaves the number alone.
bool toInstanceNumber(const QString &value, qint16 *out)
{
    // The text is read as a wider int first, so that 40000 is refused here instead of wrapping to
    // a negative number.
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return false;
    *out = qint16(n);
    return true;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine cl;
    // Index 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("/I")) {
            cl.invisibleMain = true;
        } else if (arg == QLatin1String("/S")) {
            cl.verySilent = true;
        } else if (arg == QLatin1String("/TS")) {
            cl.touchScreen = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            cl.help = true;
        } else if (arg == QLatin1String("--version")) {
            cl.version = true;
        } else {
            // Only the first colon splits, so "DATAPATH:C:/data" keeps "C:/data" as its value. A
            // missing name (":5") or a missing value ("INSTANCE:") is skipped.
            const qsizetype colon = arg.indexOf(QLatin1Char(':'));
            if (colon <= 0 || colon == arg.size() - 1)
                continue;
            // Names of pairs match in either case, unlike the switches above: "instance:3" works,
            // "/ts" does not.
            const QString name = arg.left(colon).toUpper();
            const QString value = arg.mid(colon + 1);
            if (name == QLatin1String("INSTANCE"))
                toInstanceNumber(value, &cl.instanceNumber);
            else if (name == QLatin1String("DATAPATH"))
                // Every folder of the station is its name followed directly by a sub-folder's.
                cl.dataPath = NormalizeFolderPath(value);
        }
    }
    // A negative number such as -5 passes the 16-bit check and becomes 0 here.
    if (cl.instanceNumber < 0)
        cl.instanceNumber = 0;
    return cl;
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: mixora [switches]\n"
        "\n"
        "  /I                 run with the main window hidden (external commands on)\n"
        "  /S                 very silent mode: no messages (external commands on)\n"
        "  /TS                touch-screen mode: larger controls and an on-screen keypad\n"
        "  INSTANCE:<n>       instance number; names the busy marker <n>.bsy\n"
        "  DATAPATH:<folder>/ data folder (settings, login, custom formulas, driver data)\n"
        "  --version          print the version and exit\n"
        "  --help             print this help and exit\n");
}
