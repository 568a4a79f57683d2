/*
 * Fixes the text GoogleTest prints for Qt values, so that a failed comparison shows null, empty
 * and invisible characters apart.
 */
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// A failing comparison says what each side reads, with what cannot be seen spelled out.
TEST(TestPrinters, ValuesPrintAsTheTextTheyHold)
{
    using ::testing::PrintToString;
    EXPECT_EQ(PrintToString(QStringLiteral("Caffè \"latte\"\r\n\t\x01")), "\"Caffè \\\"latte\\\"\\r\\n\\t\\x01\"");
    EXPECT_EQ(PrintToString(QString()), "null QString");
    EXPECT_EQ(PrintToString(QString(QLatin1String(""))), "\"\"");
    // Eight visible characters plus CR and LF make the 10 bytes.
    EXPECT_EQ(PrintToString(QByteArray("RESULT=0\r\n")), "\"RESULT=0\\r\\n\" (10 bytes)");
    // In UTF-8 the byte E8 must be followed by two more, so here it is shown as an escape.
    EXPECT_EQ(PrintToString(QByteArray("caff\xe8")), "\"caff\\xE8\" (5 bytes)") << "not UTF-8: byte by byte";
    EXPECT_EQ(PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
    EXPECT_EQ(PrintToString(QChar(u'é')), "'é' (U+E9)");
    EXPECT_EQ(PrintToString(QVariant(12)), "int \"12\"");
    EXPECT_EQ(PrintToString(QDate(2024, 6, 14)), "2024-06-14");
    EXPECT_EQ(PrintToString(QDateTime(QDate(2024, 6, 14), QTime(10, 30))), "2024-06-14T10:30:00.000");

    // Passes only if the inner comparison fails and its message contains this text.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("Rossi"), QStringLiteral("Bianchi")), "Which is: \"Bianchi\"");
}
