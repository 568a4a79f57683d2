#pragma once

#include <QString>

class Dictionary;

// The text of a text id in the current language, the default when the dictionary has
// none; width > 0 pads with blanks (PadToWidth). Never fails.
QString Translate(qint32 id, const QString &defaultText, int width = 0);

// Appends blanks until the text has width characters; longer texts stay as they are.
QString PadToWidth(const QString &text, int width);

// The program's own dictionary that Translate reads; not owned, may be null.
namespace Translation {
Dictionary *dictionary();
void setDictionary(Dictionary *dictionary);
} // namespace Translation
