/*
 * Runs one manual formula window from opening to close and reports back what was saved or dosed.
 * Two copies matter: the can editor holds the lines and the typed texts, while m_formula keeps the
 * key texts by position, and editedFormula() lays them together for pricing, labels and
 * dispensing. Widget signals enter through handle(), which passes the work to trapFailure. While
 * "Fix the formula" is on, m_editFormula holds the full formula and the can editor only the
 * additions, so unticking the box must merge them before a save. The two Run functions at the end
 * open the window modally and read its results after it closes.
 */
#include "editor/ui/Frm_Modify.h"

#include "station/Class_ParForm.h"
#include "station/Application.h"
#include "dispensing/DispenseFormula.h"
#include "editor/ManualFormulaRules.h"
#include "labels/Class_Label.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/ZOR_BaseSel.h"
#include "outside/formula_db/ui/ZOR_CanManual.h"
#include "outside/formula_db/ui/ZOR_LblCont.h"
#include "outside/login/LoginComponent.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/Clock.h"
#include "prices/ui/Frm_Price.h"
#include "settings/Class_Config.h"
#include "station/Permissions.h"
#include "widgets/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
constexpr int TouchHeight = 48;
// A twip is a twentieth of a point, so 800 twips are 40 points of height, enough for the 18 point
// caption below.
constexpr int TouchBaseCaptionTwips = 800;
constexpr int TouchBaseCaptionPoints = 18;

// Long enough to be read after the confirmation closes; the next save replaces it.
constexpr int SavedMessageMs = 15000;

QString emptyFormulaText()
{
    return Translate(625, QStringLiteral("Empty formula"));
}

// Key texts are trimmed and blank ones dropped before joining, so the keys " A ", "" and "B" read
// "A - B". With no key left, the sentence without a placeholder is used.
QString savedText(const Formula &f)
{
    QStringList keys;
    for (int i = 1; i <= f.keyCount(); ++i)
        if (!f.key(i).trimmed().isEmpty())
            keys << f.key(i).trimmed();
    if (keys.isEmpty())
        return Translate(28642, QStringLiteral("Saved as custom formula."));
    return Translate(28641, QStringLiteral("Saved as custom formula: %1")).arg(keys.join(QStringLiteral(" - ")));
}
} // namespace

