#include "outside/formula_db/FormulaLab.h"

#include "outside/formula_db/DerivedTable.h"
#include "outside/colour/ColourScience.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/utilities/ErrorText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool FormulaLab::isCurrent(QSqlDatabase &main)
{
    return DerivedTable::isCurrent(main, QStringLiteral("lab_stamp"));
}

bool FormulaLab::rebuild(QSqlDatabase &main, bool ownTransaction, QString *error)
{
    QSqlQuery q(main);
    QString failure;
    auto exec = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        failure = q.lastError().text();
        return false;
    };
    if (ownTransaction && !main.transaction())
        return failWith(error, main.lastError().text());
    // Formulas share colours: each distinct one is converted once, the rows then joined in SQL.
    QList<quint32> colours;
    bool ok = exec(QStringLiteral("SELECT DISTINCT color FROM formulas"));
    while (ok && q.next())
        colours << quint32(q.value(0).toLongLong());
    const QList<Colour::Lab> labs = Colour::labsFromOle(colours);
    ok = ok && exec(QStringLiteral("DROP TABLE IF EXISTS temp.colour_lab"))
         && exec(QStringLiteral("CREATE TEMP TABLE colour_lab (color INTEGER PRIMARY KEY, l REAL, a REAL, b REAL)"));
    if (ok) {
        ok = q.prepare(QStringLiteral("INSERT INTO temp.colour_lab (color, l, a, b) VALUES (?, ?, ?, ?)"));
        for (qsizetype i = 0; ok && i < colours.size(); ++i) {
            q.addBindValue(qint64(colours.at(i)));
            q.addBindValue(labs.at(i).L);
            q.addBindValue(labs.at(i).a);
            q.addBindValue(labs.at(i).b);
            ok = q.exec();
        }
        if (!ok)
            failure = q.lastError().text();
    }
    ok = ok && exec(QStringLiteral("DELETE FROM formula_lab"))
         && exec(QStringLiteral("INSERT INTO formula_lab (formula_id, color, l, a, b)"
                                " SELECT f.id, f.color, c.l, c.a, c.b FROM formulas f"
                                " JOIN temp.colour_lab c ON c.color = f.color"))
         && exec(DerivedTable::markCurrentSql(QStringLiteral("lab_stamp")));
    q.exec(QStringLiteral("DROP TABLE IF EXISTS temp.colour_lab"));
    q.finish();
    return DerivedTable::finishRebuild(main, ownTransaction, ok, failure,
                                       QStringLiteral("The colours of the formulas could not be stored: %1"), error);
}

bool FormulaLab::fillCustom(QSqlDatabase &custom, QString *error)
{
    QSqlQuery q(custom);
    if (!q.exec(QStringLiteral("SELECT id, data FROM custom_formulas WHERE lab_l IS NULL")))
        return failWith(error, q.lastError().text());
    QList<QPair<qint64, quint32>> missing;
    while (q.next()) {
        // Only a formula that has a colour gets one: the colour column is 0 (black) otherwise.
        const QJsonObject data = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
        if (data.contains(QStringLiteral("color")))
            missing.append({q.value(0).toLongLong(), quint32(data.value(QStringLiteral("color")).toInteger())});
    }
    q.finish();
    if (missing.isEmpty())
        return true;
    if (!custom.transaction())
        return failWith(error, custom.lastError().text());
    bool ok = q.prepare(QStringLiteral("UPDATE custom_formulas SET lab_l = ?, lab_a = ?, lab_b = ? WHERE id = ?"));
    for (const auto &[id, colour] : missing) {
        if (!ok)
            break;
        const Colour::Lab lab = Colour::labFromOle(colour);
        q.addBindValue(lab.L);
        q.addBindValue(lab.a);
        q.addBindValue(lab.b);
        q.addBindValue(id);
        ok = q.exec();
    }
    const QString failure = q.lastError().text();
    q.finish();
    if (!ok || !custom.commit()) {
        custom.rollback();
        return failWith(error, failure.isEmpty() ? custom.lastError().text() : failure);
    }
    return true;
}
