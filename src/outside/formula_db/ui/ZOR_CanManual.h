#pragma once

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QWidget>

class FormulaDbConnection;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The manual can editor (ZOR_CanManual1): the can size, the colorant lines entered in the
// components' unit, the formula's key fields, the dispense and can-detection requests and the
// database's one-line message display.
class ZOR_CanManual : public QWidget
{
    Q_OBJECT
public:
    explicit ZOR_CanManual(QWidget *parent = nullptr);

    void setConnection(FormulaDbConnection *connection);
    // The colorants offered and the unit amounts are typed in.
    void setColorants(const QList<FormulaDb::Colorant> &colorants, const FormulaDb::Unit &unit);
    void setColumns(int columns);
    void setCaptions(const QString &dose, const QString &custom, const QString &detect);
    void setScaleDetect(bool on);
    void setScaleDetectParameters(bool confirm, double percentThreshold, double absoluteThreshold);
    void setTouchScreen(bool on);

    // Shows the formula: its can list, its lines, whether it is custom. Clears the
    // selection-required request (the operator has just chosen what to make).
    void load(const Formula &formula);
    const Formula &formula() const { return m_formula; }
    void clearLines();
    // Lines already in the can, shown greyed under their caption after the lines being
    // entered; they are not part of the formula here and cannot be chosen. None: hidden.
    void setKeptLines(const QList<FormulaDb::ColorantLine> &lines, const QString &caption);
    const QList<FormulaDb::ColorantLine> &keptLines() const { return m_keptLines; }

    // Can sizes, 1-based.
    bool selectCan(int position);
    int selectedCan() const { return m_formula.selectedCan(); }
    void setCanChoiceEnabled(bool on);
    // Answers a can-weight request; the can chosen (1-based) or 0.
    int canWeighed(double grams);

    // Enters amount (text in the editor's unit) of the colorant with that code: a new line,
    // or the colorant's line changed; 0 removes the line. A bad amount, an unknown colorant or
    // colorants that no longer fit in the can are refused with a message and change nothing.
    bool enterLine(const QString &code, const QString &amountText);
    bool removeLine(int row);

    // Key fields, 1-based.
    int keyCount() const { return int(m_keyEdits.size()); }
    void setKeyCount(int count);
    void setKeyCaption(int position, const QString &caption);
    QString keyCaption(int position) const;
    QString keyText(int position) const;
    void setKeyText(int position, const QString &text);
    void clearKeys();

    // Requests of the owner.
    bool canSizeRequired() const { return m_canSizeRequired; }
    void setCanSizeRequired(bool on) { m_canSizeRequired = on; }
    bool selectionRequired() const { return m_selectionRequired; }
    void setSelectionRequired(bool on) { m_selectionRequired = on; }
    // Changing the can keeps the proportions (on) or the entered amounts (off).
    bool recalculate() const { return m_recalculate; }
    void setRecalculate(bool on) { m_recalculate = on; }
    // Saving without asking when the keys are filled in.
    bool skipSaveConfirmation() const { return m_skipSaveConfirmation; }
    void setSkipSaveConfirmation(bool on) { m_skipSaveConfirmation = on; }

    QLabel *Lbl_Message = nullptr;
    QLabel *Lbl_Custom = nullptr;
    QComboBox *Cbo_Cans = nullptr;
    QPushButton *Cmd_Detect = nullptr;
    QTableWidget *Grd_Lines = nullptr;
    QComboBox *Cbo_Colorant = nullptr;
    QLineEdit *Txt_Amount = nullptr;
    QPushButton *Cmd_SetLine = nullptr;
    QPushButton *Cmd_RemoveLine = nullptr;
    QPushButton *Cmd_Dose = nullptr;

Q_SIGNALS:
    void dispenseRequested();
    void canWeightRequested();
    // The operator changed the can, a line or a key.
    void formulaChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshCans();
    void refreshLines();
    void onCanActivated(int index);
    void placeKeys();
    const FormulaDb::Colorant *colorantByCode(const QString &code) const;

    FormulaDbConnection *m_connection = nullptr;
    Formula m_formula;
    QList<FormulaDb::Colorant> m_colorants;
    FormulaDb::Unit m_unit;
    int m_columns = 2;
    bool m_touch = false;
    bool m_scaleDetect = false;
    bool m_detectConfirm = true;
    double m_percentThreshold = 1.0;
    double m_absoluteThreshold = 100.0;
    bool m_canSizeRequired = false;
    bool m_selectionRequired = false;
    bool m_recalculate = true;
    bool m_skipSaveConfirmation = false;
    QString m_customCaption = QStringLiteral("Custom");
    QList<FormulaDb::ColorantLine> m_keptLines;
    QString m_keptCaption;
    QList<QLabel *> m_keyLabels;
    QList<QLineEdit *> m_keyEdits;
    QGridLayout *m_keyGrid = nullptr;
};
