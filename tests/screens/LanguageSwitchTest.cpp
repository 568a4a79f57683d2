/*
 * Takes one running station through a change of language and compares what its windows show before
 * and after. The test first collects the Italian texts and confirms that the open main window does
 * not match them, then saves Italian in the options and applies the settings to that same window.
 * The same search for untranslated texts then runs on the main window and on dialogs opened
 * afterwards, while Qt's own dialogs are checked for known Italian captions. Each stage builds on
 * the one before it, and a picture is saved of the windows it inspects.
 */
#include "ScreenChecks.h"
#include "ScreenStation.h"
#include "WindowCatalog.h"

#include "mainwindow/ui/Frm_Main.h"
#include "settings/Class_Config.h"
#include "settings/options/ui/Frm_Setting.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

// The station runs in English; the operator picks Italian in the options and saves. The main
// window already open, a dialog opened afterwards and Qt's own dialogs speak Italian at once,
// and dates take the Italian format.
namespace {

void shoot(QWidget *window, const QString &name)
{
    window->grab().save(ScreenStation::screensFolder() + QStringLiteral("/switch-") + name + QStringLiteral(".png"));
}

// Mnemonic marks are removed so that "&Apri" compares equal to "Apri". Hidden buttons are left
// out, because the user cannot read them.
QStringList buttonTexts(QWidget *dialog)
{
    QStringList texts;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isVisibleTo(dialog))
            texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

TEST(LanguageSwitch, ItalianChosenWhileRunningLeavesNoEnglish)
{
    // Declared first and therefore destroyed last, after the station and the windows below.
    ScriptedMessageBox box;
    ScreenStation station(QStringLiteral("English"), false);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    const QSet<QString> italian = ScreenChecks::dictionaryTexts(ScreenStation::dictionaryFiles(), QStringLiteral("Italian"));

    std::unique_ptr<QWidget> window = openWindow(station, "Frm_Main-Formula");
    auto *main = qobject_cast<Frm_Main *>(window.get());
    ASSERT_TRUE(main);
    main->setWindowState(Qt::WindowNoState);
    main->resize(1366, 768);
    main->show();
    ScreenStation::settle();
    // More than three findings prove that the search does notice English here, so the empty result
    // expected after the switch carries weight.
    ASSERT_TRUE(ScreenChecks::untranslatedTexts(main, italian).size() > 3) << "the window starts in English";

    std::unique_ptr<QWidget> options = openWindow(station, "Frm_Setting");
    auto *settings = qobject_cast<Frm_Setting *>(options.get());
    ASSERT_TRUE(settings);
    settings->show();
    const int italianRow = settings->Cbo_Language->findText(QStringLiteral("Italian"));
    // findText gives -1 for a missing entry, and selecting row -1 would clear the box instead of
    // choosing a language.
    ASSERT_GE(italianRow, 0);
    settings->Cbo_Language->setCurrentIndex(italianRow);
    settings->Cmd_Save->click();
    ASSERT_EQ(station.app.config->Language, QStringLiteral("Italian"));
    // What File > Options does once the dialog is saved.
    main->ApplySettings();
    ScreenStation::settle();

    shoot(main, QStringLiteral("Frm_Main"));
    auto found = ScreenChecks::untranslatedTexts(main, italian);
    EXPECT_TRUE(found.isEmpty()) << "English left in the main window:\n" << ScreenChecks::describe(found).toStdString();
    // The expected date comes from an explicit Italian locale, not from the default one, so the
    // check does not depend on the machine's own settings.
    const QLocale italy(QLocale::Italian);
    QStringList statusTexts;
    for (const QLabel *label : main->statusBar()->findChildren<QLabel *>())
        statusTexts << label->text();
    EXPECT_TRUE(statusTexts.contains(italy.toString(QDate::currentDate(), QLocale::ShortFormat)))
        << "dates in the Italian format: " << statusTexts.join(QStringLiteral(" | ")).toStdString();

    // Each dialog is destroyed at the end of its turn, before the next one opens. The trace adds
    // the window's name to a failure message, which would otherwise not tell the turns apart.
    for (const char *name : {"Frm_Customer", "Frm_Report", "Frm_Price", "Frm_Modify"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> dialog = openWindow(station, name);
        ASSERT_TRUE(dialog);
        dialog->show();
        ScreenStation::settle();
        shoot(dialog.get(), QString::fromLatin1(name));
        found = ScreenChecks::untranslatedTexts(dialog.get(), italian);
        EXPECT_TRUE(found.isEmpty()) << "English left in a dialog opened after the switch:\n"
                                     << ScreenChecks::describe(found).toStdString();
    }

    // The manual editor's base list says what it chooses.
    std::unique_ptr<QWidget> editor = openWindow(station, "Frm_Modify");
    editor->show();
    ScreenStation::settle();
    const auto *baseCaption = editor->findChild<QLabel *>(QStringLiteral("Lbl_Base"));
    ASSERT_TRUE(baseCaption);
    EXPECT_TRUE(baseCaption->isVisibleTo(editor.get()));
    EXPECT_EQ(baseCaption->buddy(), editor->findChild<QComboBox *>(QStringLiteral("Cbo_Base")));

    // Qt's own dialogs, from Qt's translations.
    QColorDialog colour;
    // A native dialog would be drawn by the platform, without QPushButton children to read. The
    // option has to be set before the dialog is shown.
    colour.setOption(QColorDialog::DontUseNativeDialog);
    colour.show();
    ScreenStation::settle();
    shoot(&colour, QStringLiteral("QColorDialog"));
    EXPECT_TRUE(buttonTexts(&colour).contains(QStringLiteral("Annulla"))) << buttonTexts(&colour).join(QLatin1Char(',')).toStdString();
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    ScreenStation::settle();
    shoot(&files, QStringLiteral("QFileDialog"));
    EXPECT_TRUE(buttonTexts(&files).contains(QStringLiteral("Apri"))) << buttonTexts(&files).join(QLatin1Char(',')).toStdString();
    // translate() hands back the source text when no translator knows it, so a different result
    // shows that a translation is installed.
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
}

} // namespace
