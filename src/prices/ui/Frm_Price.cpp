/*
 * Runs the price sheet window: the operator's choices go into the formula, the settings or the
 * discount fields, and the sheet is then built anew from all of them. The constructor creates and
 * connects the widgets and calls load() last, which sets them from permissions, settings and
 * configuration and builds the first sheet. Later changes reach BuildPriceSheet() through the
 * handlers. Printing and preview take the text and font from the sheet's box, so what is on screen
 * is what goes on paper.
 */
#include "prices/ui/Frm_Price.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Permissions.h"
#include "station/Application.h"
#include "labels/ui/Frm_Preview.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/login/LoginComponent.h"
#include "prices/PriceSheet.h"
#include "prices/PriceOriginText.h"
#include "prices/PriceSheetPage.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/utilities/Clock.h"
#include "settings/Class_Config.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The sheet pads its labels to a number of characters and puts a tab before each amount:
// only a fixed-pitch font with tab stops every few characters lines the amounts up on screen.
constexpr int TabColumns = 4;

// The tab distance is in pixels of the given font, so font and tab stops have to change together;
// setting the font alone would put the amounts out of line.
void setSheetFont(QPlainTextEdit *box, const QFont &font)
{
    box->setFont(font);
    box->setTabStopDistance(TabColumns * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
}

// Wide enough for the sheet's longest line, so that no amount hides behind the scroll bar
// (touch mode's large font needs more room than the window's default).
void fitSheetWidth(QPlainTextEdit *box)
{
    int columns = 0;
    for (const QString &line : box->toPlainText().split(QLatin1Char('\n'))) {
        int column = 0;
        // Counts as the box displays: a tab jumps to the next multiple of four. From column 5 it
        // goes to 8, and from 8 to 12, never staying in place.
        for (const QChar c : line)
            column = c == QLatin1Char('\t') ? (column / TabColumns + 1) * TabColumns : column + 1;
        columns = std::max(columns, column);
    }
    // Two spare columns keep the longest line off the edge. The width of a space stands for every
    // character, which holds for a fixed-pitch font only.
    const int text = int(std::ceil((columns + 2) * QFontMetricsF(box->font()).horizontalAdvance(QLatin1Char(' '))));
    // Never below the 420 the constructor sets; frame and document margin count on both sides
    // because they take room from the text.
    box->setMinimumWidth(std::max(420, text + 2 * box->frameWidth() + int(box->document()->documentMargin() * 2)));
}

// One editor for all windows of the program, created on first use and empty until setPriceEditor()
// is called.
Frm_Price::PriceEditor &priceEditor()
{
    static Frm_Price::PriceEditor editor;
    return editor;
}
} // namespace

// Takes effect at the next press of "Change", also in a window already open, since the editor is
// looked up at that moment.
void Frm_Price::setPriceEditor(PriceEditor editor)
{
    priceEditor() = std::move(editor);
}

