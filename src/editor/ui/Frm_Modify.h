#pragma once

#include "outside/formula_db/Formula.h"

#include <QDialog>
#include <QHash>

#include <optional>

class Application;
class QCheckBox;
class QKeyEvent;
class QPushButton;
class QStatusBar;
class ZOR_BaseSel;
class ZOR_CanManual;
class ZOR_LblCont;
struct Class_ParForm;

// The manual formula editor ("Formula"): a new formula written by hand, or an existing one
// changed, then saved as custom formula, priced, labelled or dispensed. cPF.Bool_Undo stays
// true unless a save went through.
class Frm_Modify : public QDialog
{
    Q_OBJECT
public:
    Frm_Modify(Application &app, Class_ParForm &cPF, const Formula &cFormula, QWidget *parent = nullptr);
    ~Frm_Modify() override;

    ZOR_BaseSel *ZOR_BaseSel1 = nullptr;
    ZOR_CanManual *ZOR_CanManual1 = nullptr;
    ZOR_LblCont *LblC_Base = nullptr;
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Price = nullptr;
    QPushButton *Cmd_Label = nullptr;
    QPushButton *Cmd_Undo = nullptr;
    QCheckBox *Check_Recalculate = nullptr;
    QCheckBox *Check_FixFormula = nullptr;
    // Says what a save did, for a while.
    QStatusBar *StatusBar = nullptr;

    // The formula as the editor holds it, with the key texts typed in.
    Formula editedFormula() const;
    bool isNewFormula() const { return m_newFormula; }
    bool baseConfirmed() const;
    // Set when the window was closed with F3: the caller passes F3 on.
    bool forwardF3() const { return m_forwardF3; }

    void save();
    void dispense();
    void price();
    void printLabel();
    void ResetForNewFormula(bool defaultCan);
    // "Fix the formula" on, with these additions entered for the can the editor shows.
    void startFixing(const QList<FormulaDb::ColorantLine> &additions);
    // What was dosed while fixing, summed by colorant code.
    const QList<FormulaDb::ColorantLine> &dosedAdditions() const { return m_dosedAdditions; }
    // A key release (Qt key code) as the window sees it, at that tick.
    void keyReleased(int qtKey, qint64 nowMs);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void firstActivation();
    void ShowKeyFields();
    void CopyStandardKeys(bool afterBaseChoice);
    void baseChosen(int position, const QString &name);
    void fixFormulaToggled(bool on);
    void showKeptLines();
    void canEditorChanged();
    void canWeightRequested();
    void setBaseCaption(const QString &text);
    void confirmBase();
    void enableSave();
    void requireSelection();
    void handle(const std::function<void()> &body, bool dispenseRequest = false);

    Application &m_app;
    Class_ParForm &m_par;
    Formula m_formula;
    std::optional<Formula> m_editFormula;
    bool m_firstActivation = true;
    bool m_newFormula = false;
    bool m_forwardF3 = false;
    bool m_dispensing = false;
    qint64 m_lastKeyRelease = 0;
    // Key texts the standard fields put there (by position): not typed, so a later copy may
    // replace them.
    QHash<int, QString> m_copiedKeys;
    QList<FormulaDb::ColorantLine> m_dosedAdditions;
};

// The main window's "MANUAL FORMULA" (no formula) and "EDIT FORMULA": the editor, modal.
// Answers whether a formula was saved; forwardF3 tells whether the operator left with F3.
bool RunFormulaEditor(Application &app, const Formula *formula, QWidget *parent, bool *forwardF3 = nullptr);
// The editor on a can already poured, "Fix the formula" on with the additions entered: the
// operator doses them (or changes them first). Answers what was dosed while fixing.
QList<FormulaDb::ColorantLine> RunFormulaEditorFixing(
    Application &app, const Formula &formula, const QList<FormulaDb::ColorantLine> &additions, QWidget *parent);
