#pragma once

#include <functional>

class QDialog;

// Every modal window is opened through here, so that tests can fill and close it instead
// of a person. The handler receives the dialog before it would run and answers its result.
namespace ModalSeam {
using Handler = std::function<int(QDialog &)>;
int exec(QDialog &dialog);
// Tests install a handler; an empty one restores the normal exec().
void setHandler(Handler handler);
} // namespace ModalSeam