// The formula is copied into m_formula, so the caller's object is not edited, while cPF is kept by
// reference and must outlive the window. All signals are connected before load() runs, so the
// handlers must cope with signals raised while the fields are still being filled.
Frm_Modify::Frm_Modify(Application &app, Class_ParForm &cPF, const Formula &cFormula, QWidget *parent)
    : QDialog(parent), m_app(app), m_par(cPF), m_formula(cFormula)
{
    setObjectName(QStringLiteral("Frm_Modify"));
    setModal(true);
    setWindowTitle(Translate(203, QStringLiteral("Formula")));
    LblC_Base = new ZOR_LblCont(this);
    LblC_Base->setObjectName(QStringLiteral("LblC_Base"));
    // The base caption names the database's base.
    LblC_Base->setProperty("dataText", true);
    ZOR_BaseSel1 = new ZOR_BaseSel(this);
    ZOR_CanManual1 = new ZOR_CanManual(this);
    Check_Recalculate = new QCheckBox(Translate(23001, QStringLiteral("Recalculate quantity")), this);
    Check_Recalculate->setObjectName(QStringLiteral("Check_Recalculate"));
    Check_FixFormula = new QCheckBox(Translate(23002, QStringLiteral("Fix the formula")), this);
    Check_FixFormula->setObjectName(QStringLiteral("Check_FixFormula"));
    Cmd_Save = new QPushButton(Translate(23003, QStringLiteral("Save")), this);
    Cmd_Save->setObjectName(QStringLiteral("Cmd_Save"));
    Cmd_Price = new QPushButton(Translate(23004, QStringLiteral("Price")), this);
    Cmd_Price->setObjectName(QStringLiteral("Cmd_Price"));
    Cmd_Label = new QPushButton(Translate(23005, QStringLiteral("Print Label")), this);
    Cmd_Label->setObjectName(QStringLiteral("Cmd_Label"));
    Cmd_Undo = new QPushButton(Translate(126, QStringLiteral("Undo")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    // Enter saves (after the confirmation); in the can editor's entry row it confirms the
    // colorant and the amount instead, and a button with the focus never takes it over.
    for (QPushButton *b : {Cmd_Save, Cmd_Price, Cmd_Label, Cmd_Undo})
        b->setAutoDefault(false);
    Cmd_Save->setDefault(true);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto *checks = new QHBoxLayout;
    checks->addWidget(Check_Recalculate);
    checks->addWidget(Check_FixFormula);
    checks->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Save);
    buttons->addWidget(Cmd_Price);
    buttons->addWidget(Cmd_Label);
    buttons->addStretch();
    buttons->addWidget(Cmd_Undo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LblC_Base);
    layout->addWidget(ZOR_BaseSel1);
    layout->addWidget(ZOR_CanManual1, 1);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);

    connect(Cmd_Save, &QPushButton::clicked, this, [this] { handle([this] { save(); }); });
    connect(Cmd_Price, &QPushButton::clicked, this, [this] { handle([this] { price(); }); });
    connect(Cmd_Label, &QPushButton::clicked, this, [this] { handle([this] { printLabel(); }); });
    // Undo only closes the window. It does not take back an earlier save: Bool_Undo is already
    // false by then, and RunFormulaEditor still answers that a formula was saved.
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    connect(Check_Recalculate, &QCheckBox::toggled, this, [this](bool on) { ZOR_CanManual1->setRecalculate(on); });
    connect(Check_FixFormula, &QCheckBox::toggled, this, [this](bool on) { handle([this, on] { fixFormulaToggled(on); }); });
    connect(ZOR_BaseSel1, &ZOR_BaseSel::baseChosen, this,
            [this](int position, const QString &name) { handle([=, this] { baseChosen(position, name); }); });
    // A dispense passes true so that a failure is shown under the run-time title meant for
    // dispense requests; F2 takes the same path in keyReleased().
    connect(ZOR_CanManual1, &ZOR_CanManual::dispenseRequested, this, [this] { handle([this] { dispense(); }, true); });
    connect(ZOR_CanManual1, &ZOR_CanManual::canWeightRequested, this, [this] { handle([this] { canWeightRequested(); }); });
    connect(ZOR_CanManual1, &ZOR_CanManual::formulaChanged, this, [this] { handle([this] { canEditorChanged(); }); });

    // The window sees key releases before the field that has the focus.
    qApp->installEventFilter(this);
    handle([this] { load(); });
}

Frm_Modify::~Frm_Modify()
{
    qApp->removeEventFilter(this);
    if (m_app.db)
        m_app.db->clearMessage();
}

void Frm_Modify::handle(const std::function<void()> &body, bool dispenseRequest)
{
    trapFailure(dispenseRequest ? ErrorTitle::RunTimeSpaced : ErrorTitle::RunTime, body);
}

