/*
 * Packs a small made-up station tree into a self-extracting package with the packer program,
 * restores it into another folder and compares the bytes. Before each test the fixture writes the
 * tree below a temporary folder; writeScript() then turns the shipped template into a script, and
 * compile() hands that script to the packer through run(). The steps are linked only by files and
 * exit codes: the script in work/, the package in out(), the restored tree under a prefix.
 * compile() therefore needs a written script, and stationData has to be set before the run() that
 * should see it. Two helpers reach past the packer with libarchive, forgedPackage() to build a
 * package and describe() to read one.
 */
#include "export/ExportScript.h"

#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A station's data root with a little of everything the complete backup packs.
class PackageTest : public ::testing::Test
{
protected:
    // Everything a test writes lies below this folder, which is deleted with the fixture.
    // GoogleTest builds a new fixture for each test, so files never pass from one test to another.
    QTemporaryDir tmp;
    QString stationData; // a station on its own data folder (DATAPATH switch)
    QString root() const { return tmp.path() + QStringLiteral("/data"); }
    // Ends in a slash, unlike root() and out(), so names are appended to it directly, while
    // callers of the other two bring their own slash.
    QString station() const { return root() + QStringLiteral("/ORVO_SW/"); }
    QString out() const { return tmp.path() + QStringLiteral("/out"); }

