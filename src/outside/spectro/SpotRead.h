#pragma once

#include "outside/spectro/SpotReadOutput.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

// The station's spectrophotometer, reached through ArgyllCMS's spotread: one reading per
// start. The program and its arguments come from the settings; no program means no instrument.
class SpotRead : public QObject
{
    Q_OBJECT
public:
    struct Settings {
        QString program; // empty: the station has no instrument
        QString arguments = QStringLiteral("-s");
        int timeoutMs = 60000; // from the start to the reading, calibration included
    };

    struct Outcome {
        SpotReadOutput::Fault fault = SpotReadOutput::Fault::None;
        bool timedOut = false;
        QString message; // for the operator, empty when the reading came
        SpotReadOutput::Reading reading;
        bool ok() const { return message.isEmpty(); }
    };

    explicit SpotRead(const Settings &settings, QObject *parent = nullptr);
    ~SpotRead() override;

    static bool available(const Settings &settings) { return !settings.program.trimmed().isEmpty(); }

    // Starts one reading; finished() follows, always once.
    void start();
    void cancel();
    bool running() const { return m_running; }
    // Starts and waits (the event loop runs meanwhile) for the outcome.
    Outcome measure();

Q_SIGNALS:
    // What the instrument asks of the operator, e.g. to put it on its white tile.
    void prompted(const QString &text, bool calibration);
    void finished(const SpotRead::Outcome &outcome);

private:
    void readOutput();
    void processEnded();
    void finish(Outcome outcome);
    void sendKey(char key);

    Settings m_settings;
    QProcess m_process;
    QTimer m_timeout;
    SpotReadOutput::Parser m_parser;
    bool m_running = false;
    bool m_readingAsked = false;
    bool m_quitSent = false;
    std::optional<Outcome> m_result; // the reading came: kept until the program has quit
    QString m_lastLine;
};
