/*
 * Sets up a station in a temporary folder for the label tests: paths, fixed clock, store settings
 * and a connected demo database. Tests write a layout with writeLayout, take a formula with
 * firstFormula and build a Class_Label from context(), whose LoadFormula then reads the layout
 * file. All of them work on the same app, so a changed setting counts for labels loaded
 * afterwards.
 */
#pragma once

#include "station/Application.h"
#include "labels/Class_Label.h"
#include "outside/formula_db/Formula.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "support/DemoStation.h"
#include "support/ManualClock.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// A station in a temporary folder with a small demo database and the store settings filled.
class LabelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        clock.setNow(QDateTime(QDate(2024, 6, 14), QTime(10, 30, 0)));
        // The paths come first because layoutFolder() is built from MainPath.
        DemoStation::setPaths(app, tmp.path());
        QDir().mkpath(layoutFolder());
        app.config = std::make_unique<Class_Config>();
        app.config->LayoutNameStd = QStringLiteral("StandardLabel.INI");
        app.config->LayoutNameCustom = QStringLiteral("CustomLabel.INI");
        // The barcode test expects this number, framed as *1234*, on the label.
        app.config->StoreNumber = QStringLiteral("1234");
        app.config->StoreName = QStringLiteral("Paint Corner");
        app.config->StoreLocation = QStringLiteral("Harbour Road 5");
        app.config->StoreAdditionalInfo1 = QStringLiteral("info 1");
        app.config->StoreAdditionalInfo5 = QStringLiteral("info 5");
        app.config->JobNumber = QStringLiteral("J-77");

        DemoStation::connectDemoDatabase(app, 40);
    }

    QString layoutFolder() const { return app.paths.MainPath + QStringLiteral("/Layout/"); }
    LabelContext context() const { return LabelContext::fromApplication(app); }

    // Needs the database that SetUp connects last.
    Formula firstFormula() { return DemoStation::firstFormula(*app.db); }

    // Writes a layout of the given rows (font, size, items as kind/value) to the standard layout file.
    using Items = std::initializer_list<std::pair<int, const char *>>;
    // Items does not own its elements: they live until the end of the full expression that lists
    // them. Write rows directly in the call to writeLayout and do not store them.
    struct Row
    {
        const char *font;
        double size;
        Items items;
    };
    // For example {{"Mono", 10, {{19, ""}, {0, "label"}}}} gives [R1] with NInfo=2, [R1I1] with
    // eInfo=19 and [R1I2] with eInfo=0 and Value=label. Other keys, such as those of a logo, must
    // be added to the file after this call.
    void writeLayout(std::initializer_list<Row> rows, int top = 10, int left = 20,
                     const QString &name = QStringLiteral("StandardLabel.INI"))
    {
        IniDocument ini;
        ini.setValue(QStringLiteral("General"), QStringLiteral("NRows"), QString::number(rows.size()));
        ini.setValue(QStringLiteral("General"), QStringLiteral("TopOffset"), QString::number(top));
        ini.setValue(QStringLiteral("General"), QStringLiteral("LeftOffset"), QString::number(left));
        int r = 0;
        for (const Row &row : rows) {
            ++r;
            const QString rs = QStringLiteral("R%1").arg(r);
            ini.setValue(rs, QStringLiteral("FontName"), QString::fromUtf8(row.font));
            // QString::number writes a decimal point under any locale.
            ini.setValue(rs, QStringLiteral("FontSize"), QString::number(row.size));
            ini.setValue(rs, QStringLiteral("NInfo"), QString::number(row.items.size()));
            int i = 0;
            for (const auto &item : row.items) {
                ++i;
                const QString is = QStringLiteral("R%1I%2").arg(r).arg(i);
                ini.setValue(is, QStringLiteral("eInfo"), QString::number(item.first));
                ini.setValue(is, QStringLiteral("Value"), QString::fromUtf8(item.second));
            }
        }
        // On failure this returns from writeLayout alone; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(ini.save(layoutFolder() + name));
    }

    // Members are destroyed in reverse order, so app goes first, while the clock and the folder
    // still exist.
    QTemporaryDir tmp;
    ManualClock clock;
    Application app;
};
