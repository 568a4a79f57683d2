/*
 * Switches a running program from English to Italian and looks for English left behind. One set of
 * Italian dictionary texts is the measure: the main window must fail against it before the switch
 * and pass after it, then the report and login windows must pass too. The set is loaded and the
 * English start proved before the options are saved, and the other windows are created only
 * afterwards. Qt's own dialogs are checked by single known words instead.
 */
#include "Journey.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/ui/LevelLoginDialog.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/messages/ProgramLanguage.h"
#include "reports/ui/Frm_Report.h"
#include "screens/ScreenChecks.h"
#include "settings/Class_Config.h"
#include "settings/options/ui/Frm_Setting.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Texts of the buttons a dialog shows, without their mnemonic marks, so "&Apri" is compared as
// "Apri". Buttons hidden within the dialog are left out. text() returns a copy, so the button
// itself keeps its mark.
QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isVisibleTo(dialog))
            texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

class LanguageSwitch : public Journey
{
protected:
    // The language is not held by a fixture object, so it is set again here, once the base class
    // has torn down; otherwise the Italian chosen by this test could reach the next one in the
    // process.
    void TearDown() override
    {
        Journey::TearDown();
        ProgramLanguage::use(QString());
    }

    static QSet<QString> italianTexts()
    {
        const QString folder = TestFiles::binDir() + QStringLiteral("/Translation/");
        return ScreenChecks::dictionaryTexts({folder + QStringLiteral("Diz_Main.db"), folder + QStringLiteral("Diz_TessaML.db"),
                                              folder + QStringLiteral("Diz_DrvLogin.db")},
                                             QStringLiteral("Italian"));
    }
};

// An English station; the operator has a colour on screen, picks Italian in File > Options
// and saves. The window already open speaks Italian at once, dates take the Italian format,
// and the report window opened afterwards is Italian too.
TEST_F(LanguageSwitch, ItalianChosenInTheOptionsReachesTheOpenWindowAndTheNextOne)
{
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    // Picks the first row at one level after another, three times at most, and stops as soon as a
    // formula is current: if the second pick is enough, the third is not made.
    for (int level = 0; level < 3 && !selection->formulaIsCurrent(); ++level)
        pick(selection->grid(), 0);
    step(QStringLiteral("colour-chosen-in-english"));
    const QSet<QString> italian = italianTexts();
    // Proves that the checker can see English in this window; without it, the empty result
    // expected after the switch could mean that nothing was looked at.
    ASSERT_GT(ScreenChecks::untranslatedTexts(&w, italian).size(), 3) << "the window starts in English";

    whenOpened<Frm_Setting>([](Frm_Setting &options) {
        options.Cbo_Language->setCurrentIndex(options.Cbo_Language->findText(QStringLiteral("Italian")));
        options.Cmd_Save->click();
        return options.result();
    });
    QAction *optionsCommand = w.menuAction(QStringLiteral("MnuOpzioni"));
    ASSERT_TRUE(optionsCommand && optionsCommand->isEnabled());
    optionsCommand->trigger();
    step(QStringLiteral("italian-saved"));
    // Separates a choice that was not stored from one that was stored but did not reach the
    // window.
    ASSERT_EQ(app.config->Language, QStringLiteral("Italian"));

    auto found = ScreenChecks::untranslatedTexts(&w, italian);
    EXPECT_TRUE(found.isEmpty()) << "English left in the main window:\n" << ScreenChecks::describe(found).toStdString();
    QStringList status;
    for (const QLabel *label : w.statusBar()->findChildren<QLabel *>())
        status << label->text();
    EXPECT_TRUE(status.contains(QLocale(QLocale::Italian).toString(stationClock.now().date(), QLocale::ShortFormat)))
        << status.join(QStringLiteral(" | ")).toStdString();
    // The level logged in, named as the new station named it, in Italian too.
    EXPECT_FALSE(status.contains(QStringLiteral("Administrator"))) << status.join(QStringLiteral(" | ")).toStdString();
    // The absence of the English name would also hold for an empty status bar, so the name the
    // login setup now gives must be there as well.
    EXPECT_TRUE(status.contains(app.login->setup().text(LoginText::DefaultAdministratorLevel)));

    whenOpened<Frm_Report>([&](Frm_Report &report) {
        const auto english = ScreenChecks::untranslatedTexts(&report, italian);
        EXPECT_TRUE(english.isEmpty()) << "English left in the report window:\n" << ScreenChecks::describe(english).toStdString();
        return int(QDialog::Rejected);
    });
    QAction *reportCommand = w.menuAction(QStringLiteral("mnuReport"));
    ASSERT_TRUE(reportCommand && reportCommand->isEnabled());
    reportCommand->trigger();
    step(QStringLiteral("report-closed"));

    // The login component's own window, opened after the switch.
    QList<LevelChoice> levels;
    for (const LoginLevel &level : app.login->store().levels())
        levels.append({level.number, level.name, true});
    // Built here directly instead of through a menu, and only shown, not executed, so the test
    // goes on without a handler to close it.
    LevelLoginDialog login(app.login->setup(), levels, app.login->levelNumber());
    login.show();
    step(QStringLiteral("level-login"));
    found = ScreenChecks::untranslatedTexts(&login, italian);
    EXPECT_TRUE(found.isEmpty()) << "English left in the login window:\n" << ScreenChecks::describe(found).toStdString();
    login.hide();

    // Qt's own dialogs speak Italian from Qt's translations.
    QColorDialog colour;
    // Set before show(): a native dialog would have no QPushButton children for buttonTexts to
    // find.
    colour.setOption(QColorDialog::DontUseNativeDialog);
    colour.show();
    step(QStringLiteral("qt-colour-dialog"));
    EXPECT_TRUE(buttonTexts(&colour).contains(QStringLiteral("Annulla"))) << buttonTexts(&colour).join(QLatin1Char(',')).toStdString();
    colour.hide();
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    step(QStringLiteral("qt-file-dialog"));
    EXPECT_TRUE(buttonTexts(&files).contains(QStringLiteral("Apri"))) << buttonTexts(&files).join(QLatin1Char(',')).toStdString();
    files.hide();
    // Asks the installed translators directly, with no print dialog opened. When nothing matches,
    // translate() returns the source text, "Print", and the check fails.
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Stampa"));
}

} // namespace