Frm_Price::Frm_Price(Application &app, Formula &cFormula, QWidget *parent)
    : QDialog(parent), m_app(app), m_formula(cFormula)
{
    setObjectName(QStringLiteral("Frm_Price"));
    setModal(true);

    Opt_Type[0] = new QRadioButton(Translate(9620, QStringLiteral("View Price")), this);
    Opt_Type[1] = new QRadioButton(Translate(9621, QStringLiteral("View Cost")), this);
    Fra_Type = new QGroupBox(this);
    // Radio buttons exclude each other within one parent. With the group box as parent this pair
    // is independent of Opt_Type, whose parent is the window.
    Opt_PriceType[0] = new QRadioButton(Fra_Type);
    Opt_PriceType[1] = new QRadioButton(Fra_Type);
    cbo_Cans = new QComboBox(this);
    Text_Price = new QPlainTextEdit(this);
    Text_Price->setReadOnly(true);
    Text_Price->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text_Price->setMinimumSize(420, 240);
    setSheetFont(Text_Price, QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Lbl_PriceOrigin = new QLabel(this);
    Lbl_PriceOrigin->setObjectName(QStringLiteral("Lbl_PriceOrigin"));
    Lbl_PriceOrigin->setWordWrap(true);
    Lbl_PriceOrigin->hide();
    Fra_Discount = new QGroupBox(this);
    Cmd_Change = new QPushButton(Translate(9622, QStringLiteral("Change")), this);
    Cmd_Print = new QPushButton(Translate(9623, QStringLiteral("Print")), this);
    Cmd_Preview = new QPushButton(Translate(27013, QStringLiteral("Preview")), this);
    Cmd_Preview->setObjectName(QStringLiteral("Cmd_Preview"));
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter from
    // "Print" when they have the focus.
    Cmd_Preview->setAutoDefault(false);
    Cmd_Undo = new QPushButton(Translate(126, QStringLiteral("Undo")), this);
    // Enter prints the sheet, the window's purpose; Escape leaves it.
    Cmd_Change->setAutoDefault(false);
    Cmd_Undo->setAutoDefault(false);
    Cmd_Print->setDefault(true);
    for (int i = 0; i < 2; ++i) {
        Opt_Type[i]->setObjectName(QStringLiteral("Opt_Type%1").arg(i));
        Opt_PriceType[i]->setObjectName(QStringLiteral("Opt_PriceType%1").arg(i));
    }
    Fra_Type->setObjectName(QStringLiteral("Fra_Type"));
    cbo_Cans->setObjectName(QStringLiteral("cbo_Cans"));
    Text_Price->setObjectName(QStringLiteral("Text_Price"));
    Fra_Discount->setObjectName(QStringLiteral("Fra_Discount"));
    Cmd_Change->setObjectName(QStringLiteral("Cmd_Change"));
    Cmd_Print->setObjectName(QStringLiteral("Cmd_Print"));
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));

    auto *typeLayout = new QHBoxLayout(Fra_Type);
    typeLayout->addWidget(Opt_PriceType[0]);
    typeLayout->addWidget(Opt_PriceType[1]);
    // Left empty here; addDiscountField() puts its boxes into this layout and relies on it being
    // there.
    new QVBoxLayout(Fra_Discount);

    auto *side = new QVBoxLayout;
    side->addWidget(Opt_Type[0]);
    side->addWidget(Opt_Type[1]);
    side->addWidget(cbo_Cans);
    side->addWidget(Fra_Discount);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    auto *sheet = new QVBoxLayout;
    sheet->addWidget(Text_Price, 1);
    sheet->addWidget(Lbl_PriceOrigin);
    middle->addLayout(sheet, 1);
    middle->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Change);
    buttons->addWidget(Cmd_Print);
    buttons->addWidget(Cmd_Preview);
    buttons->addStretch();
    buttons->addWidget(Cmd_Undo);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Fra_Type);
    main->addLayout(middle);
    main->addLayout(buttons);

    // activated() and clicked() come from the operator only, not from setCurrentIndex() or
    // setChecked(), so filling the widgets in load() does not run these handlers.
    connect(cbo_Cans, qOverload<int>(&QComboBox::activated), this, &Frm_Price::canClicked);
    for (int i = 0; i < 2; ++i) {
        connect(Opt_PriceType[i], &QRadioButton::clicked, this, &Frm_Price::priceTypeClicked);
        connect(Opt_Type[i], &QRadioButton::clicked, this, [this, i] { typeClicked(i); });
    }
    connect(Cmd_Change, &QPushButton::clicked, this, [this] {
        trapFailure(ErrorTitle::RunTimeColon, [this] {
            if (priceEditor())
                priceEditor()(m_formula, this);
            // Built again whatever the editor did, as it works on the same formula and may have
            // changed its prices. Without an editor the button just refreshes the sheet.
            BuildPriceSheet();
        });
    });
    connect(Cmd_Print, &QPushButton::clicked, this, [this] {
        trapFailure(ErrorTitle::RunTimeColon, [this] { printSheet(); });
    });
    connect(Cmd_Preview, &QPushButton::clicked, this, [this] {
        trapFailure(ErrorTitle::RunTimeColon, [this] { previewSheet(); });
    });
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);

    // Last, because it uses the widgets, the layouts and the discount box made above.
    load();
}

