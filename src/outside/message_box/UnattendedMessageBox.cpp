/*
 * Flattens each message to one line, prints it, passes it to the sink or queues it until there is
 * one, and answers at once without waiting.
 */
#include "outside/message_box/UnattendedMessageBox.h"

#include <cstdio>

int UnattendedMessageBox::show(quintptr, const QString &text, int style, const QString &title, qint32, qint16)
{
    QString oneLine = text;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" / ")).replace(QLatin1Char('\n'), QLatin1String(" / "));
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(oneLine));
    if (m_sink)
        m_sink(title, oneLine);
    else
        m_waiting.append({title, oneLine});
    return cautiousAnswer(style);
}

void UnattendedMessageBox::setSink(Sink sink)
{
    m_sink = std::move(sink);
    if (!m_sink)
        return;
    // Delivers the queue oldest first; clearing it afterwards keeps a later sink from getting
    // these messages again.
    for (const auto &message : std::as_const(m_waiting))
        m_sink(message.first, message.second);
    m_waiting.clear();
}
