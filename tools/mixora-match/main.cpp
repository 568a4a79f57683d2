// mixora-match --db <database folder> --base <code> (--can <code> | --volume <cc> [--free <cc>])
//              (--lab L,a,b | --cgats <file> | --cxf <file>) [--sample <name or number>]
//              [--colorants A,B,...] [--station <data folder>] [--metamerism <weight>] [--json]
//
// --station formulates with the colorants the station's machine holds in its tanks (its data
// folder, or the machine's own folder under Driver/).
//
// mixora-match --db <database folder> --import-optics <file> | --export-optics <file>
//
// Exit codes: 0 proposals printed (or the optical data imported or exported); 1 none could be
// made; 2 usage; 3 the database cannot be used (missing, no such base or can, no optical data,
// the import refused); 4 the measurement or optics file cannot be read or written.

#include "matching/ColourMatch.h"
#include "outside/colour_match/MeasurementFile.h"
#include "outside/driver/DriverComponents.h"
#include "outside/driver/DriverTanks.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/FormulaDbSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace
{

// Printed by usage() after a problem and by --help on its own.
const char usageText[]
    = "usage: mixora-match --db <database folder> --base <code> (--can <code> | --volume <cc> [--free <cc>])\n"
      "                    (--lab L,a,b | --cgats <file> | --cxf <file>) [--sample <name or number>]\n"
      "                    [--colorants A,B,...] [--station <data folder>] [--metamerism <weight>] [--json]\n"
      "       mixora-match --db <database folder> --import-optics <file> | --export-optics <file>\n";

// Returns the usage exit code, so that main can report and leave in one statement.
int usage(QTextStream &err, const QString &problem)
{
    err << "mixora-match: " << problem << "\n" << usageText;
    return 2;
}

QJsonObject labJson(const Colour::Lab &lab)
{
    return { { QStringLiteral("L"), lab.L }, { QStringLiteral("a"), lab.a }, { QStringLiteral("b"), lab.b } };
}

// The differences under A and F11 are written for every proposal, while the text output shows them
// only for a target with a spectrum. A reader of the JSON can tell the cases apart by the
// document's "spectral" field.
QJsonObject proposalJson(const ColourMatch::Proposal &p)
{
    QJsonArray lines;
    for (const ColourMatch::Line &line : p.lines)
        lines.append(QJsonObject { { QStringLiteral("colorant"), line.code }, { QStringLiteral("cc"), line.cc } });
    return { { QStringLiteral("base"), p.base }, { QStringLiteral("lines"), lines },
        { QStringLiteral("lab"), labJson(p.prediction.lab) }, { QStringLiteral("deltaE00"), p.deltaE },
        { QStringLiteral("deltaE00A"), p.difference.tungsten },
        { QStringLiteral("deltaE00F11"), p.difference.shopLight } };
}

// The calibration of a range in or out, as CGATS text: how a shop gives the station its colorants'
// optical data.
int exchangeOptics(
    FormulaDbConnection &db, const QString &importPath, const QString &exportPath, QTextStream &out, QTextStream &err)
{
    // Looks up the connection that db has opened by its name, so db must be connected. main has
    // made sure that exactly one of the two paths is set; a non-empty importPath selects the
    // import.
    QSqlDatabase main = QSqlDatabase::database(db.mainConnectionName());
    QString error;
    FormulaDbOptics::Data data;
    if (!importPath.isEmpty()) {
        QFile file(importPath);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "mixora-match: " << importPath << " cannot be read: " << file.errorString() << "\n";
            return 4;
        }
        // The whole text is parsed before anything is written, so a file that does not parse
        // leaves the database as it was. That is a fault of the file (4); a refused write is one
        // of the database (3).
        if (!FormulaDbOptics::fromCgats(file.readAll(), &data, &error)) {
            err << "mixora-match: " << importPath << ": " << error << "\n";
            return 4;
        }
        if (!FormulaDbOptics::write(main, data, &error)) {
            err << "mixora-match: " << error << "\n";
            return 3;
        }
        out << "Imported the optical data of " << data.entries.size() << " colorants and bases.\n";
        return 0;
    }
    if (!FormulaDbOptics::read(main, &data, &error)) {
        err << "mixora-match: " << error << "\n";
        return 3;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // export leaves an earlier file in place. It is opened after the data have been read, and a
    // database without optical data creates no file.
    QSaveFile file(exportPath);
    const QByteArray text = FormulaDbOptics::toCgats(data);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        err << "mixora-match: " << exportPath << " cannot be written: " << file.errorString() << "\n";
        return 4;
    }
    out << "Exported the optical data of " << data.entries.size() << " colorants and bases.\n";
    return 0;
}

