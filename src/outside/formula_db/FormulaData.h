#pragma once

// Internal to the formula database component: the shared data behind Formula.

#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaInCan.h"

#include <QHash>
#include <QPair>
#include <QSharedData>
#include <QStringList>

#include <memory>
#include <optional>

struct FormulaData : QSharedData
{
    std::shared_ptr<FormulaDbContext> ctx;
    qint64 id = 0;
    bool custom = false;
    QString code;
    QString description;
    bool hasColor = false;
    quint32 color = 0;
    std::optional<MatchTarget> matchTarget;
    QStringList fields;
    QStringList extra; // extra texts of a standard formula (descriptive field sources)
    QStringList names;
    bool namesSet = false; // names given explicitly rather than derived
    QList<FormulaDb::SelectionEntry> selections;
    QStringList notes;
    QString jobNumber;
    QString band;
    QStringList keys;
    qint32 productId = 0;
    QString productName;
    QList<FormulaDb::Can> cans;
    int selectedCan = 0;
    int numberOfCans = 1;
    FormulaInCan inCan;
    double adjustment = 0.0;
    double created = 0.0;
    qint64 idValue = 0;
    // The saves a custom formula had when it was read (0: not read from the store).
    int customVersion = 0;
    // Whole-formula prices by (can id, price list 0/1).
    QHash<QPair<qint32, int>, double> formulaPrices;
};
