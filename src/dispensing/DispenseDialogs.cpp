#include "dispensing/DispenseDialogs.h"

namespace {
DispenseDialogs *g_dialogs = nullptr;
}

void DispenseDialogs::install(DispenseDialogs *dialogs)
{
    g_dialogs = dialogs;
}

DispenseDialogs *DispenseDialogs::installed()
{
    return g_dialogs;
}
