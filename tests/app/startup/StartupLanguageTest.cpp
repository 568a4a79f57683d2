#include "StartupSequenceFixture.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

namespace {

// The program's number formats and Qt's own texts in the language the start chose. Each check
// starts in a process of its own, so that the locale it sets reaches no other test.
[[noreturn]] void tellTheLanguageAndEnd()
{
    const QString said = QStringLiteral("language %1; %2; %3")
                             .arg(QLocale::languageToString(QLocale().language()), QLocale().toString(1.5, 'f', 1),
                                  QCoreApplication::translate("QPlatformTheme", "Cancel"));
    std::fputs(said.toUtf8().constData(), stderr);
    std::fflush(stderr);
    std::_Exit(0);
}

class StartupLanguage : public StartupSequence
{
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        StartupSequence::SetUp();
    }
};

} // namespace

TEST_F(StartupLanguage, TheSettingsLanguageIsTheProgramsFromTheStart)
{
    setting("Language", QStringLiteral("Italian"));
    EXPECT_EXIT(
        {
            if (start() != Startup::Outcome::ShowMainWindow)
                std::_Exit(2);
            tellTheLanguageAndEnd();
        },
        ::testing::ExitedWithCode(0), "language Italian; 1,5; Annulla");
}

// An imported installation's language takes over from the station's own at once.
TEST_F(StartupLanguage, AnImportedLanguageIsTheProgramsAtOnce)
{
    const QString old = tmp.filePath(QStringLiteral("old/ZOR_Software"));
    TestFiles::write(old + QStringLiteral("/AppData/ZOR_Config.Ini"), "[Settings]\r\nLanguage=Italian\r\n");
    box.queueAnswer(MsgResult::Yes);
    EXPECT_EXIT(
        {
            if (start({old}) != Startup::Outcome::ShowMainWindow)
                std::_Exit(2);
            tellTheLanguageAndEnd();
        },
        ::testing::ExitedWithCode(0), "language Italian; 1,5; Annulla");
}