    void SetUp() override
    {
        // The packer does not make its output folder; it answers 1 when the folder is missing, so
        // this one has to exist before the first compile().
        QDir().mkpath(out());
        // A fixed seed gives the same bytes in each run, so a failure can be repeated. One
        // generator feeds all the files in turn, which gives them different contents, and a
        // restore that mixed up two files would show.
        QRandomGenerator random(17);
        const auto put = [&](const QString &name, int size) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            // No folder of the tree is made beforehand; the fixture relies on this call to create
            // the parents of each name.
            TestFiles::write(station() + name, bytes);
        };
        // Random bytes hardly compress, so this file keeps the package well above the 64 KiB that
        // the test of a failing write allows.
        put(QStringLiteral("DB/STD_2/Main.db"), 300000);
        // Here to be left out: writeScript() does not set includeAdvancedSearch, and the restored
        // list must not contain this file.
        put(QStringLiteral("DB/STD_2/AdvSearch.db"), 1000);
        put(QStringLiteral("DB/STD_2/Images/logo.png"), 5000);
        // A second database that the script does not name, so it must not turn up in the package.
        put(QStringLiteral("DB/OTHER/Main.db"), 100);
        put(QStringLiteral("MAIN/Custom/STD_2/CustomData.db"), 2000);
        // Belongs to the second configuration and is packed because writeScript() sets
        // customConfigurations to 2.
        put(QStringLiteral("MAIN/Custom_2/STD_2/CustomData.db"), 2100);
        put(QStringLiteral("MAIN/AppData/ZOR_Config.Ini"), 700);
        put(QStringLiteral("MAIN/AppData/Login.db"), 800);
        put(QStringLiteral("MAIN/AppData/ExpPath.Ini"), 50);
        put(QStringLiteral("Driver/TESSA/Settings/Canisters.ini"), 400);
        // An empty file, which has to come back as a file of size zero and not be dropped.
        put(QStringLiteral("Driver/TESSA/Settings/Parameters/Machine.ini"), 0);
        put(QStringLiteral("Driver/TESSA/CAL/C01.cal"), 900);
        put(QStringLiteral("Driver/TESSA/Local/Store.Ini"), 90);
        put(QStringLiteral("Driver/TESSA/Log/2026-03-15.log"), 1200);
        put(QStringLiteral("Report/Report.db"), 64000);
        put(QStringLiteral("MAIN/Layout/StandardLabel.INI"), 600);
        put(QStringLiteral("MAIN/Layout/Logo/Shop.png"), 700);
        put(QStringLiteral("MAIN/Image/Custom.nim"), 300);
        put(QStringLiteral("MAIN/Image/Temp.tmp"), 30); // a logo picked and not saved
        put(QStringLiteral("MAIN/DispQueue/Queue.db"), 4000);
        put(QStringLiteral("MAIN/DispQueue/DBExtToProcess/Order 12.txt"), 90);
        put(QStringLiteral("ExtFormats/Shop.fmt"), 200);
        TestFiles::write(tmp.path() + QStringLiteral("/ZOR_Configurations.INI"), "[General]\r\nN=2\r\nbCustom=-1\r\n");
    }

    // The complete backup's script from the shipped template, as the export window writes it.
    QString writeScript(std::array<bool, 10> sections)
    {
        ExportScriptInput in;
        // Index i switches section i of the template. A call with a short list such as {false,
        // false, false, true} leaves the other six entries false, so only section 3, the one that
        // packs ZOR_Config.Ini, is on.
        in.sections = sections;
        in.hasStandardDatabase = true;
        in.databaseName = QStringLiteral("Standard");
        // The folder says where the database files lie, while the name above only labels the
        // package: the listing shows "Standard", the files come from DB/STD_2.
        in.databaseFolder = QStringLiteral("STD_2");
        in.description = QStringLiteral("Backup 15/03/2026");
        in.driverLogHasContent = true;
        in.customConfigurations = 2;
        // Each call overwrites the same script. It lies outside out(), so tests that list out()
        // see just what the packer left there.
        const QString script = tmp.path() + QStringLiteral("/work/tmp.ISS");
        TestFiles::write(script, ExportScript::generate(
                                     TestFiles::read(QStringLiteral(MIXORA_SOURCE_DIR "/data/INNO/UpdateData_Tessa.ISS")), in));
        return script;
    }

    // Starts the packer, waits for it and returns its exit code, or -1 if it crashed, a value no
    // test expects. The output, when asked for, is all of stdout followed by all of stderr, not
    // the order in which they were written.
    int run(const QStringList &args, QByteArray *output = nullptr)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the system environment, so the child still has its search paths but
        // works on this test's tree.
        env.insert(QStringLiteral("MIXORA_COMMONAPPDATA"), root());
        if (!stationData.isEmpty())
            env.insert(QStringLiteral("MIXORA_STATION_DATA"), stationData);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIXORA_PACK), args);
        // With its input closed, a packer that asks a question reads end of file at once instead
        // of waiting out the 60 seconds. WithoutAYesNothingIsRestored depends on this.
        p.closeWriteChannel();
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot stand in a
        // function that returns int.
        EXPECT_TRUE(p.waitForFinished(60000));
        if (output)
            *output = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The options carry their value without a space: /FBackup makes Backup.exe in the folder given
    // with /O. The tests expect 0 for a package made, 1 for arguments that cannot be used and 2
    // for a script that cannot be packed.
    int compile(const QString &script, const QString &name = QStringLiteral("Backup"))
    {
        return run({QStringLiteral("/O") + out(), QStringLiteral("/F") + name, script});
    }

    // Names are relative to the folder and sorted by character code, because the iterator promises
    // no order; expected lists must follow suit, with "Custom/" before "Custom_2/". Hidden files
    // count, so a temporary dot file would be noticed. Folders are not listed, and a missing
    // folder gives an empty list.
    static QStringList filesBelow(const QString &folder)
    {
        QStringList names;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(folder).relativeFilePath(it.next());
        names.sort();
        return names;
    }

    // A package with the given archive members after a real package's stub.
    QString forgedPackage(const QList<QPair<QByteArray, QByteArray>> &members)
    {
        // The stub is taken from a package made on the spot, so Backup.exe in out() is overwritten
        // by each call.
        EXPECT_EQ(compile(writeScript({false, false, false, true})), 0);
        QByteArray bytes = TestFiles::read(out() + QStringLiteral("/Backup.exe"));
        const QByteArray marker = "__MIXORA_PACKAGE_ARCHIVE__\n";
        // Keeps the stub and the marker line itself: a marker found at offset 500 is 27 bytes
        // long, so 527 bytes stay. The newline is part of the search, so the same word followed by
        // anything else does not match.
        bytes.truncate(bytes.indexOf(marker) + marker.size());
        // libarchive writes into this fixed block and fails when it is full instead of growing it.
        // One MiB is ample for the few short members the tests pass.
        std::vector<char> buffer(1 << 20);
        size_t used = 0;
        archive *a = archive_write_new();
        archive_write_add_filter_gzip(a);
        archive_write_set_format_pax_restricted(a);
        archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
        for (const auto &[name, content] : members) {
            archive_entry *e = archive_entry_new();
            archive_entry_set_pathname(e, name.constData());
            // A tar header holds the size, so it has to be set before the header is written; data
            // beyond it would not be stored.
            archive_entry_set_size(e, content.size());
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_perm(e, 0644);
            archive_write_header(a, e);
            archive_write_data(a, content.constData(), size_t(content.size()));
            archive_entry_free(e);
        }
        // Closing flushes the compressor and writes the end of the archive. Only after this does
        // used hold the full length that is cut from the buffer below.
        archive_write_close(a);
        archive_write_free(a);
        const QString forged = tmp.path() + QStringLiteral("/Forged.exe");
        TestFiles::write(forged, bytes + QByteArray(buffer.data(), qsizetype(used)));
        return forged;
    }
};

} // namespace

