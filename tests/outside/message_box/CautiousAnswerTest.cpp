/*
 * Runs a table of styles and expected answers past the three ways a message goes unanswered: the
 * static cautiousAnswer, show of an UnattendedMessageBox, and ShowMessage with no component
 * installed. The three must agree on one answer per style. The installed component is shared by
 * the whole program, so the loop clears it and puts it back on each pass.
 */
#include "outside/message_box/MessageBoxComponent.h"
#include "outside/message_box/UnattendedMessageBox.h"
#include "outside/messages/Messages.h"

#include <gtest/gtest.h>

// A box that nobody answers, the unattended station's or none at all (a tool, a headless run),
// never agrees to anything: every style gets the answer that leaves things as they are.
TEST(CautiousAnswer, EveryStyleGetsTheAnswerThatChangesNothing)
{
    struct Case
    {
        const char *name;
        int style;
        int answer;
    };
    // Icon flags must not sway the answer: Yes/No gives No with a question or a warning added, and
    // Critical without button flags counts as OK alone.
    const Case cases[] = {
        {"OK alone", MsgStyle::OkOnly, MsgResult::Ok},
        {"OK, critical", MsgStyle::Critical, MsgResult::Ok},
        {"OK, information", MsgStyle::Information, MsgResult::Ok},
        {"OK/Cancel", MsgStyle::OkCancel | MsgStyle::Exclamation, MsgResult::Cancel},
        {"Yes/No/Cancel", MsgStyle::YesNoCancel, MsgResult::Cancel},
        {"Yes/No/Cancel, question", MsgStyle::YesNoCancel | MsgStyle::Question, MsgResult::Cancel},
        {"Yes/No", MsgStyle::YesNo, MsgResult::No},
        {"Yes/No, question", MsgStyle::YesNo | MsgStyle::Question, MsgResult::No},
        {"Yes/No, warning", MsgStyle::YesNo | MsgStyle::Exclamation, MsgResult::No},
        {"Retry/Cancel", MsgStyle::RetryCancel, MsgResult::Cancel},
        {"Retry/Cancel, warning", MsgStyle::RetryCancel | MsgStyle::Exclamation, MsgResult::Cancel},
    };
    MessageBoxComponent *const before = MessageBoxComponent::installed();
    UnattendedMessageBox unattended;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageBoxComponent::cautiousAnswer(c.style), c.answer);
        EXPECT_EQ(unattended.show(0, QStringLiteral("Go on?"), c.style, QStringLiteral("Confirm"), 0, 0), c.answer);
        MessageBoxComponent::install(nullptr);
        EXPECT_EQ(ShowMessage(QStringLiteral("Go on?"), c.style, QStringLiteral("Confirm")), c.answer)
            << "no box installed";
        // The checks above are EXPECT, which carry on after a failure, so this line is still
        // reached.
        MessageBoxComponent::install(before);
    }
}
