#pragma once

#include "matching/ShadeSession.h"
#include "outside/formula_db/Formula.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class Application;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class SpotRead;

// "Shade a trial": the drawdown of a trial can is measured (the spectrophotometer, a measurement
// file or a typed Lab), the window shows it beside the model's prediction and the target, and
// proposes what to add. "Add to the can" hands the chosen additions to whoever doses them; what
// was dosed joins the trial, and the next round measures the can again.
class Frm_Shade : public QDialog
{
    Q_OBJECT
public:
    // Doses the additions on the trial's formula; answers what was dosed (empty: nothing).
    using AddToCan = std::function<QList<ColourMatch::Line>(const Formula &trial, const QList<ColourMatch::Line> &)>;

    Frm_Shade(Application &app, const Formula &trial, const std::optional<Colour::FormulationTarget> &target,
        AddToCan addToCan, QWidget *parent = nullptr);
    ~Frm_Shade() override;

    // False (after telling the operator) when the trial cannot be shaded.
    bool ready() const { return m_ready; }
    const Shading::ShadeSession &session() const { return m_session; }

    // The measure rows: the target's and the trial's.
    enum Which { Target, Trial };
    // A measurement from outside the window (what the buttons end in).
    void useMeasurement(Which which, const Shading::Measurement &measurement);
    void useTypedLab(Which which);
    void measureWithInstrument(Which which);
    void readFile(Which which, const QString &path);
    void addToCan();

    QLabel *Lbl_Trial = nullptr;
    QLabel *Lbl_TargetSwatch = nullptr;
    QLabel *Lbl_MeasuredSwatch = nullptr;
    QLabel *Lbl_PredictedSwatch = nullptr;
    QLabel *Lbl_Target = nullptr;
    QLabel *Lbl_Measured = nullptr;
    QLabel *Lbl_Predicted = nullptr;
    QLabel *Lbl_Verdict = nullptr;
    QLineEdit *Txt_TargetLab = nullptr;
    QLineEdit *Txt_TrialLab = nullptr;
    QPushButton *Cmd_TargetLab = nullptr;
    QPushButton *Cmd_TrialLab = nullptr;
    QPushButton *Cmd_TargetFile = nullptr;
    QPushButton *Cmd_TrialFile = nullptr;
    QPushButton *Cmd_MeasureTarget = nullptr;
    QPushButton *Cmd_MeasureTrial = nullptr;
    QPushButton *Cmd_CancelMeasure = nullptr;
    QTableWidget *Grd_Proposals = nullptr;
    QPushButton *Cmd_AddToCan = nullptr;
    QPushButton *Cmd_Close = nullptr;

    // Opens the window on the trial, modal.
    static void run(Application &app, const Formula &trial, const std::optional<Colour::FormulationTarget> &target,
        AddToCan addToCan, QWidget *owner);

protected:
    void reject() override;

private:
    void chooseFile(Which which);
    void showState();
    void showTrial();
    void instrumentDone(Which which);

    Application &m_app;
    Formula m_formula;
    AddToCan m_addToCan;
    Shading::ShadeSession m_session;
    bool m_ready = false;
    bool m_hasTarget = false;
    std::unique_ptr<SpotRead> m_spot;
};
