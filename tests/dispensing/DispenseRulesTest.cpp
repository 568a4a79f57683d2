#include "DispenseFixture.h"

#include "dispensing/CheckDispenseRules.h"
#include "outside/driver/Driver.h"
#include "outside/rules/DispenseRulesEngine.h"

namespace {

const QString kTitle = QStringLiteral("Dispense rule violated");

// The demo database's colorant ids: 1 WT, 2 KX, 5 BY, 7 RR, 11 PG, 14 LY.
class DispenseRulesTest : public DispenseFixture
{
protected:
    void prepareDatabase(const QString &path) override
    {
        const QString name = QStringLiteral("rules_fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            // A grams substitution into a colorant whose specific weight is 0.
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE colorants SET specific_weight = 0 WHERE id = 9")));
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO rules (id, category, query, severity, message,"
                                              " replaced_colorant_id, in_grams, elements) VALUES"
                                              " (20, 5, 'C13', 0, '', 13, 1, '9:2')")));
            // A notice on Raw Umber, a limit that only the substituted lines reach, and
            // substitutions into a colorant the database does not know and into one no tank holds.
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO rules (id, category, query, severity, message,"
                                              " replaced_colorant_id, in_grams, elements) VALUES"
                                              " (21, 0, 'C10', 16, 'Shake the can well.', 0, 0, ''),"
                                              " (22, 4, 'C5>=100', 48, 'Too much Bright Yellow.', 0, 0, ''),"
                                              " (23, 5, 'C12', 0, '', 12, 0, '99:1'),"
                                              " (24, 5, 'C6', 0, '', 6, 0, '3:1'),"
                                              " (25, 0, 'C4', 0, 'Not a severity.', 0, 0, '')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A formula holding exactly the given lines (colorant id, cc).
    Formula withLines(const QList<QPair<qint32, double>> &lines)
    {
        Formula formula = firstFormula();
        formula.editInCan().clearLines();
        // The colorant is dereferenced without a test, so callers may pass only ids that exist in
        // the demo database.
        for (const auto &[id, cc] : lines)
            formula.editInCan().addColorant(*app.db->colorant(id), cc);
        return formula;
    }
};

// What a colour match may formulate with: the colorants a substitution replaces whenever they
// are poured (the demo's Lemon Yellow, the fixture's rules on 6, 12 and 13, also those whose
// substitute cannot be poured), and no other.
TEST_F(DispenseRulesTest, TheColorantsEverySubstitutionReplacesAreKnownBeforeAMatch)
{
    EXPECT_EQ(DispenseRulesCheck::alwaysReplaced(app),
              (QStringList {app.db->colorant(6)->code, app.db->colorant(12)->code, app.db->colorant(13)->code,
                            app.db->colorant(14)->code}));
}

} // namespace

TEST_F(DispenseRulesTest, QueryTextCarriesLinesAndSelectionsWithTheCan)
{
    Formula formula = withLines({{1, 2.5}, {2, 0.25}});
    const double g1 = app.db->colorant(1)->specificWeight * 2.5;
    EXPECT_EQ(DispenseRulesCheck::linesQuery(formula),
              QStringLiteral("1;2.5@%1;2;0.25@%2;").arg(g1).arg(app.db->colorant(2)->specificWeight * 0.25));
    const QString selection = DispenseRulesCheck::selectionQuery(formula, 3);
    EXPECT_EQ(selection, QStringLiteral("|%1;%2;%3")
                             .arg(formula.selection(1).id)
                             .arg(formula.selection(2).id)
                             .arg(formula.inCan().can().id));
    QList<FormulaDb::SelectionEntry> entries = formula.selections();
    entries[1].id = 0;
    formula.setSelections(entries);
    EXPECT_EQ(DispenseRulesCheck::selectionQuery(formula, 3), QString());
    // A database of one level has no selections to ask about.
    EXPECT_EQ(DispenseRulesCheck::selectionQuery(withLines({{1, 1.0}}), 1), QString());
}

TEST_F(DispenseRulesTest, SeveritiesShowTheirBoxesAndDecide)
{
    // Rule 1 (category 1, severity 32): PG with RR. Rule 3 (category 4, 48): 250 cc of KX or more.
    const struct { QList<QPair<qint32, double>> lines; QList<int> answers; bool allowed; QList<int> styles; } cases[] = {
        {{{11, 1}, {7, 1}}, {MsgResult::Yes}, true, {MsgStyle::YesNo | MsgStyle::Exclamation}},
        {{{11, 1}, {7, 1}, {2, 300}}, {MsgResult::No}, false, {MsgStyle::YesNo | MsgStyle::Exclamation}},
        {{{11, 1}, {7, 1}, {2, 300}}, {MsgResult::Yes}, false,
         {MsgStyle::YesNo | MsgStyle::Exclamation, MsgStyle::Critical}},
        {{{2, 10}}, {}, true, {}},
        {{{10, 1}}, {}, true, {MsgStyle::OkOnly | MsgStyle::Information}},
        {{{4, 1}}, {}, true, {}}, // a rule without a known severity neither asks nor refuses
        // Lemon Yellow becomes Bright Yellow, and the limit on Bright Yellow judges the result.
        {{{14, 120}}, {}, false, {MsgStyle::Critical}},
    };
    for (const auto &c : cases) {
        box.clear();
        for (int a : c.answers)
            box.queueAnswer(a);
        Formula formula = withLines(c.lines);
        EXPECT_EQ(CheckDispenseRules(app, formula), c.allowed);
        ASSERT_EQ(box.calls().size(), c.styles.size());
        for (int i = 0; i < c.styles.size(); ++i) {
            EXPECT_EQ(box.calls()[i].style, c.styles[i]);
            EXPECT_EQ(box.calls()[i].title, kTitle);
        }
    }
}

TEST_F(DispenseRulesTest, SubstitutionsRewriteTheLinesWithTheSpecificWeight)
{
    // BY is already in the formula, so its 1 cc and the 4 cc that replace LY must end up in a
    // single line of 5 cc, with the grams worked out anew.
    Formula formula = withLines({{14, 4.0}, {5, 1.0}, {13, 3.0}});
    ASSERT_TRUE(CheckDispenseRules(app, formula));
    const FormulaInCan &inCan = formula.inCan();
    EXPECT_EQ(inCan.indexOfColorant(14), -1);
    EXPECT_EQ(inCan.indexOfColorant(13), -1);
    // LY (4 cc) becomes the same volume of BY, added to the BY line.
    const FormulaDb::ColorantLine by = inCan.line(inCan.indexOfColorant(5));
    EXPECT_DOUBLE_EQ(by.cc, 5.0);
    EXPECT_DOUBLE_EQ(by.grams, 5.0 * app.db->colorant(5)->specificWeight);
    // BU's grams, doubled, go to VT, whose specific weight 0 counts as 1.
    const FormulaDb::ColorantLine vt = inCan.line(inCan.indexOfColorant(9));
    // The expected grams come from BU's own specific weight, since the weight is fixed before the
    // colorant changes. With VT counted at 1, cc and grams are the same figure.
    const double buGrams = 3.0 * app.db->colorant(13)->specificWeight;
    EXPECT_DOUBLE_EQ(vt.grams, 2 * buGrams);
    EXPECT_DOUBLE_EQ(vt.cc, 2 * buGrams);
    EXPECT_EQ(vt.code, app.db->colorant(9)->code);
}

TEST_F(DispenseRulesTest, CanisterAssociationFollowsTheSetting)
{
    const QString code = app.db->colorant(11)->code;
    // A colorant may sit in several circuits, and all of them are disabled so that no canister is
    // left to supply it.
    for (int circuit : app.driver->cTanks().circuitsFor(code))
        app.driver->cTanks().Item(circuit).IsDisabled = true;
    // Setting 0 lets the missing canister pass silently, 1 leaves the decision to the operator,
    // and 2 shows a box and refuses whatever the operator wants.
    const struct { int rule; QList<int> answers; bool allowed; int boxes; } cases[] = {
        {0, {}, true, 0},
        {1, {MsgResult::No}, false, 1},
        {1, {MsgResult::Yes}, true, 1},
        {2, {}, false, 1},
    };
    for (const auto &c : cases) {
        box.clear();
        for (int a : c.answers)
            box.queueAnswer(a);
        app.config->NotAssociatedCanisterRule = c.rule;
        Formula formula = withLines({{11, 1.0}});
        EXPECT_EQ(CheckDispenseRules(app, formula), c.allowed) << c.rule;
        ASSERT_EQ(box.calls().size(), c.boxes) << c.rule;
        if (c.boxes)
            EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("Colorants not found in canister\r\n") + code));
    }
}

