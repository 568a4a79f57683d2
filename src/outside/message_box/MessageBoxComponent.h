#pragma once

#include <QString>
#include <QtGlobal>

// Style codes: the sum of a button set and an icon.
namespace MsgStyle {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int buttons(int style) { return style & 0x0F; }
constexpr int icon(int style) { return style & 0x70; }
} // namespace MsgStyle

// Button codes returned by a message box.
namespace MsgResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Retry = 4;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MsgResult

// The message-box component: shows one message and answers the pressed button.
// The program installs a window-based one; tests install a scripted one.
class MessageBoxComponent
{
public:
    virtual ~MessageBoxComponent() = default;
    // owner: the native handle of the active window, 0 when none is active.
    virtual int show(quintptr owner, const QString &text, int style, const QString &title,
                     qint32 helpContext, qint16 reserved) = 0;

    // The answer of a box nobody answers, for any style: the one that changes nothing (No to
    // Yes/No, Cancel wherever there is one, OK to OK alone).
    static int cautiousAnswer(int style);

    // The installed component; not owned. Without one every message gets the cautious
    // answer, so that headless tools never block and never agree to anything.
    static MessageBoxComponent *installed();
    static void install(MessageBoxComponent *component);
};
