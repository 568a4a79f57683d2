/*
 * Takes the place of the installed message box for its lifetime and puts the previous one back on
 * destruction, so nested instances must end in reverse order of creation.
 */
#include "ScriptedMessageBox.h"

ScriptedMessageBox::ScriptedMessageBox() : m_previous(MessageBoxComponent::installed())
{
    MessageBoxComponent::install(this);
}

ScriptedMessageBox::~ScriptedMessageBox()
{
    MessageBoxComponent::install(m_previous);
}

int ScriptedMessageBox::show(quintptr owner, const QString &text, int style, const QString &title, qint32, qint16)
{
    m_calls.append({owner, text, style, title});
    // A queued answer is returned as it is, without a check against the style's buttons.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    switch (MsgStyle::buttons(style)) {
    case MsgStyle::YesNo:
    case MsgStyle::YesNoCancel:
        return MsgResult::Yes;
    case MsgStyle::RetryCancel:
        return MsgResult::Retry;
    default:
        return MsgResult::Ok;
    }
}
