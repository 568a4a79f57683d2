/*
 * Drives the program's own windows through a whole back-up and restore in one GoogleTest case. The
 * first run builds up a station and exports it, a shell runs the resulting package, and the second
 * run starts on the unpacked folder. Both runs go through the shared app object, whose paths are
 * switched to the restored folder between them. Dialog handlers are registered with whenOpened
 * before the click or menu action that opens the dialog.
 */
#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "export/ui/Frm_Inno.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/messages/Messages.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "support/TestFiles.h"
#include "widgets/MyTextBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

class BackupRestoreJourney : public Journey
{
protected:
    // Keys go to the line edit inside the field, so they pass through its normal input handling.
    // If there is no such child, ASSERT_TRUE leaves only this helper: the failure is recorded, but
    // the test goes on.
    void retype(MyTextBox *field, const QString &text)
    {
        QLineEdit *edit = field->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        edit->setFocus();
        // The selection makes typing replace the old text; otherwise "Shop" would be added to the
        // proposed "MixoraBackup".
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Installs the program's export templates and packager beside the journey's program, as
    // an installation has them.
    void installPackager()
    {
        const QString shipped = TestFiles::binDir() + QLatin1Char('/');
        for (const char *name : {"INNO/UpdateData_Tessa.ISS", "INNO/UpdateData_CU.ISS", "INNO/Icon/DataInstaller.ico",
                                 "INNO/Icon/DataInstaller.bmp", "INNO/Icon/Robot.bmp"})
            TestFiles::write(app.paths.ProgramPath + QLatin1String(name), TestFiles::read(shipped + QLatin1String(name)));
        // "Inno" here and "INNO" above are two folders on a case-sensitive file system, so this
        // one is made separately.
        const QString packager = app.paths.ProgramPath + QStringLiteral("Inno/Compiler/mixora-pack");
        QDir().mkpath(QFileInfo(packager).path());
        // Linking fails if the name is already taken, so this helper can run only once per program
        // folder.
        ASSERT_TRUE(QFile::link(shipped + QStringLiteral("Inno/Compiler/mixora-pack"), packager));
    }
    QString packager() const { return TestFiles::binDir() + QStringLiteral("/Inno/Compiler/mixora-pack"); }
};

// The station at work (settings, a custom formula, a changed label layout, a formula in the
// dispense queue, a shop's formula format, a dose in the report store) is backed up whole
// through "Export data"; the package restored into a fresh folder gives a program started
// there the same station.
TEST_F(BackupRestoreJourney, CompleteBackupRestoresTheStation)
{
    installPackager();
    Frm_Main &w = startProgram();

    // The station's own data.
    app.config->FormName = QStringLiteral("Colori Rossi");
    ASSERT_TRUE(app.config->SaveOnINI());
    const QString layout = app.paths.MainPath + QStringLiteral("/Layout/StandardLabel.INI");
    ASSERT_TRUE(QFileInfo::exists(layout));
    // The changed name tells this file from a default layout, which the last check relies on.
    ASSERT_TRUE(IniFile::write(layout, QStringLiteral("General"), QStringLiteral("LayoutName"), QStringLiteral("Shop label")));
    const QString format = app.paths.SharedDataPath + QStringLiteral("ExtFormats/Shop.fmt");
    TestFiles::write(format, "[Format]\r\nName=Shop\r\nLayout=Keyed\r\n");
    pick(w.standardSelection()->grid(), 0);
    pick(w.standardSelection()->grid(), 0);
    pick(w.standardSelection()->grid(), 0);
    step(QStringLiteral("colour-chosen"));
    Formula custom = w.standardPanel()->currentFormula();
    ASSERT_GT(custom.inCan().lineCount(), 0);
    custom.setCustom(true);
    // Fills up to four keys: a formula with one gets three more, one with four or more gets none.
    while (custom.keyCount() < 4)
        custom.addKey();
    custom.setKey(1, QStringLiteral("Bianchi Srl"));
    bool saved = false;
    // The call must both succeed and report the save; && reads the flag only after the call has
    // set it.
    ASSERT_TRUE(custom.saveAsCustom(*app.db, false, &saved) && saved) << app.db->lastError().toStdString();
    click(w.rightButton(4)); // "ADD TO QUEUE"
    ASSERT_TRUE(w.dispenseQueue());
    ASSERT_EQ(w.dispenseQueue()->count(), 1);
    whenOpened<Frm_Customer>([](Frm_Customer &dialog) {
        dialog.Cmd_Ok->click();
        return dialog.result();
    });
    click(w.standardPanel()->doseButton());
    ASSERT_EQ(todaysRecords().size(), 1);
    step(QStringLiteral("station-at-work"));

    // "Data" > "Export", the complete back-up, where the operator keeps it.
    const QString out = app.paths.DataPath + QStringLiteral("../usb/");
    QDir().mkpath(out);
    whenOpened<Frm_Inno>([&](Frm_Inno &d) {
        EXPECT_FALSE(d.Text_Path->Text().isEmpty()) << "a first export has a folder";
        EXPECT_EQ(d.Text_FileName->Text(), QStringLiteral("MixoraBackup"));
        d.cmb_FastSelection->setCurrentIndex(2);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand.
        Q_EMIT d.cmb_FastSelection->activated(2);
        for (int box : {0, 1, 3, 4, 7, 8})
            EXPECT_TRUE(d.Check_Export[size_t(box)]->isChecked()) << "box " << box;
        EXPECT_TRUE(d.Txt_Description->Text().startsWith(QStringLiteral("Complete back-up ")));
        // absolutePath drops the ".." and the closing slash, so the slash is put back.
        retype(d.Text_Path, QDir(out).absolutePath() + QLatin1Char('/'));
        retype(d.Text_FileName, QStringLiteral("Shop"));
        step(QStringLiteral("export-filled"));
        click(d.Cmd_Ok);
        return d.result();
    });
    w.menuAction(QStringLiteral("MnuExport"))->trigger();
    step(QStringLiteral("exported"));
    const QString package = QDir(out).absoluteFilePath(QStringLiteral("Shop.exe"));
    ASSERT_TRUE(QFileInfo::exists(package)) << messageTexts().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("File created successful\r\n") + package);

