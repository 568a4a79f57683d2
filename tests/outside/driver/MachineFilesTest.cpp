#include "outside/driver/DriverParameters.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A service engineer edits these files by hand: a duration that is no whole number, or one
// past what the member holds, reads as the default instead of a truncated or wrapped one.
TEST(MachineParametersFile, DamagedDurationsReadAsTheirDefaults)
{
    QTemporaryDir tmp;
    DriverParameters parameters;
    parameters.setFileName(tmp.filePath(QStringLiteral("Machine.ini")));
    const DriverParameters defaults;
    TestFiles::write(parameters.fileName(), "[Parameters]\r\nMsPerCan=3000000000\r\nMsPerWeighing=1.5\r\n"
                                            "MsPerAgitationSecond=-4\r\nCapCleaningDays=12\r\nDemoMode=-1\r\n"
                                            "ScaleCheck=yes\r\n");
    ASSERT_TRUE(parameters.LoadData());
    EXPECT_EQ(parameters.MsPerCan, defaults.MsPerCan);
    EXPECT_EQ(parameters.MsPerWeighing, defaults.MsPerWeighing);
    EXPECT_EQ(parameters.MsPerAgitationSecond, defaults.MsPerAgitationSecond);
    EXPECT_EQ(parameters.CapCleaningDays, 12);
    EXPECT_TRUE(parameters.DemoMode);
    EXPECT_FALSE(parameters.ScaleCheck);
}

} // namespace
