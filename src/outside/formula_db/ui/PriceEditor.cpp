/*
 * Runs a modal dialog over a PriceTableModel in which prices are typed and, on OK, written through
 * the database connection. A load must come before setColumns, which reads the loaded rows to
 * decide what to show. While a cell is open, each change of the spin box value travels through the
 * delegate into the model's edited prices, and the model's change signal comes back to the same
 * editor. accept then asks the model which rows differ from their stored prices and writes those
 * one by one. m_saved remembers that a write succeeded, whichever way the dialog closes later.
 */
#include "outside/formula_db/ui/PriceEditor.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/PriceTableModel.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int PriceRowHeight = 48;
constexpr int PriceDecimals = 4;

bool sameAtEditorPrecision(double a, double b)
{
    return QString::number(a, 'f', PriceDecimals) == QString::number(b, 'f', PriceDecimals);
}

// Shows a price as briefly as it was stored instead of padding it to the editing precision.
class PriceSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    QString textFromValue(double value) const override
    {
        // The shortest form gives 12.5 rather than 12.5000. Group separators are taken out, so
        // 1234.5 is edited without a thousands mark.
        QString text = locale().toString(value, 'f', QLocale::FloatingPointShortest);
        text.remove(locale().groupSeparator());
        return text;
    }
};

class PriceDelegate : public QStyledItemDelegate
{
public:
    PriceDelegate(bool touchScreen, QObject *parent) : QStyledItemDelegate(parent), m_touch(touchScreen) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *spin = new PriceSpinBox(parent);
        spin->setFrame(false);
        spin->setDecimals(PriceDecimals);
        spin->setRange(0.0, 1e9);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model follows every keystroke, so OK never misses the value still being typed.
        auto *self = const_cast<PriceDelegate *>(this);
        // commitData makes the view call setModelData for this editor, so the model is current
        // after each value change and not only when the cell closes. createEditor is const but the
        // signal is not, hence the cast.
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, self, [self, spin] { Q_EMIT self->commitData(spin); });
        const bool touch = m_touch;
        Frm_Keypad::attach(spin, [touch] { return touch; });
        return spin;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *spin = static_cast<QDoubleSpinBox *>(editor);
        const double value = index.data(Qt::EditRole).toDouble();
        // The view hands back every value the editor itself committed: leave the text as typed.
        if (spin->property("loaded").toBool() && sameAtEditorPrecision(value, spin->value()))
            return;
        // Without the blocker, setValue would emit valueChanged and commit the value that is only
        // being loaded. The loaded property is still unset on a new editor, so the first call
        // fills it even when the price equals the spin box's initial 0.
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
        spin->setProperty("loaded", true);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *spin = static_cast<QDoubleSpinBox *>(editor);
        // Turns text still pending in the editor into the value that is compared and stored below.
        spin->interpretText();
        // A cell merely opened and closed keeps its stored value, even one finer than the editor shows.
        if (sameAtEditorPrecision(index.data(Qt::EditRole).toDouble(), spin->value()))
            return;
        model->setData(index, spin->value(), Qt::EditRole);
    }

private:
    bool m_touch;
};

} // namespace

// Blocks until the dialog closes. An unknown kind returns before anything is shown. The result can
// be true after Cancel, because rows written by an earlier, partly refused OK stay written.
bool PriceEditor::edit(QWidget *owner, FormulaDbConnection &db, int kind)
{
    PriceEditor dialog(db, owner);
    if (!dialog.loadKind(kind))
        return false;
    ModalSeam::exec(dialog);
    return dialog.savedSomething();
}

bool PriceEditor::editForFormula(QWidget *owner, FormulaDbConnection &db, const Formula &formula)
{
    PriceEditor dialog(db, owner);
    dialog.loadFormula(formula);
    ModalSeam::exec(dialog);
    return dialog.savedSomething();
}

PriceEditor::PriceEditor(FormulaDbConnection &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("PriceEditor"));
    setModal(true);
    m_model = new PriceTableModel(this);

    Grd_Prices = new QTableView(this);
    Grd_Prices->setObjectName(QStringLiteral("Grd_Prices"));
    Grd_Prices->setModel(m_model);
    // The view does not take ownership of a delegate, so the table is given as its parent to have
    // it deleted along with the table.
    Grd_Prices->setItemDelegate(new PriceDelegate(m_db.touchScreen(), Grd_Prices));
    Grd_Prices->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Prices->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    Grd_Prices->horizontalHeader()->setHighlightSections(false);
    Lbl_Hint = new QLabel(this);
    Lbl_Hint->setObjectName(QStringLiteral("Lbl_Hint"));
    Cmd_Ok = new QPushButton(Translate(9504, QStringLiteral("OK")), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Cancel = new QPushButton(Translate(9505, QStringLiteral("Cancel")), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    // Enter confirms the window, except while a cell is edited (keyPressEvent).
    Cmd_Ok->setAutoDefault(false);
    // A focused auto-default button would take over the default role, and Enter would then press
    // Cancel instead of OK.
    Cmd_Cancel->setAutoDefault(false);
    Cmd_Ok->setDefault(true);

    if (m_db.touchScreen()) {
        // One tap opens a cell, and rows are big enough for a finger.
        Grd_Prices->setEditTriggers(Grd_Prices->editTriggers() | QAbstractItemView::CurrentChanged);
        Grd_Prices->verticalHeader()->setMinimumSectionSize(PriceRowHeight);
        Grd_Prices->verticalHeader()->setDefaultSectionSize(PriceRowHeight);
        Cmd_Ok->setMinimumHeight(PriceRowHeight);
        Cmd_Cancel->setMinimumHeight(PriceRowHeight);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Lbl_Hint, 1);
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grd_Prices, 1);
    layout->addLayout(buttons);
    resize(m_db.touchScreen() ? 800 : 640, m_db.touchScreen() ? 560 : 420);

    connect(Cmd_Ok, &QPushButton::clicked, this, &PriceEditor::accept);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &PriceEditor::reject);
}

