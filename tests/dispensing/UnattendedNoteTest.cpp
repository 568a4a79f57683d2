#include "DispenseFixture.h"

#include "dispensing/DispenseFormula.h"

// A station nobody stands at ("/S") opens no window; the note of a formula with one cannot be
// confirmed there, so it goes to the log and the dose goes on. Attended, an unconfirmed note
// still refuses the dose.
TEST_F(DispenseFixture, AnUnattendedStationLogsTheNoteAndDoses)
{
    struct Case
    {
        const char *name;
        bool unattended;
        bool dispensed;
    };
    const Case cases[] = {
        {"attended, note not confirmed", false, false},
        {"unattended", true, true},
    };
    app.config->ShowFormulaNoteMsg = true;
    dialogs.confirmNote = false; // as "/S" rejects every window unopened
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.switches.verySilent = c.unattended;
        dialogs.notes = 0;
        Formula formula = firstFormula();
        formula.setNotes({QStringLiteral("Stir well"), QStringLiteral("then wait")});
        const QString code = formula.inCan().line(0).code;
        const double before = level(code);
        int cans = 0;
        EXPECT_EQ(DispenseFormula(app, formula, true, cans), c.dispensed);
        EXPECT_EQ(level(code) < before, c.dispensed);
        EXPECT_EQ(dialogs.notes, c.unattended ? 0 : 1) << "no window on an unattended station";
        EXPECT_EQ(logText().contains(QStringLiteral("\tDispenser\tFormulaNote\t")), c.unattended);
    }
    EXPECT_TRUE(logText().contains(QStringLiteral("Stir well"))) << logText().right(400).toStdString();
}
