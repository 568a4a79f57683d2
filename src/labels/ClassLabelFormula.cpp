/*
 * Fills a label layout with the texts of one formula. LoadFormula picks the standard or the custom
 * layout and loads it, then either writes the data file for the template printer or calls
 * fillTexts. There each item is offered to formulaText, priceText and stationText in turn, and the
 * first one that answers sets its text. Items that show dispensed quantities are emptied at that
 * point and filled later by LoadReportOnLabel, so that call has to come after fillTexts. Formula
 * lines and report lines take their unit and rounding from the same two helpers.
 */
#include "labels/Class_Label.h"

#include "outside/messages/Messages.h"

#include "labels/LabelFormat.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "settings/Class_Config.h"
#include "outside/utilities/TextUtil.h"

#include <QLocale>

#include <functional>
#include <optional>

namespace {

using TextUtil::CrLf;

// Without database settings a default unit comes back, and without a station configuration the
// unit is looked up under id 0, so callers need no null test of their own.
FormulaDb::Unit colorantUnit(const LabelContext &ctx)
{
    if (!ctx.dbSettings)
        return FormulaDb::Unit{};
    return ctx.dbSettings->unit(ctx.config ? ctx.config->UnitIDComponents : 0);
}

double roundStep(const LabelContext &ctx)
{
    return ctx.config ? ctx.config->AdvancedFormulaRound : 0.0;
}

// The separator stands between code and quantity, the joint between colorants. For lines A and B,
// ":" and a space give "A:<quantity> B:<quantity>" on one line, while CrLf as the joint gives each
// colorant its own line. A formula without lines gives an empty text.
QString formulaLines(const LabelContext &ctx, const Formula &formula, const QString &separator, const QString &joint)
{
    const FormulaDb::Unit unit = colorantUnit(ctx);
    QStringList lines;
    for (const FormulaDb::ColorantLine &line : formula.inCan().lines()) {
        // A formula line carries both amounts, so this only picks one. A dispense report line has
        // to be converted instead, see LoadReportOnLabel.
        const double quantity = unit.isWeight ? line.grams : line.cc;
        lines << line.code + separator + FormatQuantity(quantity, unit, roundStep(ctx));
    }
    return lines.join(joint);
}

// The colour as the shop names it: its code and its name.
QString colourText(const Formula &formula)
{
    QStringList parts;
    // Both parts are trimmed before the test, so a blank code or name leaves no stray space:
    // "1234" with an empty description gives just "1234".
    for (const QString &part : {formula.code().trimmed(), formula.description().trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

bool databaseReady(const LabelContext &ctx)
{
    // The order matters: the pointer is tested first, and the database information is read only
    // once the connection is known to be open.
    return ctx.db && ctx.db->isConnected() && ctx.db->databaseInfo().levelCount >= 1;
}

// The kinds here must match the store cases in stationText. A kind added only there would print
// empty, and one added only here would not be reached.
QString storeText(const Class_Config &config, qint32 kind)
{
    switch (kind) {
    case LabelKind::StoreNumber: return config.StoreNumber;
    case LabelKind::StoreName: return config.StoreName;
    case LabelKind::StoreLocation: return config.StoreLocation;
    case LabelKind::StoreAdditionalInfo1: return config.StoreAdditionalInfo1;
    case LabelKind::StoreAdditionalInfo2: return config.StoreAdditionalInfo2;
    case LabelKind::StoreAdditionalInfo3: return config.StoreAdditionalInfo3;
    case LabelKind::StoreAdditionalInfo4: return config.StoreAdditionalInfo4;
    case LabelKind::StoreAdditionalInfo5: return config.StoreAdditionalInfo5;
    default: return QString();
    }
}

} // namespace

bool Class_Label::LoadFormula(const Formula &formula, bool print)
{
    return failureMeansFalse([&] {
        // PrintLabel reads this flag later. Without the reset, a label object that last took a
        // template would send the next formula to the template printer even when its own type has
        // no template.
        UseRTF = false;
        QString layout;
        if (formula.isCustom()) {
            if (UseRTFForCustom) {
                RtfModelFullPath = RtfCustomModelFullPath;
                UseRTF = true;
            }
            layout = m_ctx.config ? m_ctx.config->LayoutNameCustom : QStringLiteral("CustomLabel.INI");
        } else {
            if (UseRTFForStandard) {
                UseRTF = true;
                RtfModelFullPath = RtfStdModelFullPath;
            }
            layout = m_ctx.config ? m_ctx.config->LayoutNameStd : QStringLiteral("StandardLabel.INI");
        }
        const QString path = layoutFolder() + layout;

        if (UseRTF) {
            // The result is ignored on purpose: a missing or damaged layout file does not stop a
            // label that is drawn from a template.
            LoadFromINI(path); // only AutoPrintMode matters with a template
            // This has to succeed before PrintLabel starts the template program, which is handed
            // the path of this data file. fillTexts is not needed on this path.
            if (!CreatePOSDataFile(formula))
                return false;
            return print ? PrintLabel() : true;
        }
        // A layout file that does not exist passes this test with no rows. Only a file that is
        // unreadable or damaged ends here.
        if (!LoadFromINI(path))
            return false;
        fillTexts(formula);
        return print ? PrintLabel() : true;
    });
}

namespace {

// Each of the three below answers the text of the kinds it knows; none: the item keeps the
// text it has (a kind of another group, a number the formula has no entry for, or an item
// drawn at print time).

// What the formula itself holds: selections, keys, notes, can, base, lines, barcode.
std::optional<QString> formulaText(const LabelContext &ctx, const LabelInfo &item, const Formula &formula)
{
    // A blank or non-numeric Value becomes 0. That fails the n >= 1 tests below, and for the notes
    // it means all of them.
    const int n = item.Value.trimmed().toInt();
    switch (item.eInfo) {
    case LabelKind::DatabaseField: {
        // Field n is selection level n + 1, as the layout editor names them; the formula's own
        // level, the last, is its colour.
        const int levels = ctx.db && ctx.db->databaseInfo().levelCount > 0 ? ctx.db->databaseInfo().levelCount
                                                                           : formula.selectionCount() + 1;
        // With 3 selections and 4 levels, n = 1 gives selection 2, n = 2 gives selection 3, and n
        // = 3 falls through to the colour. The test against levels keeps the last level for the
        // colour even if the formula has a selection with that number.
        if (n >= 1 && n + 1 <= formula.selectionCount() && n + 1 < levels)
            return formula.selection(n + 1).text();
        if (n >= 1 && n + 1 == levels)
            return colourText(formula);
        break;
    }
    // The formula's own keys come first. Text fields are reached only by a standard formula with
    // no keys at all, so number 5 on a formula with 3 keys gives no answer.
    case LabelKind::CustomKey:
        if (n >= 1 && n <= formula.keyCount())
            return formula.key(n);
        // A standard formula's keys are the database's standard fields, the ones the layout
        // editor lists for standard layouts.
        if (!formula.isCustom() && formula.keyCount() == 0 && n >= 1 && n <= formula.textFieldCount())
            return formula.textField(n);
        break;
    case LabelKind::CanSize:
        if (formula.inCan().hasCan())
            return formula.inCan().can().description;
        break;
    case LabelKind::FormulaNotes: {
        // A positive number asks for one note, and a number past the last note leaves the item as
        // it is. Otherwise the notes that are not blank are joined with nothing between them, and
        // an empty result still replaces the old text.
        if (n > 0)
            return n <= formula.noteCount() ? std::optional<QString>(formula.noteAt(n)) : std::nullopt;
        QString all;
        for (const QString &note : formula.notes()) {
            if (!note.trimmed().isEmpty())
                all += note;
        }
        return all;
    }
    case LabelKind::PailCode:
        if (formula.inCan().hasCan())
            return formula.inCan().can().code;
        break;
    case LabelKind::FormulaLines:
        return formulaLines(ctx, formula, QStringLiteral(": "), CrLf);
    case LabelKind::FormulaOneLine:
        return formulaLines(ctx, formula, QStringLiteral(":"), QStringLiteral(" "));
    case LabelKind::Base:
        if (formula.inCan().hasBase())
            return formula.inCan().base().description;
        break;
    case LabelKind::Barcode:
        return formula.barcode();
    case LabelKind::FormulaPercentage: {
        // No adjustment prints nothing. A positive one needs its plus added, while a negative one
        // brings its own sign: 10 gives "+10%" and -5 gives "-5%".
        const double p = formula.adjustment();
        return p == 0.0 ? QString()
                        : (p > 0 ? QStringLiteral("+") : QString()) + QLocale().toString(p) + QLatin1Char('%');
    }
    case LabelKind::FormulaReport:
    case LabelKind::FormulaReportOneLine:
        // Filled per can after dosing.
        return QString();
    default:
        break;
    }
    return std::nullopt;
}

// The prices, worked out once per label and only when the layout shows one.
std::optional<QString> priceText(const LabelInfo &item, const std::function<const FormulaPrice &()> &price)
{
    switch (item.eInfo) {
    case LabelKind::Price:
        return price().format(price().totalPrice());
    case LabelKind::ColorantsPrice:
        return price().format(price().colorantPrice());
    case LabelKind::BasePrice:
        return price().format(price().basePrice());
    default:
        return std::nullopt;
    }
}

// What the station adds: the database, the job number, the store, the colorant group.
std::optional<QString> stationText(const LabelContext &ctx, const LabelInfo &item, const Formula &formula)
{
    // The two ways of having no data differ. A database that is not ready gives no answer, so the
    // item keeps its text, while a missing configuration gives an empty text that replaces it.
    switch (item.eInfo) {
    case LabelKind::DatabaseName:
        if (databaseReady(ctx))
            return ctx.db->databaseInfo().name;
        break;
    case LabelKind::DatabaseVersion:
        if (databaseReady(ctx))
            return ctx.db->databaseInfo().versionText();
        break;
    case LabelKind::JobNumber:
        return ctx.jobNumberText();
    case LabelKind::Customer:
        return ctx.config ? ctx.config->CurrentCustomer.trimmed() : QString();
    case LabelKind::SensitiveColorantGroup:
        return SensitiveColorantGroup(formula, ctx.db);
    case LabelKind::StoreNumber:
    case LabelKind::StoreName:
    case LabelKind::StoreLocation:
    case LabelKind::StoreAdditionalInfo1:
    case LabelKind::StoreAdditionalInfo2:
    case LabelKind::StoreAdditionalInfo3:
    case LabelKind::StoreAdditionalInfo4:
    case LabelKind::StoreAdditionalInfo5:
        return ctx.config ? storeText(*ctx.config, item.eInfo) : QString();
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

void Class_Label::fillTexts(const Formula &formula)
{
    // Holds the price after the first item that asks for it, so several price items share one
    // calculation. The function below returns a reference into this variable and must not outlive
    // the call.
    std::optional<FormulaPrice> price;
    const std::function<const FormulaPrice &()> priceObject = [&]() -> const FormulaPrice & {
        if (!price)
            price = formula.price(2);
        return *price;
    };

    for (LabelRow &row : m_rows) {
        const bool barcodeRow = IsBarcodeFont(row.FontName);
        for (LabelInfo &item : row.infos) {
            std::optional<QString> text = formulaText(m_ctx, item, formula);
            if (!text)
                text = priceText(item, priceObject);
            if (!text)
                text = stationText(m_ctx, item, formula);
            // No answer leaves the text alone. Fixed texts, dates, times and typed-in information
            // get theirs from drawLabel.
            if (text)
                item.PrintText = *text;
            // Empty texts are not encoded, so an item with nothing to show stays empty and
            // drawLabel can skip it.
            if (barcodeRow && !item.PrintText.isEmpty())
                item.PrintText = BarcodeSettings.Encode(item.PrintText);
        }
    }
}

void Class_Label::LoadReportOnLabel(const DriverFormula &formula, int can)
{
    LoadReportOnLabel(formula.cReport(), can);
}

void Class_Label::LoadReportOnLabel(const DriverReport &report, int can)
{
    // Cans count from 1. A number outside the report changes nothing, so the report items keep
    // what they held.
    if (can < 1 || report.Count() < can)
        return;
    // The items filled before a failure keep their texts.
    ignoreFailure([&] {
        const FormulaDb::Unit unit = colorantUnit(m_ctx);
        const DriverReportCan &lines = report.Item(can);
        for (LabelRow &row : m_rows) {
            for (LabelInfo &item : row.infos) {
                const bool multiLine = item.eInfo == LabelKind::FormulaReport;
                if (!multiLine && item.eInfo != LabelKind::FormulaReportOneLine)
                    continue;
                // The list starts empty for each item and replaces the old text, so loading can 2
                // after can 1 leaves no quantities of can 1 behind.
                QStringList texts;
                for (int l = 1; l <= lines.Count(); ++l) {
                    const DriverReportLine &line = lines.Item(l);
                    // Report quantities are volumes, so a weight unit needs the component's
                    // specific weight: 10 cc at 1.2 gives 12.
                    const double quantity = unit.isWeight ? line.QuantityCC * line.cComponent.SpecificWeight
                                                          : line.QuantityCC;
                    texts << line.cComponent.Code + (multiLine ? QStringLiteral(": ") : QStringLiteral(":"))
                            + FormatQuantity(quantity, unit, roundStep(m_ctx));
                }
                item.PrintText = texts.join(multiLine ? CrLf : QStringLiteral(" "));
            }
        }
    });
}

// Only the two report kinds are emptied. The other texts stay, so the same label can take the next
// can without another fillTexts.
void Class_Label::RemoveReportsInformation()
{
    for (LabelRow &row : m_rows) {
        for (LabelInfo &item : row.infos) {
            if (item.eInfo == LabelKind::FormulaReport || item.eInfo == LabelKind::FormulaReportOneLine)
                item.PrintText.clear();
        }
    }
}
