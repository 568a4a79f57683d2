// mixora-demodb [--if-missing] [--formulas N] [--seed S] [--out <Main.db path>] [DATAPATH:<folder>/]
//
// Writes the demo standard formula database, by default to "<data folder>/DB/DEMO/Main.db".
// Other arguments (the program's own switches, passed on by the run script) are ignored.

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/formula_db/demo/DemoShopFormulas.h"
#include "outside/utilities/SystemUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Hands back exit code 2, so a caller can write "return usage(...)". The stream is a parameter
// because --help prints the same text to standard output and drops the code.
int usage(QTextStream &err, const QString &problem)
{
    err << "mixora-demodb: " << problem << "\n"
        << "usage: mixora-demodb [--if-missing] [--formulas N] [--seed S] [--out <Main.db path>]"
           " [DATAPATH:<folder>/]\n";
    return 2;
}

// The shop's own demo formulas, in the custom folder beside the database folder.
int addShopFormulas(const QString &dbFolder, const QString &customFolder)
{
    // Declared before db, so it is destroyed after the connection that was given its address. Both
    // folders and the settings are in place before connect() runs.
    FormulaDbSettings settings;
    settings.setCustomFolder(customFolder);
    FormulaDbConnection db;
    db.setDatabaseFolder(dbFolder);
    db.attachSettings(&settings);
    // A failed connection counts as no formulas saved: main prints 0 and still exits with 0, since
    // the standard database is already written by then.
    if (!db.connect(true))
        return 0;
    return DemoDatabase::addShopFormulas(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    bool ifMissing = false;
    DemoDatabase::Options options;
    QString outPath;
    QString dataPath;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        auto value = [&](const QString &name) -> QString {
            // A switch at the end of the line yields an empty string, which the number parsers and
            // the --out check below turn into a usage error. Otherwise ++i consumes the value, so
            // the loop does not read it as a switch.
            if (i + 1 >= args.size())
                return {};
            Q_UNUSED(name);
            return args.at(++i);
        };
        if (arg == QLatin1String("--if-missing")) {
            ifMissing = true;
        } else if (arg == QLatin1String("--formulas")) {
            bool ok = false;
            options.formulas = value(arg).toInt(&ok);
            if (!ok || options.formulas < 0)
                return usage(err, QStringLiteral("--formulas needs a whole number of 0 or more."));
        } else if (arg == QLatin1String("--seed")) {
            bool ok = false;
            options.seed = value(arg).toUInt(&ok);
            if (!ok)
                return usage(err, QStringLiteral("--seed needs a whole number of 0 or more."));
        } else if (arg == QLatin1String("--out")) {
            outPath = value(arg);
            if (outPath.isEmpty())
                return usage(err, QStringLiteral("--out needs a file name."));
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            usage(out, QStringLiteral("writes the demo formula database."));
            return 0;
        } else {
            // NAME:VALUE switches of the program; only DATAPATH matters here.
            const qsizetype colon = arg.indexOf(QLatin1Char(':'));
            // The name ends at the first colon, so a drive letter survives: DATAPATH:D:/demo/
            // gives "D:/demo/". An empty name or an empty value is skipped.
            if (colon > 0 && colon < arg.size() - 1
                && arg.left(colon).toUpper() == QLatin1String("DATAPATH"))
                dataPath = arg.mid(colon + 1);
        }
    }

    // "DB/" is appended as it stands, so the folder from DATAPATH has to end in a separator.
    const QString dbFolder =
        (dataPath.isEmpty() ? SystemUtil::dataFolder(QStringLiteral("C:/ProgramData/ORVO_SW/")) : dataPath)
        + QStringLiteral("DB/");
    if (outPath.isEmpty())
        outPath = dbFolder + QStringLiteral("DEMO/Main.db");

    if (ifMissing) {
        FormulaDbConnection probe;
        // The probe wants the folder that holds the database folders, two levels above the file:
        // --out /tmp/x/SHOP/Main.db probes /tmp/x. If anything is found there, the run ends with 0
        // and nothing is written.
        probe.setDatabaseFolder(outPath == dbFolder + QStringLiteral("DEMO/Main.db")
                                    ? dbFolder
                                    : QFileInfo(QFileInfo(outPath).absolutePath()).absolutePath());
        if (!probe.standardDatabases().isEmpty())
            return 0;
    }

    // Flushed before the work starts, so the line shows while the generator runs.
    out << "Writing " << options.formulas << " formulas to " << QDir::toNativeSeparators(outPath) << Qt::endl;
    out.flush();
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!DemoDatabase::generate(outPath, options, &error)) {
        err << error << "\n";
        return 1;
    }
    out << "Done in " << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << " s\n";
    // The demo station's own formulas, so that the custom tab has something to show and
    // dispense before anyone has written a formula of the shop.
    if (outPath == dbFolder + QStringLiteral("DEMO/Main.db") && options.formulas > 0) {
        // The custom folder lies beside DB, not in it: /srv/m/DB/ leads to /srv/m/MAIN/Custom.
        // With an --out elsewhere or --formulas 0 this step is left out.
        const int saved = addShopFormulas(dbFolder, QDir::cleanPath(dbFolder + QStringLiteral("../MAIN/Custom")));
        out << "Custom formulas of the demo shop: " << saved << "\n";
    }
    return 0;
}
