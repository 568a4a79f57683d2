#pragma once

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

// A small generated demo database (3 levels: product line, collection, formula), made once per
// test run and connected afresh for every test.
class ControlsFixture : public ::testing::Test
{
protected:
    static QString root()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
               + QStringLiteral("/controls-fixture/");
    }

    void SetUp() override
    {
        const QString mainDb = root() + QStringLiteral("DB/DEMO/Main.db");
        if (!QFile::exists(mainDb)) {
            QString error;
            ASSERT_TRUE(DemoDatabase::generate(mainDb, {1500, 7}, &error)) << error.toStdString();
        }
        // Each test starts without custom formulas and without the advanced search.
        QDir(root() + QStringLiteral("Custom")).removeRecursively();
        QFile::remove(root() + QStringLiteral("DB/DEMO/AdvSearch.db"));
        settings.setCustomFolder(root() + QStringLiteral("Custom"));
        connection.setDatabaseFolder(root() + QStringLiteral("DB/"));
        connection.attachSettings(&settings);
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
        ASSERT_EQ(connection.databaseInfo().levelCount, 3);
    }

    void TearDown() override { connection.connect(false); }

    // The first formula of the first collection of the first product line.
    SelectionPath firstLeaf()
    {
        SelectionPath p;
        EXPECT_TRUE(connection.chooseLevel(p, 1, connection.levelRows(SelectionPath(), 1, 0, 1).at(0).id));
        EXPECT_TRUE(connection.chooseLevel(p, 2, connection.levelRows(p, 2, 0, 1).at(0).id));
        return p;
    }

    Formula formulaAt(const SelectionPath &leaf, int row)
    {
        Formula f;
        EXPECT_TRUE(f.loadStandard(connection, leaf, connection.levelRows(leaf, 3, row, 1).at(0).id));
        return f;
    }

    static void setFirstKey(Formula &f, const QString &text)
    {
        if (f.keyCount() < 1)
            f.addKey(text);
        else
            f.setKey(1, text);
    }

    FormulaDbSettings settings;
    FormulaDbConnection connection;
};
