/*
 * Walks the child widgets of a window and returns what is wrong as a list of findings: texts
 * outside a language's vocabulary, targets too small to press, texts larger than their room,
 * faulty layouts and incomplete dialogs. An empty list means that nothing was found. The
 * vocabulary comes from dictionary databases and passes through the same normalising step as the
 * texts on screen, so both sides compare as plain strings. Room for a text is mostly asked from
 * the widget's own style, so results follow the active style and font. The helpers append to a
 * list passed by reference and keep no state between calls.
 */
#include "ScreenChecks.h"

#include "outside/formula_db/ui/GridRoles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QtMath>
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
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTabWidget>
#include <QTextDocument>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>
#include <QUuid>

namespace ScreenChecks {
namespace {

// Brings dictionary texts and screen texts to one form. A doubled ampersand is a literal one, so
// it is parked as \x01 while the single mnemonic marks are removed. For example, "&Oli &&
// Grassi..." becomes "oli & grassi".
QString normalised(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    // Repeats, so that mixed endings such as "?.." go completely. A blank left in front of a
    // removed colon is taken off by the final trim.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')))
        text.chop(1);
    return text.trimmed().toLower();
}

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// Marking a container with "dataText" covers everything inside it. The property is read before the
// walk stops, so a mark on the window itself counts as well.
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
    // The tests below go from the exact text to looser forms, and the first one that fits decides.
    // All of them work on the normalised line, so the vocabulary must be normalised too.
    const QString n = normalised(line);
    // Key symbols ("C") and texts without letters are no words to translate.
    if (!hasLetters(n) || n.size() == 1 || texts.contains(n))
        return true;
    // "Caption - name": a window title over the data it shows.
    const int dash = n.indexOf(QStringLiteral(" - "));
    // The part before the dash goes through all the rules again. With "formula" known, "Formula 12
    // - Rosso" is cut to "formula 12", which passes as a caption followed by a number. The
    // recursion ends because the part before the first dash holds no further " - ".
    if (dash > 0 && known(n.left(dash), texts))
        return true;
    // "Caption: name" and "Caption 1.2": a caption followed by what it introduces.
    const int colon = n.indexOf(QStringLiteral(": "));
    // Whatever follows the colon is accepted unread: "database: demo" needs only "database" in the
    // vocabulary.
    if (colon > 0 && texts.contains(normalised(n.left(colon))))
        return true;
    // Every blank is tried as the end of the caption, so captions of several words work. In "peso
    // netto 1.2" the cut at 4 leaves " netto 1.2", which has letters; the cut at 10 leaves " 1.2"
    // and passes if "peso netto" is known.
    for (int at = n.indexOf(QLatin1Char(' ')); at > 0; at = n.indexOf(QLatin1Char(' '), at + 1))
        if (texts.contains(n.left(at)) && !hasLetters(n.mid(at)))
            return true;
    // A text with placeholders ("Connected: %1") filled in.
    for (const QString &text : texts) {
        if (!text.contains(QLatin1Char('%')))
            continue;
        // The fixed pieces are escaped, so dots and brackets match literally, and then joined by
        // ".*". "connected: %1" becomes "^connected: .*$", with the colon escaped where needed,
        // and accepts "connected: demo".
        QStringList parts = text.split(QRegularExpression(QStringLiteral(R"(%\d)")));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        if (QRegularExpression(QStringLiteral("^") + parts.join(QStringLiteral(".*")) + QStringLiteral("$")).match(n).hasMatch())
            return true;
    }
    // Upper-case captions and multi-part captions ("-Not Set-").
    QString stripped = n;
    // Only the two ends are trimmed of blanks, hyphens and brackets, so "-not set-" is looked up
    // as "not set" while hyphens inside a text stay.
    stripped.remove(QRegularExpression(QStringLiteral(R"(^[\s\-\(\[]+|[\s\-\)\]]+$)")));
    return texts.contains(stripped);
}

// Rich text is turned into plain text first, since its tags would otherwise be read as words. Each
// line is then judged alone, matching the way dictionaryTexts stores its entries line by line. The
// finding keeps the line as shown, not its normalised form, so that it can be recognised on
// screen.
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

// Descends through submenus. An entry that opens a submenu is judged by the title of that submenu,
// which the recursive call checks, and not by its own action text.
void checkMenu(const QMenu *menu, const QSet<QString> &texts, QList<Finding> &out)
{
    checkText(menu->title(), menu->objectName(), texts, out);
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->menu())
            checkMenu(action->menu(), texts, out);
        else
            checkText(action->text(), action->objectName(), texts, out);
    }
}

