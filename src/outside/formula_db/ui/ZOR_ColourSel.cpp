/*
 * Finds the formulas nearest to a colour that is typed, pasted or picked on the screen. A search
 * parses the text, turns it into a D50 Lab target, paints the target and fills the grid with what
 * the connection returns. m_hits and the grid rows share one order, so a selected row number is an
 * index into m_hits and chosen() reads the formula from there. setSearch() restores the input
 * fields, and the dialog ends as accepted, rejected or MatchRequested.
 */
#include "outside/formula_db/ui/ZOR_ColourSel.h"

#include "outside/colour/ColourScience.h"
#include "outside/formula_db/ColourInputText.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/SwatchDelegate.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Same order as the header labels set in the constructor. Columns comes last because its value is
// the column count given to the table, so a new column goes before it and needs its label at the
// same place.
enum Column { Searched, Found, DeltaE, Product, Code, Description, Columns };

// The colour is carried as the item's background, with no text. The flags leave out editing, and
// the table takes ownership once setItem() is called.
QTableWidgetItem *swatch(const QColor &colour)
{
    auto *item = new QTableWidgetItem;
    item->setBackground(colour);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem *textItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ZOR_ColourSel::ZOR_ColourSel(FormulaDbConnection &connection, bool touchScreen, QWidget *parent)
    : QDialog(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("ZOR_ColourSel"));
    setWindowTitle(Translate(28700, QStringLiteral("Find by colour")));

    Cbo_Kind = new QComboBox(this);
    Cbo_Kind->setObjectName(QStringLiteral("Cbo_Kind"));
    // The entries must stay in the order of InputKind, since the current index is compared
    // directly with KindHex, KindRgb and KindLabD65.
    Cbo_Kind->addItems({Translate(28701, QStringLiteral("Hex (#RRGGBB)")), Translate(28702, QStringLiteral("RGB (0-255)")),
                        Translate(28703, QStringLiteral("L*a*b* (D50)")),
                        Translate(28704, QStringLiteral("L*a*b* (D65/10°, converted to D50)"))});
    Cbo_Kind->setCurrentIndex(KindHex);
    Txt_Colour = new QLineEdit(this);
    Txt_Colour->setObjectName(QStringLiteral("Txt_Colour"));
    // Too small a target for a finger; the field is cleared by selecting and typing.
    Txt_Colour->setClearButtonEnabled(!touchScreen);
    // Examples of the forms read, the same in every language.
    Txt_Colour->setPlaceholderText(QStringLiteral("#3A7BD5  ·  58, 123, 213  ·  L*=52.31 a*=-3.10 b*=18.45"));
    Txt_Colour->setProperty("dataText", true);
    Cmd_Pick = new QPushButton(Translate(28705, QStringLiteral("Pick...")), this);
    Cmd_Pick->setObjectName(QStringLiteral("Cmd_Pick"));
    Cbo_Product = new QComboBox(this);
    Cbo_Product->setObjectName(QStringLiteral("Cbo_Product"));
    // Id 0 stands for no restriction to a product. This entry must stay first, because setSearch()
    // falls back to index 0.
    Cbo_Product->addItem(Translate(28706, QStringLiteral("All products")), 0);
    for (const FormulaDb::Product &p : m_connection.products())
        Cbo_Product->addItem(p.description.isEmpty() ? p.code : p.description, p.id);
    Cbo_Product->setProperty("dataText", true);
    Cmd_Search = new QPushButton(Translate(305, QStringLiteral("Search")), this);
    Cmd_Search->setObjectName(QStringLiteral("Cmd_Search"));
    Cmd_Search->setDefault(true);
    Lbl_Target = new QLabel(this);
    Lbl_Target->setObjectName(QStringLiteral("Lbl_Target"));
    Lbl_Target->setMinimumSize(64, 32);
    // showTarget() colours the label through its palette's Window role, which a plain label does
    // not paint unless it fills its own background.
    Lbl_Target->setAutoFillBackground(true);
    Lbl_Target->setProperty("dataText", true);
    Lbl_Problem = new QLabel(this);
    Lbl_Problem->setObjectName(QStringLiteral("Lbl_Problem"));
    Lbl_Problem->setWordWrap(true);
    Lbl_Problem->setProperty("dataText", true);

    Grd_Hits = new QTableWidget(0, Columns, this);
    Grd_Hits->setObjectName(QStringLiteral("Grd_Hits"));
    Grd_Hits->setHorizontalHeaderLabels({Translate(28707, QStringLiteral("Searched")),
                                         Translate(203, QStringLiteral("Formula")), QStringLiteral("ΔE00"),
                                         Translate(28708, QStringLiteral("Product")), Translate(28709, QStringLiteral("Code")),
                                         Translate(95, QStringLiteral("Description"))});
    Grd_Hits->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Hits->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Hits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Hits->verticalHeader()->hide();
    Grd_Hits->horizontalHeader()->setStretchLastSection(true);
    Grd_Hits->setProperty("dataText", true);
    auto *swatches = new SwatchDelegate(Grd_Hits);
    Grd_Hits->setItemDelegateForColumn(Searched, swatches);
    Grd_Hits->setItemDelegateForColumn(Found, swatches);

    Cmd_OK = new QPushButton(Translate(125, QStringLiteral("OK")), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    // Stays disabled until a result row is selected; the selection signal and showHits() both
    // update it.
    Cmd_OK->setEnabled(false);
    Cmd_Cancel = new QPushButton(Translate(126, QStringLiteral("Cancel")), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    Cmd_Match = new QPushButton(Translate(28766, QStringLiteral("Match a sample...")), this);
    Cmd_Match->setObjectName(QStringLiteral("Cmd_Match"));
    Cmd_Match->hide();

    auto *input = new QGridLayout;
    input->addWidget(Cbo_Kind, 0, 0);
    input->addWidget(Txt_Colour, 0, 1);
    input->addWidget(Cmd_Pick, 0, 2);
    input->addWidget(Cbo_Product, 1, 0);
    input->addWidget(Lbl_Target, 1, 1);
    input->addWidget(Cmd_Search, 1, 2);
    input->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Match);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(input);
    layout->addWidget(Lbl_Problem);
    layout->addWidget(Grd_Hits, 1);
    layout->addLayout(buttons);

    // Larger targets for fingers. The font is set on the dialog and its child widgets inherit it.
    if (touchScreen) {
        QFont f = font();
        f.setPointSize(14);
        setFont(f);
        for (QWidget *w : std::initializer_list<QWidget *> {Cbo_Kind, Txt_Colour, Cmd_Pick, Cbo_Product, Cmd_Search,
                                                            Cmd_OK, Cmd_Cancel, Cmd_Match})
            w->setMinimumHeight(48);
        Grd_Hits->verticalHeader()->setDefaultSectionSize(44);
    }
    resize(touchScreen ? 900 : 760, touchScreen ? 640 : 520);

    connect(Cmd_Search, &QPushButton::clicked, this, [this] { runSearch(); });
    connect(Txt_Colour, &QLineEdit::returnPressed, this, [this] { runSearch(); });
    connect(Cmd_Pick, &QPushButton::clicked, this, &ZOR_ColourSel::pickColour);
    // Another product repeats the search only while there are hits to replace. Before the first
    // search, or after one that gave nothing, the operator starts it with Search or Enter.
    connect(Cbo_Product, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_hits.isEmpty())
            runSearch();
    });
    connect(Grd_Hits, &QTableWidget::itemSelectionChanged, this,
            [this] { Cmd_OK->setEnabled(chosen().has_value()); });
    // The row is selected first because chosen() reads the selection, not the row that was
    // clicked.
    connect(Grd_Hits, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        Grd_Hits->selectRow(row);
        if (chosen())
            accept();
    });
    connect(Cmd_OK, &QPushButton::clicked, this, [this] {
        if (chosen())
            accept();
    });
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ends the dialog with a result of its own (2), distinct from Rejected (0) and Accepted (1).
    connect(Cmd_Match, &QPushButton::clicked, this, [this] { done(MatchRequested); });
}

