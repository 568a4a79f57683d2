/*
 * Writes a data package as a shell stub, a marker line and a gzip-compressed tar, and finds,
 * checks and restores such a package again. write() and openPackage() meet at the marker: the
 * first puts it right before the archive, the second seeks to the byte behind it. When packing,
 * files go through addEntry() and then in chunks, SQLite stores by way of a temporary copy. When
 * restoring, destinationFor() settles the path and restoreEntry() replaces the file. extract()
 * skips the first entry without looking at it, so read() has to run beforehand: it insists that
 * this entry is the description.
 */
#include "Package.h"

#include "StoreSnapshot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>

namespace Package {

namespace {

// The closing newline belongs to the marker: the archive starts at the very next byte.
const QByteArray Marker = "__MIXORA_PACKAGE_ARCHIVE__\n";
const QString HeaderName = QStringLiteral("MIXORA-PACKAGE.INI");
// 1 << 20 is 1048576 bytes, the most that is held of a file at a time while packing or restoring,
// whatever its size.
constexpr qint64 Chunk = 1 << 20;

using ArchivePtr = std::unique_ptr<archive, int (*)(archive *)>;

// Inside single quotes the shell treats only the quote itself specially, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
QString shellQuoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The script tries the candidates in order, the program that built the package last. exec replaces
// the shell, and without a candidate "exit 3" ends it, so the shell never runs on into the binary
// archive. Script and marker together must fit in the 16384 bytes that openPackage() searches.
QByteArray stub(const QString &extractor)
{
    QByteArray s =
        "#!/bin/sh\n"
        "# Mixora data package: restores a station's data folder.\n"
        "#   sh THIS_FILE            list, ask, restore into this station's data folder\n"
        "#   sh THIS_FILE --list     only list what it holds\n"
        "#   sh THIS_FILE --prefix DIR [--yes]   restore below DIR (without asking)\n"
        "# The files follow the marker line as a compressed archive; mixora-pack checks every\n"
        "# name before it writes anything and keeps a copy of each file it replaces.\n"
        "for pack in \"$MIXORA_PACK\" \"$(command -v mixora-pack 2>/dev/null)\" "
        "/usr/libexec/mixora/bin/Inno/Compiler/mixora-pack /usr/local/libexec/mixora/bin/Inno/Compiler/mixora-pack ";
    s += shellQuoted(extractor).toUtf8();
    s += "; do\n"
         "  if [ -n \"$pack\" ] && [ -x \"$pack\" ]; then exec \"$pack\" --extract \"$0\" \"$@\"; fi\n"
         "done\n"
         "echo \"This package is restored by Mixora's mixora-pack, which was not found: install Mixora"
         " or set MIXORA_PACK.\" >&2\n"
         "exit 3\n";
    return s + Marker;
}

// The description is read back line by line, so a line break inside a value would start a new
// directive: "A\nAppVerName=B" has to stay one AppName. A "\r\n" turns into two spaces.
QByteArray oneLine(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.toUtf8();
}

// The write callback of libarchive; file is the QSaveFile that write() hands to
// archive_write_open(). A short write counts as a failure, since the archive would have a gap. No
// error text is set here, so archiveError() may have to use its own.
la_ssize_t writeToFile(archive *, void *file, const void *buffer, size_t length)
{
    const qint64 written = static_cast<QSaveFile *>(file)->write(static_cast<const char *>(buffer), qint64(length));
    return written == qint64(length) ? la_ssize_t(written) : -1;
}

QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

// A tar header holds the size ahead of the data, so the caller must know it now and then write
// exactly that many bytes. The permissions are a fixed 0644; those of the source file are not
// carried over.
bool addEntry(archive *a, const QString &name, qint64 size, const QDateTime &modified)
{
    std::unique_ptr<archive_entry, void (*)(archive_entry *)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
    archive_entry_set_size(entry.get(), size);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), modified.toSecsSinceEpoch(), 0);
    return archive_write_header(a, entry.get()) == ARCHIVE_OK;
}