// Decides what counts as a press target in smallTouchTargets, and through isControl also what
// takes part in the overlap check of layoutFaults. A change here affects both.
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
    // The walk begins at the parent, so a combo box or grid is not owned by itself, and it stops
    // before the window under test.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTabBar *>(p)
            || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// Treats ampersands as normalised() does but keeps case, blanks and punctuation, because the
// result is measured in pixels and must be the text as drawn.
QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// "\r\n" comes first in the pattern so that the pair counts as one break. Empty lines are kept
// here and skipped by checkLines.
QStringList linesOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// Rounding in the text engine leaves a pixel either way.
constexpr int Slack = 1;

// With 80 px of room a text of 81 px still passes and one of 82 px is reported.
void needsRoom(const QString &where, const QString &text, int needed, int room, QList<Finding> &out)
{
    if (needed > room + Slack)
        out.append({where, QStringLiteral("\"%1\" needs %2 px, has %3").arg(text).arg(needed).arg(room)});
}

// Lines are measured one by one, since the widest line decides and not the sum. Leading blanks
// count towards the width, because the trimmed copy serves only to skip blank lines.
void checkLines(const QString &where, const QString &text, const QFont &font, int room, QList<Finding> &out)
{
    const QFontMetrics metrics(font);
    for (const QString &line : linesOf(withoutMnemonics(text)))
        if (!line.trimmed().isEmpty())
            needsRoom(where, line, metrics.horizontalAdvance(line), room, out);
}

// The owner a user knows an inner editor by: the spin or combo box around it.
QString ownerName(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent))
        return nameOf(parent);
    return nameOf(w);
}

// Asks the style for the area left to the caption, which differs by kind of button, then subtracts
// the icon and measures each line of the caption against the rest.
void checkButton(QAbstractButton *button, QList<Finding> &out)
{
    if (button->text().isEmpty())
        return;
    QStyle *style = button->style();
    QStyleOptionButton option;
    // Copies the widget's rectangle, state and font metrics into the option. The style computes
    // its answer from these values, so this comes before any rectangle is requested.
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room;
    if (qobject_cast<QCheckBox *>(button))
        room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    else if (qobject_cast<QRadioButton *>(button))
        room = style->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    else if (auto *push = qobject_cast<QPushButton *>(button)) {
        // The features are set before the contents rectangle is requested, because a style may
        // reserve space for a default frame or treat a flat button differently.
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (push->menu())
            room.setWidth(room.width() - style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
    } else if (auto *tool = qobject_cast<QToolButton *>(button)) {
        // With this style and an icon present the caption is not drawn, so its width does not
        // matter. Without an icon the text is still measured.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        room = button->rect().adjusted(margin / 2, 0, -margin / 2, 0);
    } else {
        // Other kinds of button have no contents rectangle known here, so they are left
        // unmeasured.
        return;
    }
    int width = room.width();
    // The icon takes its own width plus a gap of 4 px: 100 px of contents with a 16 px icon leave
    // 80 px for the caption.
    if (!button->icon().isNull() && !qobject_cast<QToolButton *>(button))
        width -= button->iconSize().width() + 4;
    checkLines(nameOf(button), button->text(), button->font(), width, out);
}

// Works out the area left after frame, margin and indent, then takes one of three ways: rich text
// is laid out in a document, unwrapped plain text is measured line by line, and wrapped plain text
// is measured as a block. Empty labels and labels showing a picture are skipped.
void checkLabel(QLabel *label, QList<Finding> &out)
{
    const QString text = label->text();
    if (text.trimmed().isEmpty() || !label->pixmap().isNull())
        return;
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    // A negative indent asks the label to choose one itself. For a framed label that is half the
    // width of an "x", which is repeated here so that the room agrees with the drawing.
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        // The indent applies only at an edge the text is aligned to, so centred text keeps the
        // full width or height.
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            room.setWidth(room.width() - indent);
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            room.setHeight(room.height() - indent);
    }
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // A document has a margin of its own by default, which would make the text look larger
        // than it is in the label.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        // Wrapped text is given the label's width and can then only run out of height. Unwrapped
        // text is judged by the width it would like to have.
        if (label->wordWrap()) {
            doc.setTextWidth(room.width());
            needsRoom(nameOf(label), doc.toPlainText().simplified(), qCeil(doc.size().height()), room.height(), out);
        } else {
            needsRoom(nameOf(label), doc.toPlainText().simplified(), qCeil(doc.idealWidth()), room.width(), out);
        }
        return;
    }
    const QString shown = label->buddy() ? withoutMnemonics(text) : text;
    if (!label->wordWrap()) {
        checkLines(nameOf(label), shown, label->font(), room.width(), out);
        return;
    }
    const QFontMetrics metrics(label->font());
    // The height of 100000 is practically unlimited, so only the width shapes the wrapping. A
    // result still wider than the room means a single word that cannot be broken, and this is
    // reported as a width; otherwise the height decides.
    const QRect used = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::AlignLeft, shown);
    if (used.width() > room.width() + Slack)
        needsRoom(nameOf(label), shown, used.width(), room.width(), out);
    else
        needsRoom(nameOf(label), QString(shown).simplified() + QStringLiteral(" (height)"), used.height(), room.height(), out);
}

