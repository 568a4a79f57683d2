/*
 * Gives each test its own generated database in a temporary folder, so changed tables never reach
 * another test. Derived fixtures run this SetUp before looking up bases.
 */
#pragma once

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/demo/DemoDatabase.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

// A small demo database, connected, for matching samples against.
class DemoMatchDatabase : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(DemoDatabase::generate(dir.path() + QStringLiteral("/DB/DEMO/Main.db"), { 600, 5 }, &error))
            << qPrintable(error);
        settings.setCustomFolder(dir.path() + QStringLiteral("/MAIN/Custom"));
        db.setDatabaseFolder(dir.path() + QStringLiteral("/DB/"));
        db.attachSettings(&settings);
        ASSERT_TRUE(db.connect(true)) << qPrintable(db.lastError());
    }

    FormulaDb::Base baseCoded(const QString &code)
    {
        for (const FormulaDb::Base &b : db.bases()) {
            if (b.code == code)
                return b;
        }
        // An unknown code gives a default Base, which fixtures detect by its id of 0.
        return {};
    }

    // Members are destroyed in reverse order: the connection goes before the settings it was given
    // and the folder holding its files.
    QTemporaryDir dir;
    FormulaDbSettings settings;
    FormulaDbConnection db;
};
