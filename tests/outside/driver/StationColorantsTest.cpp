// The colorants a machine can pour, as a formulation takes them: each held colorant once, a
// disabled tank's and an empty circuit's left out.

#include "DriverFixture.h"

#include "outside/driver/Driver.h"

TEST_F(DriverFixture, TheMachinesColorantsAreThoseOfItsUsableTanks)
{
    DriverTanks &tanks = driver->cTanks();
    const QStringList codes = tanks.colorantCodes();
    ASSERT_GE(codes.size(), 3);
    for (const QString &code : codes)
        EXPECT_FALSE(tanks.circuitsFor(code).isEmpty()) << code.toStdString();

    // A second tank of one colorant lists it once; a tank without colorant adds nothing.
    tanks.Item(2).setComponentCode(codes.at(0).toLower());
    tanks.Item(3).setComponentCode(QString());
    // Every tank of a colorant disabled: the machine cannot pour it.
    for (int circuit : tanks.circuitsFor(codes.at(1)))
        tanks.Item(circuit).IsDisabled = true;

    const QStringList now = tanks.colorantCodes();
    EXPECT_EQ(now.count(codes.at(0)), 1);
    EXPECT_FALSE(now.contains(codes.at(1)));
}