// The text a line edit shows: its value, or its prompt while it is empty.
void checkLineEdit(QLineEdit *edit, QList<Finding> &out)
{
    const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
    if (text.isEmpty())
        return;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // A line edit without a frame is given a line width of 0, so the style does not take frame
    // space from its text.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    // The clear button and other actions sit inside the frame, beside the text.
    int taken = 0;
    // Invisible children and those with an empty rectangle take no space. With 120 px of contents
    // and a 22 px button, 120 - 22 - 4 = 94 px remain for the text.
    for (QObject *child : edit->children()) {
        auto *side = qobject_cast<QWidget *>(child);
        if (side && side->isVisibleTo(edit) && !side->geometry().isEmpty())
            taken += side->width();
    }
    // The line edit keeps two pixels free on either side of its text.
    const int width = room.width() - taken - 4;
    // An edit inside a spin or combo box is reported under the name of that box, which is the
    // control a reader can find in the form.
    needsRoom(ownerName(edit), text, edit->fontMetrics().horizontalAdvance(text), width, out);
}

// Measures the current entry only; the other entries of the list are not tried.
void checkComboBox(QComboBox *box, QList<Finding> &out)
{
    if (box->isEditable() || box->currentText().isEmpty())
        return; // an editable box shows its value in its line edit
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = box->hasFrame();
    option.currentText = box->currentText();
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    option.subControls = QStyle::SC_All;
    // The edit field is the part of the box beside the arrow, and a box that cannot be edited
    // draws its current text there too.
    QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    int width = room.width();
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    checkLines(nameOf(box), box->currentText(), box->font(), width, out);
}

// Takes from each tab's rectangle what is not available to its caption: padding, icon and any
// buttons at its sides. A tab of 100 px with 24 px padding and a 16 px icon leaves 100 - 24 - 20 =
// 56 px.
void checkTabBar(QTabBar *bar, QList<Finding> &out)
{
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty())
            continue;
        int width = bar->tabRect(i).width() - padding;
        if (!bar->tabIcon(i).isNull())
            width -= bar->iconSize().width() + 4;
        for (const QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (const QWidget *button = bar->tabButton(i, side))
                width -= button->width();
        // The bar inside a tab widget was created by Qt and not named in the form, so the tab
        // widget's name is reported instead. Tabs are numbered from 1 in the finding.
        QWidget *owner = qobject_cast<QTabWidget *>(bar->parentWidget()) ? bar->parentWidget() : bar;
        checkLines(nameOf(owner) + QStringLiteral(" tab ") + QString::number(i + 1), bar->tabText(i), bar->font(), width, out);
    }
}

