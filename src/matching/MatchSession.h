#pragma once

#include "matching/ColourMatch.h"
#include "outside/formula_db/Formula.h"

#include <QList>
#include <QString>

#include <optional>

class FormulaDbConnection;

// One sample matched in the match window: the target, the base and can it is matched in, the
// proposals of each kind with their price per can, and the formula each becomes when chosen.
//
// The match runs in two halves (ColourMatch::prepare, then ColourMatch::finish) so that a
// window can keep the database on its own thread and compute the formulations elsewhere.
class MatchSession
{
public:
    enum class Kind { Nearest, Corrected, Formulated };

    struct Offer {
        Kind kind = Kind::Formulated;
        int index = 0; // within its kind
        ColourMatch::Proposal proposal;
        bool predicted = true; // false: a nearest formula without optical data
        FormulaDb::ColourHit hit; // the nearest formula's entry
        QString title; // what the operator reads first: the formula's name, or the kind
        std::optional<Formula> formula; // none when it cannot be made in the chosen can
        bool priced = false;
        float price = 0; // the current price list's total for one can
        QString priceText;
    };

    explicit MatchSession(FormulaDbConnection &db);

    void setTarget(const MatchTarget &target, const QString &name = QString());
    const std::optional<MatchTarget> &target() const { return m_target; }
    QString targetName() const { return m_targetName; }

    // The bases the station has optical data for, and the cans each is sold in.
    QList<FormulaDb::Base> bases() const;
    QList<FormulaDb::Can> cans(qint32 baseId) const;
    // The current formula's base and can when it has them and they can be matched in, else the
    // first base with optical data in its first can.
    void startFrom(const Formula *current);
    bool setBaseAndCan(qint32 baseId, qint32 canId);
    qint32 baseId() const { return m_baseId; }
    qint32 canId() const { return m_canId; }
    // Codes; empty: every colorant calibrated in the base.
    void setAllowedColorants(const QStringList &codes) { m_allowed = codes; }
    // What the station's tanks hold: new formulations use only these.
    void setStationColorants(const QStringList &codes) { m_station = codes; }

    // The database half; the error (for the operator) when the match cannot run.
    std::optional<ColourMatch::Prepared> prepare(QString *error) const;
    // The result of finishing what prepare gave, made into offers; false with the error.
    bool take(const ColourMatch::Result &result, QString *error);
    // Both halves and take, here and now.
    bool run(QString *error);

    const QList<Offer> &offers(Kind kind) const;
    bool hasOffers() const;

private:
    std::optional<Formula> databaseFormula(const FormulaDb::ColourHit &hit) const;
    std::optional<Formula> proposalFormula(
        const ColourMatch::Proposal &proposal, qint32 productId, const QString &title) const;
    int canPositionIn(const Formula &formula) const;
    void price(Offer &offer) const;

    FormulaDbConnection &m_db;
    std::optional<MatchTarget> m_target;
    QString m_targetName;
    qint32 m_baseId = 0;
    qint32 m_canId = 0;
    QStringList m_allowed;
    std::optional<QStringList> m_station;
    QList<Offer> m_nearest;
    QList<Offer> m_corrected;
    QList<Offer> m_formulated;
};
