#pragma once

#include <QString>

class LoginSetup;
class QDialog;
class QDialogButtonBox;
class QPushButton;
class QWidget;
struct LoginResult;

namespace LoginDialogLook {
// The dictionary's font and, in touch-screen mode, large type and finger-sized buttons.
void apply(QDialog *dialog, const LoginSetup &setup);
// An OK / Cancel box with the component's own captions.
QDialogButtonBox *okCancel(QDialog *dialog, const LoginSetup &setup);
// Tells the operator why a change was refused; answers whether it went through.
bool report(const LoginSetup &setup, const LoginResult &result);
// Asks a yes/no question in the component's message box.
bool confirm(const LoginSetup &setup, const QString &question);
// A push button with the object name tests and the dictionary find it by.
QPushButton *button(const QString &name, const QString &text, QWidget *parent);
} // namespace LoginDialogLook