// The colorants a station's machine holds: the machine's folder given itself, or the one under
// the data folder's Driver/ (of several, the one whose tanks were written last).
bool readStationColorants(const QString &folder, QStringList *codes, QString *error)
{
    const QString tanksFile = QStringLiteral("Settings/Tanks.ini");
    const QDir dir(folder);
    QList<QFileInfo> machines;
    // The tanks file marks a machine's folder. If the given folder has one, it is the only
    // candidate and Driver/ is not searched; otherwise the direct subfolders of Driver/ are looked
    // at, and those without the file are passed over.
    if (QFileInfo(dir.filePath(tanksFile)).isFile()) {
        machines.append(QFileInfo(dir.absolutePath()));
    } else {
        const QDir drivers(dir.filePath(QStringLiteral("Driver")));
        for (const QFileInfo &d : drivers.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (QFileInfo(QDir(d.absoluteFilePath()).filePath(tanksFile)).isFile())
                machines.append(d);
        }
    }
    // error is written without a check here and below, so the caller must pass a string.
    if (machines.isEmpty()) {
        *error = QStringLiteral("there is no machine (%1) in %2").arg(tanksFile, QDir::toNativeSeparators(folder));
        return false;
    }
    auto written = [&tanksFile](const QFileInfo &machine) {
        return QFileInfo(QDir(machine.absoluteFilePath()).filePath(tanksFile)).lastModified();
    };
    // Newest first, so first() below is the machine in use last. With equal times the stable sort
    // keeps the order of the folder listing.
    std::stable_sort(machines.begin(), machines.end(),
        [&written](const QFileInfo &a, const QFileInfo &b) { return written(a) > written(b); });
    const QDir machine(machines.first().absoluteFilePath());
    // The components are declared first because the tanks are built on their address, and loaded
    // first because || stops at a failure: the tanks are read only once the components are in.
    // Both report into the same string.
    DriverComponents components;
    components.setFileName(machine.filePath(QStringLiteral("Settings/Components.ini")));
    DriverTanks tanks(&components);
    tanks.setFileName(machine.filePath(tanksFile));
    QString failure;
    if (!components.LoadData(&failure) || !tanks.LoadData(&failure)) {
        *error = QStringLiteral("the machine in %1 cannot be read: %2")
                     .arg(QDir::toNativeSeparators(machine.absolutePath()), failure);
        return false;
    }
    *codes = tanks.colorantCodes();
    return true;
}

// One line of the recipe per colorant, amounts with two decimals: "A 1.50 cc, B 0.25 cc".
QString linesText(const ColourMatch::Proposal &p)
{
    QStringList parts;
    for (const ColourMatch::Line &line : p.lines)
        parts.append(QStringLiteral("%1 %2 cc").arg(line.code).arg(line.cc, 0, 'f', 2));
    return parts.join(QStringLiteral(", "));
}

