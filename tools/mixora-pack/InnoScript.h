#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The parts of an installer script that a data package needs: the [Setup] directives and
// the [Files] entries, with the script's "#define" values expanded. Everything else of the
// published format (icons, run entries, code) is read past.
struct InnoFileEntry
{
    int line = 0;
    QString source;
    QString destDir;
    QStringList flags;    // lower case
    QStringList excludes; // as written, "\" separators
    bool hasFlag(const char *flag) const { return flags.contains(QLatin1String(flag)); }
};

struct InnoScript
{
    QHash<QString, QString> setup; // directive names in lower case
    QVector<InnoFileEntry> files;
    QString folder;                // the script's own folder, where relative sources start

    // False with a message naming the line when the script cannot be read.
    static bool parse(const QByteArray &text, const QString &folder, InnoScript *out, QString *error);
};
