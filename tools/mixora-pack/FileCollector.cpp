/*
 * Turns the file entries of a parsed script into a flat list pairing each path on disk with its
 * name inside the package. collectFiles runs every entry through the same steps: constants in the
 * source are replaced, the destination is reduced to a name below the data root, and the source is
 * then taken as one named file or as a pattern over a folder. Both routes end in one add step,
 * which keeps package names unique across the entries. The first entry that fails stops the run
 * with its script line in the message.
 */
#include "FileCollector.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Lower case because expand() lowers a constant's name before looking it up; the same key builds
// the prefix that destinationName() requires.
const QString DataRoot = QStringLiteral("commonappdata");

QRegularExpression wildcard(const QString &pattern)
{
    // The converted expression is anchored, so "*.db" matches "a.db" but not "a.db-wal".
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

bool hasWildcard(const QString &name)
{
    // Only these two characters select the folder scan in collectFiles(); a name like "a[1].db" is
    // looked up as one plain file.
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// "{commonappdata}\ORVO_SW\DB" with its constants replaced; "{{" is a plain "{".
bool expand(const QString &text, const FolderConstants &constants, QString *out, QString *error)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('{')) {
            result += text[i] == QLatin1Char('\\') ? QLatin1Char('/') : text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            result += QLatin1Char('{');
            ++i;
            continue;
        }
        // A "{" without a closing brace gives an empty name, which is no known constant, so it
        // fails below like a misspelt one.
        const qsizetype end = text.indexOf(QLatin1Char('}'), i);
        const QString name = end < 0 ? QString() : text.mid(i + 1, end - i - 1).toLower();
        if (!constants.folders.contains(name)) {
            *error = QStringLiteral("the folder constant {%1} is not known here").arg(name);
            return false;
        }
        // The inserted folder is not scanned again, so braces or backslashes inside it stay as
        // they are.
        result += constants.folders.value(name);
        i = end;
    }
    *out = result;
    return true;
}

// The destination folder as a name inside the package: below "{commonappdata}" only.
bool destinationName(const QString &destDir, QString *out, QString *error)
{
    QString d = destDir;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString prefix = QLatin1Char('{') + DataRoot + QLatin1Char('}');
    if (!d.startsWith(prefix, Qt::CaseInsensitive)) {
        *error = QStringLiteral("the destination \"%1\" is not below {commonappdata}").arg(destDir);
        return false;
    }
    // "{commonappdata}\ORVO_SW\DB" becomes "ORVO_SW/DB"; the bare constant becomes an empty name,
    // which puts files at the top of the package.
    d = d.mid(prefix.size());
    QStringList parts;
    for (const QString &p : d.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A second constant cannot be resolved to a name relative to the data root, so any further
        // "{" is refused along with "..".
        if (p == QStringLiteral("..") || p.contains(QLatin1Char('{'))) {
            *error = QStringLiteral("the destination \"%1\" leaves the data folder").arg(destDir);
            return false;
        }
        if (p != QStringLiteral("."))
            parts << p;
    }
    *out = parts.join(QLatin1Char('/'));
    return true;
}

// Excludes: a bare name matches a file or folder at any depth, a name with a separator the
// end of the path, and a leading separator the whole path from the source folder.
bool excluded(const QString &relative, const QStringList &patterns)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (QString pattern : patterns) {
        pattern.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (pattern.startsWith(QLatin1Char('/'))) {
            if (wildcard(pattern.mid(1)).match(relative).hasMatch())
                return true;
        } else if (pattern.contains(QLatin1Char('/'))) {
            // The pattern is held against as many trailing parts as it has itself: "DB\*.tmp" has
            // two, so "a/DB/x.tmp" is tested as "DB/x.tmp". A shorter path cannot match.
            const int depth = int(pattern.count(QLatin1Char('/'))) + 1;
            if (parts.size() >= depth && wildcard(pattern).match(parts.mid(parts.size() - depth).join(QLatin1Char('/'))).hasMatch())
                return true;
        } else {
            const QRegularExpression re = wildcard(pattern);
            // Testing every part lets a folder's name exclude all files below it.
            for (const QString &p : parts)
                if (re.match(p).hasMatch())
                    return true;
        }
    }
    return false;
}

// What a station on its own data folder still keeps in the shared one: the can-handling
// folder is the shop's, not the station's, and the formula formats are read from there.
bool staysShared(const QString &belowStationRoot)
{
    QString rest = belowStationRoot;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts are skipped, so the leading separator in "\QBX\Data" does not count and the
    // first part is "QBX". The whole part is compared: "QBX2" is not shared.
    const QString first = rest.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    return first.compare(QStringLiteral("QBX"), Qt::CaseInsensitive) == 0
           || first.compare(QStringLiteral("ExtFormats"), Qt::CaseInsensitive) == 0;
}

} // namespace

