/*
 * Checks a formula against the dispense rules of the formula database before it is poured, and may
 * change the formula on the way. The formula is written as a text query for the rules engine,
 * whose first answer supplies substitutions that are worked into the lines. The query is then
 * rebuilt and evaluated again, and the warnings, limits and notices of that second answer decide,
 * with the operator, whether the dispense goes on. One engine is kept open between checks until it
 * is reset.
 */
#include "dispensing/CheckDispenseRules.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "dispensing/DispenseTexts.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/rules/DispenseRulesEngine.h"
#include "settings/Class_Config.h"
#include "outside/utilities/TextUtil.h"

#include <QHash>
#include <memory>

using namespace DispenseRules;

namespace {

// Null until a check opens it, and again after a failed opening or resetEngine.
std::unique_ptr<DispenseRulesEngine> g_engine;

using TextUtil::CrLf;

QString ruleTitle()
{
    return Translate(630, QStringLiteral("Dispense rule violated"));
}

// Usable tanks (circuits) that hold the colorant with that id.
QList<int> tanksFor(Driver &driver, qint32 colorantId)
{
    // Circuits count from 1, and several can hold the same colorant. An empty list means that no
    // usable tank has it.
    QList<int> circuits;
    DriverTanks &tanks = driver.cTanks();
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        const DriverTank &tank = tanks.Item(circuit);
        if (!tank.IsDisabled && tank.cComponent() && tank.cComponent()->ID == colorantId)
            circuits << circuit;
    }
    return circuits;
}

// The box of one judged category; answers whether the dispense may go on.
bool judge(const RuleList &list)
{
    switch (list.severity) {
    case 16:
        ShowMessage(list.message, MsgStyle::OkOnly | MsgStyle::Information, ruleTitle());
        return true;
    case 32:
        return ShowMessage(list.message + CrLf + Translate(629, QStringLiteral("Dispense anyway")) + QLatin1Char('?'),
                           MsgStyle::YesNo | MsgStyle::Exclamation, ruleTitle())
               == MsgResult::Yes;
    case 48:
        ShowMessage(list.message, MsgStyle::OkOnly | MsgStyle::Critical, ruleTitle());
        return false;
    // Any other severity lets the dispense go on without a box.
    default:
        return true;
    }
}

// Works one rule into the formula, whole or not at all: every element is looked up before the
// first line is touched, so a false return leaves the formula as it was. With stageA each element
// also needs a usable tank.
bool applySubstitution(Application &app, Formula &formula, const SubstitutionRule &rule, bool stageA)
{
    QList<QPair<FormulaDb::Colorant, double>> elements;
    for (const Element &element : rule.elements) {
        bool ok = false;
        const qint32 id = element.colorantId.trimmed().toInt(&ok);
        const std::optional<FormulaDb::Colorant> colorant = ok ? app.db->colorant(id) : std::nullopt;
        // A colorant the database does not know has no code the machine could pour.
        if (!colorant)
            return false;
        if (stageA && tanksFor(*app.driver, id).isEmpty())
            return false;
        elements.append({*colorant, element.amount});
    }
    FormulaInCan &inCan = formula.editInCan();
    // Runs backwards because removing a line shifts the ones after it. The removal comes before
    // the additions, so a rule that lists the replaced colorant among its own elements keeps the
    // line it adds.
    for (int i = inCan.lineCount() - 1; i >= 0; --i)
        if (inCan.line(i).colorantId == rule.replacedId)
            inCan.removeLine(i);
    for (const auto &[colorant, amount] : elements) {
        // Grams and cc are converted through this weight; a missing or negative one counts as 1,
        // which also keeps the division below from zero.
        const double weight = colorant.specificWeight > 0.0 ? colorant.specificWeight : 1.0;
        const int index = inCan.indexOfColorant(colorant.id);
        FormulaDb::ColorantLine line;
        if (index >= 0) {
            line = inCan.line(index);
        } else {
            line.colorantId = colorant.id;
            line.code = colorant.code;
        }
        // The amount joins what the line already holds, and the other unit is recomputed from the
        // sum. With weight 1.5, a line of 10 cc and 15 g that gains 3 g becomes 18 g and 12 cc.
        if (rule.inGrams) {
            line.grams += amount;
            line.cc = line.grams / weight;
        } else {
            line.cc += amount;
            line.grams = line.cc * weight;
        }
        if (index >= 0)
            inCan.setLine(index, line);
        else
            inCan.addLine(line);
    }
    return true;
}

} // namespace

