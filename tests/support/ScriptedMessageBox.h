#pragma once

#include "outside/message_box/MessageBoxComponent.h"

#include <QList>
#include <QQueue>
#include <QString>

// Records every message (text, style, title, owner) and answers from a queue; with the
// queue empty it answers the first button of the style. Installs itself while it lives.
class ScriptedMessageBox : public MessageBoxComponent
{
public:
    struct Call
    {
        quintptr owner;
        QString text;
        int style;
        QString title;
    };

    ScriptedMessageBox();
    ~ScriptedMessageBox() override;

    void queueAnswer(int answer) { m_answers.enqueue(answer); }
    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

    int show(quintptr owner, const QString &text, int style, const QString &title, qint32, qint16) override;

private:
    MessageBoxComponent *m_previous;
    QQueue<int> m_answers;
    QList<Call> m_calls;
};