TEST_F(DispenseRulesTest, OtherMachinesSkipTheCanisterCheckAndTankMarks)
{
    Formula formula = withLines({{1, 5.0}});
    ASSERT_TRUE(CheckDispenseRules(app, formula));
    const int circuit = app.driver->cTanks().circuitsFor(app.db->colorant(1)->code).value(0);
    EXPECT_TRUE(app.driver->cTanks().Item(circuit).IsMarked); // rule 7 marks the white tank

    // The mark from the first check is taken away, so a mark found after the second check could
    // only have come from that check.
    app.driver->cTanks().Item(circuit).IsMarked = false;
    app.config->eMachineType = 2;
    app.state.MachineType = 2;
    // Setting 2 with every white circuit disabled would refuse the formula if the canister check
    // ran, so a pass shows that it was skipped for this machine type.
    app.config->NotAssociatedCanisterRule = 2;
    Formula missing = withLines({{1, 5.0}});
    for (int c : app.driver->cTanks().circuitsFor(app.db->colorant(1)->code))
        app.driver->cTanks().Item(c).IsDisabled = true;
    EXPECT_TRUE(CheckDispenseRules(app, missing));
    EXPECT_FALSE(app.driver->cTanks().Item(circuit).IsMarked);
}

TEST(DispenseRulesEngine, UnreadableDatabaseFailsToOpen)
{
    DispenseRulesEngine engine;
    EXPECT_FALSE(engine.open(QStringLiteral("/nonexistent/Main.db")));
    // After a failed open the engine can still be asked, and it answers that no rules apply.
    EXPECT_FALSE(engine.evaluate(QStringLiteral("1;1@1;"), true).rulesApply);
}

