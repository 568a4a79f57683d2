#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// An INI file with the semantics of the Windows profile functions: section and key
// names compare without case, values are trimmed and lose one pair of surrounding
// double quotes, writing keeps every other line (comments included) in place.
// The station's files are shared with other programs, so the text layout matters.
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

    // UTF-8 with CRLF line ends.
    QByteArray toBytes() const;
    // Written whole through a temporary file; on failure the old file stays as it was.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    struct Line
    {
        QString text;
        QString section; // section this line belongs to (for key lines), or the header's name
        QString key;     // empty when not a key line
        bool header = false;
    };
    int findHeader(const QString &section) const;
    int findKey(const QString &section, const QString &key) const;
    int endOfSection(int header) const;

    QVector<Line> m_lines;
};

// One-call access for callers that touch a single key.
namespace IniFile {
QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue = {});
bool write(const QString &path, const QString &section, const QString &key, const QString &value);
}
