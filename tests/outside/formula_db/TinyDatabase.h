#pragma once

#include <QString>

// A small standard database whose every number is known, for exact expectations:
//   levels Product / Collection / Colour; product lines 12 "Interior Matt" and 13 "Floor Epoxy";
//   collections 40 "Ocean Blues" and 41 "Sunset Reds" under 12, 50 "Ocean Blues" under 13;
//   formulas 917 "OB-0917" (BL 10 + YE 2 cc per litre of base IM-P), 918, 919 (fixed price
//   25 in the 1 L can), 920 under 40; 930 under 41; 950 (BL 20, two-pack base FE-D) under 50.
//   Base IM-P: 1 L can 900 cc (barcode 111), 5 L can 4500 cc (222).
//   Base FE-D: 5 L can 4600 cc, 10 L can 9200 cc, hardener 0.25 L per litre.
namespace TinyDatabase {
bool write(const QString &mainDbPath, QString *error = nullptr);
// Sets the schema version of an existing file (to fake a file of a newer program).
bool setUserVersion(const QString &path, int version);
} // namespace TinyDatabase