FolderConstants FolderConstants::fromEnvironment(const QString &scriptFolder)
{
    FolderConstants c;
    QString data = qEnvironmentVariable("MIXORA_COMMONAPPDATA");
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString app = qEnvironmentVariable("MIXORA_APP");
    if (app.isEmpty())
        app = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../.."));
    c.folders.insert(DataRoot, QDir::cleanPath(data));
    c.folders.insert(QStringLiteral("app"), QDir::cleanPath(app));
    c.folders.insert(QStringLiteral("src"), QDir::cleanPath(scriptFolder));
    c.folders.insert(QStringLiteral("tmp"), QDir::cleanPath(QDir::tempPath()));
    const QString station = qEnvironmentVariable("MIXORA_STATION_DATA");
    if (!station.isEmpty())
        c.stationData = QDir::cleanPath(station);
    return c;
}

bool collectFiles(const InnoScript &script, const FolderConstants &constants, QVector<PackedFile> *out, QString *error)
{
    QString sourceDir = script.folder;
    if (script.setup.contains(QStringLiteral("sourcedir"))) {
        QString dir;
        if (!expand(script.setup.value(QStringLiteral("sourcedir")), constants, &dir, error))
            return false;
        // An absolute folder is kept as it is; a relative one starts at the script's folder.
        sourceDir = QDir(script.folder).filePath(dir);
    }
    QHash<QString, int> seen;
    const auto add = [&](const QString &path, const QString &name) {
        // When two entries give the same name, the later one supplies the source while the file
        // keeps its first position in the list. Names are compared with case.
        if (seen.contains(name)) {
            (*out)[seen.value(name)].sourcePath = path;
            return;
        }
        seen.insert(name, int(out->size()));
        out->append({path, name});
    };

    for (const InnoFileEntry &e : script.files) {
        const auto fail = [&](const QString &why) {
            *error = QStringLiteral("line %1: %2").arg(e.line).arg(why);
            return false;
        };
        QString why, source, dest, from = e.source;
        const QString stationPrefix = QStringLiteral("{commonappdata}\\ORVO_SW");
        // The character after the prefix must be a separator or the end, so
        // "{commonappdata}\ORVO_SW2" is not redirected. Only the source moves; the name in the
        // package still comes from destDir.
        if (!constants.stationData.isEmpty() && from.startsWith(stationPrefix, Qt::CaseInsensitive)
            && (from.size() == stationPrefix.size() || from[stationPrefix.size()] == QLatin1Char('\\'))
            && !staysShared(from.mid(stationPrefix.size()))) {
            QString folder = constants.stationData;
            // The path goes through expand() next, which turns "{{" back into "{"; a single brace
            // in the folder's name would be read as a constant.
            folder.replace(QLatin1Char('{'), QStringLiteral("{{"));
            from = folder + from.mid(stationPrefix.size());
        }
        if (!expand(from, constants, &source, &why) || !destinationName(e.destDir, &dest, &why))
            return fail(why);
        source = QDir(sourceDir).filePath(source);
        const QString prefix = dest.isEmpty() ? QString() : dest + QLatin1Char('/');
        const bool optional = e.hasFlag("skipifsourcedoesntexist");
        const QFileInfo info(source);
        // Only the last part of the path may hold a wildcard; one in a folder name is taken
        // literally. Excludes are not applied to a named file.
        if (!hasWildcard(info.fileName())) {
            if (!info.isFile()) {
                if (optional)
                    continue;
                return fail(QStringLiteral("the source file \"%1\" does not exist").arg(source));
            }
            add(info.absoluteFilePath(), prefix + info.fileName());
            continue;
        }
        const QDir folder = info.dir();
        if (!folder.exists()) {
            if (optional)
                continue;
            return fail(QStringLiteral("the source folder \"%1\" does not exist").arg(folder.path()));
        }
        const QRegularExpression match = wildcard(info.fileName());
        const bool recurse = e.hasFlag("recursesubdirs");
        QDirIterator it(folder.absolutePath(), QDir::Files | QDir::Hidden | QDir::System,
                        recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        int found = 0;
        QVector<QString> paths;
        while (it.hasNext())
            paths << it.next();
        // The iterator promises no order; sorting gives the same list for the same files.
        std::sort(paths.begin(), paths.end());
        for (const QString &path : paths) {
            const QString relative = folder.relativeFilePath(path);
            // The entry's pattern sees the file name alone, while the excludes see the path below
            // the source folder.
            if (!match.match(QFileInfo(path).fileName()).hasMatch() || excluded(relative, e.excludes))
                continue;
            // Subfolders are kept: "a/x.db" under destination "ORVO_SW/DB" is named
            // "ORVO_SW/DB/a/x.db".
            add(path, prefix + relative);
            ++found;
        }
        // A pattern that matches nothing packs nothing: a fresh station has no settings file
        // yet, and its complete backup is still a backup. Only a named file must exist.
        Q_UNUSED(found)
    }
    return true;
}