bool PriceEditor::loadKind(int kind)
{
    // The model refuses kinds other than 0, 1 and 2, so the default branch below is reached for
    // cans only.
    if (!m_model->loadKind(m_db, kind))
        return false;
    QString name;
    switch (kind) {
    case 0:
        name = Translate(106, QStringLiteral("Components"));
        break;
    case 1:
        name = Translate(107, QStringLiteral("Bases"));
        break;
    default:
        name = Translate(66, QStringLiteral("Pails"));
        break;
    }
    setWindowTitle(Translate(105, QStringLiteral("Prices")) + QStringLiteral(" - ") + name);
    // Cans are listed by description and size and priced per piece; the other two kinds show code
    // and description and are priced per litre.
    if (kind == 2) {
        setColumns(Translate(9741, QStringLiteral("Description")), Translate(9742, QStringLiteral("Size")));
        Lbl_Hint->setText(Translate(9747, QStringLiteral("Prices per can")));
    } else {
        setColumns(Translate(9740, QStringLiteral("Code")), Translate(9741, QStringLiteral("Description")));
        Lbl_Hint->setText(Translate(9746, QStringLiteral("Prices per litre")));
    }
    return true;
}

void PriceEditor::loadFormula(const Formula &formula)
{
    m_model->loadFormula(m_db, formula);
    setWindowTitle(Translate(105, QStringLiteral("Prices")) + QStringLiteral(" - ") + formula.title());
    setColumns(Translate(9740, QStringLiteral("Code")), Translate(9741, QStringLiteral("Description")));
    Lbl_Hint->setText(Translate(9748, QStringLiteral("Base and component prices per litre, can prices per can")));
}

// Call this after each load: the visibility of price list 2 and of the row headings depends on the
// rows now in the model. The captions are set before the columns are sized so that their widths
// count too. The second column then takes the remaining width.
void PriceEditor::setColumns(const QString &first, const QString &second)
{
    const FormulaDbSettings &s = m_db.settings();
    m_model->setHeaders(first, second, s.priceListName(1), s.priceListName(2),
                        Translate(9743, QStringLiteral("Cost")));
    Grd_Prices->setColumnHidden(PriceTableModel::ColumnPrice2, !m_model->anyRowUsesSecondList());
    Grd_Prices->verticalHeader()->setVisible(m_model->hasHeadings());
    Grd_Prices->resizeColumnsToContents();
    Grd_Prices->horizontalHeader()->setSectionResizeMode(PriceTableModel::ColumnSecond, QHeaderView::Stretch);
    if (m_model->rowCount() > 0)
        selectCell(0);
}

// Makes the row's list 1 price current, a cell that is editable in every row. The triggers are put
// back afterwards, so later taps still open cells on a touch screen.
void PriceEditor::selectCell(int row)
{
    // Only the operator's own tap opens a cell (and with it the touch keypad).
    const QAbstractItemView::EditTriggers triggers = Grd_Prices->editTriggers();
    Grd_Prices->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    Grd_Prices->setCurrentIndex(m_model->index(row, PriceTableModel::ColumnPrice1));
    Grd_Prices->setEditTriggers(triggers);
}

void PriceEditor::keyPressEvent(QKeyEvent *event)
{
    // The Enter that ends a cell's edit only ends the edit; the next one confirms.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // indexWidget also returns the editor open on the current cell, so a non-null result means
    // that a cell is being edited.
    if (enter && Grd_Prices->indexWidget(Grd_Prices->currentIndex())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Each row is written separately and marked as saved at once, which removes it from changedRows.
// If rows 2, 5 and 9 changed and 5 is refused, 2 is done and the next OK starts again at 5. With
// nothing changed the dialog simply closes and m_saved keeps its value.
void PriceEditor::accept()
{
    for (int row : m_model->changedRows()) {
        const PriceTableModel::Row &r = m_model->row(row);
        // All three prices of the row are passed on, even when only one of them was edited.
        if (!m_db.setPrices(r.kind, r.itemId, r.edited.price1, r.edited.price2, r.edited.cost)) {
            // The rows already written stay written; this one and the rest wait for another OK.
            selectCell(row);
            ShowMessage(Translate(9749, QStringLiteral("The prices of %1 could not be saved.")).arg(r.name())
                            + QStringLiteral("\n") + m_db.lastError(),
                        MsgStyle::Exclamation, windowTitle());
            return;
        }
        m_model->markSaved(row);
        m_saved = true;
    }
    QDialog::accept();
}
