/*
 * Keeps the process-wide pointer to the installed message box and works out the answer a box gets
 * when nobody presses a button.
 */
#include "outside/message_box/MessageBoxComponent.h"

namespace {
MessageBoxComponent *g_component = nullptr;
}

int MessageBoxComponent::cautiousAnswer(int style)
{
    // Style 36 (32 + 4) masks to 4, YesNo, so the answer is No.
    switch (MsgStyle::buttons(style)) {
    case MsgStyle::OkCancel:
    case MsgStyle::YesNoCancel:
    case MsgStyle::RetryCancel:
        return MsgResult::Cancel;
    case MsgStyle::YesNo:
        return MsgResult::No;
    default:
        return MsgResult::Ok;
    }
}

MessageBoxComponent *MessageBoxComponent::installed()
{
    return g_component;
}

void MessageBoxComponent::install(MessageBoxComponent *component)
{
    g_component = component;
}
