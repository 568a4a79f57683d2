/*
 * Pins down, character for character, the texts written about a dose: the formula file, the log
 * entry at the start, the last-dispense file and the log entry for a can. One hand-built formula
 * feeds every test, and the last test wraps it in a report header with two cans. The expected
 * strings are literals, so a change in separators, line ends, rounding or field order fails here.
 */
#include "dispensing/DispenseTexts.h"
#include "dispensing/RecordDispense.h"
#include "outside/formula_db/Formula.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A formula without a database: two selections, names, a base with a second code, a
// second colorant list and three colorant lines (one of them empty, one without code).
Formula smallFormula()
{
    Formula f;
    f.setSelections({{1, 12, QStringLiteral("IM"), QStringLiteral("Interior Matt")},
                     {2, 40, QStringLiteral("OB"), QStringLiteral("Ocean Blues")}});
    // The empty middle name must vanish with its separator: the file shows "Interior Matt -
    // OB-0917".
    f.setNames({QStringLiteral("Interior Matt"), QString(), QStringLiteral("OB-0917")});
    f.setNumberOfCans(2);
    FormulaDb::Base base;
    base.id = 7;
    base.code = QStringLiteral("IM-P");
    base.secondCode = QStringLiteral("IM-P2");
    f.editInCan().setBase(base);
    // Of the two amounts, the formula file prints 12.5; 13.0 appears in none of the expected
    // texts.
    f.editInCan().setSecondLines({{3, QStringLiteral("HD"), 12.5, 13.0}});
    f.editInCan().addLine({10, QStringLiteral("PB"), 9.1234567, 10.4919752});
    // With nothing to pour, YE must be left out of both the file and the log text.
    f.editInCan().addLine({3, QStringLiteral("YE"), 0.0, 0.0});
    f.editInCan().addLine({2, QStringLiteral("KX"), 1.0 / 3.0, 0.4});
    return f;
}

} // namespace

TEST(DispenseFiles, FormulaTextFileByteForByte)
{
    const Formula f = smallFormula();
    EXPECT_EQ(DispenseTexts::formulaFile(f, true),
              QByteArray("Interior Matt\r\nOcean Blues\r\nInterior Matt - OB-0917\r\n2\r\n ;0;\r\nIM-P;0\r\n"
                         "HD;12.5\r\n"
                         "PB;9.12346\r\nKX;0.33333\r\n"));
    // Passing false blanks the titles to single spaces and drops the base code, yet the can count
    // and the colorant amounts stay.
    EXPECT_EQ(DispenseTexts::formulaFile(f, false),
              QByteArray(" \r\n \r\n \r\n2\r\n ;0;\r\n ;0\r\nHD;12.5\r\nPB;9.12346\r\nKX;0.33333\r\n"));
}

TEST(DispenseFiles, StartFormulaLogText)
{
    const Formula f = smallFormula();
    // Amounts round to five decimals without trailing zeros: 10.4919752 gives 10.49198, while 0.4
    // stays 0.4.
    EXPECT_EQ(DispenseTexts::startFormulaText(f, true),
              QStringLiteral("{Interior Matt;Ocean Blues;}{Interior Matt;OB-0917;}{IM-P;0;0;}{}{2}"
                             "{PB;9.12346;10.49198;KX;0.33333;0.4;}"));
    EXPECT_EQ(DispenseTexts::startFormulaText(f, false), QStringLiteral("{;;}{}{}{}{2}{PB;9.12346;10.49198;KX;0.33333;0.4;}"));
}

TEST(DispenseFiles, LastDispenseFileAndCanLogByteForByte)
{
    // The default locale is process-wide and shapes the date's short format, so it is fixed here
    // and put back at the end; EXPECT checks let a failing test still get there.
    QLocale::setDefault(QLocale::c());
    ReportHeader h;
    h.formula = smallFormula();
    h.date = 45457; // 2024-06-14
    h.time = 0.4375; // 10:30
    for (int c = 1; c <= 2; ++c) {
        ReportCan can{c, {}};
        ReportLine a;
        a.can = c;
        a.line = 1;
        a.colorantId = 10;
        a.requiredCc = 9.1234567;
        // Can 2 gets less than required, so swapped required and dispensed columns would show.
        a.dispensedCc = c == 1 ? 9.1234567 : 4.5;
        a.requiredGrams = 10.4919752;
        a.dispensedGrams = c == 1 ? 10.4919752 : 5.175;
        can.lines << a;
        ReportLine b = a;
        b.line = 2;
        b.colorantId = 99; // unknown to the database: empty code
        b.requiredCc = b.dispensedCc = 0.5;
        b.requiredGrams = b.dispensedGrams = 0.6;
        can.lines << b;
        h.cans << can;
    }
    const QHash<qint32, QString> codes{{10, QStringLiteral("PB")}};
    const QString date = QLocale().toString(QDate(2024, 6, 14), QLocale::ShortFormat);
    EXPECT_EQ(DispenseRecord::lastDispenseText(h, codes),
              (date + QStringLiteral(" 10:30:00\r\nInterior Matt - OB-0917\r\n"
                                     "CAN;CODE;REQUIRED_ML;DISPENSED_ML;REQUIRED_G;DISPENSED_G\r\n"
                                     "1;PB;9.123;9.123;10.492;10.492\r\n1;;0.5;0.5;0.6;0.6\r\n"
                                     "2;PB;9.123;4.5;10.492;5.175\r\n2;;0.5;0.5;0.6;0.6\r\n"))
                  .toUtf8());
    // Index 1 is can 2; its entry holds the dispensed 4.5 and 5.175, and the unknown colorant
    // keeps an empty code field.
    EXPECT_EQ(DispenseRecord::dispensedLogText(h.cans[1], 2, codes), QStringLiteral("{2;2}{PB;4.5;5.175;;0.5;0.6;}"));
    QLocale::setDefault(QLocale::system());
}
