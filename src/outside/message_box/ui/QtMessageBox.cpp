/*
 * Translates between the component's style and result codes and Qt's message box. The style is
 * split into an icon and a button set, a box is built from them and run modally, and the pressed
 * Qt button is mapped back to a result code. Building is separate from running, so a box can be
 * had without opening it.
 */
#include "outside/message_box/ui/QtMessageBox.h"

#include "outside/messages/Translate.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

std::unique_ptr<QMessageBox> QtMessageBox::build(QWidget *parent, const QString &text, int style, const QString &title)
{
    // The caller owns the box even when it has a parent: deleting it first takes it off the
    // parent's child list, so it is not deleted twice.
    auto owned = std::make_unique<QMessageBox>(parent);
    QMessageBox &box = *owned;
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    // Icon and buttons are decoded independently: style 52 (48 + 4) gives the warning icon with
    // Yes and No. Without icon bits the box has no icon.
    switch (MsgStyle::icon(style)) {
    case MsgStyle::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgStyle::Question: box.setIcon(QMessageBox::Question); break;
    case MsgStyle::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgStyle::Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    switch (MsgStyle::buttons(style)) {
    case MsgStyle::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgStyle::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // With no Cancel here, Esc or closing the window counts as No, while Enter takes Yes.
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgStyle::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgStyle::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // The buttons speak the station's language, not the toolkit's.
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, Translate(9504, QStringLiteral("OK"))},
        {QMessageBox::Cancel, Translate(9505, QStringLiteral("Cancel"))},
        {QMessageBox::Yes, Translate(25020, QStringLiteral("Yes"))},
        {QMessageBox::No, Translate(25021, QStringLiteral("No"))},
        {QMessageBox::Retry, Translate(25022, QStringLiteral("Retry"))},
    };
    // Runs after the button set is chosen, because button() returns null for a button the box does
    // not hold.
    for (const auto &[which, caption] : captions)
        if (QAbstractButton *button = box.button(which))
            button->setText(caption);
    return owned;
}

int QtMessageBox::show(quintptr owner, const QString &text, int style, const QString &title, qint32, qint16)
{
    // The handle only tells whether there is an owner; the parent itself is Qt's active window,
    // which may still be null.
    QWidget *parent = owner ? QApplication::activeWindow() : nullptr;
    const std::unique_ptr<QMessageBox> box = build(parent, text, style, title);
    switch (box->exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
    }
}
