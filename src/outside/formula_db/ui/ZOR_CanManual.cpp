/*
 * Lets an operator put colorants into a can by hand, line by line, and shows the resulting formula
 * with its can and a few free text fields. The formula member is the one source of truth: entering
 * or removing a line, or choosing a can, changes it first and then redraws the table or can list
 * from it. Changes the operator makes end in formulaChanged, while loading, clearing and plain can
 * selection stay silent, so their callers must follow up themselves. Colorants already in the can
 * are drawn below the entered ones but are held apart from the formula.
 */
#include "outside/formula_db/ui/ZOR_CanManual.h"

#include "outside/formula_db/FieldNames.h"

#include "outside/formula_db/CanByWeight.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ManualEntry.h"
#include "outside/formula_db/ui/QuantityText.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/keypad/ui/Frm_TextKeypad.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int CanTouchHeight = 48;
// Upper limit that setKeyCount clamps to; a request for 12 fields gives 8.
constexpr int MaxKeys = 8;

// The text of a list entry, such as "WT - Titanium White". colorantByCode compares against this
// same text, so an entry picked from the list resolves to its colorant even though enterLine is
// handed the whole text and not the code.
QString colorantText(const FormulaDb::Colorant &c)
{
    return c.description.isEmpty() ? c.code : c.code + QStringLiteral(" - ") + c.description;
}

void refuse(const QString &text)
{
    ShowMessage(text, MsgStyle::Exclamation, warningTitle());
}
} // namespace

