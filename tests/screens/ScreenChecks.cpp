/*
 * Inspects a window's widget tree and returns findings: texts that are not in the language
 * dictionary, touch targets that are too low, captions or controls that do not fit, and dialogs
 * lacking a title or an Enter button. dictionaryTexts has to run first, since untranslatedTexts
 * compares against its set, and both sides pass through normalised so that they can match. The
 * checks only read the window, taking sizes as they stand, so it must be laid out beforehand. An
 * empty list means nothing was found, and describe turns a list into text for a test message.
 */
#include "ScreenChecks.h"

#include "outside/formula_db/ui/GridRoles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QUuid>

namespace ScreenChecks {
namespace {

// Brings a caption and a dictionary text to one form, without mnemonics, end punctuation, extra
// spaces or case. "Save && &Exit:" becomes "save & exit".
QString normalised(QString text)
{
    // A doubled ampersand stands for a real one, so it is parked as \x01 while the single mnemonic
    // marks are removed; otherwise it would be lost with them.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')))
        text.chop(1);
    // Trimmed again because removing the end marks can bare a space: "Ready ..." leaves "Ready ".
    return text.trimmed().toLower();
}

// Falls back to the class name, so a finding has a label even for a widget without an object name.
QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// The dataText property marks content that is not to be translated. Set on a container it covers
// everything inside, and the window's own property counts too, because it is read before the loop
// stops there.
bool isData(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property("dataText").toBool())
            return true;
        if (w == window)
            break;
    }
    return false;
}

bool hasLetters(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

bool known(const QString &line, const QSet<QString> &texts);

// A line passes when it is a text of the language, or such a text followed by a number
// or a name the text introduces ("Version 1.2", "Database: DEMO").
bool known(const QString &line, const QSet<QString> &texts)
{
    const QString n = normalised(line);
    // Key symbols ("C") and texts without letters are no words to translate.
    if (!hasLetters(n) || n.size() == 1 || texts.contains(n))
        return true;
    // "Caption - name": a window title over the data it shows.
    const int dash = n.indexOf(QStringLiteral(" - "));
    // The part before the dash goes through all these rules again, so a title such as "Version 1.2
    // - DEMO" passes too. It is shorter each time, so the recursion ends.
    if (dash > 0 && known(n.left(dash), texts))
        return true;
    // "Caption: name" and "Caption 1.2": a caption followed by what it introduces.
    const int colon = n.indexOf(QStringLiteral(": "));
    // Whatever follows the colon is accepted, letters included; only the caption has to be a
    // dictionary text.
    if (colon > 0 && texts.contains(normalised(n.left(colon))))
        return true;
    // Tries each beginning that ends at a space, and the rest must be free of letters. "version
    // 1.2" passes through "version", but "version 1.2 beta" does not.
    for (int at = n.indexOf(QLatin1Char(' ')); at > 0; at = n.indexOf(QLatin1Char(' '), at + 1))
        if (texts.contains(n.left(at)) && !hasLetters(n.mid(at)))
            return true;
    // A text with placeholders ("Connected: %1") filled in.
    for (const QString &text : texts) {
        if (!text.contains(QLatin1Char('%')))
            continue;
        // "connected: %1" splits into "connected: " and an empty part, giving a pattern that takes
        // anything after the caption. The fixed parts are escaped so that dots or brackets in them
        // stand for themselves.
        QStringList parts = text.split(QRegularExpression(QStringLiteral(R"(%\d)")));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        if (QRegularExpression(QStringLiteral("^") + parts.join(QStringLiteral(".*")) + QStringLiteral("$")).match(n).hasMatch())
            return true;
    }
    // Upper-case captions and multi-part captions ("-Not Set-").
    QString stripped = n;
    // Takes dashes, brackets and spaces off both ends, so "-not set-" is looked up as "not set".
    stripped.remove(QRegularExpression(QStringLiteral(R"(^[\s\-\(\[]+|[\s\-\)\]]+$)")));
    return texts.contains(stripped);
}

// Judges each line by itself, since the dictionary is also stored line by line. Rich text is first
// turned into plain text, or its tags would be taken for words. The finding keeps the original
// wording, not the normalised one.
void checkText(const QString &text, const QString &where, const QSet<QString> &texts, QList<Finding> &out)
{
    QString plain = text;
    if (Qt::mightBeRichText(plain)) {
        QTextDocument doc;
        doc.setHtml(plain);
        plain = doc.toPlainText();
    }
    for (const QString &line : plain.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!known(line, texts))
            out.append({where, line.trimmed()});
}

void checkMenu(const QMenu *menu, const QSet<QString> &texts, QList<Finding> &out)
{
    checkText(menu->title(), menu->objectName(), texts, out);
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        // A submenu's caption is its title, which the nested call checks, so the action's own text
        // is not checked as well.
        if (action->menu())
            checkMenu(action->menu(), texts, out);
        else
            checkText(action->text(), action->objectName(), texts, out);
    }
}

