/*
 * Tests the list of recent customers, kept in an ini file under numbered keys and optionally
 * shared between stations through a shop server. A load fills the list; a save puts the served
 * name in front and writes the result, or with an empty name passes on removals only. With the
 * server away the station works from its own file and queues its changes there under ShopPending.
 * The next load that reaches the server sends them, so the tests load a station first and then
 * look at what another one sees.
 */
#include "editor/CustomerList.h"
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"
#include "support/TestShopServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture for each test, so each starts with an empty folder and an empty
// list.
class CustomerListTest : public ::testing::Test
{
protected:
    QString path() const { return CustomerList::filePath(dir.path() + QStringLiteral("/Report/")); }
    // Writes values[i] under key i + 1, since the file counts from 1; an empty string in the list
    // makes a gap. The folder is created first because the temporary directory starts empty.
    void writeKeys(const QStringList &values)
    {
        IniDocument doc;
        for (int i = 0; i < values.size(); ++i)
            doc.setValue(QStringLiteral("LastCustomers"), QString::number(i + 1), values[i]);
        QDir().mkpath(dir.path() + QStringLiteral("/Report"));
        ASSERT_TRUE(doc.save(path()));
    }
    // Reads keys 1 to upTo; a key that is missing shows up as an empty string. Asking for one key
    // more than expected therefore reveals a leftover entry.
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

// Key 2 repeats Rossi and is skipped, and the empty key 4 ends the reading, so Verdi under key 5
// is not reached. The second load, limited to 1, replaces the names instead of adding to them.
TEST_F(CustomerListTest, ReadingStopsAtTheFirstEmptyKeyAndSkipsRepeats)
{
    writeKeys({QStringLiteral("Rossi"), QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QString(),
               QStringLiteral("Verdi")});
    list.load(path(), 30);
    EXPECT_EQ(list.names(), QStringList({QStringLiteral("Rossi"), QStringLiteral("Bianchi")}));
    list.load(path(), 1);
    EXPECT_EQ(list.names(), QStringList({QStringLiteral("Rossi")}));
}

// With a limit of 3, using C turns A, B, C into C, A, B, and the blanks around the name are
// dropped. Using D then gives D, C, A, and B falls off.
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
    // Comparing bytes also catches a rewrite that kept the names but changed the file.
    EXPECT_EQ(TestFiles::read(path()), before);

    list.load(path(), 30);
    // Indexes count from 0, so this removes B. C must then move from key 3 to key 2, and key 3
    // must be emptied.
    list.removeAt(1);
    ASSERT_TRUE(list.save(path(), QString(), 30));
    EXPECT_EQ(keys(3), QStringList({QStringLiteral("A"), QStringLiteral("C"), QString()})) << "no stale key 3";
}

TEST_F(CustomerListTest, FolderIsCreatedAndCaptionShowsTheCustomer)
{
    // Nothing has created the Report folder in this test, so the save has to do it.
    ASSERT_TRUE(list.save(path(), QStringLiteral("Rossi"), 30));
    EXPECT_EQ(keys(1), QStringList({QStringLiteral("Rossi")}));
    EXPECT_EQ(CustomerList::shownCustomer(QStringLiteral("Rossi")), QStringLiteral("Rossi"));
    EXPECT_EQ(CustomerList::shownCustomer(QString()), QStringLiteral("-Not Set-"));
}

