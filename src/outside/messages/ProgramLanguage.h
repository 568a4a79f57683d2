#pragma once

#include <QLocale>
#include <QString>

// What follows the program's language besides its own dictionary: Qt's own texts (the print,
// file and colour dialogs, the buttons of standard boxes), from Qt's translation files, and
// the format of dates and numbers.
namespace ProgramLanguage {

// The locale of a language name of the dictionaries ("Italian", "Spanish"); the machine's
// own for a name Qt does not know.
QLocale localeOf(const QString &language);

// Loads Qt's translations of the language in place of the previous ones and makes its locale
// the default. Every window then gets a language-change event, so a switch while the program
// runs reaches the windows already open. English and unknown names unload them and give the
// machine's own formats back.
void use(const QString &language);

// The language last given to use(); empty before.
QString current();

} // namespace ProgramLanguage