// Runs once, from the constructor, before the window is shown. The connection, columns and
// colorants are handed to the child widgets first, because the formula is loaded into them at the
// end. The database must exist; both Run functions check it before they build the window.
void Frm_Modify::load()
{
    const Class_Config &c = *m_app.config;
    FormulaDbConnection &db = *m_app.db;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (c.UseTouchScreen) {
        LblC_Base->setMinimumHeight(Twips::toPixelsY(TouchBaseCaptionTwips));
        QFont font = LblC_Base->font();
        font.setPointSize(TouchBaseCaptionPoints);
        font.setBold(false);
        LblC_Base->setFont(font);
        for (QWidget *w : std::initializer_list<QWidget *>{Cmd_Save, Cmd_Price, Cmd_Label, Cmd_Undo, Check_Recalculate,
                                                           Check_FixFormula})
            w->setMinimumHeight(TouchHeight);
    }
    ZOR_BaseSel1->setConnection(&db);
    ZOR_BaseSel1->setTouchScreen(c.UseTouchScreen);
    ZOR_CanManual1->setConnection(&db);
    ZOR_CanManual1->setTouchScreen(c.UseTouchScreen);
    ZOR_CanManual1->setColumns(c.ColumnsModify);
    ZOR_CanManual1->setCaptions(Translate(194, QStringLiteral("Dose")).toUpper(), Translate(86, QStringLiteral("Custom")),
                                Translate(257, QStringLiteral("Detect")));
    ZOR_CanManual1->setScaleDetect(c.ScaleDetectEnable);
    ZOR_CanManual1->setScaleDetectParameters(c.ScaleDetectConfirm, c.ScaleDetectPercT, c.ScaleDetectAbsT);
    ZOR_BaseSel1->setAllCaption(Translate(647, QStringLiteral("Include all")));
    // The outcome starts as "nothing saved"; only a completed save() turns it to false.
    m_par.Bool_Undo = true;
    ZOR_CanManual1->setColorants(db.colorants(), db.settings().unit(c.UnitIDComponents));
    ZOR_CanManual1->setRecalculate(Check_Recalculate->isChecked());
    Cmd_Save->setEnabled(c.AllowSaveFormula);
    // The same rights as the main window's "PRICE" and "PRINT LABEL".
    const auto allowed = [this](int permission) { return m_app.login && m_app.login->hasPermission(permission); };
    // Without a logged-in component no permission is granted, so both buttons are hidden and
    // disabled.
    for (const auto &[button, permission] : {std::pair{Cmd_Price, Permission::PriceButton},
                                             std::pair{Cmd_Label, Permission::LabelButton}}) {
        button->setVisible(allowed(permission));
        button->setEnabled(allowed(permission));
    }
    ZOR_CanManual1->setCanChoiceEnabled(false);

    // Whether the formula counts as new is decided by its lines, not by the caller: an existing
    // formula with no colorant lines is also prepared from scratch and marked custom. Keys are
    // then added until the custom key count is reached.
    if (m_formula.inCan().lineCount() == 0) {
        m_newFormula = true;
        m_formula.prepareManual(db);
        // A formula written by hand is the shop's own.
        m_formula.setCustom(true);
        while (m_formula.keyCount() < db.settings().customKeyCount())
            m_formula.addKey();
    }
    ZOR_BaseSel1->load(m_formula);
    setBaseCaption(m_formula.inCan().hasBase() ? m_formula.inCan().base().description : QString());
    ZOR_CanManual1->load(m_formula);
    ShowKeyFields();
    QApplication::restoreOverrideCursor();
}

// Whether the formula is custom is asked of the can editor, but the texts come from m_formula, so
// m_formula must be up to date before this is called or typed keys are overwritten. Custom names
// are cut to the configured count: five names with a count of 3 give three fields, two names give
// only two.
void Frm_Modify::ShowKeyFields()
{
    const FormulaDbConnection &db = *m_app.db;
    const Formula current = ZOR_CanManual1->formula();
    const QStringList captions = current.isCustom() ? db.settings().customKeyNames().mid(0, db.settings().customKeyCount())
                                                    : db.databaseInfo().keyFieldNames;
    ZOR_CanManual1->setKeyCount(int(captions.size()));
    // Keys are numbered from 1 and captions from 0. A field beyond the formula's own keys is
    // blanked, so no text of an earlier formula stays in it.
    for (int i = 1; i <= captions.size(); ++i) {
        ZOR_CanManual1->setKeyCaption(i, captions.at(i - 1));
        ZOR_CanManual1->setKeyText(i, i <= m_formula.keyCount() ? m_formula.key(i) : QString());
    }
}

void Frm_Modify::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_firstActivation)
        handle([this] { firstActivation(); });
}

// Runs at the first show only, as later show events find the flag cleared. The flag is cleared
// first because baseChosen() ignores the chosen base while it is set.
void Frm_Modify::firstActivation()
{
    m_firstActivation = false;
    confirmBase();
    // With forced selection a new formula starts from the reset state. Otherwise the can choice is
    // open for an existing formula, or for a new one with at least two cans: a new formula with
    // one can leaves it closed.
    if (m_app.config->ManualFormulaForceSelectionBeforeDispense && m_newFormula)
        ResetForNewFormula(true);
    else
        ZOR_CanManual1->setCanChoiceEnabled(m_formula.canCount() >= 2 || !m_newFormula);
}

// An empty text shows as "-". ResetForNewFormula() bypasses this and sets a truly empty caption,
// which marks a product still to be chosen.
void Frm_Modify::setBaseCaption(const QString &text)
{
    LblC_Base->setCaption(text.isEmpty() ? QStringLiteral("-") : text);
}

void Frm_Modify::confirmBase()
{
    LblC_Base->setConfirmed(true);
}

bool Frm_Modify::baseConfirmed() const
{
    return LblC_Base->confirmed();
}

// Undoes the disabling done by ResetForNewFormula(), but only as far as the configuration allows
// saving at all.
void Frm_Modify::enableSave()
{
    Cmd_Save->setEnabled(m_app.config->AllowSaveFormula);
}

