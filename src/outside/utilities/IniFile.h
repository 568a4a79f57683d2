#pragma once

#include "outside/utilities/TextUtil.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// How every reader of the station's INI files converts a value. Integers, booleans and colours
// are whole decimal numbers that fit in 32 bits, blanks around them allowed: "1.5", "1e3" and
// "0x10" are damaged, as a writer of these files only ever writes whole numbers there. Booleans
// are such integers, any non-zero one true ("-1" as written by the station and by Windows).
// Decimals take "." or "," and must be finite. A damaged value converts to nothing.
namespace IniValue {
std::optional<qint32> toInt(const QString &text);
std::optional<qint64> toInt64(const QString &text); // record ids and sequence numbers
std::optional<bool> toBool(const QString &text);
std::optional<double> toDouble(const QString &text);
} // namespace IniValue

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

    // Typed reads, converted as IniValue says: a missing key or a damaged value gives the
    // caller's default.
    int intValue(const QString &section, const QString &key, int defaultValue) const;
    // For a number that drives a loop or sizes a list: as above, then held within
    // [minimum, maximum], so that a damaged count cannot make a reader walk two billion sections.
    int intValue(const QString &section, const QString &key, int defaultValue, int minimum, int maximum) const;
    qint64 int64Value(const QString &section, const QString &key, qint64 defaultValue) const;
    double doubleValue(const QString &section, const QString &key, double defaultValue) const;
    bool boolValue(const QString &section, const QString &key, bool defaultValue = false) const;
    // For readers that refuse a damaged file instead of reading past the damage: a missing key
    // leaves *out as it is and gives true, a damaged value gives false.
    bool readInt(const QString &section, const QString &key, qint32 *out) const;
    bool readBool(const QString &section, const QString &key, bool *out) const;
    bool readDouble(const QString &section, const QString &key, double *out) const;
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
