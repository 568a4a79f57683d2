#pragma once

#include "outside/message_box/MessageBoxComponent.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// The message box of a station nobody stands at ("/S"): no window ever opens, every message
// goes to the log instead, and every question gets the cautious answer. A box nobody can
// close would stop the station and every program that waits for its reply.
class UnattendedMessageBox : public MessageBoxComponent
{
public:
    // Where messages go: the activity log once the machine's driver is there. Messages from
    // before (start-up) wait and go there when the sink is set; every message also goes to
    // standard error at once.
    using Sink = std::function<void(const QString &title, const QString &text)>;
    void setSink(Sink sink);

    int show(quintptr owner, const QString &text, int style, const QString &title, qint32 helpContext,
             qint16 reserved) override;

private:
    Sink m_sink;
    QList<QPair<QString, QString>> m_waiting;
};
