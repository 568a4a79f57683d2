/*
 * Shows a centred caption in a coloured frame that turns green while confirmed. A click only emits
 * clicked(); the confirmed state changes solely through setConfirmed().
 */
#include "outside/formula_db/ui/ZOR_LblCont.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
constexpr quint32 ConfirmedColor = 0x00AA00; // green
}

ZOR_LblCont::ZOR_LblCont(QWidget *parent)
    : ZOR_BorderCont(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    layout->addWidget(m_caption);
    m_openColor = borderColor();
}

QString ZOR_LblCont::caption() const
{
    return m_caption->text();
}

void ZOR_LblCont::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void ZOR_LblCont::setConfirmed(bool confirmed)
{
    if (confirmed == m_confirmed)
        return;
    // The colour is saved at the moment of confirming, so a border colour set after construction
    // returns when the confirmation is withdrawn.
    if (!m_confirmed)
        m_openColor = borderColor();
    m_confirmed = confirmed;
    setBorderColor(confirmed ? ConfirmedColor : m_openColor);
}

void ZOR_LblCont::mouseReleaseEvent(QMouseEvent *event)
{
    ZOR_BorderCont::mouseReleaseEvent(event);
    // Releasing the button outside the frame does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        Q_EMIT clicked();
}
