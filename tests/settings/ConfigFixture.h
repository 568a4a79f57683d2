/*
 * Gives each test a temporary station folder, with helpers to write raw settings files, load a
 * Class_Config from them and read the files back. A test writes its files first and then calls
 * loaded(); with no file written the defaults apply. The default locale is process-wide, so it is
 * swapped in SetUp and put back in TearDown.
 */
#pragma once

#include "settings/Class_Config.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A station folder of its own per test, laid out like the real one.
class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The default command folder lies directly under this one, and loading creates a single
        // level only, so the parent has to exist.
        QDir().mkpath(sharedDataPath());
        // Locale-formatted numbers must not depend on the machine running the tests.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_savedLocale); }

    QString root() const { return m_dir.path(); }
    QString sharedDataPath() const { return root() + QStringLiteral("/shared/"); }
    QString iniPath() const { return root() + QStringLiteral("/MAIN/AppData/ZOR_Config.Ini"); }
    QString storeIniPath() const { return root() + QStringLiteral("/MAIN/../Driver/TESSA/Local/Store.Ini"); }

    ConfigPaths paths(bool invisible = false, bool verySilent = false) const
    {
        ConfigPaths p;
        p.IniPath = iniPath();
        p.StoreIniPath = storeIniPath();
        p.SharedDataPath = sharedDataPath();
        p.invisibleMainSwitch = invisible;
        p.verySilentSwitch = verySilent;
        return p;
    }

    void writeSettings(const QByteArray &bytes) const { TestFiles::write(iniPath(), bytes); }
    void writeStore(const QByteArray &bytes) const
    {
        // The store path runs through MAIN/.., which resolves on Unix-like systems only if MAIN
        // exists.
        QDir().mkpath(root() + QStringLiteral("/MAIN"));
        TestFiles::write(storeIniPath(), bytes);
    }
    QByteArray settingsFile() const { return TestFiles::read(iniPath()); }
    QByteArray storeFile() const { return TestFiles::read(storeIniPath()); }

    std::unique_ptr<Class_Config> loaded(bool invisible = false, bool verySilent = false) const
    {
        auto config = std::make_unique<Class_Config>();
        // Paths must be set before LoadFromINI, which finds its files through them.
        config->setPaths(paths(invisible, verySilent));
        config->LoadFromINI();
        return config;
    }

private:
    QTemporaryDir m_dir;
    QLocale m_savedLocale;
};
