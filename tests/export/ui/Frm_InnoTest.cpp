/*
 * Drives the export window with simulated clicks and signals, checking what it proposes, when it
 * lets an export start and what an unattended backup leaves on disk. Settings and files go under
 * the fixture's temporary folder before the window is built, because its fields are checked
 * straight after construction. Two tests build the window for manual use; the last goes through
 * Frm_Inno::run with the automatic flag, where a ModalSeam handler runs the dialog's own event
 * loop until the window closes.
 */
#include "export/ui/Frm_Inno.h"

#include "../ExportStationFixture.h"
#include "export/ExportStation.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>

namespace {

class Frm_InnoTest : public ExportStationFixture
{
protected:
    // The handler is kept in ModalSeam, outside the fixture, so it would outlast the test that set
    // it. TearDown also runs after a failed ASSERT, which a reset at the end of the test body
    // would not.
    void TearDown() override { ModalSeam::setHandler({}); }
};

} // namespace

TEST_F(Frm_InnoTest, ManualExportStartsFromTheLastOneAndNeedsASection)
{
    ExportStation::writeExport(app, QStringLiteral("ExportPath"), tmp.path() + QStringLiteral("/out/"));
    ExportStation::writeExport(app, QStringLiteral("ExportName"), QStringLiteral("Shop"));
    TestFiles::write(app.paths.DataPath + QStringLiteral("Report/Report.db"), "x");
    Frm_Inno w(app, false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Export data"));
    EXPECT_EQ(w.Text_Path->Text(), tmp.path() + QStringLiteral("/out/"));
    EXPECT_EQ(w.Text_FileName->Text(), QStringLiteral("Shop"));
    const QString today = QLocale().toString(QDate(2026, 3, 15), QLocale::ShortFormat);
    EXPECT_EQ(w.Txt_Description->Text(), QStringLiteral("Custom exportation ") + today);
    EXPECT_EQ(w.cmb_FastSelection->currentIndex(), 0);
    EXPECT_FALSE(w.Check_Export[0]->isEnabled()) << "no standard database";
    EXPECT_TRUE(w.Check_Export[3]->isEnabled());
    EXPECT_TRUE(w.Check_Export[8]->isEnabled());
    EXPECT_FALSE(w.Check_Export[6]->isEnabled()) << "no calibration yet";
    EXPECT_TRUE(w.Check_Export[9]->isHidden());
    EXPECT_FALSE(w.Cmd_Ok->isEnabled());

    w.show();
    // By default mouseClick aims at the widget's centre, and a check box wider than its text
    // ignores clicks beyond its contents. Five pixels from the left edge lands on the box itself.
    QTest::mouseClick(w.Check_Export[3], Qt::LeftButton, {}, QPoint(5, w.Check_Export[3]->height() / 2));
    EXPECT_TRUE(w.Check_Export[3]->isChecked());
    EXPECT_TRUE(w.Cmd_Ok->isEnabled());
    w.Text_FileName->setText(QStringLiteral("  "));
    EXPECT_FALSE(w.Cmd_Ok->isEnabled());
    w.Text_FileName->setText(QStringLiteral("Shop"));

    w.cmb_FastSelection->setCurrentIndex(1);
    // setCurrentIndex from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is sent by hand.
    Q_EMIT w.cmb_FastSelection->activated(1);
    EXPECT_TRUE(w.Check_Export[4]->isChecked());
    EXPECT_FALSE(w.Check_Export[8]->isChecked()) << "reports stay home when moving to another dispenser";
    EXPECT_EQ(w.Txt_Description->Text(), QStringLiteral("Complete exportation for other dispensers ") + today)
        << "a title nobody typed follows the preset";
    // click() emits clicked as a user's press does; setChecked would change the box without that
    // signal.
    w.Check_Export[5]->click();
    EXPECT_EQ(w.cmb_FastSelection->currentIndex(), 0) << "a click is a custom selection again";
    w.Txt_Description->setText(QStringLiteral("Before the move"));
    Q_EMIT w.cmb_FastSelection->activated(2);
    EXPECT_EQ(w.Txt_Description->Text(), QStringLiteral("Before the move")) << "a typed title stays";
}

// A first export has a folder and a name already: the documents folder and "MixoraBackup".
TEST_F(Frm_InnoTest, AFirstExportHasAFolderAndANameToGoTo)
{
    const QByteArray home = qgetenv("HOME");
    // The destructor puts HOME back however the test ends, so later tests in this process do not
    // see the temporary one. It is declared before the window and therefore destroyed after it.
    struct Restore {
        QByteArray home;
        ~Restore() { qputenv("HOME", home); }
    } restore{home};
    qputenv("HOME", tmp.path().toLocal8Bit());
    QDir().mkpath(tmp.path() + QStringLiteral("/Documents"));
    Frm_Inno w(app, false);
    EXPECT_EQ(w.Text_FileName->Text(), QStringLiteral("MixoraBackup"));
    EXPECT_TRUE(QFileInfo(w.Text_Path->Text()).isDir()) << w.Text_Path->Text().toStdString();
    EXPECT_TRUE(w.Text_Path->Text().endsWith(QLatin1Char('/')));
    Q_EMIT w.cmb_FastSelection->activated(2);
    EXPECT_TRUE(w.Cmd_Ok->isEnabled()) << "the complete back-up can be made at once";
}

TEST_F(Frm_InnoTest, AutomaticBackupBuildsByItselfAndCloses)
{
    fakeCompiler(0);
    app.config->AutoBackupPath = tmp.path() + QStringLiteral("/usb/");
    app.config->AutoBackupFileName = QStringLiteral("Station");
    QDir().mkpath(app.config->AutoBackupPath);
    ModalSeam::setHandler([&](QDialog &dialog) { return dialog.exec(); });
    // A safety net should the build never end the window. It belongs to this test: once
    // the test is over it can no longer fire into the next one.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] { QApplication::closeAllWindows(); });
    safetyNet.start(10000);
    Frm_Inno::run(app, nullptr, true);
    // The timer is single-shot, so it is inactive once it has fired. Still active means that run()
    // returned before the ten seconds were over.
    EXPECT_TRUE(safetyNet.isActive()) << "the window closed by itself";
    safetyNet.stop();
    EXPECT_TRUE(box.calls().isEmpty());
    // The arguments are recorded one to a line; section 0 to 1 keeps the first two, the output
    // folder after /O and the file name after /F.
    EXPECT_EQ(QString::fromUtf8(TestFiles::read(compilerArgsFile())).section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("/O%1usb/\n/FStation").arg(tmp.path() + QLatin1Char('/')));
    EXPECT_EQ(expPath("LastAutomaticBackup"), QString::number(ExportStation::dayNumber(QDate(2026, 3, 15))));
    const QString script = QString::fromUtf8(TestFiles::read(app.paths.MainPath + QStringLiteral("/INNO/tmp.ISS")));
    EXPECT_TRUE(script.contains(QStringLiteral("\r\nAppVerName=Backup ")));
    EXPECT_TRUE(script.contains(QStringLiteral("\r\nSource: \"{commonappdata}\\ORVO_SW\\MAIN\\AppData\\*\"")))
        << "software options are always packed";
}