// The widgets an operator touches directly, which smallTouchTargets measures.
bool isClickable(const QWidget *w)
{
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    // A line edit inside a spin or combo box is measured with its box.
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<const QAbstractSpinBox *>(w->parentWidget())
               && !qobject_cast<const QComboBox *>(w->parentWidget());
    return false;
}

// The widgets that should not cover one another. Plain containers and frames are left out, as they
// may lie behind other controls.
bool isControl(const QWidget *w)
{
    return isClickable(w) || qobject_cast<const QLabel *>(w) || qobject_cast<const QGroupBox *>(w)
           || qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabWidget *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QPlainTextEdit *>(w)
           || qobject_cast<const QTextEdit *>(w);
}

// Scroll-area parts, item-view editors and tab-bar scrollers belong to their owner.
bool ownedByComposite(const QWidget *w, const QWidget *window)
{
    // Starts at the parent, so a combo box or list is not owned by itself, only what lies inside
    // it.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTabBar *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

} // namespace

// Collects the texts of one language from several SQLite files. A file that cannot be opened or
// queried adds nothing and raises no error, so a wrong path shows up later as many untranslated
// texts.
QSet<QString> dictionaryTexts(const QStringList &files, const QString &language)
{
    QSet<QString> texts;
    for (const QString &file : files) {
        // A fresh name for each file keeps this connection apart from others the program has open.
        const QString name = QUuid::createUuid().toString();
        {
            // This block ends the life of db and q before removeDatabase; Qt warns that the
            // connection is still in use if either one is left.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            // Options take effect only when set before open. Read-only access also keeps SQLite
            // from creating an empty database for a missing file.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT text FROM texts WHERE language = ?"));
                q.addBindValue(language);
                if (q.exec())
                    while (q.next())
                        for (const QString &line :
                             q.value(0).toString().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
                            texts.insert(normalised(line));
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    return texts;
}

// Checks captions, not contents: a line edit gives only its placeholder, and the items of lists
// and combo boxes are not looked at. A window whose title is data is marked with dataTitle.
QList<Finding> untranslatedTexts(QWidget *window, const QSet<QString> &texts)
{
    QList<Finding> out;
    if (!window->property("dataTitle").toBool())
        checkText(window->windowTitle(), nameOf(window), texts, out);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // isVisibleTo asks whether the widget would show along with the window, so the check also
        // works on a window that is not on screen.
        if (!w->isVisibleTo(window) || w->isWindow() || isData(w, window))
            continue;
        const QString where = nameOf(w);
        if (!w->toolTip().isEmpty())
            checkText(w->toolTip(), where + QStringLiteral(" (tool tip)"), texts, out);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            checkText(b->text(), where, texts, out);
        else if (auto *l = qobject_cast<QLabel *>(w))
            checkText(l->text(), where, texts, out);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            checkText(g->title(), where, texts, out);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            checkText(e->placeholderText(), where, texts, out);
        else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    checkText(bar->tabText(i), where, texts, out);
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (!header->model())
                continue;
            // A section whose caption comes from data is flagged by the model through the
            // DataHeader role and left out, as are hidden sections.
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i)
                    && !header->model()->headerData(i, header->orientation(), GridRoles::DataHeader).toBool())
                    checkText(header->model()->headerData(i, header->orientation()).toString(), where, texts, out);
        } else if (auto *menuBar = qobject_cast<QMenuBar *>(w)) {
            // Menus are windows of their own and so are skipped by the walk above; they are
            // reached from the menu bar instead.
            for (const QAction *action : menuBar->actions())
                if (action->menu() && action->isVisible())
                    checkMenu(action->menu(), texts, out);
        }
    }
    return out;
}