// Two stations of a shop on one server: a customer served at one is offered at the other
// (most recent first), a removal reaches the other too, and with the server away each station
// still offers what its own file holds.
TEST(SharedCustomerList, AStationOffersTheCustomersOfTheOther)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    QTemporaryDir dir;
    // Both stations use the same connection line and differ only in their station name.
    const auto station = [&](const QString &name) {
        ShopDbSettings s = ShopDbSettings::fromConnectionLine(line);
        s.station = name;
        return s;
    };
    // Each station has its own file, so a name that crosses from one to the other can only have
    // come through the server.
    const QString fileA = CustomerList::filePath(dir.path() + QStringLiteral("/A/"));
    const QString fileB = CustomerList::filePath(dir.path() + QStringLiteral("/B/"));
    CustomerList a;
    CustomerList b;
    a.useShop(station(QStringLiteral("a")));
    b.useShop(station(QStringLiteral("b")));

    a.load(fileA, 10);
    ASSERT_TRUE(a.save(fileA, QStringLiteral("Rossi"), 10));
    a.load(fileA, 10);
    ASSERT_TRUE(a.save(fileA, QStringLiteral("Bianchi"), 10));
    b.load(fileB, 10);
    EXPECT_EQ(b.names(), (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Rossi")}));
    ASSERT_TRUE(b.save(fileB, QStringLiteral("Rossi"), 10));
    a.load(fileA, 10);
    EXPECT_EQ(a.names(), (QStringList{QStringLiteral("Rossi"), QStringLiteral("Bianchi")}));
    // The limit also applies to names from the server: of Rossi and Bianchi only the most recent
    // stays.
    a.load(fileA, 1);
    EXPECT_EQ(a.names(), QStringList{QStringLiteral("Rossi")});

    b.load(fileB, 10);
    // The list of b reads Rossi, Bianchi here, so index 1 is Bianchi; the empty name in the save
    // keeps it a pure removal.
    b.removeAt(1);
    ASSERT_TRUE(b.save(fileB, QString(), 10));
    a.load(fileA, 10);
    EXPECT_EQ(a.names(), QStringList{QStringLiteral("Rossi")});

    ShopDbSettings away = station(QStringLiteral("a"));
    // The host points at the temporary folder, where no server answers, so this list has to fall
    // back on the file.
    away.host = dir.path();
    CustomerList offline;
    offline.useShop(away);
    offline.load(fileA, 10);
    // Bianchi is still here although b removed it: station a last saved when it served Bianchi,
    // and its later loads left the names in the file alone.
    EXPECT_EQ(offline.names(), (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Rossi")}))
        << "the station's own file, as it last wrote it";
    EXPECT_TRUE(offline.save(fileA, QStringLiteral("Verdi"), 10)) << "the station goes on with its file";
    EXPECT_EQ(IniFile::read(fileA, QStringLiteral("LastCustomers"), QStringLiteral("1")), QStringLiteral("Verdi"));
    EXPECT_TRUE(offline.save(fileA, QStringLiteral("Neri"), 10));
    b.load(fileB, 10);
    EXPECT_FALSE(b.names().contains(QStringLiteral("Verdi")));

    // The server answers again: what the station served meanwhile reaches it, in the order
    // it was served, and only once.
    a.load(fileA, 10);
    b.load(fileB, 10);
    // Verdi is sent before Neri, so Neri ends up first. Bianchi stays away although the file of a
    // still held it: only the queued changes are sent, not the whole file.
    EXPECT_EQ(b.names(), (QStringList{QStringLiteral("Neri"), QStringLiteral("Verdi"), QStringLiteral("Rossi")}));
    EXPECT_TRUE(IniFile::read(fileA, QStringLiteral("ShopPending"), QStringLiteral("1")).isEmpty());
}

// What a station did with its customers while the server was away is kept in its file, not
// only in the running program: started again, the station sends it when the server answers,
// in the order it was done.
TEST(SharedCustomerList, ARemovalWhileTheServerIsAwayOutlivesARestartOfTheStation)
{
    SKIP_WITHOUT_TEST_SERVER();
    // The test stops and restarts its server, so it uses one of its own.
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    ShopDbSettings shop = ShopDbSettings::fromConnectionLine(server.connectionLine());
    shop.station = QStringLiteral("a");
    QTemporaryDir dir;
    const QString file = CustomerList::filePath(dir.path() + QStringLiteral("/A/"));
    // Loads first so that the index fits the current list, then saves with an empty name so that
    // nothing is put in front.
    const auto removeName = [&](CustomerList &list, const QString &name) {
        list.load(file, 10);
        const int index = int(list.names().indexOf(name));
        ASSERT_GE(index, 0) << name.toStdString();
        list.removeAt(index);
        ASSERT_TRUE(list.save(file, QString(), 10));
    };
    {
        // This list is destroyed at the end of the block, before the server resumes, so the queued
        // changes can only survive in the file.
        CustomerList before;
        before.useShop(shop);
        before.load(file, 10);
        ASSERT_TRUE(before.save(file, QStringLiteral("Rossi"), 10));
        before.load(file, 10);
        ASSERT_TRUE(before.save(file, QStringLiteral("Verdi"), 10));

        // From here the changes queue up: Rossi removed, Bianchi served, removed and served again.
        // The order matters, as sending the removal of Bianchi last would lose it.
        ASSERT_TRUE(server.halt());
        removeName(before, QStringLiteral("Rossi"));
        before.load(file, 10);
        ASSERT_TRUE(before.save(file, QStringLiteral("Bianchi"), 10));
        removeName(before, QStringLiteral("Bianchi"));
        before.load(file, 10);
        ASSERT_TRUE(before.save(file, QStringLiteral("Bianchi"), 10));
        before.load(file, 10);
        EXPECT_EQ(before.names(), (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Verdi")}));
    }

    ASSERT_TRUE(server.resume());
    CustomerList after;
    after.useShop(shop);
    after.load(file, 10);
    EXPECT_EQ(after.names(), (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Verdi")}))
        << "served, removed and served again it is there; removed while away it is gone";
    CustomerList other;
    // This list reads a file nobody has written, so matching names prove that the changes reached
    // the server.
    other.useShop(shop);
    other.load(CustomerList::filePath(dir.path() + QStringLiteral("/B/")), 10);
    EXPECT_EQ(other.names(), after.names());
    EXPECT_TRUE(IniFile::read(file, QStringLiteral("ShopPending"), QStringLiteral("1")).isEmpty());
}