// Opens the archive part of a package for reading.
bool openPackage(const QString &file, FILE **handle, ArchivePtr *a, QString *error)
{
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(file, probe.errorString());
        return false;
    }
    // The marker is looked for in the first 16384 bytes only, which spares reading a large file
    // that is no package. The newline in front makes it count only at the start of a line.
    const QByteArray head = probe.read(16384);
    const qsizetype at = head.indexOf(QByteArray("\n" + Marker));
    if (at < 0) {
        *error = QStringLiteral("%1 is not a Mixora data package, or it is damaged").arg(file);
        return false;
    }
    *handle = std::fopen(QFile::encodeName(file).constData(), "rb");
    // at is the newline before the marker, hence the extra 1. With at = 1500 the marker starts at
    // 1501 and, being 27 bytes long, puts the archive at 1528.
    if (!*handle || std::fseek(*handle, long(at + 1 + Marker.size()), SEEK_SET) != 0) {
        *error = QStringLiteral("cannot read %1").arg(file);
        return false;
    }
    // Only the filter and the format that write() produces are switched on; libarchive recognises
    // no other kind here.
    a->reset(archive_read_new());
    archive_read_support_filter_gzip(a->get());
    archive_read_support_format_tar(a->get());
    if (archive_read_open_FILE(a->get(), *handle) != ARCHIVE_OK) {
        *error = QStringLiteral("%1 is damaged: %2").arg(file, archiveError(a->get()));
        return false;
    }
    return true;
}

// libarchive reads from the FILE but does not close it. Declare this before the ArchivePtr, as
// read() and extract() do: destruction runs backwards, so the archive is freed while its file is
// still open.
struct FileCloser
{
    FILE *f = nullptr;
    ~FileCloser()
    {
        if (f)
            std::fclose(f);
    }
};

// Whether path (which may not exist yet) stays inside root once links are followed.
bool staysInside(const QString &root, const QString &path)
{
    // Empty when root does not exist, and then the answer is false. extract() therefore creates
    // the target first.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A path that does not exist has no canonical form, so the nearest existing parent stands in
    // for it: for /data/a/b with only /data present, /data is compared. The loop stops at a path
    // that is its own parent, such as "/".
    QFileInfo existing(path);
    while (!existing.exists() && existing.filePath() != existing.path())
        existing = QFileInfo(existing.path());
    const QString canonical = existing.canonicalFilePath();
    // The added slash keeps a neighbour out: /database starts with /data but is not below it.
    return !canonicalRoot.isEmpty() && !canonical.isEmpty()
           && (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

} // namespace

bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)))
        return false;
    // split() keeps empty parts, so "a//b" and "a/" are refused as well. Parts are compared whole:
    // "..x" is an ordinary name.
    for (const QString &part : name.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QStringLiteral("..") || part == QStringLiteral("."))
            return false;
    return true;
}

