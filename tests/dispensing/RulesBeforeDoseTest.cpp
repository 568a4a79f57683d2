#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"
#include "outside/report_store/ReportStore.h"

using RulesBeforeDoseTest = DispenseFixture;

// The demo database's rule 3 forbids 250 cc of KX (colorant 2) or more: the road shows the
// rule's box and pours nothing; within the rule the same road doses.
TEST_F(RulesBeforeDoseTest, AFormulaTheRulesForbidIsNotDosed)
{
    ASSERT_TRUE(app.db->rulesEnabled());
    for (const double cc : {300.0, 10.0}) {
        SCOPED_TRACE(cc);
        box.clear();
        Formula formula = firstFormula();
        formula.editInCan().clearLines();
        formula.editInCan().addColorant(*app.db->colorant(2), cc);
        const QString code = formula.inCan().line(0).code;
        const double before = level(code);
        int cans = 0;
        const bool allowed = cc < 250;
        EXPECT_EQ(DispenseFormula(app, formula, true, cans), allowed);
        EXPECT_EQ(box.calls().size(), allowed ? 0 : 1);
        if (!allowed) {
            EXPECT_EQ(box.calls().first().style, MsgStyle::Critical);
            EXPECT_DOUBLE_EQ(level(code), before);
            EXPECT_EQ(formula.jobNumber(), QString());
        } else {
            EXPECT_NEAR(level(code), before - cc, 1e-6);
        }
    }
}
