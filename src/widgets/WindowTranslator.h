#pragma once

class QObject;
class QWidget;
class Dictionary;

// Gives every control and menu entry of a window whose "tag" property holds "|<id>" the
// caption of that text id; a tab widget lists its tabs' tags in the "tabTags" property.
// Captions become upper case and the font follows the language when the dictionary says so.
void TranslateWindow(QWidget *window, const Dictionary *dictionary);

// Marks a control or action for TranslateWindow.
void setTextTag(QObject *object, int textId);
