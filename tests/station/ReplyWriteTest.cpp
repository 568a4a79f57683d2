#include "station/Application.h"
#include "station/ReplyFile.h"
#include "outside/driver/DriverFactory.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "support/ManualClock.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ReplyWriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.paths.SharedDataPath = tmp.path() + QStringLiteral("/shared/");
        app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
        app.paths.derive();
        app.config = std::make_unique<Class_Config>();
        app.config->ExtCmdEnable = true;
        app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd");
        app.config->ExtCmdOutputFileName = QStringLiteral("OUTPUT.dat");
        QDir().mkpath(app.config->ExtCmdPath);
        QString error;
        app.driver = createDriver(DriverFamily::Tessaro, tmp.path() + QStringLiteral("/bin"), &error);
        ASSERT_TRUE(app.driver) << error.toStdString();
        ASSERT_TRUE(app.driver->StartConnection(app.paths.DataPath + QStringLiteral("Driver/TESSA")));
    }
    QString reply() const { return tmp.path() + QStringLiteral("/cmd/OUTPUT.dat"); }
    QTemporaryDir tmp;
    ManualClock clock;
    Application app;
};

} // namespace

// Each reply replaces the one before, also over what a write cut short left beside it.
TEST_F(ReplyWriteTest, EachReplyReplacesTheLastOneWhateverWasLeftBeside)
{
    ASSERT_TRUE(WriteReplyFile(app, QStringLiteral("VERSION"), 0, QStringLiteral("1.0"), 0));
    TestFiles::write(reply() + QStringLiteral(".tmp"), "half a reply");
    ASSERT_TRUE(WriteReplyFile(app, QStringLiteral("FORMULA"), 1, QString(), 2));
    EXPECT_EQ(TestFiles::read(reply()), QByteArray("[GENERAL]\r\nINPUT=FORMULA\r\nRESULT=1\r\nDESCRIPTION=\r\nCANS=2\r\n"));
    EXPECT_FALSE(QFile::exists(reply() + QStringLiteral(".tmp")));
}

// A work file that cannot be written: no reply is claimed and the last one stays whole.
TEST_F(ReplyWriteTest, AWorkFileThatCannotBeWrittenLeavesTheLastReply)
{
    ASSERT_TRUE(WriteReplyFile(app, QStringLiteral("VERSION"), 0, QStringLiteral("1.0"), 0));
    const QByteArray last = TestFiles::read(reply());
    ASSERT_TRUE(QDir().mkpath(app.paths.MainPath + QStringLiteral("/TMP/Temp.DAT"))); // a folder where the file goes
    EXPECT_FALSE(WriteReplyFile(app, QStringLiteral("FORMULA"), 1, QString(), 2));
    EXPECT_EQ(TestFiles::read(reply()), last);
}

// An empty tank has nothing another program could draw on: the reply gives its size only, and
// zero for every level and for its warning level; a tank in use gives its own figures.
TEST_F(ReplyWriteTest, AnEmptyTankReportsZeroLevelsAndWarning)
{
    DriverTanks &tanks = app.driver->cTanks();
    tanks.Item(1).Capacity = 2500;
    tanks.Item(2).Capacity = 2500;
    tanks.Item(1).AdviseLevel = 400;
    tanks.Item(1).MinimumLevel = 100;
    tanks.Item(1).setCurrentLevel(1500);
    tanks.Item(2).AdviseLevel = 400;
    tanks.Item(2).setEmpty(true);

    ASSERT_TRUE(WriteReplyFile(app, QStringLiteral("SETTINGS"), 0, QString(), 0, true));
    const IniDocument doc = IniDocument::load(reply());
    const QString s = QStringLiteral("CANISTERS");
    EXPECT_EQ(doc.value(s, QStringLiteral("01_WARNING")), QStringLiteral("400"));
    for (const char *key : {"01_SIZE", "02_SIZE"})
        EXPECT_EQ(doc.value(s, QString::fromLatin1(key)), QStringLiteral("2500")) << key;
    EXPECT_EQ(doc.value(s, QStringLiteral("01_MINIMUM")), QStringLiteral("100"));
    EXPECT_EQ(doc.value(s, QStringLiteral("01_LEVEL")), QStringLiteral("1500"));
    EXPECT_EQ(doc.value(s, QStringLiteral("01_AVAILABLE")), QStringLiteral("1400"));
    EXPECT_EQ(doc.value(s, QStringLiteral("01_DESCRIPTION")), tanks.Item(1).cComponent()->Description);
    for (const char *key : {"02_WARNING", "02_MINIMUM", "02_LEVEL", "02_AVAILABLE"})
        EXPECT_EQ(doc.value(s, QString::fromLatin1(key)), QStringLiteral("0")) << key;
    EXPECT_EQ(doc.value(s, QStringLiteral("02_DESCRIPTION")), QString());
}