ZOR_CanManual::ZOR_CanManual(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZOR_CanManual1"));
    Lbl_Message = new QLabel(this);
    Lbl_Message->setObjectName(QStringLiteral("Lbl_Message"));
    Lbl_Message->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    Lbl_Custom = new QLabel(this);
    Lbl_Custom->setObjectName(QStringLiteral("Lbl_Custom"));
    Cbo_Cans = new QComboBox(this);
    Cbo_Cans->setObjectName(QStringLiteral("Cbo_Cans"));
    Cmd_Detect = new QPushButton(QStringLiteral("Detect"), this);
    Cmd_Detect->setObjectName(QStringLiteral("Cmd_Detect"));
    // Stays hidden until setScaleDetect turns it on.
    Cmd_Detect->setVisible(false);
    Grd_Lines = new QTableWidget(0, 3, this);
    Grd_Lines->setObjectName(QStringLiteral("Grd_Lines"));
    Grd_Lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Lines->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Lines->verticalHeader()->setVisible(false);
    Grd_Lines->horizontalHeader()->setStretchLastSection(true);
    Grd_Lines->setHorizontalHeaderLabels({Translate(23022, QStringLiteral("Code")),
                                          Translate(23023, QStringLiteral("Description")), QStringLiteral("DOSE")});
    Cbo_Colorant = new QComboBox(this);
    Cbo_Colorant->setObjectName(QStringLiteral("Cbo_Colorant"));
    // Keyboard operators type the code; touch operators pick it from the list.
    Cbo_Colorant->setEditable(true);
    // Without this, Enter in the editable box could add the typed text to the list as if it were a
    // colorant.
    Cbo_Colorant->setInsertPolicy(QComboBox::NoInsert);
    Txt_Amount = new QLineEdit(this);
    Txt_Amount->setObjectName(QStringLiteral("Txt_Amount"));
    Txt_Amount->setAlignment(Qt::AlignRight);
    // Its hint is the symbol of the database's unit.
    Txt_Amount->setProperty("dataText", true);
    // The lambda reads m_touch each time it is called, so a later setTouchScreen takes effect
    // without attaching again.
    Frm_Keypad::attach(Txt_Amount, [this] { return m_touch; });
    Cmd_SetLine = new QPushButton(Translate(23010, QStringLiteral("Set")), this);
    Cmd_SetLine->setObjectName(QStringLiteral("Cmd_SetLine"));
    Cmd_RemoveLine = new QPushButton(Translate(23011, QStringLiteral("Remove")), this);
    Cmd_RemoveLine->setObjectName(QStringLiteral("Cmd_RemoveLine"));
    Cmd_Dose = new QPushButton(QStringLiteral("DOSE"), this);
    Cmd_Dose->setObjectName(QStringLiteral("Cmd_Dose"));
    // In a dialog, push buttons are auto-default and Enter could press one of them, for instance
    // the dose button while an amount is being typed.
    for (QPushButton *b : {Cmd_Detect, Cmd_SetLine, Cmd_RemoveLine, Cmd_Dose})
        b->setAutoDefault(false);

    auto *canRow = new QHBoxLayout;
    canRow->addWidget(Lbl_Custom);
    canRow->addWidget(Cbo_Cans, 1);
    canRow->addWidget(Cmd_Detect);
    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(Cbo_Colorant, 2);
    entryRow->addWidget(Txt_Amount, 1);
    entryRow->addWidget(Cmd_SetLine);
    entryRow->addWidget(Cmd_RemoveLine);
    // Starts empty; setKeyCount creates the fields and placeKeys puts them in here.
    m_keyGrid = new QGridLayout;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Lbl_Message);
    layout->addLayout(canRow);
    layout->addWidget(Grd_Lines, 1);
    layout->addLayout(entryRow);
    layout->addLayout(m_keyGrid);
    layout->addWidget(Cmd_Dose);

    // activated fires for the operator's choice only, so refreshCans can set the index without
    // coming back through onCanActivated.
    connect(Cbo_Cans, &QComboBox::activated, this, &ZOR_CanManual::onCanActivated);
    connect(Cmd_Detect, &QPushButton::clicked, this, &ZOR_CanManual::canWeightRequested);
    connect(Cmd_Dose, &QPushButton::clicked, this, &ZOR_CanManual::dispenseRequested);
    connect(Cmd_SetLine, &QPushButton::clicked, this, [this] {
        // After a refusal both texts stay as typed, so the operator can correct them.
        if (enterLine(Cbo_Colorant->currentText(), Txt_Amount->text())) {
            Txt_Amount->clear();
            // The row is ready for the next colorant: a code typed now must not land behind the
            // last one's text ("WT - Titanium White" + "KX").
            Cbo_Colorant->setCurrentIndex(-1);
            Cbo_Colorant->clearEditText();
            Cbo_Colorant->setFocus();
        }
    });
    // Enter in the entry row belongs to the row (colorant, then amount, then set) and must not
    // reach the window's default button.
    Cbo_Colorant->installEventFilter(this);
    Txt_Amount->installEventFilter(this);
    connect(Cmd_RemoveLine, &QPushButton::clicked, this, [this] { removeLine(Grd_Lines->currentRow()); });
    // Choosing a row copies its line into the entry row, ready to be changed and set again. The
    // check turns away -1, sent when no cell is current, and the caption and kept rows, which have
    // no line in the formula.
    connect(Grd_Lines, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0 || row >= m_formula.inCan().lineCount())
            return;
        const FormulaDb::ColorantLine &line = m_formula.inCan().line(row);
        Cbo_Colorant->setCurrentText(line.code);
        const FormulaDb::Colorant *c = colorantByCode(line.code);
        // Lines hold cc, so the amount is converted back to the unit the operator types in. At
        // least two decimals are shown: a unit with 0 decimals gives 2, one with 3 gives 3.
        Txt_Amount->setText(QString::number(ManualEntry::ccToAmount(line.cc, m_unit, c ? *c : FormulaDb::Colorant{}),
                                            'f', qMax(m_unit.decimals, 2)));
    });
}

bool ZOR_CanManual::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Txt_Amount)
                Cmd_SetLine->click();
            else if (watched == Cbo_Colorant)
                Txt_Amount->setFocus();
            // Returning true swallows the key, so Enter goes no further than the entry row.
            if (watched == Txt_Amount || watched == Cbo_Colorant)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZOR_CanManual::setConnection(FormulaDbConnection *connection)
{
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    if (!m_connection)
        return;
    // The signal reports later changes only, so the message already standing is copied first.
    Lbl_Message->setText(m_connection->message());
    connect(m_connection, &FormulaDbConnection::messageChanged, Lbl_Message, &QLabel::setText);
}

// Replaces the list that colorantByCode searches, and with it the objects its earlier results
// pointed to. The table is redrawn because its descriptions and amounts depend on the colorants
// and the unit.
void ZOR_CanManual::setColorants(const QList<FormulaDb::Colorant> &colorants, const FormulaDb::Unit &unit)
{
    m_colorants = colorants;
    m_unit = unit;
    const QSignalBlocker quiet(Cbo_Colorant);
    Cbo_Colorant->clear();
    for (const FormulaDb::Colorant &c : m_colorants)
        Cbo_Colorant->addItem(colorantText(c), c.code);
    // Adding the first item makes it current; -1 leaves the row without a colorant until one is
    // chosen.
    Cbo_Colorant->setCurrentIndex(-1);
    Txt_Amount->setPlaceholderText(unit.symbol);
    refreshLines();
}

