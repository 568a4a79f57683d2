/*
 * Runs StartMinimised over a table of configurations and compares its answer with the expected
 * one. Two readers, one for formulas and one for commands, are pointed at the same folder and file
 * name, so the enable flags determine which of them counts.
 */
#include "mainwindow/StartMinimised.h"
#include "settings/Class_Config.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(StartMinimisedTest, OnlyFedStationsStartMinimised)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    // An empty file is enough to count as waiting input; missing.txt is never created.
    TestFiles::write(QDir(folder).filePath(QStringLiteral("present.txt")), {});
    struct Case
    {
        const char *name;
        bool extEnable, cmdEnable, invisible, verySilent, reduce;
        const char *fileName; // the watched file (both readers)
        bool minimised;
    };
    // The first row sets the three minimising flags without a reader and expects false. The
    // invisible and very silent rows minimise although a file is waiting, whereas with reduce
    // alone a waiting file prevents it.
    const Case cases[] = {
        {"nothing fed", false, false, true, true, true, "missing.txt", false},
        {"commands, invisible main", false, true, true, false, false, "present.txt", true},
        {"formulas, very silent", true, false, false, true, false, "present.txt", true},
        {"formulas, no reduce", true, false, false, false, false, "missing.txt", false},
        {"commands, reduce, nothing waiting", false, true, false, false, true, "missing.txt", true},
        {"commands, reduce, a command waiting", false, true, false, false, true, "present.txt", false},
        {"formulas, reduce, nothing waiting", true, false, false, false, true, "missing.txt", true},
        {"formulas, reduce, a formula waiting", true, false, false, false, true, "present.txt", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh configuration per row keeps settings from leaking into the next case.
        Class_Config config;
        config.ExtEnable = c.extEnable;
        config.ExtCmdEnable = c.cmdEnable;
        config.ExtCmdInvisibleMain = c.invisible;
        config.ExtCmdVerySilentMode = c.verySilent;
        config.ExtReduce = c.reduce;
        config.ExtPath = config.ExtCmdPath = folder;
        config.ExtFileName = config.ExtCmdInputFileName = QString::fromLatin1(c.fileName);
        EXPECT_EQ(StartMinimised(config), c.minimised);
    }
}
