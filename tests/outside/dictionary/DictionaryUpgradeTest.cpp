/*
 * Checks how a newly shipped dictionary is installed over a station's copy without losing the
 * texts the shop changed. The tests build SQLite files with edit(), run
 * DictionaryUpgrade::install() from shipped file to station file, and read the outcome back
 * through Dictionary with text(). A merge weighs three versions of a text: the one shipped before,
 * the one now shipped and the one at the station. The order of the install() calls therefore
 * matters, since each leaves the record that the next one compares with.
 */
#include "outside/dictionary/Dictionary.h"
#include "outside/dictionary/DictionaryUpgrade.h"
#include "support/TestFiles.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Row
{
    int id;
    const char *language;
    const char *text;
};

// Runs statements on a dictionary file, creating it when missing.
void edit(const QString &path, const std::vector<Row> &rows, const QStringList &languages = {})
{
    if (!QFileInfo::exists(path)) {
        ASSERT_TRUE(Dictionary::create(path));
    }
    {
        // The inner block makes the query and the database handle go out of scope before
        // removeDatabase(), which Qt requires for a connection that is no longer in use. Removing
        // it frees the name "edit" for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &language : languages) {
            q.prepare(QStringLiteral("INSERT OR REPLACE INTO languages (name) VALUES (?)"));
            q.addBindValue(language);
            ASSERT_TRUE(q.exec());
        }
        for (const Row &r : rows) {
            // An existing text is replaced instead of causing an error, so edit() can both fill a
            // new file and change an old one.
            q.prepare(QStringLiteral("INSERT OR REPLACE INTO texts (id, language, text) VALUES (?, ?, ?)"));
            q.addBindValue(r.id);
            q.addBindValue(QString::fromUtf8(r.language));
            q.addBindValue(QString::fromUtf8(r.text));
            ASSERT_TRUE(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
}

// Opens the file anew on each call and so reads what is on disk. The two bracketed texts let a
// failed comparison tell a file that would not open from a missing text.
QString text(const QString &path, const char *language, int id)
{
    Dictionary d;
    if (!d.open(path))
        return QStringLiteral("<not a dictionary>");
    d.setLanguage(QString::fromUtf8(language));
    return d.translate(id, QStringLiteral("<none>"));
}

// Each test gets its own temporary folder, so the same station file name can be used in all of
// them; the folder is deleted with the fixture.
class DictionaryUpgradeTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(DictionaryUpgradeTest, NewerShippedTextsArriveAndTheShopsOwnStay)
{
    const QString v1 = path("v1.db");
    const QString v2 = path("v2.db");
    const QString station = path("Diz_Main.db");
    edit(v1, {{1, "Italian", "Annulla"}, {2, "Italian", "Salva"}, {3, "Italian", "Stampa"}}, {QStringLiteral("Italian")});
    // There is no station file yet, so this is a plain installation. It also sets the baseline:
    // "Annulla", "Salva" and "Stampa" are now known as shipped texts.
    ASSERT_EQ(DictionaryUpgrade::install(v1, station), DictionaryUpgrade::Outcome::Installed);

    // The shop renames two captions and adds a language of its own.
    edit(station, {{1, "Italian", "Lascia"}, {2, "italian", "Registra"}, {1, "Deutsch", "Abbrechen"}},
         {QStringLiteral("Deutsch")});
    // The next version corrects two texts and brings a new one.
    edit(v2, {{1, "Italian", "Annulla"}, {2, "Italian", "Salva!"}, {3, "Italian", "Stampa!"}, {4, "Italian", "Nuovo"}},
         {QStringLiteral("Italian")});
    QString error;
    ASSERT_EQ(DictionaryUpgrade::install(v2, station, &error), DictionaryUpgrade::Outcome::Merged)
        << error.toStdString();

    const struct
    {
        const char *language;
        int id;
        const char *expected;
    } cases[] = {
        {"Italian", 1, "Lascia"},   // the shop's, shipped unchanged
        {"Italian", 2, "Registra"}, // the shop's, although shipped changed too
        {"Italian", 3, "Stampa!"},  // the shop left it: the correction arrives
        {"Italian", 4, "Nuovo"},    // new text
        {"Deutsch", 1, "Abbrechen"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(station, c.language, c.id), QString::fromUtf8(c.expected)) << c.language << " " << c.id;
    Dictionary d;
    ASSERT_TRUE(d.open(station));
    EXPECT_TRUE(d.languages().contains(QStringLiteral("Deutsch")));

    // Upgraded again, the shop's texts are still told apart from the shipped ones.
    edit(v2, {{3, "Italian", "Stampa"}});
    ASSERT_EQ(DictionaryUpgrade::install(v2, station), DictionaryUpgrade::Outcome::Merged);
    EXPECT_EQ(text(station, "Italian", 2), QStringLiteral("Registra"));
    EXPECT_EQ(text(station, "Italian", 3), QStringLiteral("Stampa"));
    EXPECT_FALSE(QFileInfo::exists(station + QStringLiteral(".new")));
}

TEST_F(DictionaryUpgradeTest, CopyWithoutARecordKeepsEveryTextThatDiffers)
{
    // A station copy installed by a version that kept no record of what it shipped.
    const QString station = path("Diz_Main.db");
    const QString shipped = path("shipped.db");
    // Built with edit() and not with install(), so the file carries no record of shipped texts.
    // Whether "Lascia" is the shop's wording or an old shipped one cannot be told, so it stays,
    // while the absent text 3 is added.
    edit(station, {{1, "Italian", "Lascia"}, {2, "Italian", "Salva"}}, {QStringLiteral("Italian")});
    edit(shipped, {{1, "Italian", "Annulla"}, {2, "Italian", "Salva"}, {3, "Italian", "Nuovo"}},
         {QStringLiteral("Italian")});
    ASSERT_EQ(DictionaryUpgrade::install(shipped, station), DictionaryUpgrade::Outcome::Merged);
    EXPECT_EQ(text(station, "Italian", 1), QStringLiteral("Lascia"));
    EXPECT_EQ(text(station, "Italian", 3), QStringLiteral("Nuovo"));
}

TEST_F(DictionaryUpgradeTest, DamagedStationCopyIsKeptBesideAndBadShippedFileChangesNothing)
{
    const QString station = path("Diz_Main.db");
    const QString shipped = path("shipped.db");
    edit(shipped, {{1, "Italian", "Annulla"}}, {QStringLiteral("Italian")});
    // A station file that is no database cannot be merged. The shipped file takes its place, and
    // the old bytes are kept under the .old name.
    TestFiles::write(station, "not a database");
    ASSERT_EQ(DictionaryUpgrade::install(shipped, station), DictionaryUpgrade::Outcome::Replaced);
    EXPECT_EQ(TestFiles::read(station + QStringLiteral(".old")), QByteArray("not a database"));
    EXPECT_EQ(text(station, "Italian", 1), QStringLiteral("Annulla"));

    // From here the shipped file is the bad one, first unreadable and then absent. Both must fail
    // and leave the station file the same byte for byte, which is stricter than comparing its
    // texts.
    const QByteArray before = TestFiles::read(station);
    TestFiles::write(path("broken.db"), "garbage");
    QString error;
    EXPECT_EQ(DictionaryUpgrade::install(path("broken.db"), station, &error), DictionaryUpgrade::Outcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TestFiles::read(station), before);
    EXPECT_EQ(DictionaryUpgrade::install(path("missing.db"), station), DictionaryUpgrade::Outcome::Failed);
    EXPECT_EQ(TestFiles::read(station), before);
}

} // namespace