QList<Finding> smallTouchTargets(QWidget *window)
{
    QList<Finding> out;
    // 44 pixels at 96 dpi, scaled to the window's dpi; adding 48 before dividing by 96 rounds to
    // the nearest pixel. At 100 dpi, 4448 / 96 gives 46.
    const int least = (44 * window->logicalDpiY() + 48) / 96;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || !isClickable(w) || ownedByComposite(w, window))
            continue;
        if (w->height() < least)
            out.append({nameOf(w), QStringLiteral("%1 px high").arg(w->height())});
    }
    // Tab bars are not among the clickable widgets, so they are measured here by the height of
    // their first tab.
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (bar->isVisibleTo(window) && bar->count() > 0 && bar->tabRect(0).height() < least)
            out.append({nameOf(bar), QStringLiteral("tabs %1 px high").arg(bar->tabRect(0).height())});
    }
    return out;
}

QList<Finding> layoutFaults(QWidget *window, const QSize &screen)
{
    QList<Finding> out;
    if (window->width() > screen.width() || window->height() > screen.height())
        out.append({nameOf(window), QStringLiteral("%1x%2 does not fit the screen").arg(window->width()).arg(window->height())});
    // A push button narrower than its caption cuts it.
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        const QFontMetrics metrics(button->font());
        // Each line of a caption is drawn by itself, so each is measured alone, without the
        // mnemonic mark. Four pixels of the width are held back: on a button 100 wide, a line of
        // 96 passes and one of 97 is reported.
        for (const QString &line : button->text().split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (metrics.horizontalAdvance(QString(line).remove(QLatin1Char('&'))) > button->width() - 4)
                out.append({nameOf(button), QStringLiteral("caption \"%1\" is cut").arg(line)});
    }
    QList<QWidget *> parents = window->findChildren<QWidget *>();
    // findChildren does not return the window itself, and its direct children have to be compared
    // as well.
    parents.prepend(window);
    for (QWidget *parent : parents) {
        // The window is exempt from the visibility test because one that has not been shown counts
        // as hidden, even to itself.
        if (!parent->isVisibleTo(window) && parent != window)
            continue;
        if (ownedByComposite(parent, window) || qobject_cast<QAbstractItemView *>(parent))
            continue;
        QList<QWidget *> controls;
        // Only direct children are compared: their geometry is given in the same parent's
        // coordinates, so the rectangles can be intersected.
        for (QObject *child : parent->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && !w->isWindow() && w->isVisibleTo(window) && isControl(w) && !w->geometry().isEmpty())
                controls.append(w);
        }
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                // An overlap one pixel wide or high is allowed, as with shared borders. A control
                // covering x 0 to 99 may meet one starting at 99; one starting at 98 is reported
                // if they also share two rows.
                const QRect overlap = controls.at(i)->geometry().intersected(controls.at(j)->geometry());
                if (overlap.width() > 1 && overlap.height() > 1)
                    out.append({nameOf(controls.at(i)), QStringLiteral("overlaps ") + nameOf(controls.at(j))});
            }
    }
    return out;
}

// Returns an empty list for a window that is not a dialog.
QList<Finding> dialogFaults(QWidget *window)
{
    QList<Finding> out;
    auto *dialog = qobject_cast<QDialog *>(window);
    // A splash (the wait window) is closed by its caller, not by the operator.
    if (!dialog || (window->windowFlags() & Qt::WindowType_Mask) == Qt::SplashScreen)
        return out;
    if (window->windowTitle().trimmed().isEmpty())
        out.append({nameOf(window), QStringLiteral("has no title")});
    bool enterWorks = false;
    // One visible button is enough. autoDefault counts because Qt turns it on for push buttons in
    // a dialog, where Enter can then press them.
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        enterWorks = enterWorks || (button->isVisibleTo(window) && (button->isDefault() || button->autoDefault()));
    if (!enterWorks)
        out.append({nameOf(window), QStringLiteral("has no button that Enter presses")});
    return out;
}

// Gives one indented line for each finding, such as "  okButton: 30 px high", and an empty string
// when there are none.
QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines << QStringLiteral("  %1: %2").arg(f.where, f.what);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ScreenChecks
