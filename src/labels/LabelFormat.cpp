/*
 * Formats quantities, recognises barcode fonts by name and finds a formula's group of sensitive
 * colorants. For the group, the formula's in-can lines become a query, which goes with the main
 * database path to the installed evaluator or, when none is set, to an engine kept in function
 * statics. The overloads that take no round step or database get it from the running Application
 * and manage without one.
 */
#include "labels/LabelFormat.h"

#include "outside/messages/Messages.h"

#include "station/Application.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/QuantityFormat.h"
#include "outside/rules/DispenseRulesEngine.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"
#include "settings/Class_Config.h"

#include <QLocale>

#include <cmath>
#include <memory>

namespace {

LabelRules::Evaluator &evaluator()
{
    // Built at first use, so installing an evaluator does not depend on the order in which statics
    // are initialised.
    static LabelRules::Evaluator instance;
    return instance;
}

// The engine is opened once per run and kept; a failed open is retried at the next call.
bool engineGroup(const QString &databaseFile, const QString &query, QString *group)
{
    static std::unique_ptr<DispenseRulesEngine> engine;
    static QString openedOn;
    // Another database file gets a new engine; openedOn changes after a successful open, so it
    // names the file the kept engine answers for.
    if (!engine || openedOn != databaseFile) {
        engine = std::make_unique<DispenseRulesEngine>();
        if (!engine->open(databaseFile)) {
            engine.reset();
            return false;
        }
        openedOn = databaseFile;
    }
    const DispenseRules::Answer answer = engine->evaluate(query, false);
    *group = answer.list(DispenseRules::SensitiveGroup).groups.join(QLatin1Char(' '));
    return true;
}

} // namespace

QString FormatQuantity(double quantity, const FormulaDb::Unit &unit, double roundStep)
{
    return FormulaDb::formatQuantity(quantity, unit, roundStep);
}

QString FormatQuantity(double quantity, const FormulaDb::Unit &unit)
{
    const Application *app = Application::current();
    const double step = app && app->config ? app->config->AdvancedFormulaRound : 0.0;
    return FormatQuantity(quantity, unit, step);
}

bool IsBarcodeFont(const QString &fontName)
{
    // One mark anywhere in the name is enough: "Code 3 of 9 Regular" matches through "3 of 9".
    static const QStringList marks = {
        QStringLiteral("Barcode"), QStringLiteral("3 of 9"), QStringLiteral("3of9"), QStringLiteral("3 of9"),
        QStringLiteral("3of 9"), QStringLiteral("3_9"), QStringLiteral("IDAutomation"),
    };
    for (const QString &mark : marks) {
        if (fontName.contains(mark, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString sensitiveColorantQuery(const Formula &formula)
{
    // The engine reads the amounts back: grouping would turn 1234 cc into 1.234.
    QString query;
    for (const FormulaDb::ColorantLine &line : formula.inCan().lines()) {
        // Lines are joined without a further separator: colorants 3 and 8 give
        // "3;<cc>@<grams>;8;<cc>@<grams>;", and a formula without lines gives an empty query.
        query += QString::number(line.colorantId) + QLatin1Char(';') + TextUtil::formatLocale(line.cc)
            + QLatin1Char('@') + TextUtil::formatLocale(line.grams) + QLatin1Char(';');
    }
    return query;
}

QString SensitiveColorantGroup(const Formula &formula, const FormulaDbConnection *db)
{
    if (!db || !db->isConnected())
        return QString();
    QString group;
    const bool evaluated = failureMeansFalse([&] {
        // The conditional yields a temporary evaluator, which the const reference keeps alive
        // until the call is done.
        const LabelRules::Evaluator &evaluate = evaluator() ? evaluator() : LabelRules::Evaluator(engineGroup);
        return evaluate(db->mainDatabasePath(), sensitiveColorantQuery(formula), &group);
    });
    // Text that an evaluator wrote before answering false is dropped.
    return evaluated ? group : QString();
}

QString SensitiveColorantGroup(const Formula &formula)
{
    const Application *app = Application::current();
    return SensitiveColorantGroup(formula, app ? app->db.get() : nullptr);
}

void LabelRules::setEvaluator(Evaluator e)
{
    // Storing an empty function brings the rules engine back, because the lookup tests the stored
    // one first.
    evaluator() = std::move(e);
}
