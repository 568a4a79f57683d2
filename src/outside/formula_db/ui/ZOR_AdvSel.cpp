/*
 * A search panel that queries the database on demand instead of while typing. initialise must find
 * a connected database with its advanced search built before search returns any answers; until
 * then, and after close, it empties the list. Answers go into the model, the grid shows them, and
 * a chosen row leaves through chooseRow as one of two signals, depending on whether the hit is a
 * custom formula.
 */
#include "outside/formula_db/ui/ZOR_AdvSel.h"

#include "outside/messages/Translate.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/SearchHitModel.h"
#include "outside/formula_db/ui/SelectionGrid.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ZOR_AdvSel::ZOR_AdvSel(QWidget *parent) : QWidget(parent)
{
    m_text = new QLineEdit(this);
    m_text->setClearButtonEnabled(true);
    m_go = new QPushButton(Translate(305, QStringLiteral("Search")), this);
    m_model = new SearchHitModel(this);
    m_grid = new SelectionGrid(this);
    m_grid->setModel(m_model);
    // The words are typed above; the grid's own line would only narrow the shown answers.
    m_grid->searchBox()->hide();
    m_grid->setSearchCaption(QString());
    // Typing on the grid jumps to the first code with that beginning, ignoring case. The second
    // callback stays empty, so SelectionGrid has no filter to fall back on and a text without a
    // match changes nothing.
    m_grid->setSearch({[this](const QString &text) {
                           for (int row = 0; row < m_model->rowCount(); ++row) {
                               if (m_model->hitAt(row)->code.startsWith(text, Qt::CaseInsensitive))
                                   return row;
                           }
                           return -1;
                       },
                       {}});
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_text, 1);
    top->addWidget(m_go);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    connect(m_go, &QPushButton::clicked, this, [this] { search(m_text->text()); });
    connect(m_text, &QLineEdit::returnPressed, this, [this] { search(m_text->text()); });
    connect(m_grid, &SelectionGrid::rowChosen, this, [this](int row) { chooseRow(row); });
}

bool ZOR_AdvSel::initialise(FormulaDbConnection *connection)
{
    m_connection = connection;
    m_loaded = m_connection && m_connection->isConnected() && m_connection->databaseInfo().advancedSearchBuilt;
    // Without a usable database the grid gets no connection and works with its built-in defaults.
    m_grid->setConnection(m_loaded ? m_connection : nullptr);
    // Hits and key belong to the previous database, so both are dropped here.
    m_model->setHits({});
    m_key.clear();
    return m_loaded;
}

void ZOR_AdvSel::close()
{
    m_model->setHits({});
    m_grid->setConnection(nullptr);
    m_connection = nullptr;
    m_loaded = false;
    m_key.clear();
}

int ZOR_AdvSel::search(const QString &text)
{
    if (m_text->text() != text)
        m_text->setText(text);
    // Blank text counts as no search and clears the earlier answers.
    if (!m_loaded || text.trimmed().isEmpty()) {
        m_model->setHits({});
        return 0;
    }
    m_model->setHits(m_connection->advancedSearch(text, MaxHits));
    // Selects the first answer, or clears the selection when there is none.
    m_grid->selectRow(0);
    return m_model->rowCount();
}

bool ZOR_AdvSel::chooseRow(int row)
{
    const FormulaDb::SearchHit *hit = m_model->hitAt(row);
    if (!hit)
        return false;
    // A custom formula is reported by its id and leaves m_key as it was; other hits store their
    // key before the signal goes out.
    if (hit->custom) {
        Q_EMIT customFormulaFound(hit->formulaId);
        return true;
    }
    m_key = hit->key;
    Q_EMIT formulaFound(m_key);
    return true;
}

QList<double> ZOR_AdvSel::columnWidths() const
{
    return m_grid->columnWidths();
}

void ZOR_AdvSel::setColumnWidths(const QList<double> &widths)
{
    m_grid->setColumnWidths(widths);
}

void ZOR_AdvSel::setTouchScreen(bool on)
{
    m_grid->setTouchScreen(on);
    QFont f = m_text->font();
    // 15 points and 48 pixels match the touch sizes of the grid below.
    f.setPointSize(on ? 15 : QFont().pointSize());
    m_text->setFont(f);
    m_go->setFont(f);
    m_go->setMinimumHeight(on ? 48 : 0);
}

void ZOR_AdvSel::setCaptions(const QString &searchButton)
{
    m_go->setText(searchButton);
}