namespace DispenseRulesCheck {

// Each line becomes "id;cc@grams;", in the formula's line order, which the tank marks later rely
// on.
QString linesQuery(const Formula &formula)
{
    QString text;
    for (const FormulaDb::ColorantLine &line : formula.inCan().lines())
        text += QString::number(line.colorantId) + QLatin1Char(';') + DispenseTexts::defaultNumber(line.cc)
                + QLatin1Char('@') + DispenseTexts::defaultNumber(line.grams) + QLatin1Char(';');
    return text;
}

// Gives the part of the query after the lines. With four levels, selections 5, 8 and 2 give
// "|5;8;2", and an extra number 1 makes it "|5;8;2;1". If one selection is absent or has no
// positive id the whole part is left out.
QString selectionQuery(const Formula &formula, int levelCount)
{
    const int wanted = levelCount - 1;
    if (wanted < 1 || formula.selectionCount() < wanted)
        return {};
    QStringList ids;
    for (int position = 1; position <= wanted; ++position) {
        const qint64 id = formula.selection(position).id;
        if (id <= 0)
            return {};
        ids << QString::number(id);
    }
    QString text = QLatin1Char('|') + ids.join(QLatin1Char(';'));
    if (formula.inCan().extraNumber() > 0)
        text += QLatin1Char(';') + QString::number(formula.inCan().extraNumber());
    return text;
}

// Asks about each colorant alone, at 1 cc and 1 g and without selections, so a rule that needs
// other lines or a chosen product does not count here. It opens an engine of its own and leaves
// the shared one untouched.
QStringList alwaysReplaced(Application &app)
{
    if (!app.db || !app.db->rulesEnabled())
        return {};
    DispenseRulesEngine rules;
    if (!rules.open(app.db->mainDatabasePath()))
        return {};
    QStringList out;
    for (const FormulaDb::Colorant &c : app.db->colorants()) {
        const QString alone = QString::number(c.id) + QStringLiteral(";1@1;");
        const Answer answer = rules.evaluate(alone, true);
        bool replaced = false;
        for (const SubstitutionRule &rule : answer.list(Substitution).substitutions)
            replaced = replaced || rule.replacedId == c.id;
        if (answer.rulesApply && replaced)
            out << c.code;
    }
    return out;
}

DispenseRulesEngine *engine()
{
    return g_engine.get();
}

// The next check opens the engine again on the main database path of that moment. A pointer taken
// earlier from engine() is dangling after this.
void resetEngine()
{
    g_engine.reset();
}

} // namespace DispenseRulesCheck

bool CheckDispenseRules(Application &app, Formula &formula)
{
    bool result = true;
    trapFailureTitled(ErrorTitle::RunTimeNoNumber, [&] {
        const Class_Config &config = *app.config;
        Driver *driver = app.driver.get();
        // Needs both the chosen machine type and the created driver to agree; being true also
        // guarantees a driver, which the tank lookups below dereference.
        const bool stageA =
            app.state.MachineType == MachineFamily::Tessaro && driver && driver->family() == DriverFamily::Tessaro;

        if (stageA && config.NotAssociatedCanisterRule != 0) {
            QStringList missing;
            for (const FormulaDb::ColorantLine &line : formula.inCan().lines())
                if (tanksFor(*driver, line.colorantId).isEmpty())
                    missing << line.code;
            if (!missing.isEmpty()) {
                const QString text = Translate(628, QStringLiteral("Colorants not found in canister")) + CrLf
                                     + missing.join(QStringLiteral(", "));
                // Setting 1 lets the operator decide and 2 refuses outright.
                if (config.NotAssociatedCanisterRule == 1)
                    result = ShowMessage(text + CrLf + Translate(629, QStringLiteral("Dispense anyway")) + QLatin1Char('?'),
                                         MsgStyle::YesNo | MsgStyle::Exclamation, ruleTitle())
                             == MsgResult::Yes;
                else if (config.NotAssociatedCanisterRule == 2) {
                    ShowMessage(text, MsgStyle::OkOnly | MsgStyle::Critical, ruleTitle());
                    result = false;
                }
            }
        }

        if (!result || !app.db || !app.db->rulesEnabled())
            return;
        if (!g_engine) {
            g_engine = std::make_unique<DispenseRulesEngine>();
            if (!g_engine->open(app.db->mainDatabasePath())) {
                g_engine.reset(); // tried again on the next check
                return;
            }
        }
        const QString selection = DispenseRulesCheck::selectionQuery(formula, app.db->databaseInfo().levelCount);
        QString query = DispenseRulesCheck::linesQuery(formula) + selection;
        Answer answer = g_engine->evaluate(query, true);
        if (answer.rulesApply && answer.list(Substitution).hasRules) {
            bool applied = false;
            for (const SubstitutionRule &rule : answer.list(Substitution).substitutions)
                applied = applySubstitution(app, formula, rule, stageA) || applied;
            if (applied)
                query = DispenseRulesCheck::linesQuery(formula) + selection;
        }
        // The verdict is on the formula as it stands after the substitutions, not on the one
        // handed in.
        answer = g_engine->evaluate(query, false);
        if (!answer.rulesApply)
            return;
        // The first category that refuses ends the check: later boxes are not shown and no tank is
        // marked.
        for (int category : {Warning, Limit, Notice}) {
            if (answer.list(category).hasRules && !judge(answer.list(category))) {
                result = false;
                return;
            }
        }
        if (stageA && answer.list(TankMark).hasRules) {
            const QList<FormulaDb::ColorantLine> &lines = formula.inCan().lines();
            for (int position : answer.list(TankMark).linePositions)
                if (position >= 1 && position <= lines.size())
                    for (int circuit : tanksFor(*driver, lines.at(position - 1).colorantId))
                        driver->cTanks().Item(circuit).IsMarked = true;
        }
    }, MsgStyle::Critical);
    return result;
}
