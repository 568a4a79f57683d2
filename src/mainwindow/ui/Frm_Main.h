#pragma once

#include <QMainWindow>

class Application;
class QLabel;

// The station's main window. It owns the run from start-up to the end of the program.
class Frm_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Frm_Main(Application &app, QWidget *parent = nullptr);

    bool firstActivationPending() const { return m_firstActivation; }
    void UpdateStatusBar();

Q_SIGNALS:
    // The window is up and has taken over from start-up.
    void ready();

protected:
    bool event(QEvent *event) override;

private:
    void firstActivation();
    void SetExternalInputs(bool on, bool touchProcessingMarker);

    Application &m_app;
    bool m_firstActivation = true;
    QLabel *m_mode = nullptr;
    QLabel *m_login = nullptr;
    QLabel *m_database = nullptr;
};
