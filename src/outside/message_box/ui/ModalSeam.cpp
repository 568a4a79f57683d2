/*
 * Runs a dialog through the installed handler, or through its own exec() when the handler is
 * empty.
 */
#include "outside/message_box/ui/ModalSeam.h"

#include <QDialog>

namespace {
ModalSeam::Handler &handler()
{
    // Built on first use, so the initialisation order of other static objects does not matter.
    static ModalSeam::Handler h;
    return h;
}
} // namespace

int ModalSeam::exec(QDialog &dialog)
{
    if (handler())
        return handler()(dialog);
    return dialog.exec();
}

void ModalSeam::setHandler(Handler h)
{
    handler() = std::move(h);
}