bool write(const QString &file, const Header &header, const QVector<PackedFile> &files, const QString &extractor,
           QString *error)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    // Must go out before the archive is opened, as the archive bytes follow in the same file.
    out.write(stub(extractor));
    // Declared after out, so that it is freed first: freeing an open archive can still send bytes
    // to the callback, which needs out alive.
    ArchivePtr a(archive_write_new(), archive_write_free);
    archive_write_add_filter_gzip(a.get());
    archive_write_set_format_pax_restricted(a.get());
    // Without this libarchive would pad the last block with bytes that follow the end of the gzip
    // stream.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    const auto fail = [&](const QString &why) {
        *error = why;
        out.cancelWriting();
        return false;
    };
    if (archive_write_open(a.get(), &out, nullptr, writeToFile, nullptr) != ARCHIVE_OK)
        return fail(archiveError(a.get()));

    // A store travels as its one consistent copy; its journal files would only be stale beside
    // it, so they are left out, and the description counts what the package really holds.
    QSet<QString> names;
    // Gathered in full beforehand, because a journal may come before its database in the list.
    for (const PackedFile &f : files)
        names.insert(f.name);
    QVector<PackedFile> packed;
    for (const PackedFile &f : files) {
        // "data/x.db-wal" gives "data/x.db". The journal is dropped only if that name is packed
        // too and the file beside the journal's source really is SQLite; any other file that
        // merely ends in "-wal" or "-journal" is packed as it is.
        const QString database = StoreSnapshot::databaseOfJournal(f.name);
        if (!database.isEmpty() && names.contains(database)
            && StoreSnapshot::isSqliteFile(QFileInfo(f.sourcePath).path() + QLatin1Char('/')
                                           + QFileInfo(database).fileName()))
            continue;
        packed.append(f);
    }
    const QByteArray headerBytes = "[Package]\r\nAppName=" + oneLine(header.appName) + "\r\nAppVerName="
                                   + oneLine(header.appVerName) + "\r\nFiles=" + QByteArray::number(packed.size())
                                   + "\r\n";
    // Has to be the first entry: read() refuses a package that starts with another name, and
    // extract() passes over whatever comes first.
    if (!addEntry(a.get(), HeaderName, headerBytes.size(), QDateTime::currentDateTime())
        || archive_write_data(a.get(), headerBytes.constData(), size_t(headerBytes.size())) < 0)
        return fail(archiveError(a.get()));

    // Removed with the copies in it when the function returns, on failure too.
    QTemporaryDir snapshots;
    int snapshotCount = 0;
    QByteArray buffer;
    for (const PackedFile &f : packed) {
        QString readFrom = f.sourcePath;
        // Decided by the file's first bytes, not by its name, so a store with an unusual suffix is
        // copied through SQLite as well.
        if (StoreSnapshot::isSqliteFile(f.sourcePath)) {
            if (!snapshots.isValid())
                return fail(QStringLiteral("cannot make a work folder for the copies of the stores"));
            // Numbered names (1.db, 2.db) keep stores of the same file name in different folders
            // apart and give copy() a target that does not exist yet.
            readFrom = snapshots.filePath(QString::number(++snapshotCount) + QStringLiteral(".db"));
            QString why;
            if (!StoreSnapshot::copy(f.sourcePath, readFrom, &why))
                return fail(why);
        }
        QFile source(readFrom);
        if (!source.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(f.sourcePath, source.errorString()));
        const qint64 size = source.size();
        // The size is that of the file actually read, which for a store is the copy and may differ
        // from the original. The time comes from the original, as the copy's would be the moment
        // of packing.
        if (!addEntry(a.get(), f.name, size, QFileInfo(f.sourcePath).lastModified()))
            return fail(archiveError(a.get()));
        // Exactly the announced size is written: 2621440 bytes go out as 1048576, 1048576 and
        // 524288. What a growing file gains meanwhile is left out; one that shrank gives an empty
        // read and fails the build. An empty file skips the loop.
        qint64 left = size;
        while (left > 0) {
            buffer = source.read(std::min(left, Chunk));
            if (buffer.isEmpty())
                return fail(QStringLiteral("cannot read %1: it changed while it was packed").arg(f.sourcePath));
            if (archive_write_data(a.get(), buffer.constData(), size_t(buffer.size())) < 0)
                return fail(archiveError(a.get()));
            left -= buffer.size();
        }
    }
    // Closing writes the end of the tar and of the gzip stream, so it has to succeed before
    // commit() puts the file in place.
    if (archive_write_close(a.get()) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot write %1: %2").arg(file, archiveError(a.get())));
    if (!out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
        return false;
    }
    // Only after commit(), when the file stands under its final name. The execute bits are added
    // to the permissions it has, so the stub can be started directly.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                    | QFileDevice::ExeOther);
    return true;
}

QString entryName(archive_entry *entry)
{
    const char *utf8 = archive_entry_pathname_utf8(entry);
    return QString::fromUtf8(utf8 ? utf8 : archive_entry_pathname(entry));
}