void ZOR_ColourSel::offerMatch(bool offered)
{
    Cmd_Match->setVisible(offered);
}

void ZOR_ColourSel::setSearch(const Search &search)
{
    // A kind outside the list is brought to its nearest end: -1 becomes 0 and 7 becomes 3.
    Cbo_Kind->setCurrentIndex(qBound(0, search.kind, Cbo_Kind->count() - 1));
    Txt_Colour->setText(search.text);
    // The product is looked up by id; one that is no longer in the list gives -1 and falls back to
    // all products. It is set last on purpose: with hits on show its change signal searches at
    // once, and by then the kind and the text are already the new ones.
    const int product = Cbo_Product->findData(search.productId);
    Cbo_Product->setCurrentIndex(product < 0 ? 0 : product);
}

ZOR_ColourSel::Search ZOR_ColourSel::search() const
{
    return {Cbo_Kind->currentIndex(), Txt_Colour->text(), Cbo_Product->currentData().toInt()};
}


// Parses the text under the chosen kind, converts it if needed, then refreshes swatch, message and
// grid together. True means that the colour could be read, even if no formula was found.
bool ZOR_ColourSel::runSearch()
{
    const int kind = Cbo_Kind->currentIndex();
    // Both Lab kinds are parsed alike; the illuminant matters only afterwards, when a D65 reading
    // is converted.
    const ColourInput::Kind inputKind = kind == KindHex   ? ColourInput::Kind::Hex
                                        : kind == KindRgb ? ColourInput::Kind::Rgb
                                                          : ColourInput::Kind::Lab;
    const ColourInput::Result read = ColourInput::parse(Txt_Colour->text(), inputKind);
    // Emptied before the parse result is looked at, so an unreadable colour clears the grid
    // instead of leaving the hits of the previous search beside it.
    m_hits.clear();
    if (!read.ok()) {
        Lbl_Problem->setText(colourInputProblemText(read.problem));
        showTarget(QColor(), true);
        showHits();
        return false;
    }
    Colour::Lab target = read.lab;
    // A typed reading is taken as measured under the chosen illuminant; hex and RGB are sRGB.
    if (!read.rgb.isValid() && kind == KindLabD65)
        target = Colour::labD65ToD50(target);
    // Starts as true because only rgbFromLab() can change it: a colour given as hex or RGB never
    // brings up the message about the screen.
    bool inGamut = true;
    const QColor shown = read.rgb.isValid() ? read.rgb : Colour::rgbFromLab(target, &inGamut);
    // An empty text here also removes the message of the previous search.
    Lbl_Problem->setText(inGamut ? QString()
                                 : Translate(28715, QStringLiteral("The screen cannot show this colour exactly; the search uses the values typed.")));
    showTarget(shown, inGamut);
    // Searches with the Lab target, not with the colour shown, so a reading outside the screen's
    // range is still compared by its own values.
    m_hits = m_connection.colourSearch(target, Count, Cbo_Product->currentData().toInt());
    if (m_hits.isEmpty())
        Lbl_Problem->setText(Translate(28716, QStringLiteral("No formula with a colour was found.")));
    showHits();
    return true;
}

