/*
 * Counts the live notice objects and shows the label failure message at most once between the
 * first construction and the last destruction; a failure reported while none is alive shows
 * nothing here.
 */
#include "labels/LabelDispenseNotice.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"

namespace {
int g_running = 0;
bool g_told = false;
} // namespace

LabelDispenseNotice::LabelDispenseNotice()
{
    // Just the step from 0 to 1 clears the flag, so a nested notice does not bring the message
    // back.
    if (g_running++ == 0)
        g_told = false;
}

LabelDispenseNotice::~LabelDispenseNotice()
{
    --g_running;
}

void LabelDispenseNotice::failed()
{
    if (g_running == 0 || g_told)
        return;
    g_told = true;
    ShowMessage(Translate(27002, QStringLiteral("A label could not be printed (no printer or a printer error). "
                                                "The dispense goes on.")),
                MsgStyle::Exclamation, Translate(191, QStringLiteral("Print label")));
}
