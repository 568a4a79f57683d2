#pragma once

#include "outside/utilities/TextUtil.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// An INI file with the semantics of the Windows profile functions: section and key
// names compare without case, values are trimmed and lose one pair of surrounding
// double quotes, writing keeps every other line (comments included) in place.
// The station's files are shared with other programs, so the text layout matters.
// Lookups go through a hash of the sections and of each section's keys: a layout file of
// thousands of sections is read key by key, and a scan per key would grow with its square.
class IniDocument
{
public:
    IniDocument() = default;

    // Reads the file; a missing or unreadable file gives an empty document.
    static IniDocument load(const QString &path);
    static IniDocument fromBytes(const QByteArray &bytes);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    QStringList sections() const;

    // Typed reads, one policy for every file: a missing key or a value that is not a number
    // of the asked kind gives the caller's default. Decimals accept "." or ","; booleans are
    // integers, any non-zero one true ("-1" as written by the station and by Windows).
    int intValue(const QString &section, const QString &key, int defaultValue) const;
    double doubleValue(const QString &section, const QString &key, double defaultValue) const;
    bool boolValue(const QString &section, const QString &key, bool defaultValue = false) const;
    QStringList keys(const QString &section) const;

    void setValue(const QString &section, const QString &key, const QString &value);
    // "-1" or "0"; numbers in the normalised form ("." and no grouping).
    void setBool(const QString &section, const QString &key, bool value);
    void setDouble(const QString &section, const QString &key, double value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    // CRLF line ends, in the encoding the file was read in (a new document: UTF-8), so that
    // the program that wrote it reads it back the same.
    QByteArray toBytes() const;
    TextUtil::TextEncoding encoding() const { return m_encoding; }
    // Written whole through a temporary file; on failure the old file stays as it was.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Line
    {
        QString text;
        QString key; // empty when not a key line
    };
    // A header line and the lines up to the next header. Only the first block of a name
    // and the first line of a key count, as for the Windows profile functions.
    struct Block
    {
        QString name;
        QString header;
        QVector<Line> lines;
        QHash<QString, int> keyIndex; // folded key -> index into lines
        void reindex();
    };
    static QString folded(const QString &name) { return name.toCaseFolded(); }
    const Block *findBlock(const QString &section) const;
    const Line *findLine(const QString &section, const QString &key) const;
    void reindexSections();

    QVector<Line> m_preamble; // lines before the first header
    QVector<Block> m_blocks;
    QHash<QString, int> m_sectionIndex; // folded name -> index into m_blocks
    TextUtil::TextEncoding m_encoding = TextUtil::TextEncoding::Utf8;
};

// One-call access for callers that touch a single key.
namespace IniFile {
QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue = {});
bool write(const QString &path, const QString &section, const QString &key, const QString &value);
}
