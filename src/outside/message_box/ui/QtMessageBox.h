#pragma once

#include "outside/message_box/MessageBoxComponent.h"

// The program's message box: a QMessageBox owned by the active window.
class QtMessageBox : public MessageBoxComponent
{
public:
    int show(quintptr owner, const QString &text, int style, const QString &title, qint32, qint16) override;
};
