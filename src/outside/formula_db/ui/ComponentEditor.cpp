/*
 * Fills a grid with the database's colorants, lets the user edit it, and writes the differences
 * back on saving. Until then edits stay in the grid: each row carries its id and colour in item
 * data, and the ids of deleted colorants collect in m_removed. write() goes through removals, then
 * colorants, then prices, because a new colorant has no id to hang a price on until it is saved.
 * The curves follow the current row by its code.
 */
#include "outside/formula_db/ui/ComponentEditor.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/ui/OpticsCurves.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QColorDialog>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QVBoxLayout>
#include <QTableWidget>

namespace {
// Set on the Code cell: the colorant's database id, or 0 for a row that has not been saved yet.
constexpr int ComponentIdRole = Qt::UserRole;
// Set on the Colour cell: the colour number that write() reads back. The cell's background is only
// for show.
constexpr int ColorRole = Qt::UserRole + 1;

// Gives the shortest text that still stands for the same double, with a point as decimal sign
// whatever the user's locale: 1.25 becomes "1.25" and 1.0 becomes "1". A rounded text would make
// untouched rows differ from their stored values in write().
QString plain(double value)
{
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

void paintSwatch(QTableWidgetItem *item, quint32 oleColor)
{
    item->setData(ColorRole, qint64(oleColor));
    item->setBackground(FormulaDb::toQColor(oleColor));
    // Typed text would not change the colour number, so the cell is closed to editing and a double
    // click opens the colour dialog instead.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}
} // namespace

bool ComponentEditor::edit(QWidget *owner, FormulaDbConnection &db)
{
    ComponentEditor dialog(db, owner);
    ModalSeam::exec(dialog);
    return dialog.savedSomething();
}

ComponentEditor::ComponentEditor(FormulaDbConnection &db, QWidget *parent)
    : ReferenceTableEditor(db, QStringLiteral("ComponentEditor"), Translate(106, QStringLiteral("Components")),
                           {Translate(23022, QStringLiteral("Code")), Translate(23023, QStringLiteral("Description")),
                            Translate(23024, QStringLiteral("Colour")), Translate(23025, QStringLiteral("Specific weight")),
                            Translate(23026, QStringLiteral("Price"))},
                           parent)
{
    const QList<FormulaDb::Colorant> colorants = m_db.colorants();
    Grd_Items->setRowCount(int(colorants.size()));
    for (int row = 0; row < colorants.size(); ++row) {
        const FormulaDb::Colorant &c = colorants.at(row);
        setText(row, Code, c.code);
        Grd_Items->item(row, Code)->setData(ComponentIdRole, c.id);
        setText(row, Description, c.description);
        auto *swatch = new QTableWidgetItem;
        paintSwatch(swatch, c.color);
        Grd_Items->setItem(row, Colour, swatch);
        setText(row, Weight, plain(c.specificWeight), true);
        setText(row, Price, plain(m_db.prices(0, c.id).price1), true);
    }
    connect(Grd_Items, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == Colour)
            pickColor(row);
    });

    Curves = new OpticsCurves(this);
    FormulaDbOptics::Data optics;
    QString error;
    QSqlDatabase main = QSqlDatabase::database(m_db.mainConnectionName());
    // A database without optical data still edits its colorants; the curves say there are none.
    if (FormulaDbOptics::read(main, &optics, &error))
        Curves->setData(optics);
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->insertWidget(1, Curves, 1);
    // The row is -1 when no cell is current, for example once the last row is gone; the curves
    // then get an empty code.
    connect(Grd_Items, &QTableWidget::currentCellChanged, this,
            [this](int row) { Curves->showColorant(row >= 0 ? text(row, Code) : QString()); });
    // Done after the connection above and after the optics are set, so that this first selection
    // already shows its curves.
    if (Grd_Items->rowCount() > 0)
        Grd_Items->setCurrentCell(0, Code);
    resize(900, 700);
}

void ComponentEditor::pickColor(int row)
{
    QTableWidgetItem *swatch = Grd_Items->item(row, Colour);
    if (!swatch)
        return;
    QColorDialog dialog(FormulaDb::toQColor(quint32(swatch->data(ColorRole).toLongLong())), this);
    if (ModalSeam::exec(dialog) == QDialog::Accepted && dialog.currentColor().isValid())
        paintSwatch(swatch, FormulaDb::toOleColor(dialog.currentColor()));
}

