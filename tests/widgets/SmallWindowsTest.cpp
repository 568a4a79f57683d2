/*
 * Checks the message window, the info window, the version and contact texts and the modal-dialog
 * hook on windows built directly in the tests. note() supplies the form data; a message window is
 * built on it and writes the user's answer back into Bool_Undo, so the data must outlive the
 * window. The colour and layout tests read the child widgets straight after construction. The last
 * test installs a handler that answers a dialog in place of a person and removes it again
 * afterwards.
 */
#include "station/Class_ParForm.h"
#include "station/InfoTexts.h"
#include "widgets/Frm_Info.h"
#include "widgets/Frm_Message.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

Class_ParForm note(const QString &text)
{
    Class_ParForm par;
    par.str_Title = QStringLiteral("Note");
    par.str_Message = text;
    return par;
}

TEST(Frm_Message, OkConfirmsAndEveryOtherWayStops)
{
    Class_ParForm par = note(QStringLiteral("Stir well before use"));
    {
        Frm_Message window(par);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Note"));
        EXPECT_TRUE(par.Bool_Undo);
        QTest::mouseClick(window.Cmd_Ok, Qt::LeftButton);
        EXPECT_FALSE(par.Bool_Undo);
    }
    // Puts the flag back to confirmed, so a true value below has to come from the window and not
    // from an earlier step.
    par.Bool_Undo = false;
    {
        Frm_Message window(par);
        window.show();
        window.close(); // the title-bar button
        EXPECT_TRUE(par.Bool_Undo);
    }
    {
        Frm_Message window(par);
        QTest::mouseClick(window.Cmd_Undo, Qt::LeftButton);
        EXPECT_TRUE(par.Bool_Undo);
    }
}

TEST(Frm_Message, ColoursFollowThePairUnlessTheBackgroundIsTheDefault)
{
    Class_ParForm plain = note(QStringLiteral("x"));
    Frm_Message withoutPair(plain);
    // The label palette of a window without a pair is the yardstick for a background that was left
    // alone.
    const QPalette own = withoutPair.Lbl_Info->palette();

    Class_ParForm defaultBack = note(QStringLiteral("x"));
    ColourPair pair;
    pair.ForeColor = 0x0000FF;
    defaultBack.cCustomColor = pair;
    Frm_Message keepsBackground(defaultBack);
    EXPECT_EQ(keepsBackground.Lbl_Info->palette().color(QPalette::WindowText), pair.foreColour());
    EXPECT_FALSE(keepsBackground.Lbl_Info->autoFillBackground());
    EXPECT_EQ(keepsBackground.Lbl_Info->palette().color(QPalette::Window), own.color(QPalette::Window));

    Class_ParForm otherBack = note(QStringLiteral("x"));
    // The label must now also fill itself: Qt does not paint a plain label's Window colour while
    // autoFillBackground is off.
    pair.BackColor = 0x00FFFF;
    otherBack.cCustomColor = pair;
    Frm_Message appliesBackground(otherBack);
    EXPECT_TRUE(appliesBackground.Lbl_Info->autoFillBackground());
    EXPECT_EQ(appliesBackground.Lbl_Info->palette().color(QPalette::Window), pair.backColour());
}

TEST(Frm_Message, LongNoteWidensTheWindowAndButtonsSitBelowIt)
{
    Class_ParForm shortNote = note(QStringLiteral("Short"));
    Frm_Message small(shortNote);
    Class_ParForm longNote = note(QString(300, QLatin1Char('W')));
    Frm_Message wide(longNote);
    // Compares two windows instead of pixel counts, so the result does not hang on one font's
    // exact metrics.
    EXPECT_GT(wide.width(), small.width());
    EXPECT_EQ(wide.Lbl_Info->x(), 0);
    EXPECT_EQ(wide.Lbl_Info->width(), wide.width());
    // QRect::bottom() is y + height - 1: a label of height 40 at y 0 ends at 39, so a button at 40
    // already passes.
    EXPECT_GT(wide.Cmd_Ok->y(), wide.Lbl_Info->geometry().bottom());
    EXPECT_EQ(wide.Cmd_Ok->y(), wide.Cmd_Undo->y());
    EXPECT_GT(wide.Cmd_Undo->x(), wide.Cmd_Ok->geometry().right());
    EXPECT_GT(wide.height(), wide.Cmd_Ok->geometry().bottom());
}

TEST(InfoTexts, BoardVersionAndContactLines)
{
    EXPECT_EQ(InfoTexts::boardVersion(QStringLiteral("2,15")), QStringLiteral("2.15"));
    EXPECT_EQ(InfoTexts::boardVersion(QStringLiteral("3")), QStringLiteral("3.0"));
    EXPECT_EQ(InfoTexts::boardVersion(QStringLiteral("1.2,3")), QStringLiteral("1.2.3"));
    // Five entries give four line breaks; empty ones keep their line, so a later entry never moves
    // up.
    EXPECT_EQ(InfoTexts::contactLines({QStringLiteral("A"), QString(), QString(), QString(), QString()}),
              QStringLiteral("A\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(InfoTexts::programVersion().contains(QStringLiteral(".0.")));
}

TEST(Frm_Info, ShowsVersionsAndHidesEmptyLinks)
{
    InfoWindowData data;
    data.title = QStringLiteral("Mixora");
    data.boardVersion = QStringLiteral("2.15");
    data.showBoardVersion = false;
    data.contactLines = QStringLiteral("ORVO\r\n\r\n\r\n\r\n");
    Frm_Info window(data);
    EXPECT_EQ(window.Lbl_Title->text(), QStringLiteral("Mixora"));
    EXPECT_EQ(window.Lbl_Versione->text(), QStringLiteral("Version ") + InfoTexts::programVersion());
    // isHidden() is asked because the window itself is not shown; isVisible() would be false for
    // each label here.
    EXPECT_TRUE(window.Lbl_EBVersion->isHidden());
    EXPECT_TRUE(window.Lbl_ZOR[1]->isHidden());
    EXPECT_TRUE(window.Lbl_ZOR[2]->isHidden());
    EXPECT_EQ(window.Lbl_ZOR[0]->text().count(QStringLiteral("\r\n")), 4);

    data.showBoardVersion = true;
    data.eMail = QStringLiteral("info@orvo-sw.it");
    data.web = QStringLiteral("www.orvo-sw.it");
    Frm_Info full(data);
    EXPECT_FALSE(full.Lbl_EBVersion->isHidden());
    EXPECT_EQ(full.Lbl_EBVersion->text(), QStringLiteral("Electronic board version 2.15"));
    EXPECT_EQ(full.Lbl_ZOR[1]->text(), QStringLiteral("mailto: info@orvo-sw.it"));
    // The shown text has a space after "mailto:", the link target must not.
    EXPECT_EQ(full.linkTarget(1), QStringLiteral("mailto:info@orvo-sw.it"));
    EXPECT_EQ(full.linkTarget(2), QStringLiteral("https://www.orvo-sw.it"));
}

TEST(ModalSeam, HandlerFillsAndClosesTheDialog)
{
    Class_ParForm par = note(QStringLiteral("x"));
    Frm_Message window(par);
    ModalSeam::setHandler([](QDialog &dialog) {
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("Cmd_Ok"));
        ok->click();
        return dialog.result();
    });
    EXPECT_EQ(ModalSeam::exec(window), int(QDialog::Accepted));
    // The handler outlives this test unless it is cleared, and would then answer dialogs of later
    // tests.
    ModalSeam::setHandler({});
    EXPECT_FALSE(par.Bool_Undo);
}

} // namespace
