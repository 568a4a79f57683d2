// The "General", "Unit of measurement" and "Price" pages of the options dialog.
#include "settings/options/ui/Frm_Setting.h"

#include "outside/dictionary/Dictionary.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/ColourPair.h"
#include "widgets/MyTextBox.h"
#include "widgets/WindowTranslator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the general, unit and price pages of the options dialog and moves their values to and
// from a SettingsFormValues. The build methods create the widgets and keep them in members,
// fillTranslatedLists supplies the entries of the lists chosen by position, fillGeneral writes the
// values and collectGeneral reads them back. That order matters, because a position can be
// selected only once its entry exists. Between filling and collecting, the widgets themselves hold
// the edits, and the colour buttons carry their colours as properties. Two small slots show or
// hide the controls that depend on the chosen unit or currency.
void paintPair(QPushButton *button, const ColourPair &pair)
{
    // The numbers are kept as dynamic properties so that pairOf can return them unchanged, without
    // parsing the style sheet. The property names must be the same in both functions.
    button->setProperty("foreColor", pair.ForeColor);
    button->setProperty("backColor", pair.BackColor);
    // The background fills %1 and the text colour %2, so the button itself serves as a preview of
    // the pair.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                              .arg(pair.backColour().name(), pair.foreColour().name()));
}

// The reverse of paintPair. On a button that was never painted the properties are missing, and
// toUInt on an invalid QVariant gives 0, so both colours come back as 0 and no error is raised.
ColourPair pairOf(const QPushButton *button)
{
    ColourPair pair;
    pair.ForeColor = button->property("foreColor").toUInt();
    pair.BackColor = button->property("backColor").toUInt();
    return pair;
}

// A caption above its field, as one cell of a page's grid.
QWidget *captioned(QWidget *page, QLabel *caption, QWidget *field)
{
    auto *cell = new QWidget(page);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Caption and field were created on the page or on a group box. Moving them under the cell
    // makes it their owner, and hiding or deleting the cell then takes both along.
    caption->setParent(cell);
    field->setParent(cell);
    layout->addWidget(caption);
    layout->addWidget(field);
    return cell;
}

} // namespace