// spectral tells whether the target came with a spectrum. Without one the figures under A and F11
// are left out of the text.
QString figuresText(const ColourMatch::Proposal &p, bool spectral)
{
    QString text = QStringLiteral("Lab %1 %2 %3, dE00 %4")
                       .arg(p.prediction.lab.L, 0, 'f', 2)
                       .arg(p.prediction.lab.a, 0, 'f', 2)
                       .arg(p.prediction.lab.b, 0, 'f', 2)
                       .arg(p.deltaE, 0, 'f', 2);
    if (spectral)
        text += QStringLiteral(", under A %1, under F11 %2")
                    .arg(p.difference.tungsten, 0, 'f', 2)
                    .arg(p.difference.shopLight, 0, 'f', 2);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString dbFolder, baseCode, canCode, labText, cgats, cxf, sampleWanted, importOptics, exportOptics, station;
    QStringList colorants;
    // 0 for the volume and -1 for the free room mean "not given". This works because the switches
    // accept nothing but values above 0.
    double volume = 0.0, freeCc = -1.0, metamerism = 0.0;
    bool json = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Takes the next argument whatever it looks like and moves i past it. At the end of the
        // line it gives an empty string, which for a text option is the same as not giving it; the
        // checks after the loop catch those that are needed.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        auto number = [&](double *target) {
            bool ok = false;
            *target = value().toDouble(&ok);
            return ok;
        };
        if (arg == QLatin1String("--db"))
            dbFolder = value();
        else if (arg == QLatin1String("--base"))
            baseCode = value();
        else if (arg == QLatin1String("--can"))
            canCode = value();
        else if (arg == QLatin1String("--volume")) {
            if (!number(&volume) || !(volume > 0.0))
                return usage(err, QStringLiteral("--volume wants the base's volume in cc"));
        } else if (arg == QLatin1String("--free")) {
            if (!number(&freeCc) || !(freeCc > 0.0))
                return usage(err, QStringLiteral("--free wants the room for colorant in cc"));
        } else if (arg == QLatin1String("--lab"))
            labText = value();
        else if (arg == QLatin1String("--cgats"))
            cgats = value();
        else if (arg == QLatin1String("--cxf"))
            cxf = value();
        else if (arg == QLatin1String("--sample"))
            sampleWanted = value();
        else if (arg == QLatin1String("--colorants"))
            colorants = value().split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--station"))
            station = value();
        else if (arg == QLatin1String("--metamerism")) {
            if (!number(&metamerism) || metamerism < 0.0)
                return usage(err, QStringLiteral("--metamerism wants a weight of 0 or more"));
        } else if (arg == QLatin1String("--json"))
            json = true;
        else if (arg == QLatin1String("--import-optics"))
            importOptics = value();
        else if (arg == QLatin1String("--export-optics"))
            exportOptics = value();
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out << usageText;
            return 0;
        } else
            return usage(err, QStringLiteral("unknown argument %1").arg(arg));
    }
    const bool exchanging = !importOptics.isEmpty() || !exportOptics.isEmpty();
    // When exchanging, at least one path is set, so the two being equal means both were given. The
    // base, the can and the target are not asked for in this mode.
    if (exchanging && (!importOptics.isEmpty() == !exportOptics.isEmpty() || dbFolder.isEmpty()))
        return usage(err, QStringLiteral("--db with either --import-optics or --export-optics"));
    if (!exchanging && (dbFolder.isEmpty() || baseCode.isEmpty()))
        return usage(err, QStringLiteral("--db and --base are needed"));
    // Equal means neither or both were given. With --can alone the sides are false and true, with
    // --volume alone true and false, and both pass; with the two together they are false and
    // false, which is refused.
    if (!exchanging && canCode.isEmpty() == (volume <= 0.0))
        return usage(err, QStringLiteral("give either --can or --volume"));
    // Counts the targets given: none or more than one is an error, so the branches below need not
    // settle which goes first.
    if (!exchanging && int(!labText.isEmpty()) + int(!cgats.isEmpty()) + int(!cxf.isEmpty()) != 1)
        return usage(err, QStringLiteral("give one target: --lab, --cgats or --cxf"));

    // The target.
    Colour::FormulationTarget target;
    if (exchanging) {
        // no target: the optical data are exchanged below
    } else if (!labText.isEmpty()) {
        // Exactly three parts are wanted, and the loop stops at the first that is no number.
        // "52.1, -3, 8" passes, since spaces are trimmed; "50,10" does not. Only L has a range to
        // keep, a and b may be negative.
        const QStringList parts = labText.split(QLatin1Char(','));
        bool ok = parts.size() == 3;
        double v[3] = {};
        for (int i = 0; ok && i < 3; ++i)
            v[i] = parts.at(i).trimmed().toDouble(&ok);
        if (!ok || v[0] < 0.0 || v[0] > 100.0)
            return usage(err, QStringLiteral("--lab wants L,a,b with L from 0 to 100"));
        // The values typed are taken as D65 without conversion, unlike a file's Lab values below.
        target = Colour::FormulationTarget::fromLab({ v[0], v[1], v[2] });
    } else {
        // Exactly one of the two is set here, as checked above.
        const QString path = cgats.isEmpty() ? cxf : cgats;
        const Colour::MeasurementRead read = Colour::readMeasurementFile(path);
        if (!read.ok()) {
            err << "mixora-match: " << read.error << "\n";
            return 4;
        }
        // Without --sample the first sample of the file is used.
        int chosen = 0;
        if (!sampleWanted.isEmpty()) {
            chosen = -1;
            bool isNumber = false;
            const int n = sampleWanted.toInt(&isNumber);
            // Names go before numbers and must match exactly, including case; of several equal
            // names the last is taken. Only when no name fits is the text read as a position
            // counted from 1: --sample 2 then means index 1, but a sample that is itself named "2"
            // wins wherever it stands.
            for (int i = 0; i < read.samples.size(); ++i) {
                if (read.samples.at(i).name == sampleWanted)
                    chosen = i;
            }
            if (chosen < 0 && isNumber && n >= 1 && n <= read.samples.size())
                chosen = n - 1;
            if (chosen < 0) {
                err << "mixora-match: the file has no sample " << sampleWanted << "\n";
                return 4;
            }
        }
        const Colour::MeasuredSample &s = read.samples.at(chosen);
        // A spectrum is preferred, since Lab values alone cannot show how a match behaves under
        // other lamps. Lab values stay as they are only when labelled D65; with any other label
        // they are treated as D50 and converted.
        if (s.hasSpectrum)
            target = Colour::FormulationTarget::fromSpectrum(s.reflectance);
        else
            target = Colour::FormulationTarget::fromLab(
                s.labIlluminant == QLatin1String("D65") ? s.lab : Colour::labD50ToD65(s.lab));
    }

    // The database, opened without touching any station's custom formulas.
    const QFileInfo folder(QDir(dbFolder).absolutePath());
    // Checked before connecting, so that a wrong folder is reported by its name.
    if (!QFileInfo(folder.absoluteFilePath() + QStringLiteral("/Main.db")).isFile()) {
        err << "mixora-match: there is no formula database (Main.db) in " << QDir::toNativeSeparators(dbFolder) << "\n";
        return 3;
    }
    // Declared before settings and db, so it is destroyed last: the connection is gone before its
    // custom folder is deleted.
    QTemporaryDir scratch;
    FormulaDbSettings settings;
    settings.setCustomFolder(scratch.path());
    FormulaDbConnection db;
    // The connection takes the parent folder and then selects the database by name. For --db
    // /srv/DB/DEMO/ these are /srv/DB and DEMO; absolutePath() above has dropped the trailing
    // slash, without which fileName() would be empty.
    db.setDatabaseFolder(folder.absolutePath());
    db.attachSettings(&settings);
    // Selecting needs the connection, and || skips it when connecting fails. lastError() covers
    // either step.
    if (!db.connect(true) || !db.selectDatabase(folder.fileName())) {
        err << "mixora-match: " << db.lastError() << "\n";
        return 3;
    }
    // The exchange needs only the open database, so it leaves before the base, can and target are
    // used.
    if (exchanging)
        return exchangeOptics(db, importOptics, exportOptics, out, err);
    ColourMatch::Request request;
    // Codes are compared without regard to case. An id of 0 stands for "not found" in the check
    // that follows.
    for (const FormulaDb::Base &b : db.bases()) {
        if (b.code.compare(baseCode, Qt::CaseInsensitive) == 0)
            request.baseId = b.id;
    }
    if (request.baseId == 0) {
        err << "mixora-match: the database has no base " << baseCode << "\n";
        return 3;
    }
    if (!canCode.isEmpty()) {
        // Searched among the cans of this base only, since the amount of base filled into a can
        // belongs to the pair.
        for (const FormulaDb::Can &c : db.cansOfBase(request.baseId)) {
            if (c.code.compare(canCode, Qt::CaseInsensitive) == 0) {
                request.baseVolumeCc = c.baseQuantityCc;
                request.canCapacityCc = c.capacityCc;
            }
        }
        // Catches both an unknown can and one listed without a base quantity, as the volume then
        // stays at or below 0.
        if (!(request.baseVolumeCc > 0.0)) {
            err << "mixora-match: base " << baseCode << " is not sold in a can " << canCode << "\n";
            return 3;
        }
    } else {
        request.baseVolumeCc = volume;
        // Without --free the room for colorant is a tenth of the volume: --volume 1000 gives a
        // capacity of 1100, with --free 50 it is 1050. With --can the capacity comes from the
        // database and --free has no effect.
        request.canCapacityCc = volume + (freeCc > 0.0 ? freeCc : volume * 0.1);
    }
    request.target = target;
    request.allowedColorants = colorants;
    // Without --station the request keeps its default here. A station that cannot be read ends the
    // run instead of matching without its tanks.
    if (!station.isEmpty()) {
        QStringList held;
        QString error;
        if (!readStationColorants(station, &held, &error)) {
            err << "mixora-match: " << error << "\n";
            return 3;
        }
        request.stationColorants = held;
    }
    request.metamerismWeight = metamerism;
    const ColourMatch::Result result = ColourMatch::match(db, request);
    if (!result.ok()) {
        err << "mixora-match: " << result.error << "\n";
        return 3;
    }

    if (json) {
        QJsonArray nearest;
        for (const ColourMatch::Nearest &n : result.nearest) {
            // asPoured is used only when a prediction exists. Otherwise the object holds just the
            // code, the description and "predicted": false, so a reader must check that field
            // before looking for lines or differences.
            QJsonObject o = n.predicted ? proposalJson(n.asPoured) : QJsonObject();
            o.insert(QStringLiteral("code"), n.hit.code);
            o.insert(QStringLiteral("description"), n.hit.description);
            o.insert(QStringLiteral("predicted"), n.predicted);
            nearest.append(o);
        }
        QJsonArray formulated;
        for (const ColourMatch::Proposal &p : result.formulated)
            formulated.append(proposalJson(p));
        QJsonObject doc { { QStringLiteral("target"), labJson(target.lab) },
            { QStringLiteral("spectral"), target.hasSpectrum }, { QStringLiteral("nearest"), nearest },
            { QStringLiteral("formulated"), formulated } };
        // The "corrected" key is left out altogether when there is no corrected formula.
        if (result.corrected)
            doc.insert(QStringLiteral("corrected"), proposalJson(*result.corrected));
        out << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    } else {
        // Picks the longer or shorter figures for every proposal below, by the target and not by
        // the proposal.
        const bool spectral = target.hasSpectrum;
        out << QStringLiteral("Target: Lab %1 %2 %3 (D65, 10 degrees)%4\n")
                   .arg(target.lab.L, 0, 'f', 2)
                   .arg(target.lab.a, 0, 'f', 2)
                   .arg(target.lab.b, 0, 'f', 2)
                   .arg(spectral ? QStringLiteral(", from its spectrum") : QString());
        out << "Nearest formulas:\n";
        int i = 0;
        for (const ColourMatch::Nearest &n : result.nearest) {
            out << "  " << ++i << ". " << n.hit.code << " " << n.hit.description;
            if (n.predicted)
                out << " (" << n.asPoured.base << "): " << figuresText(n.asPoured, spectral) << "\n     "
                    << linesText(n.asPoured) << "\n";
            else
                out << ": no optical data for its base or colorants\n";
        }
        if (result.corrected)
            out << "Nearest corrected (" << result.corrected->base << "): " << figuresText(*result.corrected, spectral)
                << "\n     " << linesText(*result.corrected) << "\n";
        out << "New formulations (" << baseCode << "):\n";
        // The new formulations are numbered from 1 again.
        i = 0;
        for (const ColourMatch::Proposal &p : result.formulated)
            out << "  " << ++i << ". " << linesText(p) << ": " << figuresText(p, spectral) << "\n";
    }
    // The nearest formulas do not count as proposals: a run that prints only those still exits
    // with 1.
    return result.formulated.isEmpty() && !result.corrected ? 1 : 0;
}