// Sets the widgets to the current state, then builds the first sheet. Settings, configuration and
// login may each be absent: nobody logged in counts as no permission, and no settings means the
// first price list and sheet kind 0.
void Frm_Price::load()
{
    m_loading = true;
    trapFailure(ErrorTitle::RunTimeColon, [this] {
        const auto allowed = [this](int permission) { return m_app.login && m_app.login->hasPermission(permission); };
        FormulaDbSettings *settings = m_app.dbSettings.get();
        const bool touch = m_app.config && m_app.config->UseTouchScreen;

        Cmd_Change->setVisible(allowed(Permission::ShowData));
        Cmd_Change->setEnabled(allowed(Permission::ShowData));

        // Price and cost are offered as a choice only when VAT or one of the gains is above zero,
        // and the operator also needs the permission.
        const bool anyGain = settings
            && (settings->vatPercent() > 0 || settings->priceGainBase() > 0 || settings->priceGainColorants() > 0);
        const bool showTypes = allowed(Permission::PriceCostSelection) && anyGain;
        Opt_Type[0]->setVisible(showTypes);
        Opt_Type[1]->setVisible(showTypes);
        // Checked even when hidden, so that the pair has a defined state; the title below uses its
        // text.
        Opt_Type[0]->setChecked(true);
        setWindowTitle(showTypes ? Translate(105, QStringLiteral("Prices")) + QStringLiteral(" - ") + Opt_Type[0]->text()
                                 : Translate(105, QStringLiteral("Prices")));

        const bool doublePrice = allowed(Permission::DoublePriceSelection);
        Fra_Type->setVisible(doublePrice && settings && settings->hasSecondPriceList());
        // An operator who may not choose gets the first list, even if the second was left
        // selected. This is written to the settings, so it outlasts the window.
        if (settings && !doublePrice)
            settings->setCurrentPriceList(0);
        const int list = settings ? settings->currentPriceList() : 0;
        // A value other than 1 falls back to the first button, so the index stays within the two.
        Opt_PriceType[list == 1 ? 1 : 0]->setChecked(true);

        const int discounts = m_app.config ? m_app.config->NumberOfDiscounts : 0;
        Fra_Discount->setVisible(discounts > 0);
        // Adds just the fields that are lacking; the order of creation is the order of the
        // discounts.
        while (UT_Sconto.size() < discounts)
            addDiscountField();

        if (settings) {
            // Names are asked for by 1 and 2, while the current price list is numbered 0 and 1.
            Opt_PriceType[0]->setText(settings->priceListName(1));
            Opt_PriceType[1]->setText(settings->priceListName(2));
        }

        cbo_Cans->clear();
        // With one can or none there is nothing to choose: the list stays empty and disabled.
        if (m_formula.canCount() > 1) {
            cbo_Cans->setEnabled(true);
            for (const FormulaDb::Can &can : m_formula.cans())
                cbo_Cans->addItem(can.description);
            // The formula numbers its cans from 1, the list from 0: can 3 is entry 2.
            cbo_Cans->setCurrentIndex(m_formula.selectedCan() - 1);
        } else {
            cbo_Cans->setEnabled(false);
        }

        // Must follow the lines that show these widgets, as it overrules them: sheet kind 1 has
        // neither discounts nor "Change".
        if (settings && settings->priceSheetKind() == 1) {
            Fra_Discount->setVisible(false);
            Cmd_Change->setVisible(false);
        }

        BuildPriceSheet();
        // Comes after the build because the width is fitted to the text already in the box; the
        // larger font needs a new fit.
        if (touch) {
            QFont font = Text_Price->font();
            font.setPointSize(18);
            font.setBold(false);
            setSheetFont(Text_Price, font);
            fitSheetWidth(Text_Price);
        }
    });
    m_loading = false;
}

// Appends one discount box with its field. BC_Discount and UT_Sconto grow together, so the same
// index in both belongs to the same discount.
void Frm_Price::addDiscountField()
{
    const int index = int(UT_Sconto.size());
    // Several discounts are applied one after the other; the number says in which order.
    auto *box = new QGroupBox(Translate(25013, QStringLiteral("Discount")) + QStringLiteral(" %1").arg(index + 1), Fra_Discount);
    box->setObjectName(QStringLiteral("BC_Discount%1").arg(index));
    auto *field = new QDoubleSpinBox(box);
    field->setObjectName(QStringLiteral("UT_Sconto%1").arg(index));
    field->setDecimals(2);
    // Negative values are accepted too, down to -100.
    field->setRange(-100.0, 100.0);
    field->setSuffix(QStringLiteral(" %"));
    (new QVBoxLayout(box))->addWidget(field);
    Fra_Discount->layout()->addWidget(box);
    // A later field takes over the read-only state of the first, so the whole row behaves alike.
    if (!UT_Sconto.isEmpty())
        field->setReadOnly(UT_Sconto.first()->isReadOnly());
    // The field is passed along because the handler marks that one; the sheet itself is rebuilt
    // from all of them.
    connect(field, &QDoubleSpinBox::valueChanged, this, [this, field] { discountChanged(field); });
    Frm_Keypad::attach(field, [this] { return m_app.config && m_app.config->UseTouchScreen; });
    BC_Discount.append(box);
    UT_Sconto.append(field);
}

// An index below 0 means no entry and is ignored, as is a call while load() is still filling the
// list.
void Frm_Price::canClicked(int index)
{
    if (m_loading || index < 0)
        return;
    trapFailure(ErrorTitle::RunTimeColon, [this, index] {
        // From the list's 0-based entry to the formula's 1-based can. The caller's formula is
        // changed directly.
        m_formula.selectCan(index + 1);
        BuildPriceSheet();
    });
}

void Frm_Price::priceTypeClicked()
{
    trapFailure(ErrorTitle::RunTimeColon, [this] {
        FormulaDbSettings *settings = m_app.dbSettings.get();
        const int wanted = Opt_PriceType[0]->isChecked() ? 0 : 1;
        // A click on the button already chosen changes nothing, so the sheet is not rebuilt.
        if (settings && wanted != settings->currentPriceList()) {
            settings->setCurrentPriceList(wanted);
            BuildPriceSheet();
        }
    });
}

