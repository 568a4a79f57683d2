/*
 * Checks the colorant list of a connected simulated machine and what depends on it. Renames and
 * removals are made on the list and then read back through the tanks, which refer to colorants by
 * code. Saved data is read back through a reload or a new connection, and formula lines show what
 * they take from the list. Positions start at 1, and 0 means not found.
 */
#include "DriverFixture.h"

TEST_F(DriverFixture, RenamingAColorantKeepsItsTanks)
{
    DriverComponents &list = driver->cComponents();
    // Both numbers are looked up before the rename, because afterwards no tank answers to KX and
    // circuitOf would give 0.
    const int tank = circuitOf(QStringLiteral("KX"));
    const int position = list.positionOf(QStringLiteral("KX"));
    ASSERT_TRUE(list.ChangeCode(position, QStringLiteral("BK")));
    EXPECT_FALSE(list.ExistKey(QStringLiteral("KX")));
    EXPECT_EQ(driver->cTanks().Item(tank).ComponentCode(), QStringLiteral("BK"));
    // The description still belongs to the old entry, which shows that the rename changes the code
    // alone and does not create a fresh colorant.
    EXPECT_EQ(driver->cTanks().Item(tank).cComponent()->Description, QStringLiteral("Carbon Black"));
    // A code already in use is refused.
    EXPECT_FALSE(list.ChangeCode(position, QStringLiteral("WT")));

    // The code is held both in the list and in the tank, so both are saved before the reconnect
    // reads them back.
    ASSERT_TRUE(list.saveData());
    ASSERT_TRUE(driver->cTanks().saveData());
    driver->CloseConnection();
    driver = connectNew();
    EXPECT_EQ(driver->cTanks().Item(tank).cComponent()->Code, QStringLiteral("BK"));
}

TEST_F(DriverFixture, AddingAndRemovingColorants)
{
    DriverComponents &list = driver->cComponents();
    EXPECT_TRUE(list.Add(QStringLiteral("NEW"), 1.4));
    EXPECT_FALSE(list.Add(QStringLiteral("new"), 1.0)); // known code
    EXPECT_FALSE(list.Add(QStringLiteral(" "), 1.0));
    list.Item(QStringLiteral("NEW")).ID = 77;
    // ExistID answers with a position, not a yes or no. NEW was appended last, so its position
    // equals Count().
    EXPECT_EQ(list.ExistID(77), list.Count());
    EXPECT_EQ(list.ExistID(12345), 0);

    // Removing two neighbours: the second moves into the freed position.
    const int c = list.positionOf(QStringLiteral("BY"));
    ASSERT_EQ(list.positionOf(QStringLiteral("OY")), c + 1);
    // Taken before the removal, since a lookup by code finds no tank once BY is gone.
    const int tankC = circuitOf(QStringLiteral("BY"));
    ASSERT_TRUE(list.Remove(c));
    ASSERT_TRUE(list.Remove(c));
    EXPECT_FALSE(list.ExistKey(QStringLiteral("BY")));
    EXPECT_FALSE(list.ExistKey(QStringLiteral("OY")));
    EXPECT_FALSE(driver->cTanks().Item(tankC).hasComponent());
    // Valid positions run from 1 to Count(), so the values just outside both ends are refused.
    EXPECT_FALSE(list.Remove(0));
    EXPECT_FALSE(list.Remove(list.Count() + 1));
}

TEST_F(DriverFixture, ColorantDataSurviveSaveAndLoad)
{
    DriverComponents &list = driver->cComponents();
    DriverComponent &white = list.Item(QStringLiteral("WT"));
    white.ID = 42;
    white.Color = 0x00FFEE;
    white.Description = QStringLiteral("Titanium white");
    // The line break and the backslash would damage a line-based file if written raw, so the note
    // proves that they survive the round trip.
    white.Note = QStringLiteral("Weiss\r\nBianco\\ back");
    white.SpecificWeight = 2.05;
    white.MaxTollerance = {1.0, 1.0};
    white.MinTollerance = {1.0, 1.0};
    ASSERT_TRUE(list.saveData());
    ASSERT_TRUE(list.LoadData());
    // The item is fetched again because the reload may have replaced the object that the earlier
    // reference points to.
    const DriverComponent &back = list.Item(QStringLiteral("WT"));
    EXPECT_EQ(back.ID, 42);
    EXPECT_EQ(back.Color, 0x00FFEE);
    EXPECT_EQ(back.Description, QStringLiteral("Titanium white"));
    EXPECT_EQ(back.Note, QStringLiteral("Weiss\r\nBianco\\ back"));
    EXPECT_DOUBLE_EQ(back.SpecificWeight, 2.05);
    EXPECT_DOUBLE_EQ(back.MinTollerance.Percent, 1.0);
    EXPECT_EQ(list.Count(), 14);
}

TEST_F(DriverFixture, FormulaLinesTakeTheMachinesColorantData)
{
    DriverFormula &f = driver->cFormula();
    f.Clear();
    f.Add(QStringLiteral("wt"), 3.0);
    f.Add(QStringLiteral("UNKNOWN"), 2.0);
    // A line of zero quantity is still kept: it counts among the three lines and adds nothing to
    // the total of 3 + 2 + 0 = 5.
    f.Add(QStringLiteral("KX"), 0.0);
    f.UpdateTotal();
    EXPECT_EQ(f.Count(), 3);
    EXPECT_EQ(f.Item(1).cComponent.Code, QStringLiteral("WT"));
    EXPECT_DOUBLE_EQ(f.Item(1).cComponent.SpecificWeight, 1.95);
    EXPECT_EQ(f.Item(2).cComponent.Code, QStringLiteral("UNKNOWN"));
    EXPECT_EQ(f.Item(2).cComponent.ID, 0);
    EXPECT_DOUBLE_EQ(f.TotalCC(), 5.0);
    // An index past the end yields a line with zero quantity rather than an error.
    EXPECT_DOUBLE_EQ(f.Item(9).QuantityCC, 0.0);
    f.Clear();
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(f.cReport().Count(), 0);
}
