/*
 * Two tables drive the dialog's plain fields: one ties a page value to a settings member under a
 * step of Save, the other gives the limits a value must meet before anything is written. The
 * tables hold pointers to members, not values, so they keep no state of the dialog and can be
 * walked for whichever values and settings objects the caller passes. Copying goes through the
 * row's variant, which recovers both member types and so picks the conversion at compile time. The
 * checks are only data here: load and save do not consult them, so the caller has to apply them
 * before it calls save.
 */
#include "settings/options/SettingsFormTable.h"

#include <cmath>
#include <type_traits>

namespace SettingsFormTable {

namespace {

using V = SettingsFormValues;
using C = Class_Config;

// Deduces both types from the two member pointers, so a row names the members and never their
// types. The result must be one of the pairs listed in Copy; a new combination, say a QString
// shown for a qint32, does not compile until it is added there and save can convert it.
template <typename Value, typename Member> Copy copy(Value V::*value, Member C::*member)
{
    return Pair<Value, Member>{value, member};
}

} // namespace

// A field that is a plain copy needs just one row here to be both loaded and saved. The step in
// the row decides when it is written and, for the logo and advanced steps, whether it is written
// at all, so a row under the wrong step changes more than its order. Prices and Units have no
// rows, because their values are not plain copies of a settings member.
const std::vector<Field> &fields()
{
    // Built on the first call and kept until the program ends, so callers may hold references to
    // rows. A row without a mode takes Mode::Copy. LoadOnly marks the rows whose member must not
    // simply receive the page's value.
    static const std::vector<Field> rows{
        {Step::Language, copy(&V::language, &C::Language), Mode::LoadOnly},

        {Step::Currency, copy(&V::currencySymbol, &C::CurrencySymbol)},
        {Step::Currency, copy(&V::currencyFactor, &C::CurrencyFactor)},
        {Step::Currency, copy(&V::currencyDecimalPlaces, &C::CurrencyDecimalPlaces), Mode::Rounded},
        {Step::Currency, copy(&V::customCurrency, &C::IsCustomCurrency)},
        {Step::Currency, copy(&V::numberOfDiscounts, &C::NumberOfDiscounts)},

        {Step::General, copy(&V::formulaLevel, &C::FormulaSelectionLevel)},
        {Step::General, copy(&V::gridSelectionMode, &C::eGridSelectionMode)},
        {Step::General, copy(&V::notAssociatedRule, &C::NotAssociatedCanisterRule)},
        {Step::General, copy(&V::showDateInFormula, &C::ShowDateInFormula)},
        {Step::General, copy(&V::showRemoveCanMsg, &C::ShowRemoveCanMsg)},
        {Step::General, copy(&V::manageCustomer, &C::ManageCustomer)},
        {Step::General, copy(&V::alwaysAskCustomerConfirm, &C::AlwaysAskCustomerConfirm)},
        {Step::General, copy(&V::maxManagedCustomers, &C::MaxManagedCustomers)},
        {Step::General, copy(&V::showFinishedColor, &C::ShowFinishedColor)},
        {Step::General, copy(&V::showFormulaNoteMsg, &C::ShowFormulaNoteMsg)},
        {Step::General, copy(&V::showFormulaNoteView, &C::ShowFormulaNoteView)},
        {Step::General, copy(&V::gridAutoFilterIfNotFound, &C::GridAutoFilterIfNotFound)},
        {Step::General, copy(&V::gridFiltered, &C::GridFiltered)},
        {Step::General, copy(&V::allowFormulaAdjustment, &C::AllowFormulaAdjustment)},
        {Step::General, copy(&V::allowCustomAdjustment, &C::AllowCustomAdjustment)},
        {Step::General, copy(&V::showFormulaAdjustmentInMainPage, &C::ShowFormulaAdjustmentInMainPage)},
        {Step::General, copy(&V::showBaseQuantity, &C::ShowBaseQuantity)},
        {Step::General, copy(&V::numberOfCansVisible, &C::NumberOfCansVisible)},
        {Step::General, copy(&V::formulaColor, &C::FormulaCustomColor)},
        {Step::General, copy(&V::baseColor, &C::BaseCustomColor)},
        {Step::General, copy(&V::creationDateColor, &C::CreationDateCustomColor)},
        {Step::General, copy(&V::noteColor, &C::NoteCustomColor)},

        {Step::ExternalFormula, copy(&V::extUse, &C::ExtEnable), Mode::LoadOnly},
        {Step::ExternalFormula, copy(&V::extPath, &C::ExtPath)},
        {Step::ExternalFormula, copy(&V::extFileName, &C::ExtFileName)},
        {Step::ExternalFormula, copy(&V::extEntireFolder, &C::ExtEntireFolder)},
        {Step::ExternalFormula, copy(&V::extAdviseMessage, &C::ExtAdviseMessage)},
        {Step::ExternalFormula, copy(&V::extReduce, &C::ExtReduce)},
        {Step::ExternalFormula, copy(&V::extAlwaysAskSave, &C::ExtAlwaysAskForSavingQueue)},
        {Step::ExternalFormula, copy(&V::extFormat, &C::ExtFormat)},

        {Step::ExternalCommands, copy(&V::extCmdUse, &C::ExtCmdEnable), Mode::LoadOnly},
        {Step::ExternalCommands, copy(&V::extCmdPath, &C::ExtCmdPath)},
        {Step::ExternalCommands, copy(&V::extCmdInputFileName, &C::ExtCmdInputFileName)},
        {Step::ExternalCommands, copy(&V::extCmdOutputFileName, &C::ExtCmdOutputFileName)},
        {Step::ExternalCommands, copy(&V::extCmdProcessFileName, &C::ExtCmdProcessFileName)},
        {Step::ExternalCommands, copy(&V::extCmdInvisibleMain, &C::ExtCmdInvisibleMain)},

        {Step::Fractions, copy(&V::showMoreFraction, &C::ShowMoreFraction)},
        {Step::Fractions, copy(&V::maxFractions, &C::MaxFractions), Mode::LoadOnly},

        {Step::Logo, copy(&V::formName, &C::FormName)},
        {Step::Logo, copy(&V::logoCustom, &C::LogoCustom)},
        {Step::Logo, copy(&V::logoStretch, &C::LogoStretch)},

        {Step::Advanced, copy(&V::askStartPurge, &C::AskStartPurge)},
        {Step::Advanced, copy(&V::allowIgnoreStartUpPurge, &C::AllowIgnoreStartUpPurge)},
        {Step::Advanced, copy(&V::startWithLastSelection, &C::StartWithLastSelection)},
        {Step::Advanced, copy(&V::scaleDetectEnable, &C::ScaleDetectEnable)},
        {Step::Advanced, copy(&V::scaleDetectConfirm, &C::ScaleDetectConfirm)},
        {Step::Advanced, copy(&V::scaleDetectAbsT, &C::ScaleDetectAbsT)},
        {Step::Advanced, copy(&V::scaleDetectPercT, &C::ScaleDetectPercT)},
        {Step::Advanced, copy(&V::columnsModify, &C::ColumnsModify)},
        {Step::Advanced, copy(&V::forceSelections, &C::ManualFormulaForceSelectionBeforeDispense)},
        {Step::Advanced, copy(&V::saveFormulaConfirmation, &C::ManualFormulaSaveAlwaysAsksConfirmation)},
        {Step::Advanced, copy(&V::capMessageAfterPurges, &C::ShowCapWindowAfterPurge)},
        {Step::Advanced, copy(&V::operatorLogin, &C::AlwaysLoginOperatorBeforeDispense)},
        {Step::Advanced, copy(&V::operatorLogout, &C::AlwaysLogoutOperatorAfterDispensed)},
        {Step::Advanced, copy(&V::baseCanBarcodeCheck, &C::BaseCanBarcodeCheck)},

        {Step::ShopDatabase, copy(&V::shopEnabled, &C::ShopDatabaseEnabled)},
        {Step::ShopDatabase, copy(&V::shopService, &C::ShopDatabaseService)},
        {Step::ShopDatabase, copy(&V::shopHost, &C::ShopDatabaseHost)},
        {Step::ShopDatabase, copy(&V::shopPort, &C::ShopDatabasePort)},
        {Step::ShopDatabase, copy(&V::shopDbName, &C::ShopDatabaseDbName)},
        {Step::ShopDatabase, copy(&V::shopUser, &C::ShopDatabaseUser)},
        {Step::ShopDatabase, copy(&V::shopStation, &C::ShopDatabaseStation)},
        {Step::ShopDatabase, copy(&V::shopSharedOperators, &C::ShopDatabaseSharedOperators)},

        // Written when chosen, not by Save.
        {Step::Pictures, copy(&V::mainImage, &C::MainImage), Mode::LoadOnly},
    };
    return rows;
}

// Ignores the mode: LoadOnly and Rounded rows are loaded like the others, and rounding happens
// only on the way back. Just the one value of the row is changed, so the caller walks the rows to
// fill a page.
void load(const Field &field, const Class_Config &config, SettingsFormValues &values)
{
    std::visit(
        [&](const auto &pair) {
            using Value = std::remove_reference_t<decltype(values.*pair.value)>;
            // The explicit conversion widens whole numbers and floats to the page's type, for
            // example a qint32 of 3 to the double 3.0. Text and colour pairs are simply copied.
            values.*pair.value = Value(config.*pair.member);
        },
        field.copy);
}

// Writes one row into the settings object in memory. Values are converted without a range test, so
// they must already have passed the checks; a number too large for a qint16 member would not be
// stopped here.
void save(const Field &field, const SettingsFormValues &values, Class_Config &config)
{
    // Leaves the member as it was, so the step that owns it can decide on the value without first
    // having it overwritten.
    if (field.mode == Mode::LoadOnly)
        return;
    std::visit(
        [&](const auto &pair) {
            using Member = std::remove_reference_t<decltype(config.*pair.member)>;
            const auto &value = values.*pair.value;
            // The choice must be made with if constexpr, since the lambda is compiled for each
            // pair in Copy and llround would not accept text or colours. A double bound for a
            // whole-number member is rounded, halves away from zero: 2.5 becomes 3, where a plain
            // cast would give 2. Rounded matters only for a double member, turning 1.9999 into
            // 2.0; without it the value is stored unchanged. A float member falls to the last
            // branch and takes the nearest value it can hold.
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, double> && std::is_integral_v<Member>)
                config.*pair.member = Member(std::llround(value));
            else if constexpr (std::is_same_v<Member, double>)
                config.*pair.member = field.mode == Mode::Rounded ? double(std::llround(value)) : value;
            else
                config.*pair.member = Member(value);
        },
        field.copy);
}

