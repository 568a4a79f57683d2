/*
 * Checks error boxes and translated captions by what comes out of them: a scripted message box
 * records the calls made to it, and a dictionary file is filled on the spot with plain SQL.
 * Translate reads a dictionary that is set globally, so the Translate tests set it themselves and
 * leave it null at the end.
 */
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/dictionary/Dictionary.h"
#include "support/ScriptedMessageBox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Messages, FailureReportsCarryPrefixAndNumber)
{
    ScriptedMessageBox box;
    // The title is the prefix followed directly by the number, so a space between them has to be
    // part of the prefix. The next call adds one to get "Error 9", while Maintenance has none and
    // gives "RunTimeError75".
    reportFailure(Failure(53, QStringLiteral("File not found")), ErrorTitle::RunTime);
    reportFailure(Failure(9, QStringLiteral("Subscript out of range")), ErrorTitle::RunTimeCapitalNoSpace + QLatin1Char(' '));
    reportFailure(Failure(13, QStringLiteral("Type mismatch")), ErrorTitle::TabSelected, MsgStyle::Exclamation);
    reportFailureTitled(Failure(5, QStringLiteral("Invalid")), QString(), MsgStyle::Exclamation);
    EXPECT_FALSE(trapFailure(ErrorTitle::Maintenance, [] { throw Failure(75, QStringLiteral("Path/File access error")); }));
    EXPECT_TRUE(trapFailure(ErrorTitle::Maintenance, [] {}));

    // Six calls give five boxes: the function in the last trapFailure did not throw, so it
    // returned true and showed nothing.
    ASSERT_EQ(box.calls().size(), 5);
    const auto &c = box.calls();
    EXPECT_EQ(c[0].title, QStringLiteral("Mixora RunTime error 53"));
    EXPECT_EQ(c[0].text, QStringLiteral("File not found"));
    EXPECT_EQ(c[0].style, 16);
    EXPECT_EQ(c[1].title, QStringLiteral("Mixora RunTime Error 9"));
    EXPECT_EQ(c[2].title, QStringLiteral("Tab_Main_TabSelected 13"));
    EXPECT_EQ(c[2].style, 48);
    // The titled variant takes its title as it is: an empty one stays empty and the 5 is not
    // appended.
    EXPECT_EQ(c[3].title, QString());
    EXPECT_EQ(c[4].title, QStringLiteral("RunTimeError75"));
}

TEST(Messages, NoActiveWindowMeansNoOwner)
{
    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::No);
    EXPECT_EQ(ShowMessage(QStringLiteral("Import?"), 35, QStringLiteral("Update data")), MsgResult::No);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].owner, 0u);
}

TEST(Translate, PadsAndFallsBackToDefault)
{
    Translation::setDictionary(nullptr);
    // Width 20 less the 4 letters of "Base" leaves 16 spaces; a width smaller than the text leaves
    // the text uncut.
    EXPECT_EQ(Translate(1, QStringLiteral("Base"), 20), QStringLiteral("Base") + QString(16, QLatin1Char(' ')));
    EXPECT_EQ(Translate(1, QStringLiteral("Base"), 3), QStringLiteral("Base"));
    EXPECT_EQ(PadToWidth(QStringLiteral("ab"), 0), QStringLiteral("ab"));
}

TEST(Translate, UsesTheDictionaryOfTheCurrentLanguage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diz_Main.db"));
    ASSERT_TRUE(Dictionary::create(path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO languages VALUES ('Italian', 'DejaVu Sans', 1)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO texts VALUES (92, 'Italian', 'ESCI')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));

    Dictionary dictionary;
    ASSERT_TRUE(dictionary.open(path));
    EXPECT_EQ(dictionary.languages(), QStringList{QStringLiteral("Italian")});
    Translation::setDictionary(&dictionary);
    EXPECT_EQ(Translate(92, QStringLiteral("EXIT")), QStringLiteral("EXIT")); // no language set yet
    // The language matches whatever its case, and Translate sees the change because it works on
    // this very object, not on a copy.
    dictionary.setLanguage(QStringLiteral("italian"));
    EXPECT_EQ(Translate(92, QStringLiteral("EXIT")), QStringLiteral("ESCI"));
    EXPECT_EQ(Translate(93, QStringLiteral("Other")), QStringLiteral("Other"));
    EXPECT_TRUE(dictionary.upperCaseCaptions());
    EXPECT_EQ(dictionary.fontName(), QStringLiteral("DejaVu Sans"));
    // Cleared before dictionary goes out of scope, or the global pointer would outlive it.
    Translation::setDictionary(nullptr);

    Dictionary missing;
    EXPECT_FALSE(missing.open(dir.filePath(QStringLiteral("none.db"))));
    // A dictionary that failed to open still answers with the default text.
    EXPECT_EQ(missing.translate(92, QStringLiteral("EXIT")), QStringLiteral("EXIT"));
}
