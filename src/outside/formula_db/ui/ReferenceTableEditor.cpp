/*
 * Runs the shared dialog around an editable table, while derived classes supply the checking, the
 * writing and the adding and removing of rows. OK leads to accept(), which calls check(), opens an
 * edit on the database, calls write() and commits. On failure the record marks in the first column
 * are put back and the dialog stays open for another try. Only a successful commit sets the result
 * that savedSomething() reports.
 */
#include "outside/formula_db/ui/ReferenceTableEditor.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ManualEntry.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {
constexpr int TableTouchHeight = 48;
// Only these two roles of column 0 are put back after a failed edit; a record mark kept under
// another role would survive it.
constexpr int IdentityRoles[] = {Qt::UserRole, Qt::UserRole + 1};
} // namespace

// The table starts without rows. Derived classes fill it themselves, as their overrides cannot be
// reached from this constructor.
ReferenceTableEditor::ReferenceTableEditor(FormulaDbConnection &db, const QString &objectName, const QString &title,
                                           const QStringList &headers, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    setObjectName(objectName);
    setModal(true);
    setWindowTitle(title);
    Grd_Items = new QTableWidget(0, int(headers.size()), this);
    Grd_Items->setObjectName(QStringLiteral("Grd_Items"));
    Grd_Items->setHorizontalHeaderLabels(headers);
    Grd_Items->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Items->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Items->horizontalHeader()->setStretchLastSection(true);
    Grd_Items->verticalHeader()->setVisible(false);
    // Each column at least as wide as its caption, in every language.
    for (int c = 0; c < Grd_Items->columnCount(); ++c)
        Grd_Items->setColumnWidth(c, qMax(Grd_Items->columnWidth(c), Grd_Items->horizontalHeader()->sectionSizeHint(c)));
    Cmd_Add = new QPushButton(Translate(23020, QStringLiteral("Add")), this);
    Cmd_Add->setObjectName(QStringLiteral("Cmd_Add"));
    Cmd_Remove = new QPushButton(Translate(23011, QStringLiteral("Remove")), this);
    Cmd_Remove->setObjectName(QStringLiteral("Cmd_Remove"));
    Cmd_Ok = new QPushButton(Translate(9504, QStringLiteral("OK")), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Cancel = new QPushButton(Translate(9505, QStringLiteral("Cancel")), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    // Enter presses OK; while a cell is being edited the table keeps Enter to finish the cell.
    for (QPushButton *b : {Cmd_Add, Cmd_Remove, Cmd_Ok, Cmd_Cancel}) {
        // Buttons in a dialog are auto-default unless told otherwise, so a focused Remove would
        // take Enter away from OK.
        b->setAutoDefault(false);
        if (db.touchScreen())
            b->setMinimumHeight(TableTouchHeight);
    }
    if (db.touchScreen()) {
        // The vertical header is hidden but still governs the row heights.
        Grd_Items->verticalHeader()->setMinimumSectionSize(TableTouchHeight);
        Grd_Items->verticalHeader()->setDefaultSectionSize(TableTouchHeight);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Add);
    buttons->addWidget(Cmd_Remove);
    buttons->addStretch();
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grd_Items, 1);
    layout->addLayout(buttons);
    resize(720, 480);

    connect(Cmd_Add, &QPushButton::clicked, this, [this] {
        addRow();
        // Relies on addRow() appending at the end; the last row becomes current.
        Grd_Items->setCurrentCell(Grd_Items->rowCount() - 1, 0);
    });
    connect(Cmd_Remove, &QPushButton::clicked, this, [this] {
        if (Grd_Items->currentRow() >= 0)
            removeRow(Grd_Items->currentRow());
    });
    Cmd_Ok->setDefault(true);
    connect(Cmd_Ok, &QPushButton::clicked, this, &ReferenceTableEditor::accept);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ReferenceTableEditor::accept()
{
    const QString warning = warningTitle();
    // Runs before the edit is opened, so a rejected row leaves the database untouched.
    const QString problem = check();
    if (!problem.isEmpty()) {
        ShowMessage(problem, MsgStyle::Exclamation, warning);
        return;
    }
    // Has to be taken before write(), which may replace the marks with new ids.
    const QList<QList<QVariant>> identities = rowIdentities();
    // Forgets what an earlier attempt noted.
    m_wrote = false;
    QString error;
    // If the edit cannot be opened there is nothing to roll back. A failing write() supplies its
    // own error text, while the other two failures take it from the connection.
    bool done = m_db.beginEdit();
    if (!done) {
        error = m_db.lastError();
    } else if (!write(&error)) {
        m_db.rollbackEdit();
        done = false;
    } else if (!m_db.commitEdit()) {
        error = m_db.lastError();
        done = false;
    }
    if (!done) {
        // Without this, a second OK would treat rows as stored under ids that the database no
        // longer has.
        restoreRowIdentities(identities);
        m_wrote = false;
        ShowMessage(Translate(23021, QStringLiteral("The changes could not be saved.")) + QStringLiteral("\r\n") + error,
                    MsgStyle::Exclamation, warning);
        return;
    }
    // Stays false when write() succeeded without calling noteSaved(), for example if no row needed
    // writing.
    m_saved = m_wrote;
    committed();
    QDialog::accept();
}

QList<QList<QVariant>> ReferenceTableEditor::rowIdentities() const
{
    QList<QList<QVariant>> out;
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        QList<QVariant> roles;
        const QTableWidgetItem *item = Grd_Items->item(row, 0);
        // A row without a first item still gets an entry of invalid values, so that entry i always
        // belongs to row i.
        for (int role : IdentityRoles)
            roles << (item ? item->data(role) : QVariant());
        out << roles;
    }
    return out;
}

void ReferenceTableEditor::restoreRowIdentities(const QList<QList<QVariant>> &identities)
{
    // Rows are matched by position, so write() must not add, remove or reorder them.
    for (int row = 0; row < Grd_Items->rowCount() && row < identities.size(); ++row)
        if (QTableWidgetItem *item = Grd_Items->item(row, 0))
            for (int i = 0; i < int(std::size(IdentityRoles)); ++i)
                item->setData(IdentityRoles[i], identities.at(row).at(i));
}

QString ReferenceTableEditor::text(int row, int column) const
{
    // A cell never filled has no item and reads as empty text.
    const QTableWidgetItem *item = Grd_Items->item(row, column);
    return item ? item->text().trimmed() : QString();
}

void ReferenceTableEditor::setText(int row, int column, const QString &text, bool numeric)
{
    auto *item = new QTableWidgetItem(text);
    if (numeric)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The table deletes the item that was there, along with its role data. In column 0 the record
    // marks must therefore be set after this call, not before.
    Grd_Items->setItem(row, column, item);
}

std::optional<double> ReferenceTableEditor::number(int row, int column) const
{
    // An empty result means that the text was not accepted as an amount, which is different from a
    // typed 0.
    return ManualEntry::parseAmount(text(row, column));
}