void ZOR_CanManual::setColumns(int columns)
{
    // placeKeys divides by this value, so it must not fall below 1.
    m_columns = qMax(1, columns);
    placeKeys();
}

void ZOR_CanManual::setCaptions(const QString &dose, const QString &custom, const QString &detect)
{
    Cmd_Dose->setText(dose);
    Grd_Lines->setHorizontalHeaderItem(2, new QTableWidgetItem(dose));
    // Kept as well as shown, because load needs it when a custom formula arrives later.
    m_customCaption = custom;
    Cmd_Detect->setText(detect);
    Lbl_Custom->setText(m_formula.isCustom() ? m_customCaption : QString());
}

void ZOR_CanManual::setScaleDetect(bool on)
{
    m_scaleDetect = on;
    Cmd_Detect->setVisible(on);
}

void ZOR_CanManual::setScaleDetectParameters(bool confirm, double percentThreshold, double absoluteThreshold)
{
    m_detectConfirm = confirm;
    m_percentThreshold = percentThreshold;
    m_absoluteThreshold = absoluteThreshold;
}

void ZOR_CanManual::setTouchScreen(bool on)
{
    m_touch = on;
    // A minimum of 0 hands the height back to the layout. Fields made later get the same height in
    // setKeyCount.
    const int h = on ? CanTouchHeight : 0;
    for (QWidget *w : std::initializer_list<QWidget *>{Cbo_Cans, Cmd_Detect, Cbo_Colorant, Txt_Amount, Cmd_SetLine,
                                                       Cmd_RemoveLine, Cmd_Dose})
        w->setMinimumHeight(h);
    for (QLineEdit *edit : m_keyEdits)
        edit->setMinimumHeight(h);
    Grd_Lines->verticalHeader()->setDefaultSectionSize(on ? CanTouchHeight : Grd_Lines->verticalHeader()->minimumSectionSize() + 8);
}

// Takes a copy of the formula and redraws from it. Kept lines are left as they are, and
// formulaChanged is not emitted.
void ZOR_CanManual::load(const Formula &formula)
{
    m_formula = formula;
    m_selectionRequired = false;
    Lbl_Custom->setText(m_formula.isCustom() ? m_customCaption : QString());
    refreshCans();
    refreshLines();
}

// Empties the entered lines and the second lines in one go; the kept lines still show, and no
// signal is sent.
void ZOR_CanManual::clearLines()
{
    m_formula.editInCan().clearLines();
    m_formula.editInCan().setSecondLines({});
    refreshLines();
}

// Switches to the can at a 1-based position and returns false, changing nothing here, when it is
// out of range. It emits nothing itself: onCanActivated and canWeighed do that after a true
// result.
bool ZOR_CanManual::selectCan(int position)
{
    if (position < 1 || position > m_formula.canCount())
        return false;
    // Copied before the switch, so that they can be put back unchanged when recalculation is off.
    const QList<FormulaDb::ColorantLine> lines = m_formula.inCan().lines();
    const QList<FormulaDb::ColorantLine> second = m_formula.inCan().secondLines();
    if (!m_formula.selectCan(position))
        return false;
    if (!m_recalculate) {
        // The amounts stay as the operator entered them, whatever the can.
        FormulaInCan &in = m_formula.editInCan();
        in.clearLines();
        for (const FormulaDb::ColorantLine &l : lines)
            in.addLine(l);
        in.setSecondLines(second);
    }
    m_canSizeRequired = false;
    refreshCans();
    refreshLines();
    return true;
}

void ZOR_CanManual::setCanChoiceEnabled(bool on)
{
    Cbo_Cans->setEnabled(on);
}

