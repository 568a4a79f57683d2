/*
 * Writes the tiny database into a temporary folder and connects to it anew for each test, so no
 * test sees another's changes. The settings are attached before connecting. The path and standard
 * helpers then choose levels and load formulas on that connection.
 */
#pragma once

#include "TinyDatabase.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/SelectionPath.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

// The tiny database as "TINY" in a fresh data folder, connected the way start-up does it.
class FormulaDbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(TinyDatabase::write(dbFolder() + QStringLiteral("TINY/Main.db"), &error)) << error.toStdString();
        settings.setCustomFolder(customFolder());
        connection.setDatabaseFolder(dbFolder());
        connection.attachSettings(&settings);
        ASSERT_TRUE(connection.connect(true)) << connection.lastError().toStdString();
    }

    QString dbFolder() const { return m_dir.path() + QStringLiteral("/DB/"); }
    QString customFolder() const { return m_dir.path() + QStringLiteral("/MAIN/Custom"); }

    // The ids run from level 1 down, each checked under the one before. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    SelectionPath path(std::initializer_list<qint64> ids)
    {
        SelectionPath p;
        int level = 0;
        for (qint64 id : ids)
            EXPECT_TRUE(connection.chooseLevel(p, ++level, id)) << "level " << level << " id " << id;
        return p;
    }

    Formula standard(qint64 id, std::initializer_list<qint64> ids)
    {
        Formula f;
        EXPECT_TRUE(f.loadStandard(connection, path(ids), id)) << "formula " << id;
        return f;
    }

    // The connection is declared last and so destroyed first, before the settings it points to.
    QTemporaryDir m_dir;
    FormulaDbSettings settings;
    FormulaDbConnection connection;
};