TEST_F(PackageTest, CompleteBackupRestoresTheSameFilesIntoAnotherFolder)
{
    std::array<bool, 10> all;
    // The array starts with undefined values, so it is filled before single sections are switched
    // off.
    all.fill(true);
    all[9] = false; // no QBX on this station
    ASSERT_EQ(compile(writeScript(all)), 0);
    const QString package = out() + QStringLiteral("/Backup.exe");
    EXPECT_EQ(filesBelow(out()), QStringList{QStringLiteral("Backup.exe")}) << "no temporary file left behind";
    EXPECT_TRUE(QFileInfo(package).isExecutable());

    QByteArray listing;
    // Listing needs neither a prefix nor a yes, since it restores nothing.
    ASSERT_EQ(run({QStringLiteral("--extract"), package, QStringLiteral("--list")}, &listing), 0);
    EXPECT_TRUE(listing.contains("Mixora data Standard (Backup 15/03/2026)")) << listing.toStdString();

    const QString restored = tmp.path() + QStringLiteral("/restored");
    // The package itself is a shell script that finds the restorer.
    QProcess sh;
    // Unlike run(), this sets no data root, so the target comes from --prefix alone. MIXORA_PACK
    // tells the stub which restorer to start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIXORA_PACK"), QStringLiteral(MIXORA_PACK));
    sh.setProcessEnvironment(env);
    sh.start(QStringLiteral("/bin/sh"), {package, QStringLiteral("--prefix"), restored, QStringLiteral("--yes")});
    ASSERT_TRUE(sh.waitForFinished(60000));
    ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();

    // SetUp writes 22 files and 18 come back. The four left out are AdvSearch.db,
    // DB/OTHER/Main.db, ExpPath.Ini and Temp.tmp. Comparing whole lists catches a file too many as
    // well as one missing.
    const QStringList expected = {
        QStringLiteral("ORVO_SW/DB/STD_2/Images/logo.png"),
        QStringLiteral("ORVO_SW/DB/STD_2/Main.db"), // AdvSearch.db excluded: not included by choice
        QStringLiteral("ORVO_SW/Driver/TESSA/CAL/C01.cal"),
        QStringLiteral("ORVO_SW/Driver/TESSA/Local/Store.Ini"),
        QStringLiteral("ORVO_SW/Driver/TESSA/Log/2026-03-15.log"),
        QStringLiteral("ORVO_SW/Driver/TESSA/Settings/Canisters.ini"),
        QStringLiteral("ORVO_SW/Driver/TESSA/Settings/Parameters/Machine.ini"),
        QStringLiteral("ORVO_SW/ExtFormats/Shop.fmt"),
        QStringLiteral("ORVO_SW/MAIN/AppData/Login.db"),
        QStringLiteral("ORVO_SW/MAIN/AppData/ZOR_Config.Ini"),
        QStringLiteral("ORVO_SW/MAIN/Custom/STD_2/CustomData.db"),
        QStringLiteral("ORVO_SW/MAIN/Custom_2/STD_2/CustomData.db"),
        QStringLiteral("ORVO_SW/MAIN/DispQueue/DBExtToProcess/Order 12.txt"),
        QStringLiteral("ORVO_SW/MAIN/DispQueue/Queue.db"),
        QStringLiteral("ORVO_SW/MAIN/Image/Custom.nim"),
        QStringLiteral("ORVO_SW/MAIN/Layout/Logo/Shop.png"),
        QStringLiteral("ORVO_SW/MAIN/Layout/StandardLabel.INI"),
        QStringLiteral("ORVO_SW/Report/Report.db"),
    };
    ASSERT_EQ(filesBelow(restored), expected);
    for (const QString &name : expected)
        EXPECT_EQ(TestFiles::read(restored + QLatin1Char('/') + name), TestFiles::read(root() + QLatin1Char('/') + name))
            << name.toStdString();

    // Restoring again over changed files keeps the station's copies.
    TestFiles::write(restored + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini"), "changed");
    ASSERT_EQ(run({QStringLiteral("--extract"), package, QStringLiteral("--prefix"), restored, QStringLiteral("--yes")}), 0);
    EXPECT_EQ(TestFiles::read(restored + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini")),
              TestFiles::read(station() + QStringLiteral("MAIN/AppData/ZOR_Config.Ini")));
    // Just one such folder may exist: the first restore went into an empty target and had nothing
    // to set aside. Inside it the replaced file keeps its path from the target.
    const QStringList kept = QDir(restored).entryList({QStringLiteral("Mixora-replaced-*")}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(TestFiles::read(restored + QLatin1Char('/') + kept[0] + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini")),
              QByteArray("changed"));
}

// A fresh station has never saved its settings: the "Software options" section's pattern
// matches nothing once Login.db and ExpPath.Ini are left out, and the backup is made anyway.
TEST_F(PackageTest, ASectionWithNothingToPackIsEmptyNotAFailure)
{
    // Only the file goes; its folder stays, still holding Login.db and ExpPath.Ini. That is what
    // separates this case from a missing source, which fails with 2.
    QFile::remove(station() + QStringLiteral("MAIN/AppData/ZOR_Config.Ini"));
    QByteArray output;
    std::array<bool, 10> all;
    all.fill(true);
    all[9] = false; // no QBX on this station
    // Calls run() and not compile(), which would drop the packer's output needed for the failure
    // message.
    EXPECT_EQ(run({QStringLiteral("/O") + out(), QStringLiteral("/FBackup"), writeScript(all)}, &output), 0)
        << output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(out() + QStringLiteral("/Backup.exe")));
}

TEST_F(PackageTest, WithoutAYesNothingIsRestored)
{
    ASSERT_EQ(compile(writeScript({false, false, false, true})), 0);
    const QString restored = tmp.path() + QStringLiteral("/restored");
    // No --yes is given and the input is closed, so no consent can arrive. The answer is 3, the
    // same code as for a station at work, and not the 2 of a bad package.
    EXPECT_EQ(run({QStringLiteral("--extract"), out() + QStringLiteral("/Backup.exe"), QStringLiteral("--prefix"), restored}), 3);
    EXPECT_TRUE(filesBelow(restored).isEmpty());
}

TEST_F(PackageTest, EntriesThatLeaveTheTargetAreRefusedBeforeAnythingIsWritten)
{
    const QString restored = tmp.path() + QStringLiteral("/restored");
    // An absolute name inside this test's own folder: a leftover of an earlier run cannot
    // make this one pass or fail.
    const QByteArray absolute = QFile::encodeName(tmp.path() + QStringLiteral("/absolute-evil.txt"));
    // From the folder restored, "../evil.txt" and "ORVO_SW/../../evil.txt" both end at evil.txt in
    // the temporary folder, the second only after going down one level first. One check after the
    // loop therefore covers both, and the absolute name has its own.
    for (const QByteArray &evil : {QByteArray("../evil.txt"), QByteArray("ORVO_SW/../../evil.txt"), absolute}) {
        // The good member stands before the bad one. A restorer that checked each name just before
        // writing it would leave good.txt behind, so its absence shows that all names are checked
        // first.
        const QString forged = forgedPackage({{"MIXORA-PACKAGE.INI", "[Package]\r\nAppName=x\r\n"},
                                              {"ORVO_SW/good.txt", "good"},
                                              {evil, "evil"}});
        EXPECT_EQ(run({QStringLiteral("--extract"), forged, QStringLiteral("--prefix"), restored, QStringLiteral("--yes")}), 2)
            << evil.toStdString();
        EXPECT_FALSE(QFileInfo::exists(restored + QStringLiteral("/ORVO_SW/good.txt"))) << evil.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(absolute)));
}

TEST_F(PackageTest, ALinkInTheTargetDoesNotLeadTheRestoreOutside)
{
    ASSERT_EQ(compile(writeScript({false, false, false, true})), 0);
    const QString restored = tmp.path() + QStringLiteral("/restored");
    const QString outside = tmp.path() + QStringLiteral("/outside");
    // The link is made inside this folder, and creating a link does not create its parent.
    QDir().mkpath(restored);
    QDir().mkpath(outside);
    // Package names begin with ORVO_SW/, so following this link would put the files into outside.
    ASSERT_TRUE(QFile::link(outside, restored + QStringLiteral("/ORVO_SW")));
    EXPECT_EQ(run({QStringLiteral("--extract"), out() + QStringLiteral("/Backup.exe"), QStringLiteral("--prefix"), restored,
                   QStringLiteral("--yes")}),
              2);
    // Lists folders and hidden entries too; filesBelow() sees only files and would miss an empty
    // folder made there.
    EXPECT_TRUE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "not even a folder is made at the far end of the link";
}

TEST_F(PackageTest, ADamagedPackageRestoresNothing)
{
    // Section 0 brings in the 300,000 random bytes of Main.db, so the archive is far longer than
    // the stub.
    ASSERT_EQ(compile(writeScript({true, false, false, true})), 0);
    QByteArray bytes = TestFiles::read(out() + QStringLiteral("/Backup.exe"));
    const QString damaged = tmp.path() + QStringLiteral("/Damaged.exe");
    // The cut falls inside the archive: of 300,000 bytes the first 200,000 remain. Stub and marker
    // stay whole, and the damage shows only when the archive is read through, which has to happen
    // before the first file is written.
    TestFiles::write(damaged, bytes.left(bytes.size() * 2 / 3));
    const QString restored = tmp.path() + QStringLiteral("/restored");
    EXPECT_EQ(run({QStringLiteral("--extract"), damaged, QStringLiteral("--prefix"), restored, QStringLiteral("--yes")}), 2);
    EXPECT_TRUE(filesBelow(restored).isEmpty());
    // A plain shell script without the marker is refused even for a listing.
    TestFiles::write(damaged, "#!/bin/sh\necho not a package\n");
    EXPECT_EQ(run({QStringLiteral("--extract"), damaged, QStringLiteral("--list")}), 2);
}

TEST_F(PackageTest, CompilerAnswersWithThePublishedExitCodes)
{
    const QString script = writeScript({false, false, false, true});
    // These three fail on the command line and answer 1: a name that cannot be used, an output
    // folder that is not there, a script that cannot be read. The cases further down get as far as
    // the script's contents and answer 2.
    EXPECT_EQ(compile(script, QStringLiteral("a:b")), 1) << "not a file name";
    EXPECT_EQ(run({QStringLiteral("/O") + tmp.path() + QStringLiteral("/missing"), QStringLiteral("/FBackup"), script}), 1);
    EXPECT_EQ(run({QStringLiteral("/O") + out(), QStringLiteral("/FBackup"), tmp.path() + QStringLiteral("/none.ISS")}), 1);

    // A missing source: nothing is written, and an older package stays as it was.
    TestFiles::write(out() + QStringLiteral("/Backup.exe"), "older");
    QFile::remove(station() + QStringLiteral("MAIN/AppData/ZOR_Config.Ini"));
    // With the whole folder gone the source itself is missing, and the packer fails. Had only the
    // settings file gone, the section would be empty and the package would still be made.
    QDir(station() + QStringLiteral("MAIN/AppData")).removeRecursively();
    EXPECT_EQ(compile(script), 2);
    EXPECT_EQ(filesBelow(out()), QStringList{QStringLiteral("Backup.exe")});
    EXPECT_EQ(TestFiles::read(out() + QStringLiteral("/Backup.exe")), QByteArray("older"));

    TestFiles::write(script, "[Files]\r\nSource: \"{commonappdata}\\x\"; DestDir: \"{app}\\x\"\r\n");
    EXPECT_EQ(compile(script), 2) << "only the data root is a destination";
}

TEST_F(PackageTest, AStationOnItsOwnDataFolderIsPackedFromThereAndComesBackOut)
{
    // The station's data moves with its DATAPATH switch; the can-handling settings stay in
    // the shared folder, where the export window finds them.
    const QString own = tmp.path() + QStringLiteral("/elsewhere");
    // Moves the whole tree, so station() does not exist again until the next write creates it.
    ASSERT_TRUE(QDir().rename(station(), own));
    TestFiles::write(station() + QStringLiteral("QBX/Settings/Qbx.ini"), "[QBX]\r\nEnabled=-1\r\n");
    // The formula formats are read from the shared folder too.
    ASSERT_TRUE(QDir().mkpath(station()));
    ASSERT_TRUE(QDir().rename(own + QStringLiteral("/ExtFormats"), station() + QStringLiteral("ExtFormats")));
    // From here on run() passes this folder to each packer it starts, the restore included, which
    // still writes below its --prefix.
    stationData = own;
    std::array<bool, 10> all;
    // Section 9 can stay on here, unlike in the other complete backups, because Qbx.ini was
    // written above.
    all.fill(true);
    QByteArray output;
    ASSERT_EQ(run({QStringLiteral("/O") + out(), QStringLiteral("/FBackup"), writeScript(all)}, &output), 0)
        << output.toStdString();

    const QString restored = tmp.path() + QStringLiteral("/restored");
    ASSERT_EQ(run({QStringLiteral("--extract"), out() + QStringLiteral("/Backup.exe"), QStringLiteral("--prefix"), restored,
                   QStringLiteral("--yes")}),
              0);
    // The files come back under ORVO_SW although they were packed from a folder named elsewhere:
    // the package keeps places in the data root, not the paths it read from.
    const QStringList names = filesBelow(restored + QStringLiteral("/ORVO_SW"));
    EXPECT_TRUE(names.contains(QStringLiteral("MAIN/AppData/ZOR_Config.Ini")));
    EXPECT_TRUE(names.contains(QStringLiteral("QBX/Settings/Qbx.ini")));
    EXPECT_TRUE(names.contains(QStringLiteral("ExtFormats/Shop.fmt")));
    EXPECT_TRUE(names.contains(QStringLiteral("MAIN/Layout/StandardLabel.INI")));
    for (const QString &name : names) {
        // Picks the folder each file was packed from. ExtFormats/Shop.fmt is compared with the
        // copy under station(), MAIN/AppData/ZOR_Config.Ini with the one under own.
        const bool shared = name.startsWith(QStringLiteral("QBX/")) || name.startsWith(QStringLiteral("ExtFormats/"));
        const QString source = (shared ? station() : own + QLatin1Char('/')) + name;
        EXPECT_EQ(TestFiles::read(restored + QStringLiteral("/ORVO_SW/") + name), TestFiles::read(source))
            << name.toStdString();
    }
}

TEST_F(PackageTest, EveryRestoreKeepsItsOriginalsInAFolderOfItsOwn)
{
    ASSERT_EQ(compile(writeScript({false, false, false, true})), 0);
    const QString package = out() + QStringLiteral("/Backup.exe");
    const QString restored = tmp.path() + QStringLiteral("/restored");
    const QString config = restored + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini");
    // Folders an earlier restore made in this second and the next ones: each keeps what it holds.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList earlier;
    // The folder names go by the second, so a restore starting at 10:15:30 finds the names ending
    // in 101530, 101531 and 101532 taken. It has to choose another name instead of adding to one
    // of these folders.
    for (int s = 0; s < 3; ++s) {
        earlier << restored + QStringLiteral("/Mixora-replaced-") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        TestFiles::write(earlier.last() + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini"), "earlier original");
    }
    // Each pass plants its own text and restores over it. Both restores can fall in the same
    // second, so they must keep clear of each other's folder as well as of the earlier ones.
    for (const char *before : {"first", "second"}) {
        TestFiles::write(config, before);
        ASSERT_EQ(run({QStringLiteral("--extract"), package, QStringLiteral("--prefix"), restored, QStringLiteral("--yes")}), 0);
    }
    for (const QString &folder : earlier)
        EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini")), "earlier original");
    QStringList kept;
    // Reads the set-aside settings from each folder that was not planted above. Exactly two texts,
    // one from each pass, show that neither restore overwrote the other's original.
    for (const QString &folder : QDir(restored).entryList({QStringLiteral("Mixora-replaced-*")}, QDir::Dirs))
        if (!earlier.contains(restored + QLatin1Char('/') + folder))
            kept << QString::fromUtf8(TestFiles::read(restored + QLatin1Char('/') + folder
                                                      + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini")));
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST_F(PackageTest, AStationAtWorkIsNotRestoredOverUnlessForced)
{
    ASSERT_EQ(compile(writeScript({false, false, false, true})), 0);
    const QString package = out() + QStringLiteral("/Backup.exe");
    const QString restored = tmp.path() + QStringLiteral("/restored");
    const QString marker = restored + QStringLiteral("/ORVO_SW/MXITmp/0.bsy");
    TestFiles::write(marker, "");
    const QStringList restore{QStringLiteral("--extract"), package, QStringLiteral("--prefix"), restored, QStringLiteral("--yes")};

    // A marker nobody holds is the leftover of a station that was killed.
    ASSERT_EQ(run(restore), 0);
    // Clears what the first restore wrote, so that MAIN can serve as the sign of whether the next
    // one wrote anything. The marker lies in MXITmp and survives.
    QDir(restored + QStringLiteral("/ORVO_SW/MAIN")).removeRecursively();

    // Opens without creating, so this also fails if the first restore removed the marker.
    const int fd = ::open(QFile::encodeName(marker).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The lock, not the file, marks a station at work. It belongs to this open descriptor and
    // lasts until the close at the end; LOCK_NB makes the test fail instead of hang if someone
    // else holds it.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QByteArray output;
    EXPECT_EQ(run(restore, &output), 3);
    EXPECT_TRUE(output.contains("--force")) << output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(restored + QStringLiteral("/ORVO_SW/MAIN"))) << "nothing restored";
    // The lock is still held here, so it is --force alone that lets the restore through.
    EXPECT_EQ(run(restore + QStringList{QStringLiteral("--force")}), 0);
    EXPECT_TRUE(QFileInfo::exists(restored + QStringLiteral("/ORVO_SW/MAIN/AppData/ZOR_Config.Ini")));
    ::close(fd);
}

// A package's own description and the number of station files that follow it.
std::pair<QByteArray, int> describe(const QString &package)
{
    const QByteArray marker = "__MIXORA_PACKAGE_ARCHIVE__\n";
    const QByteArray bytes = TestFiles::read(package);
    // Takes the part after the marker, the half that forgedPackage() throws away. libarchive reads
    // straight from this memory, so it must live until the archive is freed.
    const QByteArray archiveBytes = bytes.mid(bytes.indexOf(marker) + marker.size());
    archive *a = archive_read_new();
    archive_read_support_filter_gzip(a);
    archive_read_support_format_tar(a);
    archive_read_open_memory(a, archiveBytes.constData(), size_t(archiveBytes.size()));
    QByteArray description;
    int files = 0;
    archive_entry *entry = nullptr;
    // Stops at the end of the archive and at the first error alike, so a damaged package gives a
    // smaller count, not a failure.
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        if (QByteArray(archive_entry_pathname(entry)) == "MIXORA-PACKAGE.INI") {
            // The header gives the length, and the buffer must have that size before the data is
            // read into it. This entry is not counted among the files.
            description.resize(qsizetype(archive_entry_size(entry)));
            archive_read_data(a, description.data(), size_t(description.size()));
        } else {
            ++files;
        }
    }
    archive_read_free(a);
    return {description, files};
}

// The report store of a running station: WAL mode, the newest record still in the -wal file.
TEST_F(PackageTest, AStoreInUseIsPackedWholeAndRestoredWithoutTheOldJournal)
{
    const QString store = station() + QStringLiteral("Report/Report.db");
    // SetUp filled this file with random bytes, which SQLite would not accept as a database.
    QFile::remove(store);
    {
        // The inner block ends the query and the connection object before removeDatabase(), which
        // Qt requires to run with neither still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("running-station"));
        db.setDatabaseName(store);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        // Turns off the automatic checkpoint, so the inserted record stays in the -wal file and is
        // not moved into the store.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE dispenses (job TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO dispenses VALUES ('J-LAST')")));
        ASSERT_GT(QFileInfo(store + QStringLiteral("-wal")).size(), 0) << "the record waits in the journal";

        std::array<bool, 10> sections{};
        sections[8] = true;
        // Packs while the connection is open. Closing the last connection would move the journal
        // into the store and delete it, and the case under test would be gone.
        ASSERT_EQ(compile(writeScript(sections)), 0);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("running-station"));

    // The description counts the files the package holds, not the journal left out.
    const auto [description, files] = describe(out() + QStringLiteral("/Backup.exe"));
    // The line ends on both sides make the number match whole: with one file, "Files=1" must not
    // be found inside "Files=12".
    const QByteArray count = "\r\nFiles=" + QByteArray::number(files) + "\r\n";
    EXPECT_TRUE(description.contains(count)) << description.toStdString();

    // The station restored over still has the journal of its own, older store.
    const QString restored = tmp.path() + QStringLiteral("/restored");
    const QString target = restored + QStringLiteral("/ORVO_SW/Report/Report.db");
    TestFiles::write(target, "older store");
    TestFiles::write(target + QStringLiteral("-wal"), "older journal");
    ASSERT_EQ(run({QStringLiteral("--extract"), out() + QStringLiteral("/Backup.exe"), QStringLiteral("--prefix"), restored,
                   QStringLiteral("--yes")}),
              0);
    // The old journal belongs to the replaced store, and beside the new one it would no longer
    // fit. It is not just deleted: the check below finds it among the files set aside.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("-wal")));
    const QStringList kept = QDir(restored).entryList({QStringLiteral("Mixora-replaced-*")}, QDir::Dirs);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(TestFiles::read(restored + QLatin1Char('/') + kept[0] + QStringLiteral("/ORVO_SW/Report/Report.db-wal")),
              "older journal");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restored-station"));
        db.setDatabaseName(target);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT job FROM dispenses")));
        ASSERT_TRUE(q.next()) << "the record from the journal came along";
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("J-LAST"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restored-station"));
}

// The disk fills while the package is written: the packer says so and the older package
// stays whole, with no half-written file beside it.
TEST_F(PackageTest, APackageWhoseWriteFailsHalfwayLeavesTheOlderOne)
{
    TestFiles::write(out() + QStringLiteral("/Backup.exe"), "older");
    const QString script = writeScript({true, false, false, true});
    // run() cannot set a limit, so a shell sets it for the child alone: ulimit -f counts blocks of
    // 512 bytes, and 128 of them are 65,536. Ignoring XFSZ turns the signal, which would kill the
    // packer, into a failed write it can report. exec keeps both settings; $0 is the packer's path
    // and $@ its arguments.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIXORA_COMMONAPPDATA"), root());
    p.setProcessEnvironment(env);
    // No file may grow past 64 KiB: the standard database alone is larger.
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 128; exec \"$0\" \"$@\""),
                                        QStringLiteral(MIXORA_PACK), QStringLiteral("/O") + out(),
                                        QStringLiteral("/FBackup"), script});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The text after << is read only when the check fails, so on success the error output is still
    // there for the next line.
    EXPECT_EQ(p.exitCode(), 2) << p.readAllStandardError().toStdString();
    EXPECT_FALSE(p.readAllStandardError().isEmpty()) << "the reason is said";
    // Also shows that the partly written file was removed.
    EXPECT_EQ(filesBelow(out()), QStringList{QStringLiteral("Backup.exe")});
    EXPECT_EQ(TestFiles::read(out() + QStringLiteral("/Backup.exe")), QByteArray("older"));
}