// Lays the page out as three independent columns, each a vertical layout with a stretch at its
// end, so a control added to one column does not shift the lines of the others. The page is
// created without a parent; whoever receives it has to place it in the dialog.
QWidget *Frm_Setting::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag0"));
    auto *grid = new QGridLayout(page);

    auto *first = new QVBoxLayout;
    Cbo_Language = list(page, "Cbo_Language");
    first->addWidget(captioned(page, label(page, 144, QStringLiteral("Language")), Cbo_Language));
    Cbo_FormulaLevel = list(page, "Cbo_FormulaLevel");
    first->addWidget(captioned(page, label(page, 558, QStringLiteral("Standard formula selection mode")), Cbo_FormulaLevel));
    Cbo_GridSelectionMode = list(page, "Cbo_GridSelectionMode");
    first->addWidget(captioned(page, label(page, 564, QStringLiteral("Grids selection mode")), Cbo_GridSelectionMode));
    cboNotAssociatedRule = list(page, "cboNotAssociatedRule");
    first->addWidget(captioned(page, label(page, 621, QStringLiteral("Not associated colorant rule")), cboNotAssociatedRule));
    auto *colours = new QGroupBox(QStringLiteral("Colors"), page);
    // The group box is created directly, not through one of the helpers that take a text number,
    // so its number is attached separately. The caption given to the constructor is the English
    // wording.
    setTextTag(colours, 26413);
    auto *colourLayout = new QGridLayout(colours);
    cmdFormulaComponents = button(colours, "cmdFormulaComponents", 577, QStringLiteral("Colorant quantity"));
    cmdBaseQuantity = button(colours, "cmdBaseQuantity", 63, QStringLiteral("Base"));
    cmdCreationDate = button(colours, "cmdCreationDate", 26410, QStringLiteral("Creation date"));
    cmdFormulaNotes = button(colours, "cmdFormulaNotes", 26411, QStringLiteral("Notes"));
    colourLayout->addWidget(cmdFormulaComponents, 0, 0);
    colourLayout->addWidget(cmdBaseQuantity, 0, 1);
    colourLayout->addWidget(cmdCreationDate, 1, 0);
    colourLayout->addWidget(cmdFormulaNotes, 1, 1);
    for (QPushButton *b : {cmdFormulaComponents, cmdBaseQuantity, cmdCreationDate, cmdFormulaNotes}) {
        // customColor is a callable that may be unset. The colour buttons are then disabled, but
        // they still show their colours and keep them for collectGeneral.
        b->setEnabled(bool(subDialogs().customColor));
        // The button is captured by value, because the loop variable is gone by the time a click
        // arrives. One slot can thus serve the four buttons.
        connect(b, &QPushButton::clicked, this, [this, b] { editColour(b); });
    }
    first->addWidget(colours);
    first->addStretch(1);
    grid->addLayout(first, 0, 0);

    auto *second = new QVBoxLayout;
    Check_Date = check(page, "Check_Date", 321, QStringLiteral("Show creation date in Formula"));
    Check_RemoveCan = check(page, "Check_RemoveCan", 513, QStringLiteral("Show Remove can message"));
    Check_FinishedColor = check(page, "Check_FinishedColor", 555, QStringLiteral("Show formula color"));
    Check_FormulaNoteMsg = check(page, "Check_FormulaNoteMsg", 557, QStringLiteral("Ask confirm for formula notes"));
    Check_FormulaNoteView = check(page, "Check_FormulaNoteView", 556, QStringLiteral("Show formula notes"));
    Check_ShowBaseQuantity = check(page, "Check_ShowBaseQuantity", 578, QStringLiteral("Show base quantity"));
    Check_NumberOfCansVisible = check(page, "Check_NumberOfCansVisible", 615, QStringLiteral("Allow multiple cans"));
    Check_GridAutoFilter =
        check(page, "Check_GridAutoFilter", 563, QStringLiteral("Selection grids: automatic filter if not found"));
    Check_GridFiltered = check(page, "Check_GridFiltered", 614, QStringLiteral("Selection grids: filter enabled as default"));
    for (QWidget *w : std::initializer_list<QWidget *>{Check_Date, Check_RemoveCan, Check_FinishedColor, Check_FormulaNoteMsg,
                                                       Check_FormulaNoteView, Check_ShowBaseQuantity,
                                                       Check_NumberOfCansVisible, Check_GridAutoFilter, Check_GridFiltered})
        second->addWidget(w);
    second->addStretch(1);
    grid->addLayout(second, 0, 1);

    auto *third = new QVBoxLayout;
    auto *customers = new QGroupBox(QStringLiteral("Customers"), page);
    setTextTag(customers, 26412);
    auto *customerLayout = new QVBoxLayout(customers);
    Check_ManageCustomers = check(customers, "Check_ManageCustomers", 518, QStringLiteral("Manage Customers"));
    Check_AlwaysShowCustomerConfirm = check(customers, "Check_AlwaysShowCustomerConfirm", 519,
                                            QStringLiteral("Show always customer selection before dispense"));
    UT_MaxManagedCustomers = number(customers, "UT_MaxManagedCustomers", 0);
    customerLayout->addWidget(Check_ManageCustomers);
    customerLayout->addWidget(Check_AlwaysShowCustomerConfirm);
    customerLayout->addWidget(captioned(customers, label(customers, 26403, QStringLiteral("Number of remembered customers")),
                                        UT_MaxManagedCustomers));
    third->addWidget(customers);
    Check_AllowFormulaAdjustment = check(page, "Check_AllowFormulaAdjustment", 567, QStringLiteral("Manage formula adjustment"));
    Check_AllowCustomAdjustment =
        check(page, "Check_AllowCustomAdjustment", 568, QStringLiteral("Allow type formula adjustment percentage"));
    Check_ShowFormulaAdjustmentInMainPage = check(page, "Check_ShowFormulaAdjustmentInMainPage", 569,
                                                  QStringLiteral("Show formula adjustment in main page"));
    third->addWidget(Check_AllowFormulaAdjustment);
    third->addWidget(Check_AllowCustomAdjustment);
    third->addWidget(Check_ShowFormulaAdjustmentInMainPage);
    third->addStretch(1);
    grid->addLayout(third, 0, 2);

    // activated is emitted for a choice by the user and not for setCurrentIndex, so fillGeneral
    // can select the stored language without setting off languageChosen.
    connect(Cbo_Language, &QComboBox::activated, this, [this] { languageChosen(); });
    return page;
}

