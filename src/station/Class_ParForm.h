#pragma once

#include "settings/ColourPair.h"

#include <QString>

#include <optional>

// Arguments of the message window (and of the manual formula editor): created by the
// caller, handed to the window before it is shown, read after it closes.
struct Class_ParForm
{
    QString str_Title;
    QString str_Message;
    std::optional<ColourPair> cCustomColor;
    bool Bool_Undo = true; // true until the operator confirms
    qint32 Lng_Par = 0;
};