void checkHeader(QHeaderView *header, QList<Finding> &out)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // A highlighted section (the current row's columns) is drawn in bold: it must fit so too.
    QFont font = header->font();
    if (header->highlightSections())
        font.setBold(true);
    QWidget *owner = header->parentWidget() ? header->parentWidget() : header;
    // The index is the logical one, which the model, the size and the hidden flag all use, so a
    // column moved by the user is still matched with its own title.
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
            continue;
        const QString text = model->headerData(i, header->orientation()).toString();
        if (text.trimmed().isEmpty())
            continue;
        QFont sectionFont = font;
        // A font supplied by the model for this section replaces the header's font completely,
        // including the bold set above.
        const QVariant own = model->headerData(i, header->orientation(), Qt::FontRole);
        if (own.canConvert<QFont>())
            sectionFont = own.value<QFont>();
        int width = header->sectionSize(i) - 2 * margin;
        // The sort arrow narrows only the section that carries it, by its own size and one more
        // margin.
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
            width -= header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        checkLines(nameOf(owner) + QStringLiteral(" column \"") + text + QLatin1Char('"'), text, sectionFont, width, out);
    }
}

} // namespace

// Reads the texts of one language from each file and stores every line normalised, so that known()
// can look it up directly. A file that cannot be opened or queried adds nothing and raises no
// error; its texts would then appear as untranslated.
QSet<QString> dictionaryTexts(const QStringList &files, const QString &language)
{
    QSet<QString> texts;
    for (const QString &file : files) {
        // A name of its own for each connection keeps the program's default connection and other
        // open connections from being replaced.
        const QString name = QUuid::createUuid().toString();
        {
            // The inner block ends the life of the query and the database handle before the
            // connection is removed below. Qt warns about a connection still in use if either is
            // alive at that moment.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            // Read-only access also keeps SQLite from creating an empty file where the dictionary
            // is missing.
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

// Looks at each visible child once: its tool tip, then the caption that belongs to its kind. The
// title is skipped when the window marks it with "dataTitle", and widgets under a "dataText" mark
// are skipped as data.
QList<Finding> untranslatedTexts(QWidget *window, const QSet<QString> &texts)
{
    QList<Finding> out;
    if (!window->property("dataTitle").toBool())
        checkText(window->windowTitle(), nameOf(window), texts, out);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // Pages of a tab widget that are not in front count as hidden here, so a page must be
        // current to be checked. Child windows are excluded and need a call of their own.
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
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i)
                    && !header->model()->headerData(i, header->orientation(), GridRoles::DataHeader).toBool())
                    checkText(header->model()->headerData(i, header->orientation()).toString(), where, texts, out);
        } else if (auto *menuBar = qobject_cast<QMenuBar *>(w)) {
            // Menus are windows and are therefore passed over by the walk above, so they are
            // reached through the actions of their bar, even while closed.
            for (const QAction *action : menuBar->actions())
                if (action->menu() && action->isVisible())
                    checkMenu(action->menu(), texts, out);
        }
    }
    return out;
}

// Goes through single controls first, then tab bars, menu bars and item views, whose press targets
// are not widgets of their own. One control can give two findings, one for height and one for
// width.
QList<Finding> smallTouchTargets(QWidget *window)
{
    QList<Finding> out;
    // Scales 44 px from 96 dpi to the window's resolution; adding 48, half the divisor, rounds to
    // the nearest pixel. At 96 dpi the result is 44, and at 100 dpi (4400 + 48) / 96 gives 46,
    // where plain division would give 45.
    const int least = (44 * window->logicalDpiY() + 48) / 96;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow() || !isClickable(w) || ownedByComposite(w, window))
            continue;
        if (w->height() < least)
            out.append({nameOf(w), QStringLiteral("%1 px high").arg(w->height())});
        // A check box is pressed on its caption too; anything else must be a finger wide.
        const bool check = qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w);
        if (!check && w->width() < least)
            out.append({nameOf(w), QStringLiteral("%1 px wide").arg(w->width())});
    }
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        // The first tab stands for the whole bar, and a bar without tabs is skipped.
        if (bar->isVisibleTo(window) && bar->count() > 0 && bar->tabRect(0).height() < least)
            out.append({nameOf(bar), QStringLiteral("tabs %1 px high").arg(bar->tabRect(0).height())});
    }
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (QAction *action : bar->actions()) {
            // An entry the bar has not placed has an empty rectangle and is not judged.
            const QRect entry = bar->actionGeometry(action);
            if (action->isVisible() && !entry.isEmpty() && entry.height() < least)
                out.append({nameOf(bar), QStringLiteral("menu \"%1\" %2 px high").arg(action->text()).arg(entry.height())});
        }
    }
    // Rows of lists and grids are picked with a finger one by one.
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        // Empty views have no row to measure. The list of a combo box and views in another window
        // are left out as well.
        if (!view->isVisibleTo(window) || !view->model() || view->model()->rowCount() == 0
            || qobject_cast<const QComboBox *>(view->parentWidget()) || view->window() != window)
            continue;
        const auto *table = qobject_cast<const QTableView *>(view);
        // The first row stands for all rows. A height of 0, as for a hidden row, is ignored by the
        // test below.
        const int row = table ? table->rowHeight(0) : view->visualRect(view->model()->index(0, 0)).height();
        if (row > 0 && row < least)
            out.append({nameOf(view), QStringLiteral("rows %1 px high").arg(row)});
    }
    return out;
}

