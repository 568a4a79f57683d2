/*
 * Builds a base, a colorant line and a can by hand and compares their GoogleTest printouts with
 * fixed texts. The line and the can must match exactly, while the formula that receives the can is
 * checked for two fragments only.
 */
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaInCan.h"

#include <gtest/gtest.h>

// A formula in a failure message names its base, can and lines.
TEST(FormulaPrinters, AFormulaPrintsWhatItHolds)
{
    FormulaDb::Base base;
    base.id = 3;
    base.code = QStringLiteral("IM-P");
    base.description = QStringLiteral("Interior matt");
    FormulaDb::ColorantLine line;
    line.colorantId = 7;
    line.code = QStringLiteral("YE");
    line.cc = 4.5;
    line.grams = 6;
    FormulaInCan inCan;
    inCan.setBase(base);
    inCan.addLine(line);
    EXPECT_EQ(::testing::PrintToString(line), "YE 4.5 cc 6 g (id 7)");
    EXPECT_EQ(::testing::PrintToString(inCan),
              "base IM-P (id 3, Interior matt), no can, 0 cc of base; lines { YE 4.5 cc 6 g (id 7) }");

    Formula formula;
    formula.setCode(QStringLiteral("4711"));
    formula.editInCan() = inCan;
    const std::string printed = ::testing::PrintToString(formula);
    // The formula was never loaded or saved, so its id prints as 0.
    EXPECT_NE(printed.find("formula 0 \""), std::string::npos) << printed;
    EXPECT_NE(printed.find("lines { YE 4.5 cc"), std::string::npos) << printed;
}
