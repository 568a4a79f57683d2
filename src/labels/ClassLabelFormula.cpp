#include "labels/Class_Label.h"

#include "labels/LabelFormat.h"
#include "outside/driver/DriverFormula.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "settings/Class_Config.h"
#include "outside/utilities/TextUtil.h"

#include <QLocale>

#include <optional>

namespace {

using TextUtil::CrLf;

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

QString formulaLines(const LabelContext &ctx, const Formula &formula, const QString &separator, const QString &joint)
{
    const FormulaDb::Unit unit = colorantUnit(ctx);
    QStringList lines;
    for (const FormulaDb::ColorantLine &line : formula.inCan().lines()) {
        const double quantity = unit.isWeight ? line.grams : line.cc;
        lines << line.code + separator + FormatQuantity(quantity, unit, roundStep(ctx));
    }
    return lines.join(joint);
}

bool databaseReady(const LabelContext &ctx)
{
    return ctx.db && ctx.db->isConnected() && ctx.db->databaseInfo().levelCount >= 1;
}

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
    try {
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
            LoadFromINI(path); // only AutoPrintMode matters with a template
            CreatePOSDataFile(formula);
            if (print)
                PrintLabel();
            return true;
        }
        if (!LoadFromINI(path))
            return false;
        fillTexts(formula);
        return print ? PrintLabel() : true;
    } catch (...) {
        return false;
    }
}

void Class_Label::fillTexts(const Formula &formula)
{
    std::optional<FormulaPrice> price;
    const auto priceObject = [&]() -> const FormulaPrice & {
        if (!price)
            price = formula.price(2);
        return *price;
    };

    for (LabelRow &row : m_rows) {
        const bool barcodeRow = IsBarcodeFont(row.FontName);
        for (LabelInfo &item : row.infos) {
            const int n = item.Value.trimmed().toInt();
            switch (item.eInfo) {
            case LabelKind::DatabaseField:
                if (n >= 1 && n <= formula.selectionCount())
                    item.PrintText = formula.selection(n).text();
                break;
            case LabelKind::CustomKey:
                if (n >= 1 && n <= formula.keyCount())
                    item.PrintText = formula.key(n);
                break;
            case LabelKind::Price:
                item.PrintText = priceObject().format(priceObject().totalPrice());
                break;
            case LabelKind::FormulaNotes:
                if (n > 0) {
                    if (n <= formula.noteCount())
                        item.PrintText = formula.noteAt(n);
                } else {
                    QString all;
                    for (const QString &note : formula.notes()) {
                        if (!note.trimmed().isEmpty())
                            all += note;
                    }
                    item.PrintText = all;
                }
                break;
            case LabelKind::PailCode:
                if (formula.inCan().hasCan())
                    item.PrintText = formula.inCan().can().code;
                break;
            case LabelKind::FormulaLines:
                item.PrintText = formulaLines(m_ctx, formula, QStringLiteral(": "), CrLf);
                break;
            case LabelKind::Base:
                if (formula.inCan().hasBase())
                    item.PrintText = formula.inCan().base().description;
                break;
            case LabelKind::DatabaseName:
                if (databaseReady(m_ctx))
                    item.PrintText = m_ctx.db->databaseInfo().name;
                break;
            case LabelKind::DatabaseVersion:
                if (databaseReady(m_ctx))
                    item.PrintText = m_ctx.db->databaseInfo().versionText();
                break;
            case LabelKind::Barcode:
                item.PrintText = formula.barcode();
                break;
            case LabelKind::ColorantsPrice:
                item.PrintText = priceObject().format(priceObject().colorantPrice());
                break;
            case LabelKind::BasePrice:
                item.PrintText = priceObject().format(priceObject().basePrice());
                break;
            case LabelKind::JobNumber:
                item.PrintText = m_ctx.jobNumberText();
                break;
            case LabelKind::SensitiveColorantGroup:
                item.PrintText = SensitiveColorantGroup(formula, m_ctx.db);
                break;
            case LabelKind::FormulaPercentage: {
                const double p = formula.adjustment();
                item.PrintText = p == 0.0 ? QString()
                                          : (p > 0 ? QStringLiteral("+") : QString()) + QLocale().toString(p)
                        + QLatin1Char('%');
                break;
            }
            case LabelKind::FormulaOneLine:
                item.PrintText = formulaLines(m_ctx, formula, QStringLiteral(":"), QStringLiteral(" "));
                break;
            case LabelKind::StoreNumber:
            case LabelKind::StoreName:
            case LabelKind::StoreLocation:
            case LabelKind::StoreAdditionalInfo1:
            case LabelKind::StoreAdditionalInfo2:
            case LabelKind::StoreAdditionalInfo3:
            case LabelKind::StoreAdditionalInfo4:
            case LabelKind::StoreAdditionalInfo5:
                item.PrintText = m_ctx.config ? storeText(*m_ctx.config, item.eInfo) : QString();
                break;
            case LabelKind::FormulaReport:
            case LabelKind::FormulaReportOneLine:
                item.PrintText.clear();
                break;
            default:
                break; // drawn at print time
            }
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
    if (can < 1 || report.Count() < can)
        return;
    try {
        const FormulaDb::Unit unit = colorantUnit(m_ctx);
        const DriverReportCan &lines = report.Item(can);
        for (LabelRow &row : m_rows) {
            for (LabelInfo &item : row.infos) {
                const bool multiLine = item.eInfo == LabelKind::FormulaReport;
                if (!multiLine && item.eInfo != LabelKind::FormulaReportOneLine)
                    continue;
                QStringList texts;
                for (int l = 1; l <= lines.Count(); ++l) {
                    const DriverReportLine &line = lines.Item(l);
                    const double quantity = unit.isWeight ? line.QuantityCC * line.cComponent.SpecificWeight
                                                          : line.QuantityCC;
                    texts << line.cComponent.Code + (multiLine ? QStringLiteral(": ") : QStringLiteral(":"))
                            + FormatQuantity(quantity, unit, roundStep(m_ctx));
                }
                item.PrintText = texts.join(multiLine ? CrLf : QStringLiteral(" "));
            }
        }
    } catch (...) {
        // the items filled so far keep their texts
    }
}

void Class_Label::RemoveReportsInformation()
{
    for (LabelRow &row : m_rows) {
        for (LabelInfo &item : row.infos) {
            if (item.eInfo == LabelKind::FormulaReport || item.eInfo == LabelKind::FormulaReportOneLine)
                item.PrintText.clear();
        }
    }
}
