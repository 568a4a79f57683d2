#pragma once

#include "outside/driver/DriverFactory.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A connected simulated machine in a temporary data folder, on a manual clock, with
// no simulated time, so that doses run at once.
class DriverFixture : public ::testing::Test
{
protected:
    void SetUp() override { driver = connectNew(); }

    QString dataFolder() const { return QDir(tmp.path()).filePath(QStringLiteral("Driver/TESSA")); }

    std::unique_ptr<Driver> connectNew(DriverFamily family = DriverFamily::Tessaro)
    {
        QString error;
        auto d = createDriver(family, tmp.path() + QStringLiteral("/bin"), &error);
        EXPECT_TRUE(d) << error.toStdString();
        EXPECT_TRUE(d->StartConnection(dataFolder())) << d->lastError().toStdString();
        d->cParameters().MsPerCC = 0;
        d->cParameters().MsPerCan = 0;
        d->cParameters().MsPerAgitationSecond = 0;
        d->cParameters().MsPerWeighing = 0;
        d->cParameters().SimulatedScaleNoise = 0;
        return d;
    }

    // Circuit of the tank holding the colorant.
    int circuitOf(const QString &code) const { return driver->cTanks().circuitsFor(code).value(0); }
    double level(const QString &code) const { return driver->cTanks().Item(circuitOf(code)).CurrentLevel(); }

    QTemporaryDir tmp;
    ManualClock clock;
    std::unique_ptr<Driver> driver;
};
