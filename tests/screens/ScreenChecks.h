#pragma once

#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// What the window walk looks at in a shown window.
namespace ScreenChecks {

struct Finding
{
    QString where; // object name or class of the control
    QString what;
};

// Every text of the language (lower case, without mnemonics and trailing colons) in the
// given dictionary files.
QSet<QString> dictionaryTexts(const QStringList &files, const QString &language);

// Captions, titles, headers, menus and tool tips a person sees that are neither in the
// language's texts nor data (a widget marked "dataText", or a text without letters).
QList<Finding> untranslatedTexts(QWidget *window, const QSet<QString> &texts);

// Controls a finger presses that are lower than 44 px at 96 dpi: buttons, fields, boxes,
// tabs, the entries of a menu bar and the rows of lists and grids.
QList<Finding> smallTouchTargets(QWidget *window);

// Controls whose own text does not fit them: the width of the text in the control's font
// against the room the style leaves for it (buttons, labels, the values of line edits and spin
// boxes, check boxes, combo boxes, tab captions and header sections).
QList<Finding> textsThatDoNotFit(QWidget *window);

// The window is larger than the screen, a button cuts its caption, or two visible controls
// of one parent overlap.
QList<Finding> layoutFaults(QWidget *window, const QSize &screen);

// A dialog without a title, or one where Enter presses no button. Escape closes every
// QDialog by itself.
QList<Finding> dialogFaults(QWidget *window);

QString describe(const QList<Finding> &findings);

} // namespace ScreenChecks
