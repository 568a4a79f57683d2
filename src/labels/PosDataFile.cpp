/*
 * Turns one formula into the text a template printer reads and puts that text on disk.
 * buildPosData asks the formula, its price, the database settings, the configuration and the clock
 * in a fixed order and appends one line per value to a Lines object. An absent source still gets
 * its lines, with default or empty values; the set of lines varies only in the price block, with
 * the sheet kind. CreatePOSDataFile builds the whole text first, then writes it to
 * RtfDataFullPath; on a failed write it removes the former file and throws.
 */
#include "labels/PosDataFile.h"

#include "outside/driver/Driver.h"

#include "outside/messages/Messages.h"
#include "labels/Class_Label.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/TextUtil.h"
#include "settings/Class_Config.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

class Lines
{
public:
    // The token is passed bare and gets its percent signs here: add("BaseCode", "A1") appends
    // %BaseCode%;A1 and CR LF. The value goes in unchanged, and call order is line order.
    void add(const QString &token, const QString &value)
    {
        m_text += QLatin1Char('%') + token + QStringLiteral("%;") + value + QStringLiteral("\r\n");
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// Read back by the template printer: the locale's decimal separator, every digit of the
// single-precision amount and no grouping, as the on-screen sheet shows it.
QString amount(float value)
{
    return TextUtil::formatLocaleSingle(value);
}

} // namespace

QString buildPosData(const Formula &formula, const LabelContext &ctx)
{
    const FormulaPrice price = formula.price(2);
    const FormulaInCan &inCan = formula.inCan();
    Lines out;
    out.add(QStringLiteral("BaseCode"), inCan.hasBase() ? inCan.base().code : QString());
    out.add(QStringLiteral("BaseDescription"), inCan.hasBase() ? inCan.base().description : QString());
    out.add(QStringLiteral("CanCode"), inCan.hasCan() ? inCan.can().code : QString());
    // Selections count from 1, and four pairs of lines are written whatever the formula has. With
    // two selections, n = 3 and 4 fail the test, so selection(n) is not asked beyond the count and
    // a default entry fills the lines.
    for (int n = 1; n <= 4; ++n) {
        const bool has = n <= formula.selectionCount();
        const FormulaDb::SelectionEntry entry = has ? formula.selection(n) : FormulaDb::SelectionEntry{};
        out.add(QStringLiteral("SelectionLevel%1Code").arg(n), entry.code);
        out.add(QStringLiteral("SelectionLevel%1Description").arg(n), entry.description);
    }
    // Same pattern as the selections: a formula with three keys gets empty values for keys 4 to
    // 10, and an eleventh key is not written.
    for (int n = 1; n <= 10; ++n)
        out.add(QStringLiteral("FormulaKey%1").arg(n), n <= formula.keyCount() ? formula.key(n) : QString());
    for (int n = 1; n <= 4; ++n)
        out.add(QStringLiteral("FormulaNote%1").arg(n), n <= formula.noteCount() ? formula.noteAt(n) : QString());
    out.add(QStringLiteral("ColorantBand"), formula.colorantBand());

    // Without database settings the sheet counts as kind 0. Kinds 0 and 1 share the tokens
    // BasePrice, ColorantsPrice and TotalPrice, but kind 0 formats them through price.format and
    // kind 1 through amount. Another kind writes no price lines at all.
    const int sheetKind = ctx.dbSettings ? ctx.dbSettings->priceSheetKind() : 0;
    if (sheetKind == 0) {
        out.add(QStringLiteral("BasePrice"), price.format(price.basePrice()));
        out.add(QStringLiteral("ColorantsPrice"), price.format(price.colorantPrice()));
        out.add(QStringLiteral("TotalPrice"), price.format(price.totalPrice()));
    } else if (sheetKind == 1) {
        const QString noHardener = QStringLiteral("No hardener used");
        out.add(QStringLiteral("BaseCost"), amount(price.baseCost()));
        out.add(QStringLiteral("ColorantsCost"), amount(price.colorantCost()));
        out.add(QStringLiteral("HardenerCost"), amount(price.hardenerCost()));
        // The caption follows the amount: at zero or less it reads "No hardener used", while the
        // HardenerCost line is still written. The price caption below is decided separately, by
        // the hardener price.
        out.add(QStringLiteral("HardenerCostLabel"),
                price.hardenerCost() > 0 ? QStringLiteral("Hardener Cost") : noHardener);
        out.add(QStringLiteral("SubTotalCost"), amount(price.subTotalCost()));
        out.add(QStringLiteral("TaxesCost"), amount(price.gstCost()));
        out.add(QStringLiteral("TotalCost"), amount(price.totalCost()));
        out.add(QStringLiteral("TotalRoundedCost"), amount(price.roundedTotalCost()));
        out.add(QStringLiteral("BasePrice"), amount(price.basePrice()));
        out.add(QStringLiteral("ColorantsPrice"), amount(price.colorantPrice()));
        out.add(QStringLiteral("HardenerPrice"), amount(price.hardenerPrice()));
        out.add(QStringLiteral("HardenerPriceLabel"),
                price.hardenerPrice() > 0 ? QStringLiteral("Hardener Price") : noHardener);
        out.add(QStringLiteral("SubTotalPrice"), amount(price.subTotalPrice()));
        out.add(QStringLiteral("TaxesPrice"), amount(price.gstPrice()));
        out.add(QStringLiteral("TotalPrice"), amount(price.totalPrice()));
        out.add(QStringLiteral("TotalRoundedPrice"), amount(price.roundedTotalPrice()));
    }

    // Price list 1 takes vatPercent2, other lists vatPercent. Without settings the line is still
    // written, with a rate of 0.
    float vat = 0;
    if (ctx.dbSettings)
        vat = float(ctx.dbSettings->currentPriceList() == 1 ? ctx.dbSettings->vatPercent2()
                                                             : ctx.dbSettings->vatPercent());
    out.add(QStringLiteral("VATPerc"), amount(vat));

    // Read once for all four lines, so the date and the time cannot fall on different sides of
    // midnight.
    const QDateTime now = Clock::instance().now();
    const QLocale locale;
    out.add(QStringLiteral("ShortDate"), locale.toString(now.date(), QLocale::ShortFormat));
    out.add(QStringLiteral("LongDate"), locale.toString(now.date(), QLocale::LongFormat));
    out.add(QStringLiteral("ShortTime"), locale.toString(now.time(), QLocale::ShortFormat));
    out.add(QStringLiteral("LongTime"), locale.toString(now.time(), QLocale::LongFormat));

    const Class_Config *config = ctx.config;
    // Picks a configuration field by member pointer, so the null check stands in one place;
    // without a configuration the store lines get empty values.
    const auto setting = [config](QString Class_Config::*member) { return config ? config->*member : QString(); };
    out.add(QStringLiteral("JobNumber"), ctx.jobNumberText());
    out.add(QStringLiteral("BaseBarCode"), formula.barcode());
    out.add(QStringLiteral("StoreNumber"), setting(&Class_Config::StoreNumber));
    out.add(QStringLiteral("StoreName"), setting(&Class_Config::StoreName));
    out.add(QStringLiteral("StoreLocation"), setting(&Class_Config::StoreLocation));
    out.add(QStringLiteral("StoreAdditionalInfo1"), setting(&Class_Config::StoreAdditionalInfo1));
    out.add(QStringLiteral("StoreAdditionalInfo2"), setting(&Class_Config::StoreAdditionalInfo2));
    out.add(QStringLiteral("StoreAdditionalInfo3"), setting(&Class_Config::StoreAdditionalInfo3));
    out.add(QStringLiteral("StoreAdditionalInfo4"), setting(&Class_Config::StoreAdditionalInfo4));
    out.add(QStringLiteral("StoreAdditionalInfo5"), setting(&Class_Config::StoreAdditionalInfo5));

    const FormulaDb::DatabaseInfo info = ctx.db ? ctx.db->databaseInfo() : FormulaDb::DatabaseInfo{};
    out.add(QStringLiteral("DatabaseName"), info.name);
    out.add(QStringLiteral("DatabaseVersion"), info.versionText());
    out.add(QStringLiteral("FormulaPercentage"), TextUtil::formatLocale(formula.adjustment()));
    return out.text();
}

bool Class_Label::CreatePOSDataFile(const Formula &formula)
{
    return trapFailure(ErrorTitle::RuntimeColon, [&] {
        // Built before the file is touched, so an exception in here leaves the file on disk as it
        // was.
        const QString text = buildPosData(formula, m_ctx);
        QString error;
        // Local 8-bit is the platform's code page: what the template printer reads.
        if (!AtomicFile::write(RtfDataFullPath, text.toLocal8Bit(), &error)) {
            // A template printer started by hand or by another program must not print the
            // previous formula from it either.
            if (QFileInfo(RtfDataFullPath).isFile())
                QFile::remove(RtfDataFullPath);
            // The log entry needs a driver, the exception below does not: the failure is raised
            // either way, after the old file has been dealt with.
            if (m_ctx.driver)
                m_ctx.driver->AddLog(QStringLiteral("Label"), QStringLiteral("POSDataFailed"),
                                     RtfDataFullPath + QStringLiteral(": ") + error);
            throw Failure(FailureNo::PathFileAccess, RtfDataFullPath + QStringLiteral(": ") + error);
        }
    });
}
