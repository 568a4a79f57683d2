#pragma once

#include "matching/MatchSession.h"
#include "matching/MatchTarget.h"

#include <QDialog>

#include <memory>
#include <optional>

class FormulaDbConnection;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

// Matching a customer's sample: the sample's colour typed or read from a measurement file, the
// base and can to match in, then side by side the nearest database formulas, the nearest one
// corrected onto the sample and new formulations, each with its predicted colour, its
// differences under daylight, tungsten and shop light, its colorants and its price per can.
// The formulations are computed on a thread of their own, the window saying meanwhile that it
// works. The proposal chosen is handed back to the caller, which loads it as any formula.
class Frm_Match : public QDialog
{
    Q_OBJECT
public:
    Frm_Match(FormulaDbConnection &db, bool touchScreen, QWidget *parent = nullptr);
    ~Frm_Match() override;

    // The base and can of the formula on screen, when it has them.
    void startFrom(const Formula *current);
    // A colour as the colour search takes it (its kinds, in its order).
    void setTypedColour(int kind, const QString &text);
    // The sample a custom formula kept: "Match again" matches it.
    void setKeptTarget(const MatchTarget &target, const QString &name);
    // Reads a measurement file; its samples are offered to pick from. False, with the reason
    // shown, when the file cannot be used.
    bool openMeasurement(const QString &path);
    void pickSample(int index);

    // Starts the match of the present target; the result shows when the formulations are done.
    void startMatch();
    void matchAgain();
    bool busy() const { return m_worker != nullptr; }
    // The same, done before returning (for a window nobody waits on).
    void matchNow();

    std::optional<MatchSession::Offer> chosen() const;
    MatchSession &session() { return m_session; }
    QString message() const;

    QComboBox *kindChoice() const { return Cbo_Kind; }
    QLineEdit *colourText() const { return Txt_Colour; }
    QComboBox *sampleChoice() const { return Cbo_Sample; }
    QComboBox *baseChoice() const { return Cbo_Base; }
    QComboBox *canChoice() const { return Cbo_Can; }
    QPushButton *openButton() const { return Cmd_Open; }
    QPushButton *matchButton() const { return Cmd_Match; }
    QPushButton *matchAgainButton() const { return Cmd_MatchAgain; }
    QPushButton *chooseButton() const { return Cmd_Choose; }
    QTableWidget *grid(MatchSession::Kind kind) const;

private:
    void chooseFile();
    void fillBases();
    void fillCans();
    bool readTarget();
    void runPrepared(const ColourMatch::Prepared &prepared);
    void finished();
    void showOffers();
    void showOffer(QTableWidget *grid, int row, const MatchSession::Offer &offer);
    void showTarget();
    void setBusy(bool busy);
    void selectionChanged(QTableWidget *from);

    enum class Source { Typed, File, Kept };

    FormulaDbConnection &m_db;
    bool m_touch = false;
    MatchSession m_session;
    Source m_source = Source::Typed;
    QList<MatchInput::Sample> m_samples;
    std::optional<MatchInput::Sample> m_kept;
    QThread *m_worker = nullptr;
    std::shared_ptr<ColourMatch::Result> m_pending;

    QLabel *Lbl_Target = nullptr;
    QLabel *Lbl_TargetText = nullptr;
    QComboBox *Cbo_Kind = nullptr;
    QLineEdit *Txt_Colour = nullptr;
    QPushButton *Cmd_Open = nullptr;
    QComboBox *Cbo_Sample = nullptr;
    QPushButton *Cmd_MatchAgain = nullptr;
    QComboBox *Cbo_Base = nullptr;
    QComboBox *Cbo_Can = nullptr;
    QPushButton *Cmd_Match = nullptr;
    QProgressBar *Bar_Working = nullptr;
    QLabel *Lbl_Message = nullptr;
    QGroupBox *Fra_Nearest = nullptr;
    QGroupBox *Fra_Corrected = nullptr;
    QGroupBox *Fra_Formulated = nullptr;
    QTableWidget *Grd_Nearest = nullptr;
    QTableWidget *Grd_Corrected = nullptr;
    QTableWidget *Grd_Formulated = nullptr;
    QPushButton *Cmd_Choose = nullptr;
    QPushButton *Cmd_Cancel = nullptr;
};
