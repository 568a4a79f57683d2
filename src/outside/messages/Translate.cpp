/*
 * Looks up texts in the current dictionary and can pad them to a width. Without a dictionary the
 * default text is used.
 */
#include "outside/messages/Translate.h"

#include "outside/dictionary/Dictionary.h"

namespace {
Dictionary *g_dictionary = nullptr;
}

QString Translate(qint32 id, const QString &defaultText, int width)
{
    QString text = defaultText;
    if (g_dictionary)
        text = g_dictionary->translate(id, defaultText);
    return width > 0 ? PadToWidth(text, width) : text;
}

QString PadToWidth(const QString &text, int width)
{
    // For example "ab" with width 5 gets three blanks; a width of zero or less changes nothing.
    if (width > 0 && text.size() < width)
        return text + QString(width - text.size(), QLatin1Char(' '));
    return text;
}

Dictionary *Translation::dictionary()
{
    return g_dictionary;
}

void Translation::setDictionary(Dictionary *dictionary)
{
    g_dictionary = dictionary;
}