// Offers the same units in five lists, one for each kind of quantity. The entries come from
// m_units and are added here, so m_units has to be loaded before the page is built.
QWidget *Frm_Setting::buildUnitsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag1"));
    auto *layout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    // The position in this table is the index into both Cbo_Unit and unitIds: 0 is Components and
    // 4 is Capacity. Reordering the captions would attach the stored units to the wrong
    // quantities.
    const std::pair<int, const char *> captions[5] = {
        {106, "Components"}, {63, "Base"}, {147, "Tank Level"}, {146, "Fill Up"}, {145, "Capacity"}};
    for (int i = 0; i < 5; ++i) {
        Cbo_Unit[size_t(i)] = list(page, "Cbo_Unit");
        // Replaces the shared name given at creation by a numbered one, Cbo_Unit0 to Cbo_Unit4, so
        // that the five lists can be told apart by object name.
        Cbo_Unit[size_t(i)]->setObjectName(QStringLiteral("Cbo_Unit%1").arg(i));
        // The unit id travels as item data. fillGeneral searches for it and collectGeneral reads
        // it, so the order and the wording of the entries do not affect what is stored. A unit
        // without a description is listed by its code.
        for (const FormulaDb::Unit &unit : m_units)
            Cbo_Unit[size_t(i)]->addItem(unit.description.isEmpty() ? unit.code : unit.description, unit.id);
        grid->addWidget(label(page, captions[i].first, QString::fromLatin1(captions[i].second)), i, 0);
        grid->addWidget(Cbo_Unit[size_t(i)], i, 1);
    }
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    Fra_MoreFractions = new QGroupBox(page);
    Fra_MoreFractions->setObjectName(QStringLiteral("Fra_MoreFractions"));
    auto *fractions = new QHBoxLayout(Fra_MoreFractions);
    Check_MoreFractions =
        check(Fra_MoreFractions, "Check_MoreFractions", 539, QStringLiteral("Show more fractions in formula view"));
    Lbl_MoreFractions = label(Fra_MoreFractions, 540, QStringLiteral("Max fractions"));
    Lbl_MoreFractions->setObjectName(QStringLiteral("Lbl_MoreFractions"));
    UT_MoreFractions = number(Fra_MoreFractions, "UT_MoreFractions", 0);
    fractions->addWidget(Check_MoreFractions);
    fractions->addSpacing(20);
    fractions->addWidget(Lbl_MoreFractions);
    fractions->addWidget(UT_MoreFractions);
    fractions->addStretch(1);
    layout->addWidget(Fra_MoreFractions);
    layout->addStretch(1);
    // Connected last, because adding entries can already change the current index and the slot
    // uses the fraction controls created just above. Unlike activated, this signal also follows a
    // selection made by code.
    connect(Cbo_Unit[0], &QComboBox::currentIndexChanged, this, [this] { componentsUnitChosen(); });
    return page;
}

