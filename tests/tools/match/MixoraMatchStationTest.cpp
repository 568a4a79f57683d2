// mixora-match given a station's data folder formulates with the colorants its machine holds.

#include "outside/driver/DriverComponents.h"
#include "outside/driver/DriverTanks.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace
{

// A machine of five circuits under the data folder, as the station keeps it; the last tank
// disabled.
void writeMachine(const QString &dataFolder, const QStringList &codes, const QString &disabled)
{
    // The folders are made first, since both ini files are saved under Settings at the end.
    const QDir machine(dataFolder + QStringLiteral("/Driver/TESSA"));
    ASSERT_TRUE(machine.mkpath(QStringLiteral("Settings")));
    DriverComponents components;
    components.setFileName(machine.filePath(QStringLiteral("Settings/Components.ini")));
    for (const QString &code : codes + QStringList { disabled })
        ASSERT_TRUE(components.Add(code, 1.2));
    // The tanks are given a pointer to the components, so those are filled first and declared
    // first, to outlive them.
    DriverTanks tanks(&components);
    tanks.setFileName(machine.filePath(QStringLiteral("Settings/Tanks.ini")));
    // One tank for each code and one more for the disabled colorant: four codes make five tanks.
    // Tanks count from 1 and the list from 0, so codes.at(0) goes into tank 1 and the disabled one
    // into tank 5.
    tanks.reset(int(codes.size()) + 1);
    for (int i = 0; i < codes.size(); ++i)
        tanks.Item(i + 1).setComponentCode(codes.at(i));
    tanks.Item(int(codes.size()) + 1).setComponentCode(disabled);
    tanks.Item(int(codes.size()) + 1).IsDisabled = true;
    QString error;
    ASSERT_TRUE(components.saveData(&error)) << qPrintable(error);
    ASSERT_TRUE(tanks.saveData(&error)) << qPrintable(error);
}

} // namespace

TEST(MixoraMatchStation, TheStationsTanksSetTheColorantsAndAFolderWithoutAMachineIsTold)
{
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/DB/DEMO");
    QString error;
    ASSERT_TRUE(DemoDatabase::generate(db + QStringLiteral("/Main.db"), { 300, 4 }, &error)) << qPrintable(error);
    const QString station = dir.path() + QStringLiteral("/station");
    // VT is left out because it sits in the disabled tank: a proposal that used it would fail the
    // check below, just as one with a colorant the machine lacks.
    const QStringList held { QStringLiteral("KX"), QStringLiteral("PB"), QStringLiteral("YE"), QStringLiteral("PG") };
    writeMachine(station, held, QStringLiteral("VT"));

    // Runs the tool with the same base, can and target each time, so the station folder is the
    // only thing that differs between the two runs. No colorants are named on the command line,
    // which leaves the choice to the machine.
    auto run = [&](const QString &stationFolder) {
        QProcess p;
        p.start(TestFiles::binDir() + QStringLiteral("/mixora-match"),
            { QStringLiteral("--db"), db, QStringLiteral("--base"), QStringLiteral("IM-M"), QStringLiteral("--can"),
                QStringLiteral("100"), QStringLiteral("--lab"), QStringLiteral("50,-12,-22"), QStringLiteral("--station"),
                stationFolder, QStringLiteral("--json") });
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
    };

    const auto [code, out, err] = run(station);
    ASSERT_EQ(code, 0) << err.constData();
    const QJsonArray formulated = QJsonDocument::fromJson(out).object().value(QStringLiteral("formulated")).toArray();
    // Without this an empty list would pass the loops below with nothing checked.
    ASSERT_FALSE(formulated.isEmpty()) << out.constData();
    for (const QJsonValue &proposal : formulated) {
        for (const QJsonValue &line : proposal.toObject().value(QStringLiteral("lines")).toArray()) {
            const QString colorant = line.toObject().value(QStringLiteral("colorant")).toString();
            EXPECT_TRUE(held.contains(colorant)) << qPrintable(colorant);
        }
    }

    // The DB folder exists but has no Driver folder under it, so the tool must end with 3 and the
    // reason, not formulate with other colorants.
    const auto [noMachine, noOut, noErr] = run(dir.path() + QStringLiteral("/DB"));
    EXPECT_EQ(noMachine, 3);
    EXPECT_TRUE(noErr.contains("no machine")) << noErr.constData();
}
