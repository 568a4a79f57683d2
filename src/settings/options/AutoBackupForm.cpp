/*
 * Copies the four backup settings into an editable form and, when the form may be saved, back into
 * the settings object.
 */
#include "settings/options/AutoBackupForm.h"

#include "settings/Class_Config.h"

#include <cmath>
#include <limits>

AutoBackupForm AutoBackupForm::fromSettings(const Class_Config &config)
{
    AutoBackupForm form;
    form.enabled = config.AutoBackupEnabled;
    form.days = config.AutoBackupDays;
    form.fileName = config.AutoBackupFileName;
    form.path = config.AutoBackupPath;
    return form;
}

bool AutoBackupForm::canSave() const
{
    return !enabled || (!fileName.trimmed().isEmpty() && !path.trimmed().isEmpty());
}

qint16 AutoBackupForm::roundDays(double days)
{
    // NaN and both infinities give 0, like a negative number.
    if (!std::isfinite(days) || days <= 0)
        return 0;
    const double whole = std::nearbyint(days); // the default rounding mode: halves to even
    // Limited while still a double, because converting one beyond the qint16 range is undefined:
    // 40000 becomes 32767.
    return qint16(std::min<double>(whole, std::numeric_limits<qint16>::max()));
}

bool AutoBackupForm::applyTo(Class_Config &config) const
{
    if (!canSave())
        return false;
    config.AutoBackupEnabled = enabled;
    config.AutoBackupDays = roundDays(days);
    config.AutoBackupFileName = fileName.trimmed();
    config.AutoBackupPath = path.trimmed();
    return true;
}
