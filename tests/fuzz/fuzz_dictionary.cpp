// A station's dictionaries are edited by the shop; a damaged one must neither crash the
// program nor stop an upgrade. The input is either a whole file or rows of texts.
#include "FuzzSupport.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/dictionary/DictionaryUpgrade.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

QString shippedDictionary()
{
    // Built on the first call and kept for the whole process, so every input is upgraded from the
    // same valid dictionary.
    static const QString path = [] {
        const QString p = FuzzSupport::scratch().filePath(QStringLiteral("shipped.db"));
        Dictionary::create(p);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shipped"));
            db.setDatabaseName(p);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("INSERT INTO languages (name) VALUES ('Italian')"));
            q.exec(QStringLiteral("INSERT INTO texts VALUES (1, 'Italian', 'Annulla'), (2, 'Italian', 'Salva')"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("shipped"));
        return p;
    }();
    return path;
}

// Rows from fields: language, then id and text pairs.
void writeRows(const QString &path, const QList<QByteArray> &f)
{
    // Starting from a new file keeps the rows of the previous input out of this one, so a failure
    // can be repeated from its input alone.
    QFile::remove(path);
    Dictionary::create(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // value() gives an empty array for a field that is not there, so short inputs still write
        // a language row.
        const QString language = QString::fromUtf8(f.value(0));
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO languages (name, font_name, upper_captions) VALUES (?, ?, ?)"));
        q.addBindValue(language);
        q.addBindValue(QString::fromUtf8(f.value(1)));
        q.addBindValue(f.value(2).toInt());
        q.exec();
        // Fields 0 to 2 describe the language and pairs start at 3. With six fields, 3 and 4 make
        // a row and 5, having no partner, is dropped.
        for (qsizetype i = 3; i + 1 < f.size(); i += 2) {
            q.prepare(QStringLiteral("INSERT OR REPLACE INTO texts (id, language, text) VALUES (?, ?, ?)"));
            // An id that is not a number becomes 0, and a repeated id replaces the earlier text.
            q.addBindValue(f.at(i).toLongLong());
            q.addBindValue(language);
            q.addBindValue(QString::fromUtf8(f.at(i + 1)));
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString station = FuzzSupport::scratch().filePath(QStringLiteral("station.db"));
    // SQLite files begin with the letter S, so such inputs are used whole as the file; all others
    // become rows in a well-formed database.
    if (size > 0 && data[0] == 'S')
        FuzzSupport::asFile(data, size, QStringLiteral("station.db"));
    else
        writeRows(station, FuzzSupport::fields(data, size));
    {
        // The block ends this reader before install() works on the same file.
        Dictionary d;
        if (d.open(station)) {
            for (const QString &language : d.languages()) {
                d.setLanguage(language);
                (void)d.translate(1, QStringLiteral("x"));
            }
        }
    }
    // Whatever state the station's file is in, the shipped one is valid, so Failed is never an
    // acceptable outcome.
    const DictionaryUpgrade::Outcome outcome = DictionaryUpgrade::install(shippedDictionary(), station);
    if (outcome == DictionaryUpgrade::Outcome::Failed)
        FuzzSupport::fail("a valid shipped dictionary was not installed");
    Dictionary after;
    if (!after.open(station))
        FuzzSupport::fail("the upgraded dictionary cannot be opened");
    return 0;
}