// Returns the 1-based position of the can taken, or 0 when the weight is not positive, no can
// matches, the operator declines or the formula refuses the can. The formula changes, and
// formulaChanged goes out, only in the first case.
int ZOR_CanManual::canWeighed(double grams)
{
    if (grams <= 0.0)
        return 0;
    // The absolute threshold goes before the percentage here, the reverse of
    // setScaleDetectParameters. Both are doubles, so the compiler would not notice a swap.
    const int best = FormulaDb::canByWeight(m_formula, grams, m_absoluteThreshold, m_percentThreshold);
    if (best == 0) {
        if (m_connection)
            m_connection->showSelectCanSizeFirst();
        return 0;
    }
    // With confirmation off the first test fails and the question is never shown.
    if (m_detectConfirm
        && ShowMessage(Translate(257, QStringLiteral("Detect")) + QStringLiteral(": ") + m_formula.can(best).description
                           + QStringLiteral("?"),
                       MsgStyle::YesNo | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")))
               != MsgResult::Yes)
        return 0;
    if (!selectCan(best))
        return 0;
    Q_EMIT formulaChanged();
    return best;
}

// Finds a colorant by its code in any case, or by its full list text in exact case: "wt" and "WT -
// Titanium White" both find WT. The first match wins. The pointer refers into m_colorants, so it
// must not be kept across setColorants; it is null when nothing matches.
const FormulaDb::Colorant *ZOR_CanManual::colorantByCode(const QString &code) const
{
    const QString wanted = code.trimmed();
    for (const FormulaDb::Colorant &c : m_colorants)
        if (c.code.compare(wanted, Qt::CaseInsensitive) == 0 || colorantText(c) == wanted)
            return &c;
    return nullptr;
}

// Sets the amount of one colorant, replacing an earlier amount and not adding to it. An unknown
// code, an unreadable amount or an overfull can is reported to the operator and returns false with
// the formula untouched.
bool ZOR_CanManual::enterLine(const QString &code, const QString &amountText)
{
    const FormulaDb::Colorant *colorant = colorantByCode(code);
    if (!colorant) {
        refuse(Translate(23012, QStringLiteral("There is no colorant with the code \"%1\".")).arg(code.trimmed()));
        return false;
    }
    const std::optional<double> amount = ManualEntry::parseAmount(amountText);
    if (!amount) {
        refuse(Translate(23013, QStringLiteral("\"%1\" is not an amount: enter a number of 0 or more.")).arg(amountText.trimmed()));
        return false;
    }
    // All edits go to a copy, which replaces m_formula only after the fit check has passed.
    Formula edited = m_formula;
    FormulaInCan &in = edited.editInCan();
    const int index = in.indexOfCode(colorant->code);
    const double cc = ManualEntry::amountToCc(*amount, m_unit, *colorant);
    // Zero means the colorant is taken out. If it had no line, nothing is removed and the entry
    // still counts as accepted.
    if (cc <= 0.0) {
        if (index >= 0)
            in.removeLine(index);
    } else {
        // A missing specific weight counts as 1, so 10 cc weighs 10; with 1.5 it weighs 15.
        const double sw = colorant->specificWeight > 0.0 ? colorant->specificWeight : 1.0;
        const FormulaDb::ColorantLine line{colorant->id, colorant->code, cc, cc * sw};
        // An existing line is replaced in place, so it keeps its row.
        if (index >= 0)
            in.setLine(index, line);
        else
            in.addLine(line);
    }
    if (!ManualEntry::fitsInCan(edited)) {
        refuse(Translate(23014, QStringLiteral("The base and the colorants do not fit in the chosen can.")));
        return false;
    }
    m_formula = edited;
    refreshLines();
    Q_EMIT formulaChanged();
    return true;
}

bool ZOR_CanManual::removeLine(int row)
{
    // Also refuses -1, when no row is selected, and the caption and kept rows, which lie past the
    // entered lines.
    if (row < 0 || row >= m_formula.inCan().lineCount())
        return false;
    m_formula.editInCan().removeLine(row);
    refreshLines();
    Q_EMIT formulaChanged();
    return true;
}

// Adds or removes fields at the end only, so those that remain keep their text and caption. Labels
// and edits must grow and shrink together, as the same index in both lists means one field.
void ZOR_CanManual::setKeyCount(int count)
{
    count = qBound(0, count, MaxKeys);
    while (m_keyEdits.size() > count) {
        delete m_keyLabels.takeLast();
        delete m_keyEdits.takeLast();
    }
    while (m_keyEdits.size() < count) {
        const int n = int(m_keyEdits.size()) + 1;
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Lbl_Key%1").arg(n));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Txt_Key%1").arg(n));
        edit->setMinimumHeight(m_touch ? CanTouchHeight : 0);
        label->setBuddy(edit);
        Frm_TextKeypad::attach(edit, [this] { return m_touch; });
        // textEdited is not sent for setText, so setKeyText and clearKeys do not report a change.
        connect(edit, &QLineEdit::textEdited, this, &ZOR_CanManual::formulaChanged);
        m_keyLabels << label;
        m_keyEdits << edit;
    }
    placeKeys();
}

