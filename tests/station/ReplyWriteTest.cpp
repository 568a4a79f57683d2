#include "station/Application.h"
#include "station/ReplyFile.h"
#include "settings/Class_Config.h"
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
    }
    QString reply() const { return tmp.path() + QStringLiteral("/cmd/OUTPUT.dat"); }
    QTemporaryDir tmp;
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
