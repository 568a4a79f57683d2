#include "mainwindow/ui/Frm_Main.h"

#include "app/dialogs/InfoTexts.h"
#include "app/messages/Messages.h"
#include "app/messages/Translate.h"
#include "app/startup/Application.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

Frm_Main::Frm_Main(Application &app, QWidget *parent) : QMainWindow(parent), m_app(app)
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(m_app.config->FormName);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(m_app.config->FormName, central);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    setCentralWidget(central);

    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("kMode"));
    m_login = new QLabel(this);
    m_login->setObjectName(QStringLiteral("kLogin"));
    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("kDatabase"));
    statusBar()->addWidget(m_mode);
    statusBar()->addWidget(m_login);
    statusBar()->addWidget(m_database, 1);

    ignoreFailure([this] {
        m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("MixoraStarted"), InfoTexts::programVersionForLog());
        if (m_app.db->isConnected())
            m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("DatabaseConnection"), m_app.db->databaseName());
    });
    UpdateStatusBar();
}

void Frm_Main::UpdateStatusBar()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        const qint32 type = m_app.config->eMachineType;
        QString mode;
        if (type == 1)
            mode = Translate(9502, QStringLiteral("No machine (demonstration)"));
        else
            mode = m_app.driver->typeName() == QLatin1String("ZOR_MLCorvel") ? QStringLiteral("Corvel\\Uxa")
                                                                               : QStringLiteral("Tessaro/Velmar");
        m_mode->setText(mode);
        m_login->setText(m_app.login->levelName());
        m_database->setText(m_app.db->isConnected() ? m_app.db->databaseName()
                                                    : Translate(9503, QStringLiteral("No formula database")));
    });
}

bool Frm_Main::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && m_firstActivation)
        // Leave the activation event first, as a window system would.
        QTimer::singleShot(0, this, &Frm_Main::firstActivation);
    return handled;
}

void Frm_Main::firstActivation()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    SetExternalInputs(true, true);
    Q_EMIT ready();
}

void Frm_Main::SetExternalInputs(bool on, bool touchProcessingMarker)
{
    if (on) {
        m_app.markers.SetBusyMarker(false);
        if (touchProcessingMarker)
            m_app.markers.SetProcessingMarker(false, true);
    } else {
        m_app.markers.SetBusyMarker(true);
        if (touchProcessingMarker)
            m_app.markers.SetProcessingMarker(true);
    }
}
