/*
 * Sets the window's font, then visits the window and all its descendants and replaces the captions
 * of those that are tagged. The tag written by setTextTag() is read back by parseTag(), and
 * caption() turns the id into the text to show. Default captions are kept in dynamic properties of
 * the objects themselves, so the first call must come while those defaults are still displayed;
 * later calls translate from the stored text.
 */
#include "widgets/WindowTranslator.h"

#include "outside/dictionary/Dictionary.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>

namespace {

// Accepts a bar followed by a whole number: "|120" gives 120, while "120", "|" and "|x" return
// false. The id counts only when the result is true.
bool parseTag(const QObject *object, qint32 *id)
{
    const QString tag = object->property("tag").toString();
    if (!tag.startsWith(QLatin1Char('|')))
        return false;
    bool ok = false;
    *id = tag.mid(1).toInt(&ok);
    return ok;
}

QString caption(const Dictionary *dictionary, qint32 id, const QString &current)
{
    // Without a dictionary the default text comes back unchanged. Upper case is applied last, so
    // it also covers a default that translate() hands back.
    QString text = dictionary ? dictionary->translate(id, current) : current;
    if (dictionary && dictionary->upperCaseCaptions())
        text = text.toUpper();
    return text;
}

void translateObject(QObject *object, const Dictionary *dictionary)
{
    qint32 id = 0;
    if (parseTag(object, &id)) {
        // The English default is remembered on first use so that switching back works.
        QString base = object->property("defaultCaption").toString();
        auto remember = [&](const QString &current) {
            // Once stored, the default is not overwritten: on a second call the control already
            // shows a translation.
            if (base.isEmpty()) {
                base = current;
                object->setProperty("defaultCaption", base);
            }
        };
        // The first matching type wins. The plain window test must stay last, because a QMenu is
        // itself a window and would otherwise get a window title instead of its menu title.
        if (auto *button = qobject_cast<QAbstractButton *>(object)) {
            remember(button->text());
            button->setText(caption(dictionary, id, base));
        } else if (auto *label = qobject_cast<QLabel *>(object)) {
            remember(label->text());
            label->setText(caption(dictionary, id, base));
        } else if (auto *box = qobject_cast<QGroupBox *>(object)) {
            remember(box->title());
            box->setTitle(caption(dictionary, id, base));
        } else if (auto *menu = qobject_cast<QMenu *>(object)) {
            remember(menu->title());
            menu->setTitle(caption(dictionary, id, base));
        } else if (auto *action = qobject_cast<QAction *>(object)) {
            remember(action->text());
            action->setText(caption(dictionary, id, base));
        } else if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->isWindow()) {
            remember(widget->windowTitle());
            widget->setWindowTitle(caption(dictionary, id, base));
        }
    }
    // Separate from the branch above, so tabs are translated even when the tab widget has no tag
    // of its own.
    if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
        const QStringList tags = tabs->property("tabTags").toStringList();
        QStringList defaults = tabs->property("defaultTabCaptions").toStringList();
        // The defaults of all tabs are taken together and matched by index, so tabs must keep
        // their positions between calls.
        if (defaults.isEmpty()) {
            for (int i = 0; i < tabs->count(); ++i)
                defaults << tabs->tabText(i);
            tabs->setProperty("defaultTabCaptions", defaults);
        }
        for (int i = 0; i < tabs->count() && i < tags.size(); ++i) {
            bool ok = false;
            const qint32 tabId = tags.at(i).mid(1).toInt(&ok);
            // The bar is checked as well as the number, since "12" would otherwise pass as id 2
            // once its first character is cut off.
            if (ok && tags.at(i).startsWith(QLatin1Char('|')))
                tabs->setTabText(i, caption(dictionary, tabId, defaults.value(i)));
        }
    }
}

} // namespace

void TranslateWindow(QWidget *window, const Dictionary *dictionary)
{
    if (!window)
        return;
    // Children without a font family of their own inherit this one; an empty font name leaves the
    // font as it is.
    if (dictionary && !dictionary->fontName().isEmpty()) {
        QFont font = window->font();
        font.setFamily(dictionary->fontName());
        window->setFont(font);
    }
    translateObject(window, dictionary);
    // The search is recursive and by QObject, so it reaches actions too, provided they are owned
    // somewhere below the window.
    const auto children = window->findChildren<QObject *>();
    for (QObject *child : children)
        translateObject(child, dictionary);
}

void setTextTag(QObject *object, int textId)
{
    object->setProperty("tag", QStringLiteral("|%1").arg(textId));
}