    // Restored into a fresh folder as the README says.
    const QString fresh = app.paths.DataPath + QStringLiteral("../restored");
    QProcess restore;
    // Starts from the system's variables because setProcessEnvironment replaces the whole
    // environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIXORA_PACK"), packager());
    restore.setProcessEnvironment(env);
    restore.start(QStringLiteral("/bin/sh"), {package, QStringLiteral("--prefix"), fresh, QStringLiteral("--yes")});
    ASSERT_TRUE(restore.waitForFinished(60000));
    ASSERT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().toStdString();
    QByteArray listing;
    QProcess list;
    list.start(packager(), {QStringLiteral("--extract"), package, QStringLiteral("--list")});
    ASSERT_TRUE(list.waitForFinished(60000));
    listing = list.readAllStandardOutput();
    EXPECT_TRUE(listing.startsWith("Mixora data Mixora Demo (Complete back-up ")
                || listing.startsWith("Mixora data DEMO (Complete back-up "))
        << listing.left(200).toStdString();

    const QString restored = QDir(fresh).absoluteFilePath(QStringLiteral("ORVO_SW")) + QLatin1Char('/');
    // Compared before the restart, while the folder holds only what the restore put there.
    EXPECT_EQ(TestFiles::read(restored + QStringLiteral("MAIN/Layout/StandardLabel.INI")), TestFiles::read(layout));
    EXPECT_EQ(TestFiles::read(restored + QStringLiteral("ExtFormats/Shop.fmt")), TestFiles::read(format));
    EXPECT_TRUE(QFileInfo::exists(restored + QStringLiteral("MAIN/DispQueue/Queue.db")));

    // The program started on the restored folder is the same station.
    app.paths.SharedDataPath = app.paths.DataPath = restored;
    // Must follow the new folders and precede the restart: MainPath is worked out from them.
    app.paths.derive();
    // From here on use window(), since w was bound to the first run's window.
    restartProgram();
    step(QStringLiteral("restarted-on-the-restored-station"));
    EXPECT_EQ(app.config->FormName, QStringLiteral("Colori Rossi"));
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Colori Rossi"));
    bool found = false;
    for (const FormulaDb::CustomRow &row : app.db->customRows(0, 100))
        found = found || row.keys.value(0) == QStringLiteral("Bianchi Srl");
    EXPECT_TRUE(found) << "the custom formula is back";
    EXPECT_EQ(todaysRecords().size(), 1) << "the dose is back in the report store";
    window().selectTab(3);
    ASSERT_TRUE(window().dispenseQueue());
    EXPECT_EQ(window().dispenseQueue()->count(), 1) << "the queued formula is back";
    // The path is built anew because layout still names the old station's file, which would pass
    // without a restore.
    EXPECT_EQ(IniFile::read(app.paths.MainPath + QStringLiteral("/Layout/StandardLabel.INI"), QStringLiteral("General"),
                            QStringLiteral("LayoutName"), QString()),
              QStringLiteral("Shop label"));
}

} // namespace