// Before the first activation, or with position 0, the base is left alone and only the standard
// keys are matched. Otherwise the editor's formula is copied, given the new base and loaded back,
// so the lines already entered are carried along.
void Frm_Modify::baseChosen(int position, const QString &name)
{
    if (!m_firstActivation && position > 0) {
        setBaseCaption(name);
        Formula f = ZOR_CanManual1->formula();
        // A base the database does not give leaves the formula as it was; the keys are
        // matched all the same.
        if (f.setBase(*m_app.db, ZOR_BaseSel1->chosenBase().id)) {
            // Read before the reload, so that the answer describes the state the operator was in
            // when choosing the base.
            const bool canSizeAsked = ZOR_CanManual1->canSizeRequired();
            ZOR_CanManual1->load(f);
            ZOR_CanManual1->setCanChoiceEnabled(true);
            confirmBase();
            enableSave();
            if (canSizeAsked) {
                ZOR_CanManual1->setCanSizeRequired(false);
                m_app.db->showSelectCanSizeFirst();
            } else {
                m_app.db->clearMessage();
            }
        }
    }
    CopyStandardKeys(true);
}

void Frm_Modify::CopyStandardKeys(bool afterBaseChoice)
{
    // What the operator typed is in the editor's fields, not yet in the formula: the copy
    // must see it, or it takes an empty field for an empty key and blanks the typing.
    Formula f = editedFormula();
    // After a base choice only custom formulas are matched; a save passes false and so matches the
    // others too.
    if (!m_app.db->settings().matchStandardKeys() || f.textFieldCount() == 0 || (afterBaseChoice && !f.isCustom()))
        return;
    while (f.keyCount() < m_app.db->settings().customKeyCount())
        f.addKey();
    const QList<int> changed = ManualFormulaRules::copyStandardKeys(f, m_app.db->databaseInfo().keyFieldNames,
                                                                    m_app.db->settings().customKeyNames(), &m_copiedKeys);
    // The positions start at 1 and may lie past the end of m_formula: position 3 on a formula with
    // one key adds two keys first. A position without a field on screen is stored in m_formula
    // alone.
    for (int j : changed) {
        while (m_formula.keyCount() < j)
            m_formula.addKey();
        m_formula.setKey(j, f.key(j));
        if (j <= ZOR_CanManual1->keyCount())
            ZOR_CanManual1->setKeyText(j, f.key(j));
    }
}

// Keys are laid in layers, the later winning: the can editor's formula, then m_formula, then the
// fields on screen. With three keys in m_formula and two fields, keys 1 and 2 come from the fields
// and key 3 from m_formula. A field the operator emptied therefore gives an empty key. Neither
// source is changed.
Formula Frm_Modify::editedFormula() const
{
    Formula f = ZOR_CanManual1->formula();
    for (int i = 1; i <= m_formula.keyCount(); ++i) {
        while (f.keyCount() < i)
            f.addKey();
        f.setKey(i, m_formula.key(i));
    }
    for (int i = 1; i <= ZOR_CanManual1->keyCount(); ++i) {
        while (f.keyCount() < i)
            f.addKey();
        f.setKey(i, ZOR_CanManual1->keyText(i));
    }
    return f;
}

