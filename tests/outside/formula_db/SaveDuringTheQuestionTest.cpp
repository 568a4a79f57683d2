// A custom formula saved by another station while this one's overwrite question is open: the
// write itself finds the formula changed and keeps the other station's save.
#include "TinyDatabase.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "support/ScriptedMessageBox.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs what another station does while the question is on the screen, then answers.
class QuestionWithSomethingMeanwhile : public ScriptedMessageBox
{
public:
    // The other station's work runs before the answer is returned, so it falls between the
    // caller's decision to ask and its write. std::exchange empties the member before the call, so
    // a later or nested question does not run the work again.
    int show(quintptr owner, const QString &text, int style, const QString &title, qint32 help, qint16 reserved) override
    {
        if (meanwhile)
            std::exchange(meanwhile, {})();
        return ScriptedMessageBox::show(owner, text, style, title, help, reserved);
    }
    std::function<void()> meanwhile;
};

// Each station has its own standard database and settings; stations started with the same
// customFolder share their custom formulas. The settings are declared before the connection and so
// outlive it, which matters because the connection is given their address.
struct CustomStation {
    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection connection;
    bool start(const QString &customFolder)
    {
        QString error;
        if (!TinyDatabase::write(dir.path() + QStringLiteral("/DB/TINY/Main.db"), &error))
            return false;
        // Folders and settings are in place before connect, which has to find this station's files
        // through them.
        settings.setCustomFolder(customFolder);
        connection.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        connection.attachSettings(&settings);
        return connection.connect(true);
    }
};

} // namespace

TEST(SaveDuringTheQuestion, TheWriteKeepsWhatAnotherStationSavedMeanwhile)
{
    QTemporaryDir shared;
    CustomStation a, b;
    ASSERT_TRUE(a.start(shared.path())) << a.connection.lastError().toStdString();
    ASSERT_TRUE(b.start(shared.path())) << b.connection.lastError().toStdString();
    QuestionWithSomethingMeanwhile box;

    SelectionPath path;
    ASSERT_TRUE(a.connection.chooseLevel(path, 1, 12));
    ASSERT_TRUE(a.connection.chooseLevel(path, 2, 40));
    Formula original;
    ASSERT_TRUE(original.loadStandard(a.connection, path, 917));
    original.addKey(QStringLiteral("Shared"));
    bool saved = false;
    // After this save original.id() is the number of the custom row, which both stations load
    // below.
    ASSERT_TRUE(original.saveAsCustom(a.connection, false, &saved));
    Formula onA, onB;
    ASSERT_TRUE(onA.loadCustom(a.connection, original.id()));
    // Both stations read the row before either changes it, so B's copy becomes stale as soon as A
    // saves.
    ASSERT_TRUE(onB.loadCustom(b.connection, original.id()));

    onB.setAdjustment(20.0);
    // An ASSERT in here leaves only the lambda; the test itself goes on to the checks after B's
    // save.
    box.meanwhile = [&] {
        onA.setAdjustment(5.0);
        bool savedOnA = false;
        ASSERT_TRUE(onA.saveAsCustom(a.connection, false, &savedOnA));
        ASSERT_TRUE(savedOnA);
    };
    box.queueAnswer(MsgResult::Yes); // "already exists: overwrite it?"
    // The operator said yes, yet the call fails, because the row changed after the question was
    // asked. The return value reports the failure and saved tells whether anything was stored.
    EXPECT_FALSE(onB.saveAsCustom(b.connection, true, &saved));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(b.connection.lastError().contains(QStringLiteral("changed on another station just now")))
        << b.connection.lastError().toStdString();
    Formula stored;
    ASSERT_TRUE(stored.loadCustom(b.connection, original.id()));
    // A's 5.0 is still there, and the single row shows that B's 20.0 was not put into a second one
    // either.
    EXPECT_EQ(stored.adjustment(), 5.0);
    EXPECT_EQ(b.connection.customRowCount(), 1);

    // Saved again, the station is told what changed and chooses.
    box.queueAnswer(MsgResult::Yes);
    // The refused save left 20.0 in onB, so it can be saved again without being entered anew. The
    // hook is empty by now, and nothing interferes this time.
    EXPECT_TRUE(onB.saveAsCustom(b.connection, true, &saved));
    EXPECT_TRUE(saved);
    // Read through A, to show that B's overwrite reached the shared store.
    ASSERT_TRUE(stored.loadCustom(a.connection, original.id()));
    EXPECT_EQ(stored.adjustment(), 20.0);
}

// A standard formula saved as custom is a new custom formula, even when a custom one happens to
// carry the same number as the standard one; without a custom store nothing is claimed saved.
TEST(SaveAsCustom, AStandardFormulaNeverOverwritesTheCustomOneOfItsNumber)
{
    QTemporaryDir shared;
    CustomStation a;
    ASSERT_TRUE(a.start(shared.path())) << a.connection.lastError().toStdString();
    ScriptedMessageBox box;
    SelectionPath path;
    ASSERT_TRUE(a.connection.chooseLevel(path, 1, 12));
    ASSERT_TRUE(a.connection.chooseLevel(path, 2, 40));
    Formula standard;
    ASSERT_TRUE(standard.loadStandard(a.connection, path, 917));
    // The copy is saved in place of the original, so standard remains a formula loaded from the
    // standard database for the second save.
    Formula custom = standard;
    custom.addKey(QStringLiteral("Mine"));
    custom.setAdjustment(7.0);
    bool saved = false;
    ASSERT_TRUE(custom.saveAsCustom(a.connection, false, &saved));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("renumber"));
        db.setDatabaseName(shared.path() + QStringLiteral("/TINY/CustomData.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The update has no WHERE because the new store holds just one row. It takes the standard
        // formula's number, 917, and so creates the clash that the test needs.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE custom_formulas SET id = %1").arg(standard.id())))
            << q.lastError().text().toStdString();
    }
    // Qt wants a connection removed only when no handle or query uses it, hence the scope that
    // ends above.
    QSqlDatabase::removeDatabase(QStringLiteral("renumber"));

    standard.addKey(QStringLiteral("Other"));
    ASSERT_TRUE(standard.saveAsCustom(a.connection, false, &saved));
    EXPECT_TRUE(saved);
    // Two rows mean that the second save added one instead of overwriting row 917.
    EXPECT_EQ(a.connection.customRowCount(), 2);
    Formula kept;
    ASSERT_TRUE(kept.loadCustom(a.connection, 917));
    EXPECT_EQ(kept.adjustment(), 7.0);
    EXPECT_EQ(kept.key(1), QStringLiteral("Mine"));

    FormulaDbConnection none;
    Formula orphan = kept;
    // Set to true beforehand, so that the false below can only come from the refused save.
    saved = true;
    EXPECT_FALSE(orphan.saveAsCustom(none, false, &saved));
    EXPECT_FALSE(saved);
}
