#include "editor/CustomerList.h"
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CustomerListTest : public ::testing::Test
{
protected:
    QString path() const { return CustomerList::filePath(dir.path() + QStringLiteral("/Report/")); }
    void writeKeys(const QStringList &values)
    {
        IniDocument doc;
        for (int i = 0; i < values.size(); ++i)
            doc.setValue(QStringLiteral("LastCustomers"), QString::number(i + 1), values[i]);
        QDir().mkpath(dir.path() + QStringLiteral("/Report"));
        ASSERT_TRUE(doc.save(path()));
    }
    QStringList keys(int upTo) const
    {
        QStringList out;
        for (int n = 1; n <= upTo; ++n)
            out << IniFile::read(path(), QStringLiteral("LastCustomers"), QString::number(n));
        return out;
    }
    QTemporaryDir dir;
    CustomerList list;
};

} // namespace

TEST_F(CustomerListTest, ReadingStopsAtTheFirstEmptyKeyAndSkipsRepeats)
{
    writeKeys({QStringLiteral("Rossi"), QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QString(),
               QStringLiteral("Verdi")});
    list.load(path(), 30);
    EXPECT_EQ(list.names(), QStringList({QStringLiteral("Rossi"), QStringLiteral("Bianchi")}));
    list.load(path(), 1);
    EXPECT_EQ(list.names(), QStringList({QStringLiteral("Rossi")}));
}

TEST_F(CustomerListTest, UsedNameMovesFirstAndTheLastFallsOff)
{
    writeKeys({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    list.load(path(), 3);
    ASSERT_TRUE(list.save(path(), QStringLiteral("  C "), 3));
    EXPECT_EQ(keys(4), QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B"), QString()}));
    list.load(path(), 3);
    ASSERT_TRUE(list.save(path(), QStringLiteral("D"), 3));
    EXPECT_EQ(keys(4), QStringList({QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("A"), QString()}));
}

TEST_F(CustomerListTest, EmptyNameKeepsTheFileUnlessANameWasRemoved)
{
    writeKeys({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    const QByteArray before = TestFiles::read(path());
    list.load(path(), 30);
    ASSERT_TRUE(list.save(path(), QString(), 30));
    EXPECT_EQ(TestFiles::read(path()), before);

    list.load(path(), 30);
    list.removeAt(1);
    ASSERT_TRUE(list.save(path(), QString(), 30));
    EXPECT_EQ(keys(3), QStringList({QStringLiteral("A"), QStringLiteral("C"), QString()})) << "no stale key 3";
}

TEST_F(CustomerListTest, FolderIsCreatedAndCaptionShowsTheCustomer)
{
    ASSERT_TRUE(list.save(path(), QStringLiteral("Rossi"), 30));
    EXPECT_EQ(keys(1), QStringList({QStringLiteral("Rossi")}));
    EXPECT_EQ(CustomerList::shownCustomer(QStringLiteral("Rossi")), QStringLiteral("Rossi"));
    EXPECT_EQ(CustomerList::shownCustomer(QString()), QStringLiteral("-Not Set-"));
}
