#pragma once

#include "outside/message_box/MessageBoxComponent.h"

#include <memory>

class QMessageBox;
class QWidget;

// The program's message box: a QMessageBox owned by the active window.
class QtMessageBox : public MessageBoxComponent
{
public:
    int show(quintptr owner, const QString &text, int style, const QString &title, qint32, qint16) override;

    // The box as show() opens it, with the buttons and icon of the style.
    static std::unique_ptr<QMessageBox> build(QWidget *parent, const QString &text, int style, const QString &title);
};
