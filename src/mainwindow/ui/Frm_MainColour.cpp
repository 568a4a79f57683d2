#include "mainwindow/ui/Frm_Main.h"

#include "mainwindow/SelectionRules.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_ColourSel.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/login/LoginComponent.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "station/Permissions.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

// The colour search sits beside the tabs, where it is at hand whichever tab is shown, and
// follows the advanced search's right.
void Frm_Main::placeColourButton()
{
    Cmd_FindByColour = new QPushButton(Translate(28717, QStringLiteral("FIND BY COLOUR")), m_tabs);
    Cmd_FindByColour->setObjectName(QStringLiteral("Cmd_FindByColour"));
    Cmd_FindByColour->setFocusPolicy(Qt::NoFocus);
    if (m_app.config->UseTouchScreen) {
        QFont f = Cmd_FindByColour->font();
        f.setPointSize(14);
        Cmd_FindByColour->setFont(f);
        Cmd_FindByColour->setMinimumHeight(48);
    }
    placeMatchButton();
    // Both at hand beside the tabs: finding a formula by colour, and matching a sample.
    auto *corner = new QWidget(m_tabs);
    auto *row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Cmd_MatchSample);
    row->addWidget(Cmd_FindByColour);
    m_tabs->setCornerWidget(corner, Qt::TopRightCorner);
    connect(Cmd_FindByColour, &QPushButton::clicked, this, &Frm_Main::findByColour);
    applyColourRight();
}

void Frm_Main::applyColourRight()
{
    if (Cmd_FindByColour)
        Cmd_FindByColour->setVisible(m_app.login->hasPermission(Permission::UseAdvancedSearch));
    if (Cmd_MatchSample)
        Cmd_MatchSample->setVisible(m_app.login->hasPermission(Permission::UseAdvancedSearch));
}

void Frm_Main::findByColour()
{
    bool match = false;
    runFramed(true, [this, &match] {
        if (!m_app.login->hasPermission(Permission::UseAdvancedSearch))
            return;
        ZOR_ColourSel dialog(*m_app.db, m_app.config->UseTouchScreen, this);
        dialog.offerMatch(true);
        dialog.setSearch({m_colourKind, m_colourText, m_colourProduct});
        if (!m_colourText.trimmed().isEmpty())
            dialog.runSearch();
        const int result = ModalSeam::exec(dialog);
        const ZOR_ColourSel::Search last = dialog.search();
        m_colourKind = last.kind;
        m_colourText = last.text;
        m_colourProduct = last.productId;
        const std::optional<FormulaDb::ColourHit> hit = dialog.chosen();
        match = result == ZOR_ColourSel::MatchRequested;
        if (result != QDialog::Accepted || !hit)
            return;
        if (!loadColourHit(*hit))
            ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")), MsgStyle::Exclamation,
                        Translate(77, QStringLiteral("Warning")));
    });
    // The colour typed there is the sample's.
    if (match)
        matchSample(true);
}

// As if the formula had been chosen in its own grid: that grid shows it, its can panel loads
// it, the dispense source is the grid's and the job number is cleared.
// A custom formula found by a search: shown on the custom tab as if chosen in its grid.
bool Frm_Main::loadCustomHit(qint64 customId)
{
    Formula formula;
    if (!customLoaded() || !formula.loadCustom(*m_app.db, customId))
        return false;
    FS_Custom->setCurrentFormula(formula);
    FS_Custom->showFormula();
    selectTab(2);
    customFormulaChosen();
    return !FW_Custom->isHidden();
}

bool Frm_Main::loadColourHit(const FormulaDb::ColourHit &hit)
{
    FormulaDbConnection &db = *m_app.db;
    if (hit.custom)
        return loadCustomHit(hit.formulaId);
    if (!stdLoaded())
        return false;
    const std::optional<Formula> formula =
        SelectionRules::formulaFromAdvancedKey(db, hit.key, db.databaseInfo().levelCount);
    if (!formula)
        return false;
    FS_Std->showFormula(*formula);
    FS_Std->setStateNumber(0);
    FW_Std->load(*formula);
    FW_Std->setHandOver(true);
    FW_Std->show();
    m_stdSource = 0;
    m_app.config->JobNumber.clear();
    selectTab(1);
    return true;
}
