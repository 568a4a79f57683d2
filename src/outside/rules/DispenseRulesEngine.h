#pragma once

#include "outside/rules/DispenseRules.h"

#include <QList>
#include <QString>

// The dispense rules engine: reads the rules of a standard database once and evaluates
// query texts against them.
//
// A rule's query holds clauses joined by ";", every one of which must hold (none: always):
//   C<id>        the formula holds colorant <id>
//   C<id>>=<cc>  ... with at least <cc> cc in the can
//   S<n>=<id>    the selection of level <n> has id <id>
//   L>=<k>       the formula has at least <k> colorant lines
// A substitution rule replaces its colorant by its elements "<id>:<factor>;...": factor cc
// (or g, for a grams rule) of the element per cc (or g) of the replaced colorant.
class DispenseRulesEngine
{
public:
    DispenseRulesEngine();
    ~DispenseRulesEngine();
    DispenseRulesEngine(const DispenseRulesEngine &) = delete;
    DispenseRulesEngine &operator=(const DispenseRulesEngine &) = delete;

    // Reads the rules of a Main.db; false (with lastError) when the file or its rules
    // table cannot be read. Rules with a clause the engine does not understand never match.
    bool open(const QString &databaseFile);
    bool isOpen() const { return m_open; }
    QString lastError() const { return m_error; }
    int ruleCount() const { return int(m_rules.size()); }

    // With applySubstitutions off, substitution rules are not reported.
    DispenseRules::Answer evaluate(const QString &queryText, bool applySubstitutions) const;

private:
    struct Clause
    {
        enum Kind { Colorant, ColorantAtLeast, Selection, LinesAtLeast } kind = Colorant;
        qint64 id = 0;
        double amount = 0.0;
    };
    struct Rule
    {
        int category = 0;
        int severity = 0;
        QString message;
        QList<Clause> clauses;
        bool understood = true;
        DispenseRules::SubstitutionRule substitution;
        QList<QPair<QString, double>> factors;
        QString group;
    };
    static bool parseClauses(const QString &text, QList<Clause> *clauses);
    static bool matches(const Rule &rule, const DispenseRules::Query &query);

    QList<Rule> m_rules;
    int m_levels = 0;
    bool m_open = false;
    QString m_error;
};