// Starts from the last target, or white when there is none. Cancelling leaves the text, the hits
// and the target as they were.
void ZOR_ColourSel::pickColour()
{
    QColorDialog dialog(m_target.isValid() ? m_target : QColor(Qt::white), this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
        return;
    const QColor c = dialog.currentColor();
    // The kind has to be hex before the search, since the picked colour is written as #RRGGBB:
    // pure red becomes #FF0000.
    Cbo_Kind->setCurrentIndex(KindHex);
    Txt_Colour->setText(c.name(QColor::HexRgb).toUpper());
    runSearch();
}

void ZOR_ColourSel::showTarget(const QColor &colour, bool)
{
    // Kept for the Searched column and as the picker's starting colour, so showTarget() has to run
    // before showHits().
    m_target = colour;
    QPalette p = Lbl_Target->palette();
    // An invalid colour takes the dialog's own background, so the swatch disappears instead of
    // showing an old colour.
    p.setColor(QPalette::Window, colour.isValid() ? colour : palette().color(QPalette::Window));
    Lbl_Target->setPalette(p);
}

// Rebuilds the grid from m_hits, one row for each hit in the same order, and selects the first so
// that OK can be used at once.
void ZOR_ColourSel::showHits()
{
    Grd_Hits->clearContents();
    Grd_Hits->setRowCount(int(m_hits.size()));
    for (int row = 0; row < int(m_hits.size()); ++row) {
        const FormulaDb::ColourHit &hit = m_hits.at(row);
        Grd_Hits->setItem(row, Searched, swatch(m_target));
        Grd_Hits->setItem(row, Found, swatch(FormulaDb::toQColor(hit.color)));
        // Written in the operator's number format with two decimals: 1.234 shows as 1.23, or 1,23
        // where the comma is used.
        auto *delta = textItem(QLocale().toString(hit.deltaE, 'f', 2));
        delta->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grd_Hits->setItem(row, DeltaE, delta);
        Grd_Hits->setItem(row, Product, textItem(hit.custom ? hit.product + QStringLiteral(" (") + Translate(86, QStringLiteral("Custom")) + QLatin1Char(')')
                                                            : hit.product));
        Grd_Hits->setItem(row, Code, textItem(hit.code));
        Grd_Hits->setItem(row, Description, textItem(hit.description));
    }
    if (!m_hits.isEmpty())
        Grd_Hits->selectRow(0);
    // Set here as well, so that the button is right even if filling the grid raised no selection
    // signal.
    Cmd_OK->setEnabled(chosen().has_value());
}

// The grid allows one selected row, so the top row of the first range is the choice.
std::optional<FormulaDb::ColourHit> ZOR_ColourSel::chosen() const
{
    const QList<QTableWidgetSelectionRange> ranges = Grd_Hits->selectedRanges();
    if (ranges.isEmpty())
        return std::nullopt;
    const int row = ranges.first().topRow();
    // m_hits is replaced before the grid is refilled, so a selection signal may arrive while old
    // rows are still there. With old row 15 selected and 3 new hits, 15 is out of range and
    // nothing counts as chosen.
    if (row < 0 || row >= m_hits.size())
        return std::nullopt;
    return m_hits.at(row);
}
