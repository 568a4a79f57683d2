// mixora-pack: the installer compiler of the export package, and the restorer that the
// package runs.
//
//   mixora-pack /O"<output folder>" /F"<name>" "<script>"
//       reads the script's [Setup] and [Files] sections and writes <output folder>/<name>.exe,
//       a self-extracting data package. Exit codes as the published compiler: 0 done,
//       1 invalid parameters, 2 compile failed.
//   mixora-pack --extract <package> [--list] [--prefix DIR] [--yes] [--force]
//       lists what the package holds, asks, and restores it (exit 0 restored or listed,
//       1 invalid parameters, 2 damaged or refused package, 3 not restored). A station that
//       is busy on the target (its busy marker held) is not restored over unless --force.
#include "FileCollector.h"
#include "InnoScript.h"
#include "Package.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void say(const QString &text)
{
    std::cout << text.toLocal8Bit().constData() << std::endl;
}

void complain(const QString &text)
{
    std::cerr << "mixora-pack: " << text.toLocal8Bit().constData() << std::endl;
}

// Names that a file name cannot hold on the stations the package may travel to.
bool validFileName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return false;
    return true;
}

int compile(const QStringList &args)
{
    QString outputFolder, baseName, scriptPath;
    for (const QString &a : args) {
        if (a.startsWith(QStringLiteral("/O"), Qt::CaseInsensitive))
            outputFolder = a.mid(2);
        else if (a.startsWith(QStringLiteral("/F"), Qt::CaseInsensitive))
            baseName = a.mid(2);
        else if (a.compare(QStringLiteral("/Q"), Qt::CaseInsensitive) == 0
                 || a.compare(QStringLiteral("/Qp"), Qt::CaseInsensitive) == 0)
            continue;
        else if (a.startsWith(QLatin1Char('/')) && !QFileInfo::exists(a) && a.size() <= 3) {
            complain(QStringLiteral("unknown option %1").arg(a));
            return 1;
        } else if (scriptPath.isEmpty())
            scriptPath = a;
        else {
            complain(QStringLiteral("more than one script given"));
            return 1;
        }
    }
    QFile scriptFile(scriptPath);
    if (scriptPath.isEmpty() || !scriptFile.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("cannot read the script \"%1\"").arg(scriptPath));
        return 1;
    }
    InnoScript script;
    QString error;
    if (!InnoScript::parse(scriptFile.readAll(), QFileInfo(scriptPath).absolutePath(), &script, &error)) {
        complain(QStringLiteral("%1: %2").arg(scriptPath, error));
        return 2;
    }
    if (outputFolder.isEmpty())
        outputFolder = QDir(script.folder).filePath(script.setup.value(QStringLiteral("outputdir"), QStringLiteral("Output")));
    if (baseName.isEmpty())
        baseName = script.setup.value(QStringLiteral("outputbasefilename"), QStringLiteral("setup"));
    if (!QFileInfo(outputFolder).isDir()) {
        complain(QStringLiteral("the output folder \"%1\" does not exist").arg(outputFolder));
        return 1;
    }
    if (!validFileName(baseName)) {
        complain(QStringLiteral("\"%1\" cannot be a file name").arg(baseName));
        return 1;
    }
    QVector<PackedFile> files;
    if (!collectFiles(script, FolderConstants::fromEnvironment(script.folder), &files, &error)) {
        complain(QStringLiteral("%1: %2").arg(scriptPath, error));
        return 2;
    }
    Package::Header header;
    header.appName = script.setup.value(QStringLiteral("appname"));
    header.appVerName = script.setup.value(QStringLiteral("appvername"));
    const QString package = QDir(outputFolder).filePath(baseName + QStringLiteral(".exe"));
    if (!Package::write(package, header, files, QCoreApplication::applicationFilePath(), &error)) {
        complain(error);
        return 2;
    }
    say(QStringLiteral("%1: %2 files").arg(package).arg(files.size()));
    return 0;
}

QString defaultTarget()
{
    const QString env = qEnvironmentVariable("MIXORA_COMMONAPPDATA");
    return env.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : env;
}