void Frm_Modify::save()
{
    confirmBase();
    // While "Fix the formula" is on the can editor holds the additions only: the formula to
    // save is the kept one with them, so they are merged first, as a dispense does.
    if (Check_FixFormula->isChecked())
        Check_FixFormula->setChecked(false);
    if (ZOR_CanManual1->formula().inCan().lineCount() == 0) {
        ShowMessage(emptyFormulaText(), MsgStyle::Exclamation, warningTitle());
        ZOR_CanManual1->setFocus();
        return;
    }
    FormulaDbConnection &db = *m_app.db;
    while (m_formula.keyCount() < db.settings().customKeyCount())
        m_formula.addKey();
    CopyStandardKeys(false);
    Formula f = ZOR_CanManual1->formula();
    bool anyKey = false;
    // Typed texts go into m_formula first and from there into f, so keys without a field are saved
    // too. A key of blanks only does not count as a key when deciding whether to ask for
    // confirmation.
    for (int i = 1; i <= m_formula.keyCount(); ++i) {
        while (f.keyCount() < i)
            f.addKey();
        if (i <= ZOR_CanManual1->keyCount())
            m_formula.setKey(i, ZOR_CanManual1->keyText(i));
        f.setKey(i, m_formula.key(i));
        anyKey = anyKey || !m_formula.key(i).trimmed().isEmpty();
    }
    const bool ask = ManualFormulaRules::saveAsks(m_app.config->ManualFormulaSaveAlwaysAsksConfirmation, !anyKey,
                                                  ZOR_CanManual1->skipSaveConfirmation());
    bool saved = false;
    // There are three outcomes: a failure returns false and is shown with the database's error, a
    // return of true with saved still false means nothing was stored, and only true with saved set
    // goes on.
    if (!f.saveAsCustom(db, ask, &saved)) {
        ShowMessage(Translate(23007, QStringLiteral("The formula could not be saved.")) + QStringLiteral("\r\n")
                        + db.lastError(),
                    MsgStyle::Exclamation, warningTitle());
        return;
    }
    // Nothing was stored, so the editor, Bool_Undo and m_newFormula stay as they are and the
    // operator can carry on.
    if (!saved)
        return;
    m_formula = f;
    // The can is remembered across the reload, so the operator sees the same can after saving.
    const int can = ZOR_CanManual1->selectedCan();
    ZOR_CanManual1->load(f);
    ZOR_CanManual1->selectCan(can);
    // The captions depend on whether the formula is custom, which the save may have changed, so
    // the fields are built again from the saved formula.
    ShowKeyFields();
    StatusBar->showMessage(savedText(f), SavedMessageMs);
    confirmBase();
    m_par.Bool_Undo = false;
    m_newFormula = false;
    if (m_app.config->ManualFormulaForceSelectionBeforeDispense)
        requireSelection();
}

// This only arms the reset. The editor keeps its contents until the next formulaChanged, when
// canEditorChanged() finds the mark and, with forced selection configured, calls
// ResetForNewFormula().
void Frm_Modify::requireSelection()
{
    ZOR_CanManual1->setSelectionRequired(true);
    m_app.db->showSelectProductFirst();
}

void Frm_Modify::dispense()
{
    // The dose window lets events through: a second request meanwhile is not a second dispense.
    if (m_dispensing)
        return;
    if (ZOR_CanManual1->formula().inCan().lineCount() == 0) {
        ShowMessage(emptyFormulaText(), MsgStyle::Exclamation, warningTitle());
        return;
    }
    // The dose works on a copy, so the single can and the custom mark set here do not reach the
    // formula being edited. While fixing, the copy holds the additions only, so what is already in
    // the can is not dosed again.
    Formula copy = editedFormula();
    copy.setNumberOfCans(1);
    if (!copy.isCustom())
        copy.setCustom(true);
    m_dispensing = true;
    int cans = 0;
    // Clears the flag on every way out, also when an exception leaves for trapFailure. Otherwise
    // one failed dose would block all later ones in this window.
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_dispensing};
    // Read before the dose, because events are handled while it runs and the box could change
    // meanwhile.
    const bool fixing = Check_FixFormula->isChecked();
    if (DispenseFormula(m_app, copy, !m_newFormula, cans, false) && fixing && cans > 0) {
        // Amounts are summed by colorant code across both line lists and across repeated doses: 2
        // cc and later 1.5 cc of one code become a single line of 3.5 cc. Nothing is added when no
        // can was dosed.
        for (const FormulaDb::ColorantLine &line : copy.inCan().lines() + copy.inCan().secondLines()) {
            auto same = std::find_if(m_dosedAdditions.begin(), m_dosedAdditions.end(),
                                     [&line](const FormulaDb::ColorantLine &l) { return l.code == line.code; });
            if (same == m_dosedAdditions.end()) {
                m_dosedAdditions.append(line);
            } else {
                same->cc += line.cc;
                same->grams += line.grams;
            }
        }
    }
    // Unticking emits toggled at once, so fixFormulaToggled(false) has merged the additions into
    // the kept formula before the next step runs.
    if (Check_FixFormula->isChecked())
        Check_FixFormula->setChecked(false);
    if (m_app.config->ManualFormulaForceSelectionBeforeDispense)
        requireSelection();
}

// The price window works on a copy of the edited formula. Only the can selected there is carried
// back; 0 stands for no can on both sides of the comparison.
void Frm_Modify::price()
{
    Formula f = editedFormula();
    Frm_Price window(m_app, f, this);
    ModalSeam::exec(window);
    const qint32 chosen = f.inCan().hasCan() ? f.inCan().can().id : 0;
    const FormulaInCan &mine = ZOR_CanManual1->formula().inCan();
    if (chosen != (mine.hasCan() ? mine.can().id : 0)) {
        const int position = f.canPosition(chosen);
        if (position > 0)
            ZOR_CanManual1->selectCan(position);
    }
}

