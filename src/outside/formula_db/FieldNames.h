#pragma once

#include <QString>

// The names a database gives its selection levels and key fields, as the grids show them.
// The demo database and a new shop's custom keys carry the program's own English names
// ("Colour", "Customer"): those are the program's texts and follow the language; any other
// name is the maker's or the shop's own and is shown as it is.
namespace FieldNames {

// True for one of the program's own names.
bool isOwn(const QString &name);
// The name in the current language when it is one of the program's own, else unchanged.
QString shown(const QString &name);

} // namespace FieldNames