// A station holds its busy marker ("<n>.bsy" in its MXITmp folder) locked while it works;
// a marker left by a station that was killed is not held by anybody.
QString busyStation(const QString &target)
{
    const QDir markers(QDir(target).filePath(QStringLiteral("ORVO_SW/MXITmp")));
    for (const QString &name : markers.entryList({QStringLiteral("*.bsy")}, QDir::Files)) {
        const QString path = markers.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);
        if (held)
            return path;
    }
    return {};
}

// A folder for the files the restore replaces that no earlier restore used: two restores in
// the same second each keep their own originals.
QString newCopiesFolder(const QString &target)
{
    const QString base = QDir(target).filePath(QStringLiteral("Mixora-replaced-")
                                               + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString folder = base;
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = base + QLatin1Char('-') + QString::number(n);
    return folder;
}

int extract(const QStringList &args)
{
    QString package, target;
    bool listOnly = false, yes = false, force = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QStringLiteral("--list"))
            listOnly = true;
        else if (a == QStringLiteral("--yes") || a == QStringLiteral("-y"))
            yes = true;
        else if (a == QStringLiteral("--force"))
            force = true;
        else if (a == QStringLiteral("--prefix") && i + 1 < args.size())
            target = args[++i];
        else if (a.startsWith(QStringLiteral("--prefix=")))
            target = a.mid(9);
        else if (package.isEmpty() && !a.startsWith(QStringLiteral("--")))
            package = a;
        else {
            complain(QStringLiteral("unknown option %1 (use --list, --prefix DIR, --yes, --force)").arg(a));
            return 1;
        }
    }
    if (package.isEmpty()) {
        complain(QStringLiteral("no package given"));
        return 1;
    }
    Package::Header header;
    QVector<Package::Entry> entries;
    QString error;
    // The whole package is read and checked before anything is written.
    if (!Package::read(package, &header, &entries, &error)) {
        complain(error);
        return 2;
    }
    say(QStringLiteral("%1 (%2)").arg(header.appName.trimmed(), header.appVerName));
    for (const Package::Entry &e : entries)
        say(QStringLiteral("%1  %2").arg(e.size, 12).arg(e.name));
    if (listOnly)
        return 0;
    if (target.isEmpty())
        target = defaultTarget();
    target = QDir(target).absolutePath();
    const QString busy = busyStation(target);
    if (!busy.isEmpty() && !force) {
        complain(QStringLiteral("the station on %1 is working (%2 is held): close it first, or restore with --force")
                     .arg(target, busy));
        say(QStringLiteral("Nothing restored."));
        return 3;
    }
    QString backup = newCopiesFolder(target);
    if (!yes) {
        std::cout << QStringLiteral("Restore these %1 files into %2? Files it replaces are kept in %3. [y/N] ")
                         .arg(entries.size())
                         .arg(target, backup)
                         .toLocal8Bit()
                         .constData()
                  << std::flush;
        std::string answer;
        std::getline(std::cin, answer);
        if (answer != "y" && answer != "Y" && answer != "yes") {
            say(QStringLiteral("Nothing restored."));
            return 3;
        }
    }
    QStringList replaced;
    // Taken anew after the question: another restore may have taken the name meanwhile.
    if (QFileInfo::exists(backup))
        backup = newCopiesFolder(target);
    if (!Package::extract(package, target, backup, &replaced, &error)) {
        complain(error);
        return 2;
    }
    say(QStringLiteral("Restored %1 files into %2.").arg(entries.size()).arg(target));
    if (!replaced.isEmpty())
        say(QStringLiteral("%1 replaced files were kept in %2.").arg(replaced.size()).arg(backup));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QStringLiteral("--version")) {
        say(QStringLiteral("mixora-pack %1.%2").arg(MIXORA_VERSION_MAJOR).arg(MIXORA_VERSION_MINOR));
        return 0;
    }
    if (args.isEmpty() || args.value(0) == QStringLiteral("--help") || args.value(0) == QStringLiteral("/?")) {
        say(QStringLiteral("mixora-pack /O\"<output folder>\" /F\"<name>\" \"<script>\"\n"
                           "mixora-pack --extract <package> [--list] [--prefix DIR] [--yes] [--force]"));
        return args.isEmpty() ? 1 : 0;
    }
    if (args.value(0) == QStringLiteral("--extract"))
        return extract(args.mid(1));
    return compile(args);
}
