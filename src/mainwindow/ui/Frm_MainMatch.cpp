#include "mainwindow/ui/Frm_Main.h"

#include "dispensing/CheckDispenseRules.h"
#include "matching/ui/Frm_Match.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/login/LoginComponent.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "station/Application.h"
#include "station/Permissions.h"

#include <QPushButton>

// Matching a sample stands beside finding a formula by colour and needs the same right: both
// look for a colour rather than a name.
void Frm_Main::placeMatchButton()
{
    Cmd_MatchSample = new QPushButton(Translate(28767, QStringLiteral("MATCH SAMPLE")), m_tabs);
    Cmd_MatchSample->setObjectName(QStringLiteral("Cmd_MatchSample"));
    Cmd_MatchSample->setFocusPolicy(Qt::NoFocus);
    if (m_app.config->UseTouchScreen) {
        QFont f = Cmd_MatchSample->font();
        f.setPointSize(14);
        Cmd_MatchSample->setFont(f);
        Cmd_MatchSample->setMinimumHeight(48);
    }
    connect(Cmd_MatchSample, &QPushButton::clicked, this, [this] { matchSample(false); });
}

const Formula *Frm_Main::formulaOnScreen() const
{
    if (selectedTab() == 1 && FW_Std && !FW_Std->isHidden())
        return &FW_Std->currentFormula();
    if (selectedTab() == 2 && FW_Custom && !FW_Custom->isHidden())
        return &FW_Custom->currentFormula();
    return nullptr;
}

void Frm_Main::matchSample(bool carryColour)
{
    runFramed(true, [this, carryColour] {
        if (!m_app.login->hasPermission(Permission::UseAdvancedSearch))
            return;
        Frm_Match dialog(*m_app.db, m_app.config->UseTouchScreen, this);
        // What the machine holds, less what the shop's rules would replace before pouring.
        QStringList poured = m_app.driver->cTanks().colorantCodes();
        for (const QString &code : DispenseRulesCheck::alwaysReplaced(m_app))
            poured.removeAll(code);
        dialog.session().setStationColorants(poured);
        const Formula *current = formulaOnScreen();
        dialog.startFrom(current);
        if (current && current->matchTarget())
            dialog.setKeptTarget(*current->matchTarget(), current->code());
        if ((carryColour || !current || !current->matchTarget()) && !m_colourText.trimmed().isEmpty())
            dialog.setTypedColour(m_colourKind, m_colourText);
        if (ModalSeam::exec(dialog) != QDialog::Accepted)
            return;
        const std::optional<MatchSession::Offer> offer = dialog.chosen();
        if (offer && !loadMatchOffer(*offer))
            ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")), MsgStyle::Exclamation,
                        Translate(77, QStringLiteral("Warning")));
    });
}

// A database formula comes in as if chosen in its grid, in the can it was matched in; a
// correction or a new formulation as a formula from outside, on the custom tab.
bool Frm_Main::loadMatchOffer(const MatchSession::Offer &offer)
{
    if (!offer.formula)
        return false;
    if (offer.kind == MatchSession::Kind::Nearest) {
        if (!loadColourHit(offer.hit))
            return false;
        if (offer.formula->selectedCan() > 0 && !offer.hit.custom)
            FW_Std->selectCan(offer.formula->selectedCan());
        return true;
    }
    bool loaded = false;
    loadExternal(*offer.formula, true, ExternalOrigin::Match, loaded);
    if (loaded)
        m_app.config->JobNumber.clear();
    return loaded;
}
