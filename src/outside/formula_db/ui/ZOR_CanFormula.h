#pragma once

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QWidget>

class FormulaDbConnection;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

// A formula in its can (FW_Std, FW_Custom): title and colour, base and base quantity, the can
// and the number of cans, the colorant quantities in the colorant unit, the note, the creation
// date, the formula adjustment, and the dose and detect buttons.
class ZOR_CanFormula : public QWidget
{
    Q_OBJECT
public:
    explicit ZOR_CanFormula(QWidget *parent = nullptr);

    void setConnection(FormulaDbConnection *connection);
    // Shows the formula; its selected can stays selected, else the first that can be.
    void load(const Formula &formula);
    void clear();
    // The panel's formula with the chosen can, number of cans and adjustment.
    const Formula &currentFormula() const { return m_formula; }
    bool hasFormula() const { return m_loaded; }
    // 1-based; false when the formula refuses that can.
    bool selectCan(int position);
    int selectedCan() const { return m_formula.selectedCan(); }
    void setNumberOfCans(int cans);

    // Set when the system, not the panel's own grid, put the formula in.
    bool handOver() const { return m_handOver; }
    void setHandOver(bool on) { m_handOver = on; }

    // What the panel shows.
    void setComponentsUnit(const FormulaDb::Unit &unit);
    void setBaseUnit(const FormulaDb::Unit &unit);
    const FormulaDb::Unit &componentsUnit() const { return m_componentsUnit; }
    void setShowDate(bool on);
    void setShowNote(bool on);
    void setShowFinishedColor(bool on);
    void setShowBaseQuantity(bool on);
    // Extra decimal places of the shown quantities.
    void setMaxFractions(int decimals);
    // Whether the number of cans may be changed (off while cans are identified by barcode).
    void setNumberOfCansEnabled(bool on);
    void setCustom(bool custom);
    void setTouchScreen(bool on);
    void setCaptions(const QString &custom, const QString &dose, const QString &base, const QString &cans,
                     const QString &detect);

    // Can-size detection from the can's weight.
    void setScaleDetect(bool on);
    bool scaleDetect() const { return m_scaleDetect; }
    void setScaleDetectParameters(bool confirm, double percentThreshold, double absoluteThreshold);
    // Answers a can-weight request: selects the can whose base weight is nearest to grams within
    // the thresholds (asking first when confirmation is on). Returns the position chosen, 0 none.
    int canWeighed(double grams);
    // The can a weight matches (1-based, 0 none), without selecting it.
    int canForWeight(double grams) const;

    // Quantity texts as shown (row i of the colorant table).
    QString quantityText(int line) const;
    QPushButton *doseButton() const { return m_dose; }
    QPushButton *detectButton() const { return m_detect; }
    QComboBox *canList() const { return m_cans; }
    QSpinBox *cansField() const { return m_numberOfCans; }
    QComboBox *adjustmentList() const { return m_adjustment; }

Q_SIGNALS:
    void dispenseRequested();
    void canWeightRequested();
    // The operator changed the can, the number of cans or the adjustment.
    void formulaChanged();

private:
    // Column captions of the colorant lines, in the dictionary's language.
    void setLineHeaders();
    void refresh();
    void refreshLines();
    void onCanActivated(int index);
    void onAdjustmentActivated(int index);
    bool adjustmentAllowed() const;

    FormulaDbConnection *m_connection = nullptr;
    Formula m_formula;
    bool m_loaded = false;
    bool m_handOver = false;
    bool m_custom = false;
    bool m_touch = false;
    bool m_showDate = false;
    bool m_showNote = true;
    bool m_showColor = true;
    bool m_showBaseQuantity = false;
    int m_maxFractions = 0;
    bool m_scaleDetect = false;
    bool m_detectConfirm = true;
    double m_percentThreshold = 1.0;
    double m_absoluteThreshold = 100.0;
    bool m_refreshing = false;
    FormulaDb::Unit m_componentsUnit;
    FormulaDb::Unit m_baseUnit;

    QLabel *m_customCaption = nullptr;
    QLabel *m_title = nullptr;
    QFrame *m_swatch = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_baseCaption = nullptr;
    QLabel *m_base = nullptr;
    QLabel *m_baseQuantity = nullptr;
    QLabel *m_cansCaption = nullptr;
    QComboBox *m_cans = nullptr;
    QSpinBox *m_numberOfCans = nullptr;
    QComboBox *m_adjustment = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_dose = nullptr;
    QPushButton *m_detect = nullptr;
};
