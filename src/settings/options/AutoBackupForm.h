#pragma once

#include <QString>

class Class_Config;

// What the automatic-backup settings window shows and writes: the four backup settings.
struct AutoBackupForm
{
    bool enabled = false;
    double days = 0;
    QString fileName;
    QString path;

    static AutoBackupForm fromSettings(const Class_Config &config);

    // A backup that is on needs somewhere to go and a file to write.
    bool canSave() const;

    // Whole days, halves to the even number; clamped to what the settings file keeps.
    static qint16 roundDays(double days);

    // Copies the form into the settings (days rounded, texts trimmed); false and nothing
    // copied when the form cannot be saved.
    bool applyTo(Class_Config &config) const;
};
