#pragma once

#include "outside/formula_db/ui/ZOR_BorderCont.h"

class QLabel;

// A framed caption that the operator confirms with a click (the base shown in the manual
// editor, for one): the frame changes colour once it is confirmed.
class ZOR_LblCont : public ZOR_BorderCont
{
    Q_OBJECT
public:
    explicit ZOR_LblCont(QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    quint32 m_openColor = 0xFFAA00;
    bool m_confirmed = false;
};