// The new row has id 0, which makes write() treat it as a new colorant. Its weight of 1 passes
// check(), but its empty code does not, so the user has to enter one before saving.
void ComponentEditor::addRow()
{
    const int row = Grd_Items->rowCount();
    Grd_Items->insertRow(row);
    setText(row, Code, QString());
    Grd_Items->item(row, Code)->setData(ComponentIdRole, 0);
    setText(row, Description, QString());
    auto *swatch = new QTableWidgetItem;
    paintSwatch(swatch, FormulaDb::OleWhite);
    Grd_Items->setItem(row, Colour, swatch);
    setText(row, Weight, QStringLiteral("1"), true);
    setText(row, Price, QStringLiteral("0"), true);
}

void ComponentEditor::removeRow(int row)
{
    // The id has to be read before the row goes, as its items go with it. A row with id 0 was
    // never stored and needs no removal from the database.
    const qint32 id = Grd_Items->item(row, Code)->data(ComponentIdRole).toInt();
    if (id > 0)
        m_removed << id;
    Grd_Items->removeRow(row);
}

// Answers the first problem found, or an empty string when the rows can be written. Codes are
// compared in upper case, so "ab1" and "AB1" count as the same code.
QString ComponentEditor::check() const
{
    QSet<QString> codes;
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        const QString code = text(row, Code);
        if (code.isEmpty())
            return Translate(23027, QStringLiteral("Row %1: a colorant needs a code.")).arg(row + 1);
        if (codes.contains(code.toUpper()))
            return Translate(23028, QStringLiteral("The code %1 is used twice.")).arg(code);
        codes.insert(code.toUpper());
        const std::optional<double> weight = number(row, Weight);
        if (!weight || *weight <= 0.0)
            return Translate(23029, QStringLiteral("Row %1: the specific weight must be a number above 0.")).arg(row + 1);
        if (!number(row, Price))
            return Translate(23030, QStringLiteral("Row %1: the price must be a number of 0 or more.")).arg(row + 1);
    }
    return QString();
}

// Stops at the first failure and puts the database's message in *error, so error must not be null.
// noteSaved() follows each successful step and has therefore already run for the earlier ones when
// a later one fails.
bool ComponentEditor::write(QString *error)
{
    // Removed first: a code they free may go to another colorant in the same edit.
    for (qint32 id : std::as_const(m_removed)) {
        if (!m_db.removeColorant(id)) {
            *error = m_db.lastError();
            return false;
        }
        noteSaved();
    }
    QList<FormulaDb::Colorant> changed;
    QList<int> changedRows;
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        const qint32 id = Grd_Items->item(row, Code)->data(ComponentIdRole).toInt();
        const std::optional<FormulaDb::Colorant> stored = id > 0 ? m_db.colorant(id) : std::nullopt;
        // Starting from the stored colorant keeps whatever fields the grid does not show.
        FormulaDb::Colorant c = stored.value_or(FormulaDb::Colorant{});
        c.code = text(row, Code);
        c.description = text(row, Description);
        c.color = quint32(Grd_Items->item(row, Colour)->data(ColorRole).toLongLong());
        c.specificWeight = number(row, Weight).value_or(1.0);
        if (!stored || stored->code != c.code || stored->description != c.description || stored->color != c.color
            || stored->specificWeight != c.specificWeight) {
            changed << c;
            changedRows << row;
        }
    }
    if (!changed.isEmpty()) {
        if (!m_db.saveColorants(changed)) {
            *error = m_db.lastError();
            return false;
        }
        // The ids are taken from the list after the save and put on their rows through
        // changedRows, which runs parallel to changed. The price loop below needs them for new
        // rows.
        for (int i = 0; i < changed.size(); ++i)
            Grd_Items->item(changedRows.at(i), Code)->setData(ComponentIdRole, changed.at(i).id);
        noteSaved();
    }
    // Goes over all rows again, not just the changed ones, since a price can differ while the
    // colorant itself is the same.
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        const qint32 id = Grd_Items->item(row, Code)->data(ComponentIdRole).toInt();
        const double price = number(row, Price).value_or(0.0);
        const FormulaDbConnection::Prices prices = m_db.prices(0, id);
        if (prices.price1 != price) {
            // Only the first price comes from the grid; the second price and the cost are passed
            // back as just read, so they keep their values.
            if (!m_db.setPrices(0, id, price, prices.price2, prices.cost)) {
                *error = m_db.lastError();
                return false;
            }
            noteSaved();
        }
    }
    return true;
}

// Forgets the removed ids, so that a later save does not try to remove the same colorants again.
void ComponentEditor::committed()
{
    m_removed.clear();
}
