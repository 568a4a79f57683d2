#pragma once

#include "outside/colour/ColourInput.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QDialog>
#include <QList>

#include <optional>

class FormulaDbConnection;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Find by colour: the operator types a colour (hex, RGB or a L*a*b* reading), pastes a
// spectrophotometer's line or picks one on the screen, and gets the nearest formulas by
// CIEDE2000 with both colours side by side. OK or a double-click hands the chosen formula
// back to the caller, which loads it as the selection grids do.
class ZOR_ColourSel : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Count = 20;
    // The dialog's result when the operator asked to match the colour instead.
    static constexpr int MatchRequested = 2;

    // What the operator searched for last; the caller keeps it between openings.
    struct Search
    {
        int kind = 0; // index of the input kind (KindHex, ...)
        QString text;
        qint32 productId = 0;
    };
    enum InputKind { KindHex, KindRgb, KindLabD50, KindLabD65 };

    ZOR_ColourSel(FormulaDbConnection &connection, bool touchScreen, QWidget *parent = nullptr);

    void setSearch(const Search &search);
    Search search() const;
    // Runs the search; false (with the reason shown in the window) when the colour cannot be read.
    bool runSearch();
    // Opens the colour dialog (through the modal seam) and searches for the colour picked.
    void pickColour();

    std::optional<FormulaDb::ColourHit> chosen() const;
    const QList<FormulaDb::ColourHit> &hits() const { return m_hits; }

    QLineEdit *colourText() const { return Txt_Colour; }
    QComboBox *kindChoice() const { return Cbo_Kind; }
    QComboBox *productChoice() const { return Cbo_Product; }
    QTableWidget *grid() const { return Grd_Hits; }
    QLabel *problem() const { return Lbl_Problem; }
    QPushButton *okButton() const { return Cmd_OK; }
    // "Match a sample...", shown when the caller can match (it closes the dialog with MatchRequested).
    void offerMatch(bool offered);
    QPushButton *matchButton() const { return Cmd_Match; }

private:
    void showHits();
    void showTarget(const QColor &colour, bool inGamut);

    FormulaDbConnection &m_connection;
    QComboBox *Cbo_Kind = nullptr;
    QLineEdit *Txt_Colour = nullptr;
    QPushButton *Cmd_Pick = nullptr;
    QComboBox *Cbo_Product = nullptr;
    QPushButton *Cmd_Search = nullptr;
    QLabel *Lbl_Target = nullptr;
    QLabel *Lbl_Problem = nullptr;
    QTableWidget *Grd_Hits = nullptr;
    QPushButton *Cmd_OK = nullptr;
    QPushButton *Cmd_Match = nullptr;
    QPushButton *Cmd_Cancel = nullptr;
    QList<FormulaDb::ColourHit> m_hits;
    QColor m_target;
};