void Frm_Modify::printLabel()
{
    Class_Label label(LabelContext::fromApplication(m_app));
    if (!label.LoadFormula(editedFormula(), true)) {
        const QString text = LabelPrinter::hasPrinters()
                                 ? Translate(9601, QStringLiteral("The label could not be printed."))
                                 : Translate(9600, QStringLiteral("No printer is installed: the label cannot be printed."));
        ShowMessage(text, MsgStyle::Exclamation, Translate(191, QStringLiteral("Print label")));
    }
    if (m_app.config->ManualFormulaForceSelectionBeforeDispense)
        requireSelection();
}

// Blanks the product, the base and the keys, and disables saving until a base is chosen. With
// defaultCan the lines go too, and a fresh custom formula replaces m_formula; without it the can
// editor keeps its lines.
void Frm_Modify::ResetForNewFormula(bool defaultCan)
{
    FormulaDbConnection &db = *m_app.db;
    m_newFormula = true;
    db.showSelectProductFirst();
    // The product is to be chosen again: the caption is empty and no longer confirmed.
    LblC_Base->setCaption(QString());
    LblC_Base->setConfirmed(false);
    ZOR_BaseSel1->clear(true);
    Cmd_Save->setEnabled(false);
    ZOR_CanManual1->clearKeys();
    for (int i = 1; i <= m_formula.keyCount(); ++i)
        m_formula.setKey(i, QString());
    if (defaultCan) {
        // A saved formula must not be overwritten by the next one written here.
        Formula fresh;
        fresh.prepareManual(db);
        fresh.setCustom(true);
        while (fresh.keyCount() < m_formula.keyCount())
            fresh.addKey();
        fresh.editInCan().clearLines();
        // No default can (0, or one the database no longer has) means no can until the
        // operator picks one.
        fresh.clearSelectedCan();
        ZOR_CanManual1->load(fresh);
        // The fresh formula must replace m_formula as well, since editedFormula() would otherwise
        // bring back keys and data of the previous one.
        m_formula = fresh;
        const qint32 canId = m_app.config->ManualFormulaDefaultCanID;
        if (canId > 0) {
            const int position = fresh.canPosition(canId);
            if (position > 0)
                ZOR_CanManual1->selectCan(position);
        }
    }
    ZOR_CanManual1->setCanSizeRequired(true);
    ZOR_CanManual1->setSelectionRequired(true);
}

// The kept lines are refreshed first because they depend on the can chosen now. The reset happens
// only when both the mark on the editor and the setting are on.
void Frm_Modify::canEditorChanged()
{
    showKeptLines();
    if (ZOR_CanManual1->selectionRequired() && m_app.config->ManualFormulaForceSelectionBeforeDispense)
        ResetForNewFormula(true);
}

void Frm_Modify::canWeightRequested()
{
    if (!m_app.driver)
        return;
    const double grams = m_app.driver->PailWeight(Translate(31504, QStringLiteral("Autodetect can size")));
    // Zero or a negative weight is ignored, so the can choice stays as it was.
    if (grams > 0)
        ZOR_CanManual1->canWeighed(grams);
}

// Turning the box on stores the complete formula and leaves the editor with the same formula minus
// its lines, both first and second. Turning it off merges what was entered into the stored
// formula, following the recalculate box. The selected can is put back after either reload.
void Frm_Modify::fixFormulaToggled(bool on)
{
    const int can = ZOR_CanManual1->selectedCan();
    if (on) {
        m_editFormula = editedFormula();
        Formula additions = *m_editFormula;
        additions.editInCan().clearLines();
        additions.editInCan().setSecondLines({});
        ZOR_CanManual1->load(additions);
    } else if (m_editFormula) {
        Formula merged = *m_editFormula;
        ManualFormulaRules::mergeAdditions(merged, ZOR_CanManual1->formula(), ZOR_CanManual1->recalculate());
        // Dropped before the load, so that a formulaChanged raised by it finds no kept formula and
        // shows no kept lines.
        m_editFormula.reset();
        ZOR_CanManual1->load(merged);
    }
    if (can > 0)
        ZOR_CanManual1->selectCan(can);
    showKeptLines();
}

