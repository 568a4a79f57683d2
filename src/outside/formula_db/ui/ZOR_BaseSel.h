#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QWidget>

class Formula;
class FormulaDbConnection;
class QCheckBox;
class QComboBox;
class QLabel;

// The base selector of the manual formula editor (ZOR_BaseSel1): the bases of the formula's
// product, or every base of the database while "Include all" is on.
class ZOR_BaseSel : public QWidget
{
    Q_OBJECT
public:
    explicit ZOR_BaseSel(QWidget *parent = nullptr);

    void setConnection(const FormulaDbConnection *connection);
    // Lists the bases of the formula's product and selects its base; every base when the
    // formula has no product yet.
    void load(const Formula &formula);
    // Nothing chosen; with all, every base is listed.
    void clear(bool all);
    void setAllCaption(const QString &caption);
    void setTouchScreen(bool on);

    // 1-based position among the listed bases; 0 when none is chosen.
    int chosenPosition() const;
    // The chosen base; id 0 when none.
    FormulaDb::Base chosenBase() const;
    // Chooses the listed base with that id as the operator would; false when it is not listed.
    bool chooseBase(qint32 baseId);
    QList<FormulaDb::Base> listedBases() const { return m_bases; }

    // The caption that says what the list chooses.
    QLabel *Lbl_Base = nullptr;
    QComboBox *Cbo_Base = nullptr;
    QCheckBox *Opt_All = nullptr;

Q_SIGNALS:
    // The operator chose a base (1-based position among the listed bases, and its name).
    void baseChosen(int position, const QString &name);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fill(qint32 selectId);
    void onActivated(int index);

    const FormulaDbConnection *m_connection = nullptr;
    qint32 m_productId = 0;
    QList<FormulaDb::Base> m_bases;
};