// Puts the currency choice and the number of discounts on the left and two price lists of the same
// shape on the right. The custom currency fields sit in a panel of their own, so that
// currencyChosen can hide them in one step.
QWidget *Frm_Setting::buildPricePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag2"));
    auto *grid = new QGridLayout(page);

    auto *currency = new QVBoxLayout;
    Opt_Currency[0] = new QRadioButton(QStringLiteral("System currency"), page);
    Opt_Currency[1] = new QRadioButton(QStringLiteral("Custom currency"), page);
    setTextTag(Opt_Currency[0], 599);
    setTextTag(Opt_Currency[1], 600);
    for (int i = 0; i < 2; ++i) {
        Opt_Currency[size_t(i)]->setObjectName(QStringLiteral("Opt_Currency%1").arg(i));
        if (m_touch)
            Opt_Currency[size_t(i)]->setMinimumHeight(44);
        currency->addWidget(Opt_Currency[size_t(i)]);
        // A change of currency toggles both radio buttons, so the slot may run twice; it looks
        // only at the state of button 1, and the result is the same. The slot uses
        // pnl_CustomCurrency, so no button may be checked before that panel is created below.
        connect(Opt_Currency[size_t(i)], &QRadioButton::toggled, this, [this] { currencyChosen(); });
    }
    pnl_CustomCurrency = new QWidget(page);
    pnl_CustomCurrency->setObjectName(QStringLiteral("pnl_CustomCurrency"));
    auto *custom = new QGridLayout(pnl_CustomCurrency);
    Text_Symbol = textBox(pnl_CustomCurrency, "Text_Symbol");
    UT_PriceFactor = number(pnl_CustomCurrency, "UT_PriceFactor", 5);
    UT_DecimalPlaces = number(pnl_CustomCurrency, "UT_DecimalPlaces", 0);
    custom->addWidget(label(pnl_CustomCurrency, 221, QStringLiteral("Symbol")), 0, 0);
    custom->addWidget(Text_Symbol, 0, 1);
    custom->addWidget(label(pnl_CustomCurrency, 219, QStringLiteral("Factor")), 1, 0);
    custom->addWidget(UT_PriceFactor, 1, 1);
    custom->addWidget(label(pnl_CustomCurrency, 222, QStringLiteral("Decimal places")), 2, 0);
    custom->addWidget(UT_DecimalPlaces, 2, 1);
    currency->addWidget(pnl_CustomCurrency);
    UT_NumberOfDiscounts = number(page, "UT_NumberOfDiscounts", 0);
    currency->addWidget(
        captioned(page, label(page, 572, QStringLiteral("Number of available discounts")), UT_NumberOfDiscounts));
    currency->addStretch(1);
    grid->addLayout(currency, 0, 0);

    // The widget parameters are references to member pointers: the lambda creates the four fields
    // and assigns them to the members passed in. This lets both price lists share one layout while
    // fillGeneral and collectGeneral still reach their fields by name.
    auto priceList = [this, page](const char *group, MyTextBox *&name, const char *nameField, QDoubleSpinBox *&vat,
                                  const char *vatField, QDoubleSpinBox *&gainBase, const char *gainBaseField,
                                  QDoubleSpinBox *&gainComponents, const char *gainComponentsField) {
        auto *box = new QGroupBox(page);
        box->setObjectName(QString::fromLatin1(group));
        auto *layout = new QGridLayout(box);
        name = textBox(box, nameField);
        vat = number(box, vatField, 2);
        gainBase = number(box, gainBaseField, 2);
        gainComponents = number(box, gainComponentsField, 2);
        layout->addWidget(name, 0, 0, 1, 2);
        layout->addWidget(label(box, 195, QStringLiteral("VAT")), 1, 0);
        layout->addWidget(vat, 1, 1);
        layout->addWidget(label(box, 263, QStringLiteral("Price gain on base")), 2, 0);
        layout->addWidget(gainBase, 2, 1);
        layout->addWidget(label(box, 264, QStringLiteral("Price gain on components")), 3, 0);
        layout->addWidget(gainComponents, 3, 1);
        return box;
    };
    auto *lists = new QVBoxLayout;
    lists->addWidget(priceList("Pic_Price1", txt_Price1, "txt_Price1", UT_IVA, "UT_IVA", UT_PriceGainBase,
                               "UT_PriceGainBase", UT_PriceGainComponents, "UT_PriceGainComponents"));
    // The second list is created even when it will be hidden. fillGeneral and collectGeneral use
    // its fields without a test, and its values pass through the dialog while it is not visible.
    Pic_Price2 = priceList("Pic_Price2", txt_Price2, "txt_Price2", UT_VAT2, "UT_VAT2", UT_PriceGainBase2, "UT_PriceGainBase2",
                           UT_PriceGainComponents2, "UT_PriceGainComponents2");
    // The second list is offered only where the database prices bases or colorants with it.
    Pic_Price2->setVisible(m_form.secondPriceListUsed());
    lists->addWidget(Pic_Price2);
    lists->addStretch(1);
    grid->addLayout(lists, 0, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

// Rebuilds the lists whose entries are translated text, keeping the selected position, so it can
// run again after a change of language. These lists are stored by position, which means that the
// order of the entries is part of the saved setting and new entries belong at the end.
void Frm_Setting::fillTranslatedLists()
{
    auto refill = [](QComboBox *box, const QStringList &entries) {
        // The position has to be read before clear, which resets it. If 2 was selected and the new
        // list has three entries, 2 is selected again; with two entries the selection becomes -1,
        // meaning none. A previous -1 stays -1.
        const int at = box->currentIndex();
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(at < box->count() ? at : -1);
    };
    // Position 0 is "Default" and takes the place of the first formula level entry, which is why
    // the loop starts at 1. With four entries in the form the list reads Default, 1 On level, 2 On
    // level, 3 On level.
    QStringList levels = {text(559, QStringLiteral("Default"))};
    for (int n = 1; n < m_form.formulaLevelEntries().size(); ++n)
        levels << QString::number(n) + QLatin1Char(' ') + text(560, QStringLiteral("On level"));
    refill(Cbo_FormulaLevel, levels);
    refill(Cbo_GridSelectionMode, {text(565, QStringLiteral("Single Click")), text(566, QStringLiteral("Double Click"))});
    refill(cboNotAssociatedRule, {text(622, QStringLiteral("Dispense others")), text(623, QStringLiteral("Warning message")),
                                  text(624, QStringLiteral("Abort dispense"))});
    // This list and the one for the default can are created by buildAdvancedPage. The tests allow
    // the remaining lists to be filled when that page has not been built.
    if (Cbo_Machine)
        refill(Cbo_Machine, {QStringLiteral("Tessaro/Velmar"),
                             QStringLiteral("-") + text(290, QStringLiteral("No machine")) + QStringLiteral("-"),
                             QStringLiteral("Corvel\\Uxa")});
    if (Cbo_DefaultCanOnManualFormula) {
        // "None" takes position 0, so the cans are shifted by one: the can at index 2 of m_cans is
        // found at position 3. The stored defaultCanPosition counts in this shifted way.
        QStringList cans = {text(613, QStringLiteral("None"))};
        for (const FormulaDb::Can &can : m_cans)
            cans << can.description;
        refill(Cbo_DefaultCanOnManualFormula, cans);
    }
}

// Writes the stored values into the three pages. The number fields are spin boxes, so setValue
// limits a value to the field's range and rounds it to its decimals; what collectGeneral returns
// later is the value as the field holds it.
void Frm_Setting::fillGeneral(const SettingsFormValues &v)
{
    Cbo_Language->clear();
    // Without a dictionary the language list stays empty and nothing is selected.
    const Dictionary *dictionary = Translation::dictionary();
    QStringList languages = dictionary ? dictionary->languages() : QStringList();
    Cbo_Language->addItems(languages);
    // indexOf gives -1 for a language the dictionary does not list. The box then has no selection,
    // and collectGeneral would read an empty name from it.
    Cbo_Language->setCurrentIndex(int(languages.indexOf(v.language)));
    Cbo_FormulaLevel->setCurrentIndex(v.formulaLevel);
    Cbo_GridSelectionMode->setCurrentIndex(v.gridSelectionMode);
    cboNotAssociatedRule->setCurrentIndex(v.notAssociatedRule);
    Check_Date->setChecked(v.showDateInFormula);
    Check_RemoveCan->setChecked(v.showRemoveCanMsg);
    Check_ManageCustomers->setChecked(v.manageCustomer);
    Check_AlwaysShowCustomerConfirm->setChecked(v.alwaysAskCustomerConfirm);
    UT_MaxManagedCustomers->setValue(v.maxManagedCustomers);
    Check_FinishedColor->setChecked(v.showFinishedColor);
    Check_FormulaNoteMsg->setChecked(v.showFormulaNoteMsg);
    Check_FormulaNoteView->setChecked(v.showFormulaNoteView);
    Check_GridAutoFilter->setChecked(v.gridAutoFilterIfNotFound);
    Check_GridFiltered->setChecked(v.gridFiltered);
    Check_AllowFormulaAdjustment->setChecked(v.allowFormulaAdjustment);
    Check_AllowCustomAdjustment->setChecked(v.allowCustomAdjustment);
    Check_ShowFormulaAdjustmentInMainPage->setChecked(v.showFormulaAdjustmentInMainPage);
    Check_ShowBaseQuantity->setChecked(v.showBaseQuantity);
    Check_NumberOfCansVisible->setChecked(v.numberOfCansVisible);
    paintPair(cmdFormulaComponents, v.formulaColor);
    paintPair(cmdBaseQuantity, v.baseColor);
    paintPair(cmdCreationDate, v.creationDateColor);
    paintPair(cmdFormulaNotes, v.noteColor);

    // Both a missing unit and an id that is not among the entries lead to -1, an empty selection;
    // findData returns -1 when it finds nothing.
    for (size_t i = 0; i < 5; ++i)
        Cbo_Unit[i]->setCurrentIndex(v.unitIds[i] ? Cbo_Unit[i]->findData(*v.unitIds[i]) : -1);
    Check_MoreFractions->setChecked(v.showMoreFraction);
    UT_MoreFractions->setValue(v.maxFractions);
    // Called directly because currentIndexChanged is silent when the index stays the same, as when
    // the dialog is filled twice with the same unit.
    componentsUnitChosen();

    // Checking one radio button unchecks the other, so the button that applies is set to true and
    // nothing has to be set to false.
    Opt_Currency[v.customCurrency ? 1 : 0]->setChecked(true);
    Text_Symbol->setText(v.currencySymbol);
    UT_PriceFactor->setValue(v.currencyFactor);
    UT_DecimalPlaces->setValue(v.currencyDecimalPlaces);
    UT_NumberOfDiscounts->setValue(v.numberOfDiscounts);
    UT_IVA->setValue(v.vat);
    UT_PriceGainBase->setValue(v.gainBase);
    UT_PriceGainComponents->setValue(v.gainComponents);
    txt_Price1->setText(v.priceListName1);
    txt_Price2->setText(v.priceListName2);
    UT_VAT2->setValue(v.vat2);
    UT_PriceGainBase2->setValue(v.gainBase2);
    UT_PriceGainComponents2->setValue(v.gainComponents2);
    // toggled is not emitted when the right button was already checked, so the visibility of the
    // custom currency panel is settled here.
    currencyChosen();
}

// The counterpart of fillGeneral. Hidden and disabled fields are read too: custom currency
// details, fraction settings and second price list values are returned even while their controls
// are out of sight.
void Frm_Setting::collectGeneral(SettingsFormValues &v) const
{
    v.language = Cbo_Language->currentText();
    // An empty selection gives -1, which is stored as position 0, the first entry. The two lists
    // below are treated in the same way.
    v.formulaLevel = qMax(0, Cbo_FormulaLevel->currentIndex());
    v.gridSelectionMode = qMax(0, Cbo_GridSelectionMode->currentIndex());
    v.notAssociatedRule = qMax(0, cboNotAssociatedRule->currentIndex());
    v.showDateInFormula = Check_Date->isChecked();
    v.showRemoveCanMsg = Check_RemoveCan->isChecked();
    v.manageCustomer = Check_ManageCustomers->isChecked();
    v.alwaysAskCustomerConfirm = Check_AlwaysShowCustomerConfirm->isChecked();
    v.maxManagedCustomers = UT_MaxManagedCustomers->value();
    v.showFinishedColor = Check_FinishedColor->isChecked();
    v.showFormulaNoteMsg = Check_FormulaNoteMsg->isChecked();
    v.showFormulaNoteView = Check_FormulaNoteView->isChecked();
    v.gridAutoFilterIfNotFound = Check_GridAutoFilter->isChecked();
    v.gridFiltered = Check_GridFiltered->isChecked();
    v.allowFormulaAdjustment = Check_AllowFormulaAdjustment->isChecked();
    v.allowCustomAdjustment = Check_AllowCustomAdjustment->isChecked();
    v.showFormulaAdjustmentInMainPage = Check_ShowFormulaAdjustmentInMainPage->isChecked();
    v.showBaseQuantity = Check_ShowBaseQuantity->isChecked();
    v.numberOfCansVisible = Check_NumberOfCansVisible->isChecked();
    v.formulaColor = pairOf(cmdFormulaComponents);
    v.baseColor = pairOf(cmdBaseQuantity);
    v.creationDateColor = pairOf(cmdCreationDate);
    v.noteColor = pairOf(cmdFormulaNotes);

    // No selection is returned as nullopt and not as 0, so "no unit chosen" remains distinct from
    // a unit whose id is 0.
    for (size_t i = 0; i < 5; ++i)
        v.unitIds[i] = Cbo_Unit[i]->currentIndex() >= 0 ? std::optional<qint32>(Cbo_Unit[i]->currentData().toInt())
                                                        : std::nullopt;
    v.showMoreFraction = Check_MoreFractions->isChecked();
    v.maxFractions = UT_MoreFractions->value();

    v.customCurrency = Opt_Currency[1]->isChecked();
    v.currencySymbol = Text_Symbol->Text();
    v.currencyFactor = UT_PriceFactor->value();
    v.currencyDecimalPlaces = UT_DecimalPlaces->value();
    v.numberOfDiscounts = UT_NumberOfDiscounts->value();
    v.vat = UT_IVA->value();
    v.gainBase = UT_PriceGainBase->value();
    v.gainComponents = UT_PriceGainComponents->value();
    v.priceListName1 = txt_Price1->Text();
    v.priceListName2 = txt_Price2->Text();
    v.vat2 = UT_VAT2->value();
    v.gainBase2 = UT_PriceGainBase2->value();
    v.gainComponents2 = UT_PriceGainComponents2->value();
}

// Shows the fraction settings when the unit for components, list 0, is a fractional one. Their
// values are left alone when they are hidden, so they reappear unchanged if the operator returns
// to a fractional unit.
void Frm_Setting::componentsUnitChosen()
{
    const int at = Cbo_Unit[0]->currentIndex();
    // The test for at >= 0 comes first, so that with nothing selected the form is not asked about
    // a unit; the controls are then hidden.
    const bool fractional = at >= 0 && m_form.unitIsFractional(Cbo_Unit[0]->itemData(at).toInt());
    for (QWidget *w : std::initializer_list<QWidget *>{Fra_MoreFractions, Check_MoreFractions, Lbl_MoreFractions,
                                                       UT_MoreFractions}) {
        w->setEnabled(fractional);
        w->setVisible(fractional);
    }
}

// Hides the panel without clearing it. After switching to the system currency and back, the
// symbol, factor and decimal places are still there.
void Frm_Setting::currencyChosen()
{
    pnl_CustomCurrency->setVisible(Opt_Currency[1]->isChecked());
}

void Frm_Setting::editColour(QPushButton *b)
{
    trapFailure(ErrorTitle::MixoaRuntime, [this, b] {
        // Calling an empty std::function throws, so the callable is tested again at the time of
        // the click, although the button was disabled at build time if it was missing.
        if (!subDialogs().customColor)
            return;
        // The dialog works on a copy. If it returns false the button is not repainted and keeps
        // its old pair; if it returns true the new pair lives in the button's properties until
        // collectGeneral reads it.
        ColourPair pair = pairOf(b);
        if (subDialogs().customColor(this, pair))
            paintPair(b, pair);
    });
}