// The option only picks the title's text; which sheet is shown is read from the buttons in
// BuildPriceSheet().
void Frm_Price::typeClicked(int option)
{
    trapFailure(ErrorTitle::RunTimeColon, [this, option] {
        setWindowTitle(Translate(105, QStringLiteral("Prices")) + QStringLiteral(" - ") + Opt_Type[option]->text());
        BuildPriceSheet();
    });
}

void Frm_Price::discountChanged(QDoubleSpinBox *field)
{
    trapFailure(ErrorTitle::RunTimeColon, [this, field] {
        // A field that holds a discount stands out.
        QFont font = field->font();
        font.setBold(field->value() != 0.0);
        field->setFont(font);
        field->setProperty("highlight", field->value() != 0.0);
        BuildPriceSheet();
    });
}

// Rebuilds the text from the current state and replaces what the box holds. It reads the widgets
// but does not change the choices, so it can be called after any change.
void Frm_Price::BuildPriceSheet()
{
    const FormulaDbSettings *settings = m_app.dbSettings.get();
    const int kind = settings ? settings->priceSheetKind() : 0;
    QList<double> discounts;
    // isVisibleTo() asks whether the box would show once the window does. The first build runs in
    // the constructor, when isVisible() would still be false and the discounts would be skipped.
    if (kind != 1 && Fra_Discount->isVisibleTo(this)) {
        for (const QDoubleSpinBox *field : UT_Sconto)
            discounts << field->value();
    }
    // The leading :: selects the free function; without it the name would mean this method. It
    // returns both texts, price and cost, and one is shown below.
    const PriceSheetTexts texts = ::BuildPriceSheet(kind, PriceAmounts::from(m_formula.price(2)),
                                                    PriceSheetHeader::from(m_formula), discounts);
    // With the choice hidden the price is shown whatever the buttons say, so the cost does not
    // appear to an operator without the permission.
    const bool showPrice = Opt_Type[0]->isChecked() || !Opt_Type[0]->isVisibleTo(this);
    Text_Price->setPlainText(showPrice ? texts.price : texts.cost);
    fitSheetWidth(Text_Price);
    const QString origin = PriceOriginText(m_formula.price(2), m_app.db && m_app.db->chainShop());
    Lbl_PriceOrigin->setText(origin);
    Lbl_PriceOrigin->setVisible(!origin.isEmpty());
    // This kind has its own look, 10 points, bold and black. The width is fitted again because the
    // fit above used the previous font.
    if (kind == 1) {
        QFont font = Text_Price->font();
        font.setPointSize(10);
        font.setBold(true);
        setSheetFont(Text_Price, font);
        fitSheetWidth(Text_Price);
        QPalette palette = Text_Price->palette();
        palette.setColor(QPalette::Text, Qt::black);
        Text_Price->setPalette(palette);
    }
}

// Packs the sheet as it stands now into a drawing function. The page is captured by value, so
// later changes in the window do not alter a function already handed out.
LabelPrintBackend::PageDraw Frm_Price::sheetDraw() const
{
    PriceSheetPage page;
    page.header = PriceSheetPage::headerFor(m_formula, m_app.config ? m_app.config->StoreName : QString(),
                                            Clock::instance().today());
    // Price or cost, whichever is on screen, is what gets printed.
    page.sheet = Text_Price->toPlainText();
    page.font = Text_Price->font();
    return [page](QPainter &painter, double, double, double width) {
        // The width is the one passed in, the height that of the whole device; paint() shrinks the
        // sheet to stay within both.
        page.paint(painter, width, painter.device()->height());
        return true;
    };
}

QString Frm_Price::fileName() const
{
    return PriceSheetPage::fileNameFor(m_formula);
}

// The operator picks the printer, or a PDF file, in the system's print dialog.
bool Frm_Price::printSheet()
{
    return PrintPageWithDialog(this, sheetDraw(),
                               Translate(9615, QStringLiteral("No printer is installed: the price sheet cannot be printed.")),
                               Translate(9614, QStringLiteral("The price sheet could not be printed.")),
                               Translate(105, QStringLiteral("Prices")), fileName());
}

// Uses the same drawing function and file name as printSheet(), so preview and print show the same
// page.
void Frm_Price::previewSheet()
{
    Frm_Preview preview(Translate(105, QStringLiteral("Prices")), sheetDraw(), this);
    preview.setFileName(fileName());
    ModalSeam::exec(preview);
}

// The window lives on the stack for as long as exec() runs. Building it is inside the trapped
// block as well, because the constructor already loads the first sheet.
void RunPriceCommand(Application &app, Formula &formula, QWidget *parent)
{
    trapFailure(ErrorTitle::RunTimeColon, [&] {
        Frm_Price window(app, formula, parent);
        ModalSeam::exec(window);
    });
}