// While fixing, the list shows what the can already holds, in the can chosen now, under the
// additions: the operator sees what is there and that it is not dosed again.
void Frm_Modify::showKeptLines()
{
    if (!m_editFormula) {
        ZOR_CanManual1->setKeptLines({}, QString());
        return;
    }
    const Formula kept
        = ManualFormulaRules::keptInCan(*m_editFormula, ZOR_CanManual1->formula(), ZOR_CanManual1->recalculate());
    ZOR_CanManual1->setKeptLines(kept.inCan().lines() + kept.inCan().secondLines(),
                                 Translate(28640, QStringLiteral("Already in the can (not dosed again):")));
}

void Frm_Modify::startFixing(const QList<FormulaDb::ColorantLine> &additions)
{
    // Ticking the box runs fixFormulaToggled(true) at once, so the formula read below has no lines
    // yet and receives just the additions. If the box was already on, they join those already
    // entered.
    if (!Check_FixFormula->isChecked())
        Check_FixFormula->setChecked(true);
    const QList<FormulaDb::Colorant> colorants = m_app.db->colorants();
    Formula entered = ZOR_CanManual1->formula();
    for (const FormulaDb::ColorantLine &line : additions) {
        const auto known = std::find_if(colorants.cbegin(), colorants.cend(),
                                        [&line](const FormulaDb::Colorant &c) { return c.code == line.code; });
        // A colorant code the database does not know, or an amount of zero or less, is left out
        // without a message.
        if (known != colorants.cend() && line.cc > 0.0)
            entered.editInCan().addColorant(*known, line.cc);
    }
    const int can = ZOR_CanManual1->selectedCan();
    ZOR_CanManual1->load(entered);
    if (can > 0)
        ZOR_CanManual1->selectCan(can);
    showKeptLines();
}

void Frm_Modify::keyReleased(int qtKey, qint64 nowMs)
{
    if (!ManualFormulaRules::keyReleaseCounts(nowMs, m_lastKeyRelease))
        return;
    if (qtKey == Qt::Key_F2) {
        handle([this] { dispense(); }, true);
    } else if (qtKey == Qt::Key_F3) {
        // Set before closing, as the caller reads it once the modal window has returned.
        m_forwardF3 = true;
        reject();
    }
}

bool Frm_Modify::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && isVisible()) {
        // A key release travels up from the focus widget: act on its first stop only.
        QWidget *focus = QApplication::focusWidget();
        // If the focus lies in another window, only a release delivered to this dialog itself
        // counts, so F2 typed into a field of another window does not start a dose here.
        QObject *first = focus && focus->window() == this ? static_cast<QObject *>(focus) : this;
        if (watched == first) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A held key sends repeated releases; skipping them leaves one request for each real
            // release. The event is passed on in any case, so the fields still get it.
            if (!key->isAutoRepeat())
                keyReleased(key->key(), Clock::instance().ticks());
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RunFormulaEditor(Application &app, const Formula *formula, QWidget *parent, bool *forwardF3)
{
    // Kept outside the trapped body, so the outcome can still be read after the window is
    // destroyed or the body has failed.
    Class_ParForm cPF;
    bool f3 = false;
    trapFailure(ErrorTitle::RunTime, [&] {
        if (!app.db)
            return;
        Formula cFormula = formula ? *formula : Formula();
        // A blank formula has no database behind it, so it is attached before the editor uses it.
        if (!formula)
            cFormula.attach(*app.db);
        Frm_Modify window(app, cPF, cFormula, parent);
        ModalSeam::exec(window);
        f3 = window.forwardF3();
    });
    if (forwardF3)
        *forwardF3 = f3;
    return !cPF.Bool_Undo;
}

QList<FormulaDb::ColorantLine> RunFormulaEditorFixing(
    Application &app, const Formula &formula, const QList<FormulaDb::ColorantLine> &additions, QWidget *parent)
{
    QList<FormulaDb::ColorantLine> dosed;
    trapFailure(ErrorTitle::RunTime, [&] {
        if (!app.db)
            return;
        Class_ParForm cPF;
        Frm_Modify window(app, cPF, formula, parent);
        // The constructor has already loaded the formula, so the additions can be entered before
        // the window is shown.
        window.startFixing(additions);
        ModalSeam::exec(window);
        // Copied out while the window still exists, as dosedAdditions() returns a reference to its
        // member.
        dosed = window.dosedAdditions();
    });
    return dosed;
}
