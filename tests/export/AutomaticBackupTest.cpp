/*
 * Runs the automatic backup check on a temporary station and looks at what it asked, what it
 * logged and whether it started the backup. Each test sets the configuration and the stored date,
 * queues the operator's answers in order and then calls check(). The backup itself is replaced by
 * a counter, so no package is built.
 */
#include "export/AutomaticBackup.h"

#include "ExportStationFixture.h"
#include "export/ExportStation.h"

namespace {

class AutomaticBackupTest : public ExportStationFixture
{
protected:
    int backups = 0;

    void SetUp() override
    {
        // The base set-up creates app.config, so it has to run before the reference below is
        // taken.
        ExportStationFixture::SetUp();
        Class_Config &c = *app.config;
        c.AutoBackupEnabled = true;
        c.AutoBackupDays = 7;
        c.AutoBackupPath = tmp.path() + QStringLiteral("/usb/");
        c.AutoBackupFileName = QStringLiteral("Backup.exe");
        // The folder exists by default, so a test gets the missing path question only if it points
        // the path elsewhere.
        QDir().mkpath(c.AutoBackupPath);
    }
    void setLast(qint64 daysAgo)
    {
        // Counts back from the station clock's day, so the age of the backup does not depend on
        // the real date.
        ExportStation::writeExport(app, QStringLiteral("LastAutomaticBackup"),
                                   QString::number(ExportStation::dayNumber(clock.today()) - daysAgo));
    }
    void check()
    {
        CheckAutomaticBackup(app, [this] { ++backups; });
    }
};

} // namespace

TEST_F(AutomaticBackupTest, DueAfterItsDays)
{
    // With a period of 7 days an age of 6 is too young and 7 is due, so the limit itself counts. A
    // period of 0 makes even today's backup due again.
    const struct
    {
        const char *name;
        bool enabled;
        int days;
        qint64 daysAgo; // -1: never
        bool asked;
    } cases[] = {
        {"disabled", false, 7, 100, false},
        {"not yet", true, 7, 6, false},
        {"due", true, 7, 7, true},
        {"zero days, backed up today", true, 0, 0, true},
        {"never backed up", true, 30, -1, true},
    };
    for (const auto &c : cases) {
        // Drops the date stored by the row before; otherwise the last row would find one and would
        // not be a station without a backup.
        QFile::remove(ExportStation::expPathFile(app));
        app.config->AutoBackupEnabled = c.enabled;
        app.config->AutoBackupDays = qint16(c.days);
        if (c.daysAgo >= 0)
            setLast(c.daysAgo);
        box.clear();
        backups = 0;
        box.queueAnswer(MsgResult::Yes);
        check();
        EXPECT_EQ(box.calls().size(), c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(backups, c.asked ? 1 : 0) << c.name;
        if (c.asked) {
            EXPECT_EQ(box.calls()[0].text, QStringLiteral("Automatic backup required, execute it now?"));
            EXPECT_EQ(box.calls()[0].title, QStringLiteral("Confirm"));
            EXPECT_EQ(box.calls()[0].style, MsgStyle::YesNo);
        }
    }
    // Pins the origin of the day numbers. Dates are stored as such numbers, so a shifted origin
    // would change the age of a backup recorded earlier.
    EXPECT_EQ(ExportStation::dayNumber(QDate(1899, 12, 31)), 1);
}

TEST_F(AutomaticBackupTest, DeclinedOrEmptySettingsMakeNoBackup)
{
    // No date is stored in this test, so the backup is due and the question comes up.
    box.queueAnswer(MsgResult::No);
    check();
    EXPECT_EQ(backups, 0);
    EXPECT_TRUE(log().contains(QStringLiteral("\tMain\tBackup\tAutomatic backup required| Started: no")));

    // The settings are looked at after the operator's yes: the log has both the start and the
    // empty data, and the warning is the second message.
    app.config->AutoBackupFileName.clear();
    box.clear();
    box.queueAnswer(MsgResult::Yes);
    check();
    EXPECT_EQ(backups, 0);
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.calls()[1].text, QStringLiteral("Unable to perform the automatic backup, please fill all the "
                                                  "information from Software Options page"));
    EXPECT_EQ(box.calls()[1].title, QStringLiteral("Warning"));
    EXPECT_EQ(box.calls()[1].style, MsgStyle::Exclamation);
    EXPECT_TRUE(log().contains(QStringLiteral("Automatic backup required| Started: yes")));
    EXPECT_TRUE(log().contains(QStringLiteral("Automatic backup required|Empty data")));
}

TEST_F(AutomaticBackupTest, MissingDriveAsksUntilItAppearsOrTheOperatorCancels)
{
    const QString drive = tmp.path() + QStringLiteral("/stick/");
    app.config->AutoBackupPath = drive;
    // One answer for each question: Yes starts, Retry looks for the path again and Cancel gives
    // up. The missing path is therefore logged twice and the retry once.
    box.queueAnswer(MsgResult::Yes);
    box.queueAnswer(MsgResult::Retry);
    box.queueAnswer(MsgResult::Cancel);
    check();
    EXPECT_EQ(backups, 0);
    ASSERT_EQ(box.calls().size(), 3);
    EXPECT_EQ(box.calls()[1].text, QStringLiteral("the path is not ready or doesn't exist\n") + drive);
    EXPECT_EQ(box.calls()[1].style, MsgStyle::RetryCancel | MsgStyle::Exclamation);
    EXPECT_EQ(log().count(QStringLiteral("Automatic backup required|Path doesn't exist")), 2);
    EXPECT_EQ(log().count(QStringLiteral("Automatic backup required|Retry to find path")), 1);

    // The drive is plugged in while the question is open: Retry runs the backup.
    struct PlugIn : ScriptedMessageBox
    {
        QString drive;
        int show(quintptr o, const QString &t, int s, const QString &ti, qint32 h, qint16 r) override
        {
            // The folder is made before the answer is returned, so it is there when Retry makes
            // the check look again. The first question has other buttons and leaves the drive
            // missing.
            if (MsgStyle::buttons(s) == MsgStyle::RetryCancel)
                QDir().mkpath(drive);
            return ScriptedMessageBox::show(o, t, s, ti, h, r);
        }
    } plugIn;
    plugIn.drive = drive;
    plugIn.queueAnswer(MsgResult::Yes);
    plugIn.queueAnswer(MsgResult::Retry);
    check();
    // The first half left the counter at 0, so this 1 comes from the second check alone.
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(plugIn.calls().size(), 2);
}
