/*
 * Loads the rules table of a database file into memory, then judges query texts against it without
 * going back to the file. open() has parseClauses() turn each row's condition text into clauses;
 * evaluate() parses a query with the level count open() read, tests the rules with matches() and
 * merges the hits into one list per category. After a failed open(), evaluate() gives an empty
 * answer in which no rule applies.
 */
#include "outside/rules/DispenseRulesEngine.h"

#include "outside/utilities/TextUtil.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace DispenseRules;

namespace {

// Gives each connection a name of its own, since Qt replaces a connection when its name is added
// again.
QAtomicInt g_connectionNumber;

// Reads the rules with a connection of its own that lives only for the read, so the
// engine never holds the database file open.
class ReadConnection
{
public:
    explicit ReadConnection(const QString &file)
        : m_name(QStringLiteral("mixora_rules_%1").arg(g_connectionNumber.fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    ~ReadConnection() { QSqlDatabase::removeDatabase(m_name); }
    // The false keeps Qt from opening the connection here, so that open() does it and can report
    // the error.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

DispenseRulesEngine::DispenseRulesEngine() = default;
DispenseRulesEngine::~DispenseRulesEngine() = default;

// Splits a condition such as "C12;C7>=2.5;S1=4;L>=3" into clauses that must all hold. An empty
// text gives no clauses and the answer true, so it sets no condition at all.
bool DispenseRulesEngine::parseClauses(const QString &text, QList<Clause> *clauses)
{
    bool understood = true;
    for (const QString &raw : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString c = raw.trimmed().toUpper();
        if (c.isEmpty())
            continue;
        Clause clause;
        bool ok = false;
        if (c.startsWith(QLatin1Char('C'))) {
            const int at = c.indexOf(QLatin1String(">="));
            if (at < 0) {
                clause.kind = Clause::Colorant;
                clause.id = c.mid(1).toLongLong(&ok);
            } else {
                clause.kind = Clause::ColorantAtLeast;
                clause.id = c.mid(1, at - 1).toLongLong(&ok);
                bool okAmount = false;
                clause.amount = TextUtil::toDouble(c.mid(at + 2), &okAmount);
                ok = ok && okAmount;
            }
        } else if (c.startsWith(QLatin1Char('S'))) {
            const int eq = c.indexOf(QLatin1Char('='));
            clause.kind = Clause::Selection;
            bool okLevel = false;
            clause.amount = c.mid(1, eq - 1).toInt(&okLevel);
            clause.id = c.mid(eq + 1).toLongLong(&ok);
            // For "S2=15" the level 2 goes into amount and 15 into id. Requiring eq > 1 refuses a
            // clause that lacks the equals sign or the level.
            ok = ok && okLevel && eq > 1;
        } else if (c.startsWith(QLatin1String("L>="))) {
            clause.kind = Clause::LinesAtLeast;
            clause.amount = c.mid(3).toInt(&ok);
        }
        // A clause of an unknown kind never sets ok, so it too makes the whole text count as not
        // understood.
        if (!ok)
            understood = false;
        clauses->append(clause);
    }
    return understood;
}

bool DispenseRulesEngine::open(const QString &databaseFile)
{
    // The earlier rules go first, so that a failed reopening leaves none of them in force.
    m_open = false;
    m_rules.clear();
    if (!QFileInfo::exists(databaseFile)) {
        m_error = QStringLiteral("No database at ") + databaseFile;
        return false;
    }
    // Declared before db and the query so that it is destroyed after them: Qt wants no handle or
    // query of a connection left when removeDatabase() drops it.
    ReadConnection connection(databaseFile);
    QSqlDatabase db = connection.db();
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM levels")) || !q.next()) {
            m_error = q.lastError().text();
            return false;
        }
        m_levels = q.value(0).toInt();
        // The order by id is also the order in which evaluate() joins messages and lists
        // substitutions.
        if (!q.exec(QStringLiteral("SELECT category, query, severity, message, replaced_colorant_id, in_grams,"
                                   " elements, group_text FROM rules ORDER BY id"))) {
            m_error = q.lastError().text();
            return false;
        }
        while (q.next()) {
            Rule rule;
            rule.category = q.value(0).toInt();
            rule.understood = parseClauses(q.value(1).toString(), &rule.clauses);
            rule.severity = q.value(2).toInt();
            rule.message = q.value(3).toString();
            rule.substitution.replacedId = q.value(4).toInt();
            rule.substitution.inGrams = q.value(5).toInt() != 0;
            // Elements read like "12:0.5;7:0.25": a colorant and its factor on the replaced
            // amount. One malformed element keeps the whole rule from matching.
            for (const QString &e : q.value(6).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList parts = e.split(QLatin1Char(':'));
                bool ok = false;
                const double factor = TextUtil::toDouble(parts.value(1), &ok);
                if (parts.size() != 2 || !ok)
                    rule.understood = false;
                else
                    rule.factors.append({parts.at(0).trimmed(), factor});
            }
            rule.group = q.value(7).toString();
            // evaluate() uses the category as an index into the answer's lists, so a row outside
            // that range must not be kept.
            if (rule.category < 0 || rule.category >= CategoryCount)
                continue;
            m_rules.append(rule);
        }
    }
    db.close();
    m_error.clear();
    m_open = true;
    return true;
}

bool DispenseRulesEngine::matches(const Rule &rule, const Query &query)
{
    // A rule understood only in part would match too widely on the clauses that remain, so it
    // matches nothing.
    if (!rule.understood)
        return false;
    for (const Clause &clause : rule.clauses) {
        switch (clause.kind) {
        case Clause::Colorant:
        case Clause::ColorantAtLeast: {
            // Lines of the same colorant count together: two lines of 1.5 cc satisfy "C7>=3".
            double cc = 0.0;
            bool found = false;
            for (const QueryLine &line : query.lines)
                if (line.colorantId == clause.id) {
                    found = true;
                    cc += line.cc;
                }
            if (!found || (clause.kind == Clause::ColorantAtLeast && cc < clause.amount))
                return false;
            break;
        }
        case Clause::Selection: {
            // Levels count from 1 and the id list from 0. A level the query gives no id for fails
            // the clause.
            const int level = int(clause.amount);
            if (level < 1 || level > query.selectionIds.size() || query.selectionIds.at(level - 1) != clause.id)
                return false;
            break;
        }
        case Clause::LinesAtLeast:
            if (query.lines.size() < int(clause.amount))
                return false;
            break;
        }
    }
    return true;
}

Answer DispenseRulesEngine::evaluate(const QString &queryText, bool applySubstitutions) const
{
    Answer answer;
    if (!m_open)
        return answer;
    const Query query = parseQuery(queryText, m_levels);
    if (!query.valid)
        return answer;
    for (const Rule &rule : m_rules) {
        if (rule.category == Substitution && !applySubstitutions)
            continue;
        if (!matches(rule, query))
            continue;
        RuleList &list = answer.lists[rule.category];
        if (rule.category == Substitution) {
            double replacedCc = 0.0, replacedGrams = 0.0;
            bool present = false;
            for (const QueryLine &line : query.lines)
                if (line.colorantId == rule.substitution.replacedId) {
                    present = true;
                    replacedCc += line.cc;
                    replacedGrams += line.grams;
                }
            // The clauses can hold without the replaced colorant being in the query; the rule then
            // leaves no trace in the answer, not even its message.
            if (!present)
                continue;
            // Works on a copy, so that the amounts of this query do not pile up in the stored
            // rule.
            SubstitutionRule substitution = rule.substitution;
            // With 4 cc and 2 cc of the replaced colorant, a factor of 0.5 gives an element of 3
            // cc.
            const double base = substitution.inGrams ? replacedGrams : replacedCc;
            for (const auto &factor : rule.factors)
                substitution.elements.append({factor.first, factor.second * base});
            list.substitutions.append(substitution);
        }
        // A line is marked once, even when several clauses or rules name its colorant.
        if (rule.category == TankMark) {
            for (const Clause &clause : rule.clauses)
                if (clause.kind == Clause::Colorant || clause.kind == Clause::ColorantAtLeast)
                    for (int i = 0; i < query.lines.size(); ++i)
                        if (query.lines.at(i).colorantId == clause.id && !list.linePositions.contains(i + 1))
                            list.linePositions.append(i + 1);
        }
        if (rule.category == SensitiveGroup && !rule.group.isEmpty())
            list.groups.append(rule.group);
        list.hasRules = true;
        // Matching rules of a category share one list: the highest severity wins, while the
        // messages are all kept.
        list.severity = qMax(list.severity, rule.severity);
        if (!rule.message.isEmpty())
            list.message += (list.message.isEmpty() ? QString() : QStringLiteral("\r\n")) + rule.message;
        answer.rulesApply = true;
    }
    return answer;
}
