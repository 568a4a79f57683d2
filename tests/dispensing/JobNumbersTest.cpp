/*
 * Checks how JobNumbers builds a number of the form store-sequence-month and year, and how it
 * keeps the last one in the Information section of an ini file. The tests seed that file with
 * counters, ask for the next number on a chosen date and read the keys back. The counters are
 * loaded from the file once per JobNumbers object, so a test that changes the file needs a new
 * object to see the change.
 */
#include "dispensing/JobNumbers.h"
#include "outside/utilities/IniFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(JobNumbers, StorePartPadsShortNumbersAndCutsLongOnes)
{
    // The store part is always four characters: short numbers get zeros on the left, and long ones
    // keep their first four characters.
    const struct { const char *store; const char *part; } cases[] = {
        {"7", "0007"}, {"", "0000"}, {"1234", "1234"}, {"ABCDEFG", "ABCD"}, {"12345", "1234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JobNumbers::storePart(QString::fromLatin1(c.store)), QString::fromLatin1(c.part)) << c.store;
}

class JobNumbersFile : public ::testing::Test
{
protected:
    QString ini() const { return dir.path() + QStringLiteral("/Local/Store.Ini"); }
    // Reads the file again on each call, so it shows what was really saved and not what the object
    // remembers.
    QString key(const char *name) const
    {
        return IniFile::read(ini(), QStringLiteral("Information"), QString::fromLatin1(name));
    }
    void store(int sequence, int month, int year)
    {
        IniDocument doc;
        // The store number is no counter. It is there to show that saving a job number leaves
        // other keys alone.
        doc.setValue(QStringLiteral("Information"), QStringLiteral("StoreNumber"), QStringLiteral("12"));
        doc.setValue(QStringLiteral("Information"), QStringLiteral("JobNumberSequential"), QString::number(sequence));
        doc.setValue(QStringLiteral("Information"), QStringLiteral("JobNumberMonth"), QString::number(month));
        doc.setValue(QStringLiteral("Information"), QStringLiteral("JobNumberYear"), QString::number(year));
        ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Local")));
        ASSERT_TRUE(doc.save(ini()));
    }
    QTemporaryDir dir;
    JobNumbers numbers;
};

TEST_F(JobNumbersFile, FirstNumberWithoutRecordStartsAtOneAndStoresAllKeys)
{
    // Neither the file nor its Local folder exists yet, so the first call has to create both.
    EXPECT_EQ(numbers.next(ini(), QStringLiteral("12"), QDate(2024, 6, 3)), QStringLiteral("0012-0001-0624"));
    EXPECT_EQ(key("JobNumber"), QStringLiteral("0012-0001-0624"));
    EXPECT_EQ(key("JobNumberSequential"), QStringLiteral("1"));
    EXPECT_EQ(key("JobNumberMonth"), QStringLiteral("6"));
    EXPECT_EQ(key("JobNumberYear"), QStringLiteral("2024"));
    EXPECT_EQ(key("StoreNumber"), QString()); // nothing else is written
}

TEST_F(JobNumbersFile, SequenceFollowsTheRecordAndRestartsOnNewMonthYearOrAfter9999)
{
    // The sequence goes on only if both month and year match the record. 9999 is the last value:
    // 9998 still gives 9999, but 9999 starts again at 0001.
    const struct { int seq, month, year; QDate today; const char *expected; } cases[] = {
        {41, 6, 2024, QDate(2024, 6, 30), "0012-0042-0624"},
        {41, 5, 2024, QDate(2024, 6, 1), "0012-0001-0624"},
        {41, 6, 2023, QDate(2024, 6, 1), "0012-0001-0624"},
        {9999, 6, 2024, QDate(2024, 6, 20), "0012-0001-0624"},
        {9998, 1, 2031, QDate(2031, 1, 2), "0012-9999-0131"},
    };
    for (const auto &c : cases) {
        store(c.seq, c.month, c.year);
        JobNumbers fresh;
        EXPECT_EQ(fresh.next(ini(), QStringLiteral("12"), c.today), QString::fromLatin1(c.expected)) << c.expected;
        EXPECT_EQ(key("StoreNumber"), QStringLiteral("12")) << "other keys stay";
    }
}

TEST_F(JobNumbersFile, CountersAreReadOnceAndThenKeptInMemory)
{
    store(5, 6, 2024);
    EXPECT_EQ(numbers.next(ini(), QStringLiteral("12"), QDate(2024, 6, 3)), QStringLiteral("0012-0006-0624"));
    store(100, 6, 2024); // another writer is not followed once the counters are known
    EXPECT_EQ(numbers.next(ini(), QStringLiteral("12"), QDate(2024, 6, 3)), QStringLiteral("0012-0007-0624"));
    // The value in memory wins: 7 is written over the 100 that was put in the file in between.
    EXPECT_EQ(key("JobNumberSequential"), QStringLiteral("7"));
}