// The package's own description, its first entry.
void readHeader(const QByteArray &content, Header *header)
{
    // trimmed() takes off the "\r" that split('\n') leaves: "AppName=Foo\r" yields "Foo". 8 and 11
    // are the lengths of the two keys. Other lines, such as "Files=", are ignored, and a missing
    // key leaves its field as it was.
    for (const QByteArray &line : content.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QStringLiteral("AppName=")))
            header->appName = text.mid(8);
        else if (text.startsWith(QStringLiteral("AppVerName=")))
            header->appVerName = text.mid(11);
    }
}

// Where an entry goes under the target; empty (with the reason) when it would lead outside.
// Checked before any folder is made, and again once they are: a link met on the way must
// not have a folder created at its far end.
QString destinationFor(const QString &target, const QString &name, QString *error)
{
    const QString dest = QDir(target).filePath(name);
    const QFileInfo destInfo(dest);
    // The order of the tests matters, since mkpath() runs only once the first two have passed. If
    // target/a is a link to /etc, "a/b" fails at the first. A link at the destination itself is
    // refused even when it points inside, because QSaveFile would write to the file behind it.
    if (!staysInside(target, destInfo.path()) || destInfo.isSymLink() || !QDir().mkpath(destInfo.path())
        || !staysInside(target, destInfo.path())) {
        *error = QStringLiteral("refused: \"%1\" leads outside the target folder").arg(name);
        return QString();
    }
    return dest;
}

// Keeps the file that a restore replaces in the backup folder, under its package name.
bool keepOriginal(const QString &path, const QString &backupFolder, const QString &asName, QStringList *replaced,
                  QString *error)
{
    // A copy, not a move, so the old file stays in place until the new one is committed. An
    // existing copy is never overwritten; it stops the restore, as it may be the only original
    // left.
    const QString copy = QDir(backupFolder).filePath(asName);
    QDir().mkpath(QFileInfo(copy).path());
    if (QFileInfo::exists(copy) || !QFile::copy(path, copy)) {
        *error = QStringLiteral("cannot keep a copy of %1 in %2; nothing more restored").arg(path, copy);
        return false;
    }
    replaced->append(asName);
    return true;
}

// Writes the entry the archive stands at over dest, whole or not at all. A database and its
// journal files are one: the journals of the store it replaces would be read into the
// restored one. They are kept with the originals first and removed only once the restored
// file is in place.
bool restoreEntry(archive *a, const QString &file, const QString &dest, const QString &name,
                  const QString &backupFolder, QStringList *replaced, QString *error)
{
    if (QFileInfo::exists(dest) && !keepOriginal(dest, backupFolder, name, replaced, error))
        return false;
    QSaveFile out(dest);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(dest, out.errorString());
        return false;
    }
    // Left uninitialised because only the n bytes just read are ever written out.
    QByteArray buffer(int(Chunk), Qt::Uninitialized);
    la_ssize_t n;
    bool written = true;
    while ((n = archive_read_data(a, buffer.data(), size_t(buffer.size()))) > 0)
        if (out.write(buffer.constData(), n) != n) {
            written = false;
            break;
        }
    if (n < 0) {
        *error = QStringLiteral("%1 is damaged: %2").arg(file, archiveError(a));
        out.cancelWriting();
        return false;
    }
    // A full disk shows when the buffer goes out: a file cut short must not replace the old one.
    if (!written || !out.flush() || out.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot write %1: %2").arg(dest, out.errorString());
        out.cancelWriting();
        return false;
    }
    QStringList staleJournals;
    for (const QString &suffix : StoreSnapshot::journalSuffixes()) {
        if (!QFileInfo::exists(dest + suffix))
            continue;
        // Still before commit(): if a journal cannot be kept, the old store and its journals
        // remain together as they were.
        if (!keepOriginal(dest + suffix, backupFolder, name + suffix, replaced, error)) {
            out.cancelWriting();
            return false;
        }
        staleJournals << dest + suffix;
    }
    if (!out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(dest, out.errorString());
        return false;
    }
    // Looks at the file now in place. If that is not a database, a neighbour that only happens to
    // end in "-journal" stays where it is.
    if (StoreSnapshot::isSqliteFile(dest))
        for (const QString &journal : staleJournals)
            if (!QFile::remove(journal)) {
                *error = QStringLiteral("cannot remove %1, left from the store that was replaced").arg(journal);
                return false;
            }
    return true;
}

