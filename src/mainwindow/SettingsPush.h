#pragma once

#include <QString>

class Class_Config;
class Driver;
class FormulaDbSettings;
struct DriverUnit;
namespace FormulaDb {
struct Unit;
}

// The rows of ApplySettings whose receivers are objects, not controls: the database's
// settings object and the dispenser driver. The window pushes the rest into its controls.
namespace SettingsPush {

DriverUnit toDriverUnit(const FormulaDb::Unit &unit);

// Grid behaviour, adjustments, currency and colours.
void toDatabase(const Class_Config &config, FormulaDbSettings &settings);
// Units (from the database's settings), can-handling manager, "always on top", and the
// Tessaro-only multiple-can and cap-message members.
void toDriver(const Class_Config &config, const FormulaDbSettings &settings, Driver &driver);

// The background picture by MainImage; empty for none or a missing file.
QString backgroundImage(const Class_Config &config, const QString &programPath, const QString &mainPath);
// The logo file; empty when there is none.
QString logoImage(const Class_Config &config, const QString &programPath, const QString &mainPath);

// The can panels' barcode flag: not BarCodeEnabled with the Tessaro driver, else true.
bool panelBarcodeFlag(Driver &driver);

} // namespace SettingsPush
