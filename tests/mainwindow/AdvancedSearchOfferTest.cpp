#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/login/LoginStore.h"
#include "outside/message_box/UnattendedMessageBox.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Configurations.h"
#include "station/Permissions.h"
#include "support/TestFiles.h"

#include <QRadioButton>
#include <QSignalSpy>

namespace {

// The standard grid lists a selection level's formulas from the advanced search, which the
// demo database has not built: the station offers to build it wherever it reconnects.
class AdvancedSearchOffer : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app.config->FormulaSelectionLevel = 1;
        QString error;
        ASSERT_TRUE(app.config->SaveOnINI(&error)) << error.toStdString();
    }
    void TearDown() override
    {
        TestFiles::write(tmpFile(QStringLiteral("Exit.cmd")), {});
        MainWindowFixture::TearDown();
    }
    QString storedLevel(const QString &file) const
    {
        return IniFile::read(file, QStringLiteral("Settings"), QStringLiteral("FormulaSelectionLevel"), QStringLiteral("<none>"));
    }
};

} // namespace

// On an unattended station the question is answered Cancel by nobody: the shop's selection
// mode stays as the shop set it, at the start, on a reconnect and on a configuration switch.
TEST_F(AdvancedSearchOffer, NobodysCancelChangesNoStoredSetting)
{
    app.switches.verySilent = true;
    UnattendedMessageBox unattended;
    MessageBoxComponent::install(&unattended);
    const std::shared_ptr<void> restore(nullptr, [this](void *) { MessageBoxComponent::install(&box); });
    app.configurations = std::make_unique<Class_Configurations>();
    app.configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
    TestFiles::write(app.paths.AppDataPath + QStringLiteral("/ZOR_Configurations.INI"),
                     "[General]\r\nN=2\r\nbSettings=1\r\nbCustom=0\r\nIndexSelected=1\r\n");
    app.configurations->LoadFromINI();

    Frm_Main w(app);
    QSignalSpy ready(&w, &Frm_Main::ready);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(ready.count() == 1 || ready.wait(3000));
    EXPECT_FALSE(app.db->advancedSearchBuilding());
    EXPECT_EQ(app.config->FormulaSelectionLevel, 1) << "at the start";
    EXPECT_EQ(storedLevel(app.paths.IniPath), QStringLiteral("1")) << "at the start";

    w.FreeAndReconnectDB(true, false);
    w.FreeAndReconnectDB(false, true);
    EXPECT_EQ(app.config->FormulaSelectionLevel, 1) << "on a reconnect";
    EXPECT_EQ(storedLevel(app.paths.IniPath), QStringLiteral("1")) << "on a reconnect";

    ASSERT_EQ(w.configurationOptions().size(), 2);
    w.configurationOptions().at(1)->click();
    ASSERT_EQ(app.configurations->active(), 2);
    EXPECT_EQ(app.config->FormulaSelectionLevel, 1) << "on a configuration switch";
    EXPECT_EQ(storedLevel(app.paths.IniPath), QStringLiteral("1")) << "on a configuration switch";
    EXPECT_TRUE(app.paths.IniPath.endsWith(QStringLiteral("ZOR_Config.Ini_2")));
    w.requestQuit();
}

// An operator's Cancel is a choice: the grid goes back to the whole list, and that is kept.
TEST_F(AdvancedSearchOffer, AnOperatorsCancelSetsTheGridBackToTheWholeList)
{
    box.queueAnswer(MsgResult::Cancel);
    Frm_Main w(app);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().style, MsgStyle::YesNoCancel | MsgStyle::Question);
    EXPECT_EQ(app.config->FormulaSelectionLevel, 0);
    EXPECT_EQ(storedLevel(app.paths.IniPath), QStringLiteral("0"));
    w.requestQuit();
}

// Built in the background because the grid needs it, the advanced search still shows its tab
// only to a level that may search.
TEST_F(AdvancedSearchOffer, TheSearchTabAfterABackgroundBuildFollowsTheRight)
{
    for (const bool maySearch : {false, true}) {
        SCOPED_TRACE(maySearch ? "with the right" : "without the right");
        const QString login = tmp.filePath(maySearch ? QStringLiteral("LoginWith.db") : QStringLiteral("LoginWithout.db"));
        {
            LoginStore store;
            ASSERT_TRUE(store.open(login));
            LoginLevel level = *store.level(store.startLevel());
            if (!maySearch)
                level.permissions.remove(Permission::UseAdvancedSearch);
            ASSERT_TRUE(store.updateLevel(level));
        }
        ASSERT_TRUE(app.login->setDatabaseFile(login));
        ASSERT_EQ(app.login->hasPermission(Permission::UseAdvancedSearch), maySearch);
        QSignalSpy built(app.db.get(), &FormulaDbConnection::advancedSearchFinished);
        box.queueAnswer(MsgResult::Yes);
        {
            Frm_Main w(app);
            if (!app.db->databaseInfo().advancedSearchBuilt)
                ASSERT_TRUE(built.wait(60000));
            // The grid lists its level from the new index whoever may search.
            EXPECT_EQ(w.standardSelection()->selectionLevel(), 1);
            EXPECT_EQ(w.isTabVisible(4), maySearch);
            w.requestQuit();
        }
    }
}
