#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The two buttons that close a small dialog, at the right of their row: the first confirms
// and takes Enter, the second cancels and never takes Enter over, whatever has the focus.
struct ClosingButtons
{
    QHBoxLayout *row = nullptr;
    QPushButton *confirm = nullptr;
    QPushButton *cancel = nullptr;
};

ClosingButtons makeClosingButtons(QWidget *owner, const QString &confirmText, const QString &cancelText,
                                  const char *confirmName = "Cmd_Ok", const char *cancelName = "Cmd_Undo");
