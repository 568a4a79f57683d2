#include "export/ExportScript.h"

#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString dataFile(const QString &name)
{
    return QStringLiteral(MIXORA_SOURCE_DIR "/tests/export/data/") + name;
}

// Compares with the golden file; a difference leaves the actual bytes beside it to look at.
void expectGolden(const QByteArray &actual, const QString &golden)
{
    const QByteArray expected = TestFiles::read(dataFile(golden));
    if (actual != expected)
        TestFiles::write(dataFile(golden + QStringLiteral(".actual")), actual);
    EXPECT_EQ(actual, expected) << "see " << golden.toStdString() << ".actual";
}

ExportScriptInput allSections()
{
    ExportScriptInput in;
    in.sections.fill(true);
    in.description = QStringLiteral("Backup 15/03/2026");
    in.driverLogHasContent = true;
    return in;
}

} // namespace

TEST(ExportScriptTest, InstallerNames)
{
    EXPECT_EQ(ExportScript::installerFileName(QStringLiteral(" Data ")), QStringLiteral("Data.exe"));
    EXPECT_EQ(ExportScript::installerFileName(QStringLiteral("Data.exe")), QStringLiteral("Data.exe"));
    EXPECT_EQ(ExportScript::compilerBaseName(QStringLiteral("Data.exe")), QStringLiteral("Data"));
}

TEST(ExportScriptTest, DatabaseNames)
{
    const struct
    {
        const char *reported, *folder, *expected;
    } cases[] = {
        {"STD_2", "STD_2", "STD"},       // the folder's copy number goes
        {"STD_2", "OTHER", "STD_2"},     // only when the name is the folder's
        {"A_B_3", "A_B_3", "A_B"},       // cut before the last "_"
        {"_X", "_X", "_X"},              // a leading "_" does not count
        {"", "DEMO", "STD"},
        {"A/B", "X", "A_B"},
        {"a\\b:c*d?e\"f<g>h|i", "X", "a_b_c_d_e_f_g_h_i"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExportScript::databaseNameForScript(QString::fromUtf8(c.reported), QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.expected))
            << c.reported;
}

TEST(ExportScriptTest, TemplatesNeedTheirTenSections)
{
    EXPECT_TRUE(ExportScript::hasSectionMarkers(TestFiles::read(dataFile(QStringLiteral("Fixture.ISS")))));
    for (const char *shipped : {"UpdateData_Tessa.ISS", "UpdateData_CU.ISS"})
        EXPECT_TRUE(ExportScript::hasSectionMarkers(
            TestFiles::read(QStringLiteral(MIXORA_SOURCE_DIR "/data/INNO/") + QLatin1String(shipped))))
            << shipped;
    EXPECT_FALSE(ExportScript::hasSectionMarkers("[Setup]\r\nAppName=x\r\n[Files]\r\n"));
    EXPECT_FALSE(ExportScript::hasSectionMarkers(";0[\n;0]\n;1[\n;1]\n")) << "only two sections";
    EXPECT_FALSE(ExportScript::hasSectionMarkers(";1[\n;1]\n;0[\n;0]\n;2[\n;2]\n;3[\n;3]\n;4[\n;4]\n;5[\n;5]\n;6[\n;6]\n"
                                                 ";7[\n;7]\n;8[\n;8]\n;9[\n;9]\n"))
        << "out of order";
}

// A standard database STD_2 in its folder STD_2, everything packed.
TEST(ExportScriptTest, StandardDatabaseAllSections)
{
    ExportScriptInput in = allSections();
    in.hasStandardDatabase = true;
    in.databaseName = QStringLiteral("STD_2");
    in.databaseFolder = QStringLiteral("STD_2");
    expectGolden(ExportScript::generate(TestFiles::read(dataFile(QStringLiteral("Fixture.ISS"))), in),
                 QStringLiteral("StandardAll.ISS"));
}

// A template saved with bare CR line ends gives the same script.
TEST(ExportScriptTest, ATemplateWithBareCrLineEndsGivesTheSameScript)
{
    ExportScriptInput in = allSections();
    in.hasStandardDatabase = true;
    in.databaseName = QStringLiteral("STD_2");
    in.databaseFolder = QStringLiteral("STD_2");
    QByteArray bareCr = TestFiles::read(dataFile(QStringLiteral("Fixture.ISS")));
    bareCr.replace("\r\n", "\r").replace('\n', '\r');
    ASSERT_FALSE(bareCr.contains('\n'));
    expectGolden(ExportScript::generate(bareCr, in), QStringLiteral("StandardAll.ISS"));
}

// No standard database: the placeholders go empty; unchecked sections keep their markers
// and have every other line commented out; an empty driver log is not packed.
TEST(ExportScriptTest, NoStandardDatabaseSomeSections)
{
    ExportScriptInput in;
    in.sections = {false, true, false, true, false, false, false, true, false, false};
    in.description = QStringLiteral("[Description]");
    in.includeAdvancedSearch = true;
    in.customConfigurations = 3; // box 1 only: its line is repeated for configurations 2 and 3
    expectGolden(ExportScript::generate(TestFiles::read(dataFile(QStringLiteral("Fixture.ISS"))), in),
                 QStringLiteral("NoStandardSome.ISS"));
}

// Custom configurations with their own folders: each custom line once per configuration.
TEST(ExportScriptTest, CustomConfigurations)
{
    ExportScriptInput in = allSections();
    in.hasStandardDatabase = true;
    in.databaseName = QStringLiteral("A/B");
    in.databaseFolder = QStringLiteral("DEMO");
    in.includeAdvancedSearch = true;
    in.customConfigurations = 3;
    expectGolden(ExportScript::generate(TestFiles::read(dataFile(QStringLiteral("Fixture.ISS"))), in),
                 QStringLiteral("CustomConfigurations.ISS"));
}
