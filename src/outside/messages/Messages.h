#pragma once

#include "outside/messages/Failure.h"
#include "outside/message_box/MessageBoxComponent.h"

#include <QString>

#include <functional>

// Shows one message through the message-box component and answers the pressed button.
// The box is owned by the active window, or by none during start-up.
int ShowMessage(const QString &text, int style = MsgStyle::OkOnly, const QString &title = {});

// The "Warning" title of the boxes that tell the operator something went wrong but the
// work goes on (a file not saved, a folder away), in the current language.
QString warningTitle();

// Title prefixes of the failure reports, each followed by the failure number unless
// the report is made with reportFailureTitled.
namespace ErrorTitle {
inline const QString RunTime = QStringLiteral("Mixora RunTime error ");
inline const QString RunTimeSpaced = QStringLiteral("Mixora Run Time error ");
inline const QString RunTimeColon = QStringLiteral("Mixora RunTime error :");
inline const QString RunTimeCapital = QStringLiteral("Mixora RunTime Error ");
inline const QString RunTimeCapitalNoSpace = QStringLiteral("Mixora RunTime Error"); // then " " and the number
inline const QString Runtime = QStringLiteral("Mixora Runtime error ");
inline const QString RuntimeColon = QStringLiteral("Mixora Runtime error: ");
inline const QString MixoaRuntime = QStringLiteral("Mixoa Runtime error ");
inline const QString MixoraError = QStringLiteral("Mixora error: ");
inline const QString PlainRuntime = QStringLiteral("Runtime error ");
inline const QString Maintenance = QStringLiteral("RunTimeError");
inline const QString TabSelected = QStringLiteral("Tab_Main_TabSelected ");
inline const QString Zor = QStringLiteral("ZoR ");
inline const QString Main = QStringLiteral("Main ");
// Titles without a number.
inline const QString RunTimeNoNumber = QStringLiteral("Run time error");
inline const QString MixoraErrorNoNumber = QStringLiteral("Mixora error");
} // namespace ErrorTitle

// Reports a trapped failure: its description in a box titled prefix + number.
void reportFailure(const Failure &failure, const QString &titlePrefix, int style = MsgStyle::Critical);
// The same with a fixed title (no number): the empty title, "Run time error", ...
void reportFailureTitled(const Failure &failure, const QString &title, int style);

// Runs body and reports any failure it throws with the given prefix and style; answers
// whether body ran through. Anything else thrown is reported as an internal failure.
bool trapFailure(const QString &titlePrefix, const std::function<void()> &body,
                 int style = MsgStyle::Critical);
// The same with a fixed title (no number), as reportFailureTitled.
bool trapFailureTitled(const QString &title, const std::function<void()> &body, int style);
// Runs body and swallows every failure, writing it to the program's warning output: for
// tidy-up code that must go on.
void ignoreFailure(const std::function<void()> &body);
// Answers what body answers; when it fails, the failure goes to the warning output and the
// answer is false: for a step whose caller only needs to know that it did not happen.
bool failureMeansFalse(const std::function<bool()> &body);

// Converts whatever was thrown into a Failure (for traps with their own handling).
Failure currentFailure(std::exception_ptr error);
