#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A translation dictionary: texts by numeric id and language, kept in a small SQLite
// file (tables "languages" and "texts"). Lookups answer from memory; the file is read
// when it is opened and when the language changes.
class Dictionary
{
public:
    Dictionary();
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    // False when the file is missing or is not a dictionary; lookups then give defaults.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }

    QStringList languages() const;
    void setLanguage(const QString &language);
    QString language() const { return m_language; }

    // Per-language display hints: a font family ("" = keep the window's) and whether
    // captions are shown in upper case.
    QString fontName() const { return m_fontName; }
    bool upperCaseCaptions() const { return m_upperCase; }

    // The text of the id in the current language; the default when it has none.
    QString translate(qint32 id, const QString &defaultText) const;

    // Creates an empty dictionary file (used by tools and tests).
    static bool create(const QString &path, QString *error = nullptr);

private:
    void reload();

    QString m_connection;
    QString m_path;
    QString m_language;
    QString m_fontName;
    bool m_upperCase = false;
    bool m_open = false;
    QHash<qint32, QString> m_texts;
};
