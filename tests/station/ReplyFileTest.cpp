/*
 * Writes reply files for the external command protocol and reads them back, once byte for byte and
 * once as a parsed INI document. The fixture sets the folders, turns the protocol on and connects
 * a simulated driver whose tanks supply the canister section. Each test creates the command folder
 * before it asks for a reply.
 */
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

class ReplyFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.paths.SharedDataPath = tmp.path() + QStringLiteral("/shared/");
        app.paths.DataPath = tmp.path() + QStringLiteral("/data/");
        // Must follow the two assignments above, since the other folders are worked out from them.
        app.paths.derive();
        app.config = std::make_unique<Class_Config>();
        app.config->ExtCmdEnable = true;
        app.config->ExtCmdPath = tmp.path() + QStringLiteral("/cmd");
        app.config->ExtCmdOutputFileName = QStringLiteral("OUTPUT.dat");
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

TEST_F(ReplyFileTest, FormulaReplyByteForByteAndWorkFileRemoved)
{
    QDir().mkpath(tmp.path() + QStringLiteral("/cmd"));
    ASSERT_TRUE(WriteReplyFile(app, QStringLiteral("FORMULA"), 1, QString(), 2));
    // Lines end in CR LF, and an empty description still gets its key.
    EXPECT_EQ(TestFiles::read(reply()), QByteArray("[GENERAL]\r\nINPUT=FORMULA\r\nRESULT=1\r\nDESCRIPTION=\r\nCANS=2\r\n"));
    EXPECT_FALSE(QFile::exists(app.paths.MainPath + QStringLiteral("/TMP/Temp.DAT")));

    app.config->ExtCmdEnable = false;
    // The call reports false, and the earlier FORMULA reply stays in place.
    EXPECT_FALSE(WriteReplyFile(app, QStringLiteral("VERSION"), 0, QStringLiteral("1.0.0"), 0));
    EXPECT_TRUE(TestFiles::read(reply()).contains("FORMULA")) << "nothing written while the protocol is off";
}

TEST_F(ReplyFileTest, CanistersSectionHasTwoDigitKeysAndBlankEmptyTanks)
{
    QDir().mkpath(tmp.path() + QStringLiteral("/cmd"));
    DriverTanks &tanks = app.driver->cTanks();
    ASSERT_GE(tanks.Count(), 12);
    tanks.Item(2).setEmpty(true);
    // The last argument asks for the CANISTERS section.
    ASSERT_TRUE(WriteReplyFile(app, QStringLiteral("SETTINGS"), 0, QString(), 0, true));
    const IniDocument doc = IniDocument::load(reply());
    const QString s = QStringLiteral("CANISTERS");
    // Empty tanks are counted as well.
    EXPECT_EQ(doc.value(s, QStringLiteral("NUMBER")), QString::number(tanks.Count()));
    // Circuit numbers below ten are padded with a zero: circuit 9 gives 09_CODE, and 12 stays
    // 12_LEVEL.
    EXPECT_TRUE(doc.hasKey(s, QStringLiteral("09_CODE")));
    EXPECT_TRUE(doc.hasKey(s, QStringLiteral("12_LEVEL")));
    EXPECT_FALSE(doc.hasKey(s, QStringLiteral("9_CODE")));
    EXPECT_EQ(doc.value(s, QStringLiteral("01_CODE")), tanks.Item(1).ComponentCode());
    EXPECT_EQ(doc.value(s, QStringLiteral("02_CODE")), QString());
    EXPECT_EQ(doc.value(s, QStringLiteral("02_LEVEL")), QStringLiteral("0"));
    EXPECT_EQ(doc.value(s, QStringLiteral("02_TOPURGE")), QStringLiteral("0"));
    ASSERT_FALSE(tanks.Item(1).IsInPurgeAlarm());
    EXPECT_EQ(doc.value(s, QStringLiteral("01_TOPURGE")), QStringLiteral("0")) << "a tank that needs no purge";
    // An empty tank loses its code and level but still reports a size.
    EXPECT_NE(doc.value(s, QStringLiteral("02_SIZE")), QStringLiteral("0"));
}
