/*
 * Takes the languages from the built dictionary instead of a fixed list, so a language added there
 * without a help document makes the test fail.
 */
#include "mainwindow/HelpFile.h"
#include "outside/dictionary/Dictionary.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

// Every language the dictionary ships has its own help document, a real PDF.
TEST(ShippedHelp, EveryShippedLanguageHasItsHelpDocument)
{
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.open(TestFiles::binDir() + QStringLiteral("/Translation/Diz_Main.db")));
    const QString help = TestFiles::binDir() + QStringLiteral("/Help");
    for (const QString &language : dictionary.languages()) {
        const QString file = HelpFile::find(help, language, QStringLiteral("1.0.0"));
        // The language must be part of the path, so a document found in another language's folder
        // does not count.
        ASSERT_TRUE(file.endsWith(QStringLiteral("/") + language + QStringLiteral("/Mixora_Help.pdf")))
            << language.toStdString() << ": " << file.toStdString();
        QFile pdf(file);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(5) == "%PDF-");
        EXPECT_GT(pdf.size(), 5000);
    }
}