// Row order matters, because the operator is told of the first failing field: a new check belongs
// where its control stands on the pages. The condition in each row keeps a field that is not in
// use from blocking Save.
const std::vector<Check> &checks()
{
    // The values follow the member order of Check, so reordering that struct breaks these rows. A
    // row sets either the number or the file name and leaves the other null. Limits are written as
    // doubles even for whole fields: the currency factor starts at 0.00001, which keeps zero out,
    // while decimal places run from 0 to 6 with the whole flag set. Rows that stop after the file
    // name have caption id 0 and an empty caption.
    static const std::vector<Check> rows{
        {When::Always, "UT_MaxManagedCustomers", &V::maxManagedCustomers, 3, 1000, true, nullptr, 26403,
         "Number of remembered customers"},
        {When::FractionsShown, "UT_MoreFractions", &V::maxFractions, 1, 10, true, nullptr, 540, "Max fractions"},
        {When::CustomCurrency, "UT_PriceFactor", &V::currencyFactor, 0.00001, 1e9, false, nullptr, 219, "Factor"},
        {When::CustomCurrency, "UT_DecimalPlaces", &V::currencyDecimalPlaces, 0, 6, true, nullptr, 222,
         "Decimal places"},
        {When::Always, "UT_NumberOfDiscounts", &V::numberOfDiscounts, 0, 10, true, nullptr, 572,
         "Number of available discounts"},
        {When::Database, "UT_IVA", &V::vat, 0, 100, false, nullptr, 195, "VAT"},
        {When::Database, "UT_PriceGainBase", &V::gainBase, -100, 10000, false, nullptr, 263, "Price gain on base"},
        {When::Database, "UT_PriceGainComponents", &V::gainComponents, -100, 10000, false, nullptr, 264,
         "Price gain on components"},
        {When::SecondPriceList, "UT_VAT2", &V::vat2, 0, 100, false, nullptr, 195, "VAT"},
        {When::SecondPriceList, "UT_PriceGainBase2", &V::gainBase2, -100, 10000, false, nullptr, 263,
         "Price gain on base"},
        {When::SecondPriceList, "UT_PriceGainComponents2", &V::gainComponents2, -100, 10000, false, nullptr, 264,
         "Price gain on components"},
        // A name with a folder in it would put the station's files elsewhere. A folder that is
        // away or a name left empty is only said (warnings), as a share may be offline.
        {When::Always, "Text_Ext", nullptr, 0, 0, false, &V::extFileName, 26404, "External formula file name"},
        {When::Always, "Text_ExtCmdInput", nullptr, 0, 0, false, &V::extCmdInputFileName},
        {When::Always, "Text_ExtCmdOutput", nullptr, 0, 0, false, &V::extCmdOutputFileName},
        {When::Always, "Text_ExtCmdProcess", nullptr, 0, 0, false, &V::extCmdProcessFileName},
        {When::Advanced, "UT_ScaleDetectAbsT", &V::scaleDetectAbsT, 0, 100000, false, nullptr, 256, "Threshold"},
        {When::Advanced, "UT_ScaleDetectPercT", &V::scaleDetectPercT, 0, 100, false, nullptr, 256, "Threshold"},
        {When::Advanced, "UT_Columns", &V::columnsModify, 1, MaxColumnsModify, true, nullptr, 261,
         "Columns in New\\Modify window"},
        {When::AdvancedDatabase, "UT_NKeys", &V::customKeyCount, 1, MaxCustomKeys, true, nullptr, 199,
         "Custom formula keys"},
        {When::ShopDatabase, "UT_ShopPort", &V::shopPort, 0, 65535, true, nullptr, 29003, "Port"},
    };
    return rows;
}

} // namespace SettingsFormTable