bool read(const QString &file, Header *header, QVector<Entry> *entries, QString *error)
{
    FileCloser handle;
    ArchivePtr a(nullptr, archive_read_free);
    if (!openPackage(file, &handle.f, &a, error))
        return false;
    entries->clear();
    archive_entry *entry = nullptr;
    bool first = true;
    QByteArray buffer(int(Chunk), Qt::Uninitialized);
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK) {
            *error = QStringLiteral("%1 is damaged: %2").arg(file, archiveError(a.get()));
            return false;
        }
        const QString name = entryName(entry);
        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFDIR)
            continue;
        // Symbolic links and devices fall out by their type. A hard link can pass as a regular
        // file, so it is asked for separately: it names another file rather than bringing data.
        if (type != AE_IFREG || archive_entry_hardlink(entry) || !isSafeName(name)) {
            *error = QStringLiteral("%1 is refused: its entry \"%2\" would be written outside the target folder")
                         .arg(file, name);
            return false;
        }
        QByteArray content;
        la_ssize_t n;
        // The data is read through for every file, though only the description's is kept: a
        // truncated or broken archive shows itself only when it is decompressed to its end.
        while ((n = archive_read_data(a.get(), buffer.data(), size_t(buffer.size()))) > 0)
            if (first)
                content += buffer.left(int(n));
        if (n < 0) {
            *error = QStringLiteral("%1 is damaged: %2").arg(file, archiveError(a.get()));
            return false;
        }
        if (first) {
            if (name != HeaderName) {
                *error = QStringLiteral("%1 is not a Mixora data package").arg(file);
                return false;
            }
            readHeader(content, header);
            first = false;
            continue;
        }
        entries->append({name, qint64(archive_entry_size(entry))});
    }
    // Still set when the archive held no entry at all, or nothing but folders.
    if (first) {
        *error = QStringLiteral("%1 is not a Mixora data package").arg(file);
        return false;
    }
    return true;
}

bool extract(const QString &file, const QString &target, const QString &backupFolder, QStringList *replaced,
             QString *error)
{
    if (!QDir().mkpath(target)) {
        *error = QStringLiteral("cannot create %1").arg(target);
        return false;
    }
    FileCloser handle;
    ArchivePtr a(nullptr, archive_read_free);
    if (!openPackage(file, &handle.f, &a, error))
        return false;
    archive_entry *entry = nullptr;
    bool first = true;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &entry);
        // The only successful way out. After a failure the files restored so far stay, and
        // replaced tells which originals lie in backupFolder.
        if (r == ARCHIVE_EOF)
            return true;
        if (r != ARCHIVE_OK) {
            *error = QStringLiteral("%1 is damaged: %2").arg(file, archiveError(a.get()));
            return false;
        }
        const QString name = entryName(entry);
        if (archive_entry_filetype(entry) == AE_IFDIR)
            continue;
        if (first) {
            first = false;
            continue; // the package's own description
        }
        // Tested here too, as the package is opened anew and this pass is the one that writes.
        if (archive_entry_filetype(entry) != AE_IFREG || !isSafeName(name)) {
            *error = QStringLiteral("refused: \"%1\" would be written outside the target folder").arg(name);
            return false;
        }
        const QString dest = destinationFor(target, name, error);
        // Both helpers have already set *error. restoreEntry() reads the data of the entry the
        // archive stands at, so it must run before the next header is fetched.
        if (dest.isEmpty() || !restoreEntry(a.get(), file, dest, name, backupFolder, replaced, error))
            return false;
    }
}

} // namespace Package