// Hands each visible child to the check for its kind. The first matching kind wins, so a widget is
// measured once.
QList<Finding> textsThatDoNotFit(QWidget *window)
{
    QList<Finding> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        // A cell editor of a grid is the grid's business while it edits.
        const QWidget *parent = w->parentWidget();
        // A cell editor is a child of the view's viewport, hence the look two levels up. A header
        // is a direct child of its table, so this test does not remove it and its sections are
        // still measured.
        if (parent && parent != window && qobject_cast<const QAbstractItemView *>(parent->parentWidget()))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // Buttons inside a tab bar or a line edit are not measured as captions; their width is
            // subtracted from the room of the text beside them.
            if (!qobject_cast<const QTabBar *>(parent) && !qobject_cast<const QLineEdit *>(parent))
                checkButton(button, out);
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            checkLabel(label, out);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // In other echo modes the characters drawn are not the text itself, so its width would
            // say nothing.
            if (edit->echoMode() == QLineEdit::Normal)
                checkLineEdit(edit, out);
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            checkComboBox(box, out);
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            checkTabBar(bar, out);
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            checkHeader(header, out);
        }
    }
    return out;
}

// Runs three separate checks: the window against the screen, push button captions against the
// button width, and the controls of each parent against one another.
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
        // The caption may use the button's width less 4 px, so a button of 80 px holds at most 76
        // px of text.
        for (const QString &line : button->text().split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            if (metrics.horizontalAdvance(QString(line).remove(QLatin1Char('&'))) > button->width() - 4)
                out.append({nameOf(button), QStringLiteral("caption \"%1\" is cut").arg(line)});
    }
    QList<QWidget *> parents = window->findChildren<QWidget *>();
    // findChildren does not return the window itself, yet its direct children have to be compared
    // too.
    parents.prepend(window);
    for (QWidget *parent : parents) {
        if (!parent->isVisibleTo(window) && parent != window)
            continue;
        // The inner parts of composite controls are arranged by their owner and may overlap on
        // purpose.
        if (ownedByComposite(parent, window) || qobject_cast<QAbstractItemView *>(parent))
            continue;
        QList<QWidget *> controls;
        // Only children of one parent are compared, because geometry() is given in the parent's
        // coordinates.
        for (QObject *child : parent->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && !w->isWindow() && w->isVisibleTo(window) && isControl(w) && !w->geometry().isEmpty())
                controls.append(w);
        }
        // Starting the second index at i + 1 visits each pair once and never compares a control
        // with itself.
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                const QRect overlap = controls.at(i)->geometry().intersected(controls.at(j)->geometry());
                // Edges sharing a single pixel in either direction are accepted, so neighbours
                // that merely touch are not reported.
                if (overlap.width() > 1 && overlap.height() > 1)
                    out.append({nameOf(controls.at(i)), QStringLiteral("overlaps ") + nameOf(controls.at(j))});
            }
    }
    return out;
}

// A window that is not a QDialog gives an empty list, so this can be called on any window.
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
    // Push buttons in a dialog are auto-default unless that is switched off, so one visible
    // ordinary button is normally enough. Hidden buttons do not count.
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        enterWorks = enterWorks || (button->isVisibleTo(window) && (button->isDefault() || button->autoDefault()));
    if (!enterWorks)
        out.append({nameOf(window), QStringLiteral("has no button that Enter presses")});
    return out;
}

// Writes one indented line per finding for a test's failure message. Both values are filled in by
// one arg() call, so a "%2" inside a control's name is not taken for a placeholder.
QString describe(const QList<Finding> &findings)
{
    QStringList lines;
    for (const Finding &f : findings)
        lines << QStringLiteral("  %1: %2").arg(f.where, f.what);
    return lines.join(QLatin1Char('\n'));
}

} // namespace ScreenChecks
