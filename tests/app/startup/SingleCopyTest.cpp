#include "app/startup/SingleCopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Two stations on one machine each have an instance and a data folder of their own; a copy
// that would share either with a running one is refused and told which.
TEST(SingleCopy, ASecondCopyIsRefusedOnlyForAnInstanceOrDataFolderInUse)
{
    QTemporaryDir locks;
    QTemporaryDir data;
    const QString first = data.path() + QStringLiteral("/first/");
    const QString second = data.path() + QStringLiteral("/second/");
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    SingleCopy running(locks.path());
    QString why;
    ASSERT_TRUE(running.acquire(0, first, &why)) << why.toStdString();

    struct Case {
        const char *name;
        int instance;
        QString folder;
        bool runs;
        const char *reason;
    };
    const Case cases[] = {
        {"the same station again", 0, first, false, "instance 0"},
        {"the same instance on another folder", 0, second, false, "instance 0"},
        {"another instance on the same folder", 1, first, false, "data folder"},
        {"the same folder spelt another way", 1, data.path() + QStringLiteral("/second/../first"), false, "data folder"},
        {"another instance on its own folder", 1, second, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleCopy copy(locks.path());
        why.clear();
        EXPECT_EQ(copy.acquire(c.instance, c.folder, &why), c.runs);
        EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << why.toStdString();
    }
    // A refused copy let go of the instance lock it got before the data folder refused it.
    SingleCopy third(locks.path());
    EXPECT_TRUE(third.acquire(1, second, &why)) << why.toStdString();
}