// A substitution that cannot be poured is not made: a colorant the database does not know, or
// one that no tank of the machine holds; the line stays as it was.
TEST_F(DispenseRulesTest, ASubstitutionThatCannotBePouredIsNotMade)
{
    const QString replacement = app.db->colorant(3)->code;
    for (int circuit : app.driver->cTanks().circuitsFor(replacement))
        app.driver->cTanks().Item(circuit).IsDisabled = true;
    for (const qint32 replaced : {12, 6}) {
        SCOPED_TRACE(replaced);
        Formula formula = withLines({{replaced, 2.0}});
        ASSERT_TRUE(CheckDispenseRules(app, formula));
        ASSERT_EQ(formula.inCan().lineCount(), 1);
        EXPECT_EQ(formula.inCan().line(0).colorantId, replaced);
        EXPECT_DOUBLE_EQ(formula.inCan().line(0).cc, 2.0);
    }
}

// A dispense the canister check refused asks nothing more; another machine marks no tanks.
TEST_F(DispenseRulesTest, ARefusedCheckAsksNoMoreAndOtherMachinesMarkNoTanks)
{
    const QString code = app.db->colorant(11)->code;
    for (int circuit : app.driver->cTanks().circuitsFor(code))
        app.driver->cTanks().Item(circuit).IsDisabled = true;
    app.config->NotAssociatedCanisterRule = 2;
    Formula formula = withLines({{11, 1.0}, {7, 1.0}});
    EXPECT_FALSE(CheckDispenseRules(app, formula));
    EXPECT_EQ(box.calls().size(), 1) << "the rule on Phthalo Green with Fast Red is not asked";

    app.config->NotAssociatedCanisterRule = 0;
    app.config->eMachineType = 2;
    app.state.MachineType = 2;
    Formula white = withLines({{1, 5.0}});
    ASSERT_TRUE(CheckDispenseRules(app, white));
    for (int circuit : app.driver->cTanks().circuitsFor(app.db->colorant(1)->code))
        EXPECT_FALSE(app.driver->cTanks().Item(circuit).IsMarked) << circuit;
}

namespace {
class RulesSwitchedOff : public DispenseRulesTest
{
protected:
    void prepareDatabase(const QString &path) override
    {
        DispenseRulesTest::prepareDatabase(path);
        const QString name = QStringLiteral("rules_off");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE info SET value = '0' WHERE key = 'rules'")));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};
} // namespace

// A database that switched its rules off has none judged, whatever its table holds.
TEST_F(RulesSwitchedOff, NoRuleIsJudged)
{
    ASSERT_FALSE(app.db->rulesEnabled());
    Formula formula = withLines({{11, 1.0}, {7, 1.0}, {2, 300.0}});
    EXPECT_TRUE(CheckDispenseRules(app, formula));
    EXPECT_TRUE(box.calls().isEmpty());
}
