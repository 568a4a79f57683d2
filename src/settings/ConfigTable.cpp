/*
 * Moves settings between the configuration object and INI documents by way of one table, in which
 * a row ties a section and key to a member pointer, a default text, a format and flags. For
 * loading, read fetches a row's text with defaultValue as the fallback, converts it by the
 * member's type and assigns it if it makes sense. For saving, saveOrder gives the sequence of
 * rows, which differs from load order, and write turns the member back into text. The helpers
 * ahead of the table hold the conversions that need care: locale numbers, colours, folder paths
 * and the adjustment list. The only state kept here is constant.
 */
#include "settings/ConfigTable.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QLocale>
#include <QMap>

#include <charconv>
#include <cmath>
#include <limits>

namespace ConfigTable {

namespace {

using C = Class_Config;
constexpr File S = File::Settings;
constexpr File Store = File::Store;

// The parameter goes unused; it is there so that the function fits the defaultOf column, which is
// called with the configuration.
QString languageDefault(const Class_Config &)
{
    return SystemUtil::installationLanguage(QStringLiteral("MAIN"), QStringLiteral("English"));
}

QString commandFolderDefault(const Class_Config &config)
{
    // No separator is added, so SharedDataPath must end with one: "D:/Shared/" gives
    // "D:/Shared/ExtCommands/".
    return config.paths().SharedDataPath + QStringLiteral("ExtCommands/");
}

// Stands in for the stored list when the count is negative, which includes a file without a count,
// because the table's default for it is "-1".
const QList<double> &defaultAdjustments()
{
    static const QList<double> values{-75, -50, -25, -12.5, -10, -5, 0, 5, 10, 12.5, 25, 50, 75, 100};
    return values;
}

// Accepts -2147483648 to 4294967295 and leaves out alone on failure. The parse is done in 64 bits
// so that both the signed and the unsigned spelling of a 32-bit value fit before the range check.
// The cast then wraps negatives: -2147483633 becomes 0x8000000F.
bool toColour(const QString &text, quint32 *out)
{
    const std::optional<qint64> v = IniValue::toInt64(text);
    // Older files hold colours as signed 32-bit numbers.
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<quint32>::max())
        return false;
    *out = quint32(*v);
    return true;
}

// Writes to out only on success, so a caller's value survives bad text. Infinity and NaN count as
// failure even when the parser accepts them.
bool toFiniteDouble(const QString &text, bool localeFormat, double *out)
{
    bool ok = false;
    double v = 0;
    if (localeFormat) {
        // The locale is tried first because formatLocale writes with the same default locale.
        v = QLocale().toDouble(text, &ok);
        // A file moved from a machine with another locale still holds a readable number.
        if (!ok)
            v = TextUtil::toDouble(text, &ok);
    } else {
        v = TextUtil::toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

QString formatFloat(float value)
{
    // Negative zero compares equal to zero too, so it is written as "0" and not "-0".
    if (value == 0.0f)
        return QStringLiteral("0");
    // Shortest text that reads back as the same float: 0.1f stays "0.1".
    char buffer[64];
    // Fixed notation avoids exponents. The largest float needs 39 digits and the smallest
    // fractions about fifty characters, so 64 bytes always suffice. No terminating zero is
    // written, hence the explicit length on the next line.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString formatLocale(double value)
{
    // Grouping would make the number unreadable for the next load.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The shortest form that reads back as the same double, without an exponent: 1234.5 becomes
    // "1234,5" where the locale has a decimal comma.
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

// Numbers start at 1. The reader compares against this exact spelling, so a change here makes
// lists already stored unreadable.
QString adjustmentKey(int n)
{
    return QStringLiteral("Adjustment") + QString::number(n);
}

// Rebuilds the list from a count and numbered keys. An unreadable count keeps the list the
// configuration already has, a negative one selects the default list, and zero gives an empty
// list.
void readAdjustments(const Field &field, Class_Config &config, const IniDocument &doc)
{
    const QString section = QString::fromLatin1(field.section);
    const std::optional<qint32> read =
        IniValue::toInt(doc.value(section, QString::fromLatin1(field.key), QString::fromLatin1(field.defaultText)));
    if (!read)
        return;
    const qint32 count = *read;
    QList<double> list;
    if (count < 0) {
        list = defaultAdjustments();
    } else {
        // Only keys that exist can give a value, so walk those rather than 1..count:
        // a damaged count of two billion must not stall the start-up.
        QMap<int, QString> entries;
        // A key counts only if its number lies in 1..count and it is spelt as the writer spells
        // it, apart from case. The prefix is ten characters long, so mid(10) is the number.
        // "Adjustment07" parses as 7 but differs from "Adjustment7" and is passed over; without
        // that comparison both could claim entry 7. If a number still occurs twice, the first key
        // wins.
        for (const QString &key : doc.keys(section)) {
            if (!key.startsWith(QLatin1String("Adjustment"), Qt::CaseInsensitive))
                continue;
            bool ok = false;
            const int n = key.mid(10).toInt(&ok);
            if (ok && n >= 1 && n <= count && key.compare(adjustmentKey(n), Qt::CaseInsensitive) == 0
                && !entries.contains(n))
                entries.insert(n, doc.value(section, key));
        }
        // The map iterates by number, so the order of the keys in the file does not matter.
        // Missing, empty or unreadable entries are dropped and the rest close up: Count=3 with
        // Adjustment1=5 and Adjustment3=10 gives the list 5, 10.
        for (const QString &text : std::as_const(entries)) {
            double v = 0;
            if (!text.isEmpty() && toFiniteDouble(text, false, &v))
                list.append(v);
        }
    }
    config.cStandardAdjustment = list;
}

// Stores the size and then one key per value, numbered from 1. Keys beyond the new size, left from
// a longer list, are not removed here; the reader ignores them because their number exceeds the
// count.
void writeAdjustments(const Field &field, const Class_Config &config, IniDocument &doc)
{
    const QString section = QString::fromLatin1(field.section);
    doc.setValue(section, QString::fromLatin1(field.key), QString::number(config.cStandardAdjustment.size()));
    for (qsizetype i = 0; i < config.cStandardAdjustment.size(); ++i) {
        // A value that is not finite is skipped without renumbering those after it, so a key's
        // number stays the position in the list plus one.
        const double v = config.cStandardAdjustment.at(i);
        if (std::isfinite(v))
            doc.setValue(section, adjustmentKey(int(i + 1)), TextUtil::formatNormalized(v));
    }
}

// Applies a row's text rules in a fixed order: trimming, then shortening, then the folder form.
// Trimming comes first so that surrounding blanks do not use up the four characters that are kept.
QString adjustedString(const Field &field, QString text)
{
    if (field.format == Format::Trimmed)
        text = text.trimmed();
    // "12345" becomes "1234", while text of four characters or fewer stays as it is.
    if ((field.flags & FirstFourChars) && text.size() >= 5)
        text.truncate(4);
    // An empty path means that no folder is set and has to stay empty, so it is not passed to the
    // normalisation.
    if ((field.flags & FolderPath) && !text.isEmpty())
        text = NormalizeFolderPath(text);
    return text;
}

// Joins several lambdas into one object that has all their call operators, so that std::visit
// picks the one for the member pointer's type. A member type added to the variant without a
// matching lambda in read and write fails to compile.
template<class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// clang before 17 does not deduce an aggregate's arguments by itself (the fuzz build uses it).
template<class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Built on the first call and constant afterwards, so pointers to its rows, such as those from
// saveOrder, stay valid. The columns after the key are member, default text, format, flags,
// default function and saveAfter. A colour pair takes two rows that share one member, one for each
// half. The shortcuts row has no member, since the Shortcut object reads its own entries.
const std::vector<Field> &fields()
{
    // Load order. A row with saveAfter is written after that key instead of here.
    static const std::vector<Field> table{
        {S, "Units", "Components", &C::UnitIDComponents, "1"},
        {S, "Units", "Bases", &C::UnitIDBase, "3"},
        {S, "Units", "Levels", &C::UnitIDLevel, "3"},
        {S, "Units", "Fill", &C::UnitIDFill, "3"},
        {S, "Units", "Capacity", &C::UnitIDCapacity, "3"},
        {S, "Settings", "Language", &C::Language, "", Format::Plain, 0, languageDefault},
        {S, "Settings", "FormName", &C::FormName, "Mixora"},
        {S, "Settings", "LogoCustom", &C::LogoCustom, "0"},
        {S, "Settings", "LogoStretch", &C::LogoStretch, "1"},
        {Store, "Information", "StoreNumber", &C::StoreNumber, "", Format::Plain, FirstFourChars, nullptr,
         "StartWithLastSelection"},
        {S, "Settings", "ScaleDetectEnable", &C::ScaleDetectEnable, "0"},
        {S, "Settings", "ScaleDetectConfirm", &C::ScaleDetectConfirm, "1"},
        {S, "Settings", "ScaleDetectPercT", &C::ScaleDetectPercT, "1"},
        {S, "Settings", "ScaleDetectAbsT", &C::ScaleDetectAbsT, "100"},
        {S, "Settings", "AskStartPurge", &C::AskStartPurge, "1"},
        {S, "Settings", "AllowIgnoreStartUpPurge", &C::AllowIgnoreStartUpPurge, "1"},
        {S, "Settings", "AlwaysLoginOperatorBeforeDispense", &C::AlwaysLoginOperatorBeforeDispense, "0"},
        {S, "Settings", "AlwaysLogoutOperatorAfterDispensed", &C::AlwaysLogoutOperatorAfterDispensed, "0"},
        {S, "Settings", "StartWithLastSelection", &C::StartWithLastSelection, "1"},
        {S, "Settings", "ExtEnable", &C::ExtEnable, "0"},
        {S, "Settings", "ExtFileName", &C::ExtFileName, ""},
        {S, "Settings", "ExtFormat", &C::ExtFormat, ""},
        {S, "Settings", "ExtPath", &C::ExtPath, "", Format::Plain, FolderPath},
        {S, "Settings", "ExtReduce", &C::ExtReduce, "1"},
        {S, "Settings", "ExtCmdEnable", &C::ExtCmdEnable, "0", Format::Plain, SwitchControlled},
        {S, "Settings", "ExtCmdPath", &C::ExtCmdPath, "", Format::Plain, 0, commandFolderDefault},
        {S, "Settings", "ExtCmdInputFileName", &C::ExtCmdInputFileName, "INPUT.dat"},
        {S, "Settings", "ExtCmdOutputFileName", &C::ExtCmdOutputFileName, "OUTPUT.dat"},
        {S, "Settings", "ExtCmdProcessFileName", &C::ExtCmdProcessFileName, "PROCESS.dat"},
        {S, "Settings", "ColumnsModify", &C::ColumnsModify, "2"},
        {S, "Settings", "LayoutNameStd", &C::LayoutNameStd, "StandardLabel.INI", Format::Plain, 0, nullptr,
         "ExtReduce"},
        {S, "Settings", "LayoutNameCustom", &C::LayoutNameCustom, "CustomLabel.INI", Format::Plain, 0, nullptr,
         "ExtReduce"},
        {S, "Settings", "eMachineType", &C::eMachineType, "0", Format::Plain, 0, nullptr, "ColumnsModify"},
        {S, "Settings", "ExtInQueue", &C::ExtInQueue, "0"},
        {S, "Settings", "ExtEntireFolder", &C::ExtEntireFolder, "0"},
        {S, "Settings", "ExtAdviseMessage", &C::ExtAdviseMessage, "1"},
        {S, "Settings", "ExtAlwaysAskForSavingQueue", &C::ExtAlwaysAskForSavingQueue, "0"},
        {S, "Settings", "ShowRemoveCanMsg", &C::ShowRemoveCanMsg, "1"},
        {S, "Settings", "ManageCustomer", &C::ManageCustomer, "1"},
        {S, "Settings", "AlwaysAskCustomerConfirm", &C::AlwaysAskCustomerConfirm, "1"},
        {S, "Settings", "ShowMoreFraction", &C::ShowMoreFraction, "0"},
        {S, "Settings", "MaxFractions", &C::MaxFractions, "3"},
        {S, "Settings", "ShowDateInFormula", &C::ShowDateInFormula, "0"},
        {S, "Settings", "ShowFormulaNoteView", &C::ShowFormulaNoteView, "1"},
        {S, "Settings", "ShowFormulaNoteMsg", &C::ShowFormulaNoteMsg, "0"},
        {S, "Settings", "ShowFinishedColor", &C::ShowFinishedColor, "1"},
        {S, "Settings", "FormulaSelectionLevel", &C::FormulaSelectionLevel, "0", Format::Plain, NotNegative},
        {S, "Settings", "eGridSelectionMode", &C::eGridSelectionMode, "1"},
        {S, "Settings", "AllowCustomAdjustment", &C::AllowCustomAdjustment, "1"},
        {S, "Settings", "ShowFormulaAdjustmentInMainPage", &C::ShowFormulaAdjustmentInMainPage, "0"},
        {S, "Settings", "AllowFormulaAdjustment", &C::AllowFormulaAdjustment, "1"},
        {S, "Settings", "NumberOfDiscounts", &C::NumberOfDiscounts, "3"},
        {S, "cStandardAdjustment", "Count", &C::cStandardAdjustment, "-1", Format::Adjustments},
        {S, "Settings", "GridAutoFilterIfNotFound", &C::GridAutoFilterIfNotFound, "1"},
        {S, "Settings", "ShowBaseQuantity", &C::ShowBaseQuantity, "0"},
        {S, "Settings", "FormulaCustomColor_ForeColor", &C::FormulaCustomColor, "", Format::Fore},
        {S, "Settings", "FormulaCustomColor_BackColor", &C::FormulaCustomColor, "", Format::Back},
        {S, "Settings", "BaseCustomColor_ForeColor", &C::BaseCustomColor, "", Format::Fore},
        {S, "Settings", "BaseCustomColor_BackColor", &C::BaseCustomColor, "", Format::Back},
        {S, "Settings", "NoteCustomColor_ForeColor", &C::NoteCustomColor, "", Format::Fore},
        {S, "Settings", "NoteCustomColor_BackColor", &C::NoteCustomColor, "", Format::Back},
        {S, "Settings", "CreationDateCustomColor_ForeColor", &C::CreationDateCustomColor, "", Format::Fore},
        {S, "Settings", "CreationDateCustomColor_BackColor", &C::CreationDateCustomColor, "", Format::Back},
        {S, "Settings", "MainImage", &C::MainImage, "0"},
        {S, "Settings", "CurrencySymbol", &C::CurrencySymbol, ""},
        {S, "Settings", "CurrencyFactor", &C::CurrencyFactor, "1", Format::Locale},
        {S, "Settings", "CurrencyDecimalPlaces", &C::CurrencyDecimalPlaces, "0", Format::Locale},
        {S, "Settings", "IsCustomCurrency", &C::IsCustomCurrency, "0"},
        {S, "Shortcut", "", std::monostate{}, "", Format::Shortcuts},
        {S, "Settings", "GridFiltered", &C::GridFiltered, "0"},
        {S, "Settings", "NumberOfCansVisible", &C::NumberOfCansVisible, "1"},
        {S, "Settings", "ManualFormulaDefaultCanID", &C::ManualFormulaDefaultCanID, "0"},
        {S, "Settings", "ManualFormulaSaveAlwaysAsksConfirmation", &C::ManualFormulaSaveAlwaysAsksConfirmation, "1"},
        {S, "Settings", "ManualFormulaForceSelectionBeforeDispense", &C::ManualFormulaForceSelectionBeforeDispense,
         "0"},
        {S, "Settings", "ShowCapWindowAfterPurge", &C::ShowCapWindowAfterPurge, "0"},
        {S, "Settings", "NotAssociatedCanisterRule", &C::NotAssociatedCanisterRule, "0"},
        {S, "Settings", "MaxManagedCustomers", &C::MaxManagedCustomers, "30"},
        {Store, "Information", "StoreName", &C::StoreName, ""},
        {Store, "Information", "StoreLocation", &C::StoreLocation, ""},
        {Store, "Information", "StoreAdditionalInfo1", &C::StoreAdditionalInfo1, ""},
        {Store, "Information", "StoreAdditionalInfo2", &C::StoreAdditionalInfo2, ""},
        {Store, "Information", "StoreAdditionalInfo3", &C::StoreAdditionalInfo3, ""},
        {Store, "Information", "StoreAdditionalInfo4", &C::StoreAdditionalInfo4, ""},
        {Store, "Information", "StoreAdditionalInfo5", &C::StoreAdditionalInfo5, ""},
        {S, "Settings", "AutoBackupEnabled", &C::AutoBackupEnabled, "0"},
        {S, "Settings", "AutoBackupPath", &C::AutoBackupPath, "", Format::Trimmed},
        {S, "Settings", "AutoBackupFileName", &C::AutoBackupFileName, "MixoraBackup.exe", Format::Trimmed},
        {S, "Settings", "AutoBackupDays", &C::AutoBackupDays, "30"},
        {S, "Settings", "BaseCanBarcodeCheck", &C::BaseCanBarcodeCheck, "0"},
        {S, "Settings", "AdvancedFormulaRound", &C::AdvancedFormulaRound, "-1", Format::Plain, NeverSaved},
        {S, "ShopDatabase", "Enabled", &C::ShopDatabaseEnabled, "0"},
        {S, "ShopDatabase", "Service", &C::ShopDatabaseService, "", Format::Trimmed},
        {S, "ShopDatabase", "Host", &C::ShopDatabaseHost, "", Format::Trimmed},
        {S, "ShopDatabase", "Port", &C::ShopDatabasePort, "0"},
        {S, "ShopDatabase", "DbName", &C::ShopDatabaseDbName, "", Format::Trimmed},
        {S, "ShopDatabase", "User", &C::ShopDatabaseUser, "", Format::Trimmed},
        {S, "ShopDatabase", "Station", &C::ShopDatabaseStation, "", Format::Trimmed},
        {S, "ShopDatabase", "SharedOperators", &C::ShopDatabaseSharedOperators, "0"},
        {S, "Spectrophotometer", "Program", &C::SpectrophotometerProgram, "", Format::Trimmed, NeverSaved},
        {S, "Spectrophotometer", "Arguments", &C::SpectrophotometerArguments, "-s -i D65 -Q 1964_10", Format::Plain,
         NeverSaved},
        {S, "Spectrophotometer", "TimeoutSeconds", &C::SpectrophotometerTimeoutSeconds, "60", Format::Plain, NeverSaved},
    };
    return table;
}

// Starts from each row without saveAfter, in table order, and places the rows that name its key
// directly behind it, to any depth. ExtReduce is thus followed by LayoutNameStd and
// LayoutNameCustom, and ColumnsModify by eMachineType, although those rows stand elsewhere in the
// table.
std::vector<const Field *> saveOrder()
{
    const std::vector<Field> &all = fields();
    std::vector<const Field *> order;
    auto written = [](const Field &f) { return !(f.flags & NeverSaved) && f.format != Format::Shortcuts; };
    // The lambda receives itself as self because it cannot name itself while it is being defined.
    auto append = [&](const Field &f, auto &&self) -> void {
        if (written(f))
            order.push_back(&f);
        // This runs even if f itself is not saved, so its followers keep their place. Only the key
        // is compared, not the section or file: a key named in saveAfter must occur once in the
        // table, or the follower is listed twice, and a name that matches no row drops the
        // follower from the order.
        for (const Field &moved : all)
            if (moved.saveAfter && qstrcmp(moved.saveAfter, f.key) == 0)
                self(moved, self);
    };
    for (const Field &f : all)
        if (!f.saveAfter)
            append(f, append);
    return order;
}

// A default function takes precedence over the table's text. Colour rows leave that text empty and
// take their default from a fresh ColourPair, so the numbers are defined in one place: 2367776 for
// the text and 16777215 for the background.
QString defaultValue(const Field &field, const Class_Config &config)
{
    if (field.defaultOf)
        return field.defaultOf(config);
    if (field.format == Format::Fore)
        return QString::number(ColourPair().ForeColor);
    if (field.format == Format::Back)
        return QString::number(ColourPair().BackColor);
    return QString::fromLatin1(field.defaultText);
}

// Loads one row into its member. Text that does not convert or is out of range leaves the member
// as it was before the call; the table's default is not put in its place.
void read(const Field &field, Class_Config &config, const IniDocument &doc)
{
    if (field.format == Format::Shortcuts) {
        config.Shortcut->readFrom(doc);
        return;
    }
    if (field.format == Format::Adjustments) {
        readAdjustments(field, config, doc);
        return;
    }
    const QString text =
        doc.value(QString::fromLatin1(field.section), QString::fromLatin1(field.key), defaultValue(field, config));
    const bool notNegative = field.flags & NotNegative;
    std::visit(Overloaded{
                   [](std::monostate) {},
                   [&](qint32 C::*m) {
                       // With NotNegative, a readable -5 is stored as 0 and not rejected.
                       if (const std::optional<qint32> v = IniValue::toInt(text))
                           config.*m = (notNegative && *v < 0) ? 0 : *v;
                   },
                   [&](qint16 C::*m) {
                       // Parsed as 32 bits and then range-checked, so 40000 is refused; a direct
                       // cast would turn it into -25536.
                       const std::optional<qint32> v = IniValue::toInt(text);
                       if (v && *v >= std::numeric_limits<qint16>::min() && *v <= std::numeric_limits<qint16>::max())
                           config.*m = (notNegative && *v < 0) ? qint16(0) : qint16(*v);
                   },
                   [&](bool C::*m) {
                       if (const std::optional<bool> v = IniValue::toBool(text))
                           config.*m = *v;
                   },
                   [&](float C::*m) {
                       double v = 0;
                       // A double such as 1e39 is finite but exceeds the range of float, so it has
                       // to be refused before the cast.
                       if (toFiniteDouble(text, false, &v) && std::fabs(v) <= std::numeric_limits<float>::max())
                           config.*m = float(v);
                   },
                   [&](double C::*m) {
                       double v = 0;
                       if (toFiniteDouble(text, field.format == Format::Locale, &v))
                           config.*m = v;
                   },
                   [&](QString C::*m) { config.*m = adjustedString(field, text); },
                   [&](ColourPair C::*m) {
                       // Each row sets one half of the pair and leaves the other half to its
                       // partner row.
                       quint32 v = 0;
                       if (toColour(text, &v))
                           (field.format == Format::Fore ? (config.*m).ForeColor : (config.*m).BackColor) = v;
                   },
                   [](QList<double> C::*) {},
               },
               field.member);
}

// Puts one row's member into the document. The configuration is not const because a folder path is
// normalised in the member as well, so that memory and file agree after a save.
void write(const Field &field, Class_Config &config, IniDocument &doc)
{
    if (field.format == Format::Shortcuts || (field.flags & NeverSaved))
        return;
    if (field.format == Format::Adjustments) {
        writeAdjustments(field, config, doc);
        return;
    }
    QString text;
    // Stays true unless the member has no text form here: no member at all, a list, or a number
    // that is not finite.
    bool produced = true;
    std::visit(Overloaded{
                   [&](std::monostate) { produced = false; },
                   [&](qint32 C::*m) { text = QString::number(config.*m); },
                   [&](qint16 C::*m) { text = QString::number(config.*m); },
                   [&](bool C::*m) { text = config.*m ? QStringLiteral("-1") : QStringLiteral("0"); },
                   [&](float C::*m) {
                       produced = std::isfinite(config.*m);
                       if (produced)
                           text = formatFloat(config.*m);
                   },
                   [&](double C::*m) {
                       produced = std::isfinite(config.*m);
                       if (produced)
                           text = field.format == Format::Locale ? formatLocale(config.*m)
                                                                 : TextUtil::formatNormalized(config.*m);
                   },
                   [&](QString C::*m) {
                       // The same rule as on loading: an empty path stays empty.
                       if ((field.flags & FolderPath) && !(config.*m).isEmpty())
                           config.*m = NormalizeFolderPath(config.*m);
                       text = config.*m;
                   },
                   [&](ColourPair C::*m) {
                       const ColourPair &pair = config.*m;
                       text = QString::number(field.format == Format::Fore ? pair.ForeColor : pair.BackColor);
                   },
                   [&](QList<double> C::*) { produced = false; },
               },
               field.member);
    // When nothing was produced, the document is left untouched, so an entry it already holds
    // under this key remains and no "nan" or "inf" is stored.
    if (produced)
        doc.setValue(QString::fromLatin1(field.section), QString::fromLatin1(field.key), text);
}

} // namespace ConfigTable
