#pragma once

#include <QDialog>

// The modeless "please wait" window shown while long operations run. It has no logic:
// callers show it, let events run so that it paints, and close it when done.
class Frm_Wait : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_Wait(QWidget *parent = nullptr);

    // Shows it and lets it paint before the caller blocks the event loop.
    void showAndPaint();

protected:
    void paintEvent(QPaintEvent *event) override;
};
