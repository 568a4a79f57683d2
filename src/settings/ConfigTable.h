#pragma once

#include "settings/Class_Config.h"

#include <variant>
#include <vector>

class IniDocument;

// The one place where each persisted option has its file, section, key, member, text
// format and default. LoadFromINI walks the rows in their order; SaveOnINI walks the same
// rows in save order, which moves a few rows (see saveAfter).
namespace ConfigTable {

enum class File { Settings, Store };

enum class Format {
    Plain,       // integers, Booleans, strings as is, Single/Double normalised
    Locale,      // Double in the system locale's format
    Trimmed,     // String trimmed of surrounding blanks when read
    Fore,        // ColourPair::ForeColor
    Back,        // ColourPair::BackColor
    Adjustments, // "Count" plus "Adjustment<n>"
    Shortcuts,   // the shortcut table reads its own keys
};

enum Flag {
    NeverSaved = 1 << 0,       // read only, a hand-set value survives every save
    FolderPath = 1 << 1,       // kept with a trailing separator
    FirstFourChars = 1 << 2,   // five characters or more keep only the first four
    NotNegative = 1 << 3,      // a negative value reads as 0
    SwitchControlled = 1 << 4, // "/I" or "/S" force it on without reading
};

using Member = std::variant<std::monostate, qint32 Class_Config::*, qint16 Class_Config::*, bool Class_Config::*,
                            float Class_Config::*, double Class_Config::*, QString Class_Config::*,
                            ColourPair Class_Config::*, QList<double> Class_Config::*>;

// Defaults that depend on the machine or on start-up.
using DefaultOf = QString (*)(const Class_Config &);

struct Field
{
    File file;
    const char *section;
    const char *key;
    Member member;
    const char *defaultText = "";
    Format format = Format::Plain;
    int flags = 0;
    DefaultOf defaultOf = nullptr;
    // Written right after this key instead of at its load position.
    const char *saveAfter = nullptr;
};

// In load order.
const std::vector<Field> &fields();
// The rows SaveOnINI writes, in its order (read-only rows left out).
std::vector<const Field *> saveOrder();

QString defaultValue(const Field &field, const Class_Config &config);

// One step each: a value that cannot be read or converted leaves the member as it was.
void read(const Field &field, Class_Config &config, const IniDocument &doc);
void write(const Field &field, Class_Config &config, IniDocument &doc);

} // namespace ConfigTable
