#pragma once

#include "outside/ext_formula/ExtFormulaFormat.h"
#include "outside/formula_db/Formula.h"

#include <QObject>
#include <QString>

#include <functional>

class FormulaDbConnection;
class ZOR_FileEvent;

// The external formula reader: watches a folder, or one file in it, reads each formula file
// that another program leaves there with the chosen format definition, builds a formula of
// the connected database from it and hands it to the consumer; EndProcessing follows each
// batch. A file is taken away only once the consumer took its formula, and only when the file
// is still the one that was read (a newer one written meanwhile under the same name is the
// next formula); a file that cannot be read, or whose formula the consumer refused, goes into
// "Refused" beside it with the reason logged, so that no formula is lost or offered twice.
class ZOR_ExtFormula : public QObject
{
    Q_OBJECT
public:
    explicit ZOR_ExtFormula(QObject *parent = nullptr);
    ~ZOR_ExtFormula() override;

    void setConnection(const FormulaDbConnection *connection) { m_connection = connection; }

    void setFormatsFolder(const QString &folder);
    QString formatsFolder() const { return m_formatsFolder; }
    // A definition of the formats folder; the current format stays empty when it cannot be read.
    bool setFormat(const QString &name);
    // The definitions of the formats folder that can be read, by file name, each with its
    // description in the language: the text of its "DescriptionId" in the format dictionary,
    // else its own "Description", else nothing.
    struct FormatChoice
    {
        QString fileName;
        QString description;
    };
    QList<FormatChoice> formatChoices(const QString &dictionaryPath, const QString &language) const;
    QString format() const { return m_formatName; }

    // Watches the folder (entireFolder) or the file folder + fileName.
    void setWatchedPath(const QString &folder, const QString &fileName, bool entireFolder);
    QString watchedFolder() const;
    // The file being handed over; empty between files.
    QString currentFile() const { return m_currentFile; }
    void setInterval(int ms);
    int interval() const;
    void setEnabled(bool on);
    bool isEnabled() const;

    // Reads one formula file into a formula of the connected database.
    bool readFile(const QString &path, Formula &formula, QString *error = nullptr) const;
    bool readBytes(const QByteArray &bytes, Formula &formula, QString *error = nullptr) const;
    bool parse(const QByteArray &bytes, ExtFormulaData &data, QString *error = nullptr) const;
    // The formula a parsed file describes: its base, can, number of cans and colorant lines
    // (codes as written; quantities in cc or grams as written).
    static bool buildFormula(const FormulaDbConnection &connection, const ExtFormulaData &data, Formula &formula,
                             QString *error = nullptr);
    // 1-based position of the formula's can that the text names (code, description, or a
    // capacity or base quantity such as "2.5 L" or "500 ml", rounded to one decimal); 0 when none.
    static int matchCan(const Formula &formula, const QString &canText);
    // The file of the Standard format that describes the formula (for formulas put aside).
    static QByteArray standardText(const Formula &formula);

    // Looks at the watched path now.
    void scan();

    // Takes a formula read from a file (its name and folder); answers whether it was loaded
    // or queued, with the reason in error when not.
    using Consumer = std::function<bool(const Formula &formula, const QString &fileName, const QString &folder,
                                        QString *error)>;
    void setConsumer(Consumer consumer) { m_consumer = std::move(consumer); }
    // Removes the file being handed over, when it is still the version that was read.
    bool removeCurrentFile();

Q_SIGNALS:
    void EndProcessing();
    void FileRefused(const QString &fileName, const QString &reason);

private:
    // What identifies the version of a file that was read.
    struct Version
    {
        qint64 inode = -1;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        QByteArray digest;
        bool operator==(const Version &) const = default;
    };
    static bool readVersion(const QString &path, QByteArray &bytes, Version &version, QString *error);
    static bool sameVersion(const QString &path, const Version &version);
    void take(const QStringList &names);
    void refuse(const QString &path, const QString &reason);

    const FormulaDbConnection *m_connection = nullptr;
    QString m_formatsFolder;
    QString m_formatName;
    ExtFormulaFormat m_format;
    ZOR_FileEvent *m_watch = nullptr;
    Consumer m_consumer;
    QString m_currentFile;
    Version m_currentVersion;
    bool m_taking = false;
};
