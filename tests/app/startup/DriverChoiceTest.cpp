/*
 * Checks which driver ChooseDriver() ends up with, and which machine type it reports, when driver
 * files are absent or a driver fails to load. Each row sets up a temporary program folder with the
 * driver files it names, and a creator function that fails for the chosen families and otherwise
 * calls the real factory. The message boxes shown on the way are recorded and compared in order.
 */
#include "app/startup/DriverChoice.h"
#include "outside/driver/DriverFactory.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DriverCase
{
    const char *name;
    qint32 machineType;
    // Whether the family's driver file exists on disk; the next pair makes creation fail even when
    // it does.
    bool tessaFiles, corvelFiles;
    bool tessaFails, corvelFails;
    const char *expectedType; // type name of the created driver, "" for none
    qint32 expectedMachineType;
    // Empty when the choice is settled by the files alone: a missing file is no failure to report.
    QStringList expectedTitles; // failure boxes in order
};

void PrintTo(const DriverCase &c, std::ostream *os)
{
    *os << c.name;
}

class ChooseDriverCases : public ::testing::TestWithParam<DriverCase> {};

TEST_P(ChooseDriverCases, FallsBackAsThePresenceAndFailuresSay)
{
    const DriverCase &c = GetParam();
    QTemporaryDir dir;
    // The path ends in a slash, and the Driver folders are created beside bin, not inside it.
    const QString program = dir.filePath(QStringLiteral("bin/"));
    QDir().mkpath(program);
    if (c.tessaFiles)
        TestFiles::write(dir.filePath(QStringLiteral("Driver/Tessa/ZOR_MLTessaro.drv")), "[Driver]\r\nTypeName=ZOR_MLTessaro\r\n");
    if (c.corvelFiles)
        TestFiles::write(dir.filePath(QStringLiteral("Driver/Corvel_Uxa/ZOR_MLCorvel.drv")), "[Driver]\r\nTypeName=ZOR_MLCorvel\r\n");

    // Created before ChooseDriver() runs, since its recorded calls are read afterwards.
    ScriptedMessageBox box;
    const DriverCreator creator = [&](DriverFamily family, QString *error) -> std::unique_ptr<Driver> {
        const bool fails = family == DriverFamily::Corvel ? c.corvelFails : c.tessaFails;
        if (fails) {
            *error = QStringLiteral("cannot load");
            return nullptr;
        }
        return createDriver(family, program, error);
    };
    const DriverChoiceResult r = ChooseDriver({program, c.machineType}, creator);

    // A missing driver compares as an empty name, so rows that expect none need no separate check.
    EXPECT_EQ(r.driver ? r.driver->typeName() : QString(), QString::fromLatin1(c.expectedType));
    EXPECT_EQ(r.machineType, c.expectedMachineType);
    QStringList titles;
    for (const auto &call : box.calls()) {
        titles << call.title;
        EXPECT_EQ(call.text, QStringLiteral("cannot load"));
        EXPECT_EQ(call.style, 16);
    }
    EXPECT_EQ(titles, c.expectedTitles);
}

const QString kTessa = QStringLiteral("Tessa Driver");
const QString kCorvel = QStringLiteral("Corvel Driver");

// Files decide first: type 0 with only Corvel files becomes 2, and type 2 without them becomes 0.
// A failure then tries the other family: type 2 with a failing Corvel shows one box and ends with
// Tessaro and type 0. When Tessaro fails and Corvel has no files, there is no second try and so
// one title only. When both fail, the type asked for, 2, is kept. With both folders empty Tessaro
// is still created, so its file is not required.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, ChooseDriverCases,
    ::testing::Values(
        DriverCase{"bothFoldersEmptyKeepsTypeZero", 0, false, false, false, false, "ZOR_MLTessaro", 0, {}},
        DriverCase{"tessaroPresent", 0, true, true, false, false, "ZOR_MLTessaro", 0, {}},
        DriverCase{"onlyCorvelPresentSwitchesToTwo", 0, false, true, false, false, "ZOR_MLCorvel", 2, {}},
        DriverCase{"typeTwoWithoutCorvelFilesGoesBackToZero", 2, true, false, false, false, "ZOR_MLTessaro", 0, {}},
        DriverCase{"noMachineUsesTessaro", 1, false, false, false, false, "ZOR_MLTessaro", 1, {}},
        DriverCase{"corvelFailsFallsBackToTessaro", 2, true, true, false, true, "ZOR_MLTessaro", 0, {kCorvel}},
        DriverCase{"tessaroFailsFallsBackToCorvel", 0, true, true, true, false, "ZOR_MLCorvel", 2, {kTessa}},
        DriverCase{"tessaroFailsWithoutCorvelFilesGivesNone", 0, true, false, true, false, "", 0, {kTessa}},
        DriverCase{"bothFail", 2, true, true, true, true, "", 2, (QStringList{kCorvel, kTessa})}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
