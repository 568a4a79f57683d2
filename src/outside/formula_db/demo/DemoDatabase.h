#pragma once

#include <QString>

#include <functional>

// Writes a complete, realistic standard formula database (Main.db): 14 colorants, 8 product
// lines with their bases and can sizes, two price lists, 12 colour collections per product
// line, a few dispense rules, and formulas whose colorant lines give the colour they are
// named after. The same options always give the same file content.
namespace DemoDatabase {

// The name the demo database gives itself; a station on it is a demonstration.
inline QString name()
{
    return QStringLiteral("Mixora Demo");
}

struct Options
{
    int formulas = 20000;
    quint32 seed = 1;
};

// The file is written to a temporary name and renamed into place, so a failed or cancelled
// run leaves an existing file as it was. progress gets 0..100.
bool generate(const QString &mainDbPath, const Options &options, QString *error = nullptr,
              const std::function<void(int percent)> &progress = {});

} // namespace DemoDatabase
