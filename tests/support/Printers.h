#pragma once

// How a failing test shows the values it compared: as text, not as a dump of their bytes.
// Every test source sees these (the test build includes this file first), so that
// EXPECT_EQ on two texts says what each one reads.

#include <QtGlobal>

#include <iosfwd>

class QByteArray;
class QChar;
class QDate;
class QDateTime;
class QString;
class QTime;
class QVariant;

void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QByteArray &bytes, std::ostream *out);
void PrintTo(QChar c, std::ostream *out);
void PrintTo(const QVariant &value, std::ostream *out);
void PrintTo(const QDate &date, std::ostream *out);
void PrintTo(const QTime &time, std::ostream *out);
void PrintTo(const QDateTime &moment, std::ostream *out);

// The formula types: in the executables that link the formula database.
class Formula;
class FormulaInCan;
void PrintTo(const Formula &formula, std::ostream *out);
void PrintTo(const FormulaInCan &inCan, std::ostream *out);
namespace FormulaDb {
struct Base;
struct Can;
struct ColorantLine;
struct SelectionEntry;
void PrintTo(const Base &base, std::ostream *out);
void PrintTo(const Can &can, std::ostream *out);
void PrintTo(const ColorantLine &line, std::ostream *out);
void PrintTo(const SelectionEntry &entry, std::ostream *out);
} // namespace FormulaDb
