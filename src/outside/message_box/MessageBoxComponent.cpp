/*
 * Keeps the single process-wide message box pointer; a later install() replaces the earlier one.
 */
#include "outside/message_box/MessageBoxComponent.h"

namespace {
MessageBoxComponent *g_component = nullptr;
}

MessageBoxComponent *MessageBoxComponent::installed()
{
    return g_component;
}

void MessageBoxComponent::install(MessageBoxComponent *component)
{
    g_component = component;
}