// Each field takes two grid columns, label then edit. With m_columns at 2, the fourth field (i =
// 3) lands in row 1, its label in column 2 and its edit in column 3. Adding a widget again moves
// it to its new cell.
void ZOR_CanManual::placeKeys()
{
    for (int i = 0; i < m_keyEdits.size(); ++i) {
        const int row = i / m_columns;
        const int column = (i % m_columns) * 2;
        m_keyGrid->addWidget(m_keyLabels.at(i), row, column);
        m_keyGrid->addWidget(m_keyEdits.at(i), row, column + 1);
    }
}

void ZOR_CanManual::setKeyCaption(int position, const QString &caption)
{
    if (position < 1 || position > keyCount())
        return;
    // The program's own default names follow the language; a name the database or the shop gave
    // its field is data and shown as it is.
    QLabel *label = m_keyLabels.at(position - 1);
    label->setText(FieldNames::shown(caption));
    label->setProperty("dataText", !FieldNames::isOwn(caption));
}

// Gives the caption as displayed, which can differ from the text passed to setKeyCaption.
QString ZOR_CanManual::keyCaption(int position) const
{
    return position >= 1 && position <= keyCount() ? m_keyLabels.at(position - 1)->text() : QString();
}

QString ZOR_CanManual::keyText(int position) const
{
    return position >= 1 && position <= keyCount() ? m_keyEdits.at(position - 1)->text() : QString();
}

void ZOR_CanManual::setKeyText(int position, const QString &text)
{
    if (position >= 1 && position <= keyCount())
        m_keyEdits.at(position - 1)->setText(text);
}

void ZOR_CanManual::clearKeys()
{
    for (QLineEdit *edit : m_keyEdits)
        edit->clear();
}

void ZOR_CanManual::refreshCans()
{
    const QSignalBlocker quiet(Cbo_Cans);
    Cbo_Cans->clear();
    // Items follow the order of the formula's cans, which lets onCanActivated turn an index into a
    // position by adding 1.
    for (const FormulaDb::Can &can : m_formula.cans())
        Cbo_Cans->addItem(can.description.isEmpty() ? can.code : can.description);
    // Positions start at 1 and list indexes at 0; a position of 0 becomes -1, which shows no can.
    Cbo_Cans->setCurrentIndex(m_formula.selectedCan() - 1);
}

// These lines are for display: they never enter m_formula, so enterLine and removeLine cannot
// alter them.
void ZOR_CanManual::setKeptLines(const QList<FormulaDb::ColorantLine> &lines, const QString &caption)
{
    m_keptLines = lines;
    m_keptCaption = caption;
    refreshLines();
}

// Rebuilds the table from the formula and the kept lines. Spans are cleared first, since the
// caption row of the last drawing may now hold an entered line.
void ZOR_CanManual::refreshLines()
{
    const FormulaInCan &in = m_formula.inCan();
    const int entered = in.lineCount();
    const int kept = int(m_keptLines.size());
    // The entered lines keep rows 0.., so a row is a line of the formula wherever it is used.
    Grd_Lines->clearSpans();
    // The extra row is the caption. Three entered and two kept lines give 6 rows: 0 to 2 entered,
    // 3 the caption, 4 and 5 kept.
    Grd_Lines->setRowCount(entered + (kept > 0 ? kept + 1 : 0));
    const auto putLine = [&](int row, const FormulaDb::ColorantLine &line, bool alreadyInCan) {
        // A code that is not in the colorant list still gets its row, with an empty description.
        const FormulaDb::Colorant *c = colorantByCode(line.code);
        const QStringList texts = {line.code, c ? c->description : QString(),
                                   QuantityText::format(QuantityText::lineQuantity(line, m_unit), m_unit)};
        for (int column = 0; column < 3; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            if (column == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Disabled items are drawn greyed by every style and cannot be chosen.
            if (alreadyInCan)
                item->setFlags(Qt::NoItemFlags);
            Grd_Lines->setItem(row, column, item);
        }
    };
    for (int i = 0; i < entered; ++i)
        putLine(i, in.line(i), false);
    if (kept == 0)
        return;
    auto *caption = new QTableWidgetItem(m_keptCaption);
    caption->setFlags(Qt::NoItemFlags);
    QFont italic = Grd_Lines->font();
    italic.setItalic(true);
    caption->setFont(italic);
    Grd_Lines->setItem(entered, 0, caption);
    Grd_Lines->setSpan(entered, 0, 1, 3);
    for (int i = 0; i < kept; ++i)
        putLine(entered + 1 + i, m_keptLines.at(i), true);
}

void ZOR_CanManual::onCanActivated(int index)
{
    // A refused can sends no signal.
    if (selectCan(index + 1))
        Q_EMIT formulaChanged();
}
