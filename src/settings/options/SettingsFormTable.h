#pragma once

#include "settings/options/SettingsFormValues.h"
#include "settings/Class_Config.h"

#include <variant>
#include <vector>

// The options dialog's fields that are copies of a settings member, each once: the step of
// Save that writes it, the value the page shows and the member it stands for. Loading and
// saving walk the same rows; what is more than a copy (a list position, a value that
// depends on another) stays with its step in SettingsForm.
namespace SettingsFormTable {

constexpr int MaxCustomKeys = 8;
// Far more than a screen shows; only a bound for a count that drives the editor's layout.
constexpr int MaxColumnsModify = 100;

// The steps of Save, in their order. Each writes its rows, then what it adds by hand.
enum class Step { Language, Prices, Currency, Units, General, ExternalFormula, ExternalCommands, Fractions, Logo,
                  Advanced, ShopDatabase, Pictures };

template <typename Value, typename Member> struct Pair
{
    Value SettingsFormValues::*value;
    Member Class_Config::*member;
};

// Numbers are typed as doubles on the pages; a whole-number member takes them rounded.
using Copy = std::variant<Pair<bool, bool>, Pair<int, qint32>, Pair<int, qint16>, Pair<QString, QString>,
                          Pair<ColourPair, ColourPair>, Pair<double, qint32>, Pair<double, qint16>,
                          Pair<double, float>, Pair<double, double>>;

enum class Mode {
    Copy,     // loaded and saved as it is
    Rounded,  // a double member that only ever holds whole numbers
    LoadOnly, // shown as it is, but its step decides what is written
};

struct Field
{
    Step step;
    Copy copy;
    Mode mode = Mode::Copy;
};

const std::vector<Field> &fields();

void load(const Field &field, const Class_Config &config, SettingsFormValues &values);
void save(const Field &field, const SettingsFormValues &values, Class_Config &config);

// The checks Save makes first, in page order.
enum class When {
    Always,
    FractionsShown,  // "Max fractions" is shown only for a fractional unit
    CustomCurrency,  // the currency fields are used only for a custom currency
    Database,        // the prices the database keeps
    SecondPriceList, // ... and its second list
    Advanced,
    AdvancedDatabase,
    ShopDatabase, // the shop database page (offered with the advanced one)
};

struct Check
{
    When when;
    const char *field; // the control's name
    // Either a number and its range ...
    double SettingsFormValues::*number = nullptr;
    double minimum = 0;
    double maximum = 0;
    bool whole = false;
    // ... or a file name that must not name a folder.
    QString SettingsFormValues::*fileName = nullptr;
    // The caption in the message; none: the file name itself is shown.
    int captionId = 0;
    const char *caption = "";
};

const std::vector<Check> &checks();

} // namespace SettingsFormTable
