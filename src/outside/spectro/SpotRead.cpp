/*
 * Takes one reading by running an external program and answering its prompts with single keys.
 * Output goes through the parser, whose events ask for calibration or a reading, deliver the
 * result or report a fault. Success, fault, cancel, timeout and program exit all end in finish(),
 * which lets only the first outcome of a run through. measure() wraps the same signal-driven run
 * in a local event loop for callers that want to wait.
 */
#include "outside/spectro/SpotRead.h"

#include "outside/messages/Translate.h"

#include <QEventLoop>

namespace
{

// How long the program may take to quit after the reading came before it is stopped.
constexpr int QuitGraceMs = 3000;

QString faultMessage(SpotReadOutput::Fault fault, const QString &line)
{
    switch (fault) {
    case SpotReadOutput::Fault::NoInstrument:
        return Translate(37500, QStringLiteral("No spectrophotometer answers: check that it is plugged in and switched on."));
    case SpotReadOutput::Fault::Cancelled:
        return Translate(37501, QStringLiteral("The measurement was cancelled."));
    case SpotReadOutput::Fault::Instrument:
    case SpotReadOutput::Fault::None:
        break;
    }
    QString text = Translate(37502, QStringLiteral("The spectrophotometer reported an error; measure again."));
    if (!line.isEmpty())
        text += QStringLiteral("\r\n") + line;
    return text;
}

} // namespace

SpotRead::SpotRead(const Settings &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    m_timeout.setSingleShot(true);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyRead, this, &SpotRead::readOutput);
    connect(&m_process, &QProcess::finished, this, &SpotRead::processEnded);
    // Only a failed start is handled here, because QProcess emits no finished() for it; a crash
    // does emit it and reaches processEnded().
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !m_running)
            return;
        Outcome o;
        o.fault = SpotReadOutput::Fault::NoInstrument;
        o.message = Translate(37503, QStringLiteral("The spectrophotometer program %1 could not be started."))
                        .arg(m_settings.program);
        finish(o);
    });
    // One timer serves two phases: first the wait for a reading, then the grace time for quitting.
    // With a reading in hand its expiry is no error, and the reading is delivered.
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        if (m_result) {
            finish(*m_result);
            return;
        }
        Outcome o;
        o.timedOut = true;
        o.message = Translate(37504, QStringLiteral("The spectrophotometer did not give a reading in time."));
        finish(o);
    });
}

SpotRead::~SpotRead()
{
    // Cleared first, so that signals arriving during the wait below find no run and emit nothing
    // from a half-destroyed object.
    m_running = false;
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

void SpotRead::start()
{
    if (m_running)
        return;
    m_parser = {};
    m_result.reset();
    m_readingAsked = false;
    m_quitSent = false;
    m_lastLine.clear();
    m_running = true;
    if (!available(m_settings)) {
        Outcome o;
        o.fault = SpotReadOutput::Fault::NoInstrument;
        o.message = Translate(37505, QStringLiteral("This station has no spectrophotometer."));
        finish(o);
        return;
    }
    // Started before the process, so that a start failure reported from within start() finds the
    // timer running and stops it. A limit of zero or less becomes 1 ms.
    m_timeout.start(std::max(1, m_settings.timeoutMs));
    // The arguments are split as a shell would, but no shell runs them.
    m_process.start(m_settings.program.trimmed(), QProcess::splitCommand(m_settings.arguments));
}

void SpotRead::cancel()
{
    if (!m_running)
        return;
    Outcome o;
    o.fault = SpotReadOutput::Fault::Cancelled;
    o.message = faultMessage(o.fault, QString());
    finish(o);
}

SpotRead::Outcome SpotRead::measure()
{
    std::optional<Outcome> got;
    QEventLoop loop;
    const QMetaObject::Connection c = connect(this, &SpotRead::finished, &loop, [&](const Outcome &o) {
        got = o;
        loop.quit();
    });
    start();
    // start() can finish at once, for example when no instrument is available; entering the loop
    // then would wait for a signal that has already passed.
    if (!got)
        loop.exec();
    disconnect(c);
    return got.value_or(Outcome {});
}

void SpotRead::sendKey(char key)
{
    m_process.write(&key, 1);
}

void SpotRead::readOutput()
{
    // The output is read even when no run is active, so that leftovers do not stay in the buffer.
    const QByteArray bytes = m_process.readAll();
    if (!m_running)
        return;
    for (const SpotReadOutput::Event &e : m_parser.feed(bytes)) {
        // A slot on prompted() may have cancelled the run, so the remaining events of this batch
        // are dropped.
        if (!m_running)
            return;
        switch (e.kind) {
        case SpotReadOutput::Event::Prompt:
            if (m_result) {
                if (!m_quitSent) {
                    m_quitSent = true;
                    sendKey('q');
                }
            } else if (e.calibration) {
                Q_EMIT prompted(e.text, true);
                sendKey(' ');
            } else if (!m_readingAsked) {
                m_readingAsked = true;
                Q_EMIT prompted(e.text, false);
                sendKey(' ');
            }
            break;
        case SpotReadOutput::Event::Result: {
            Outcome o;
            o.reading = e.reading;
            Colour::Lab lab;
            if (!SpotReadOutput::labD65Of(o.reading, &lab)) {
                o.fault = SpotReadOutput::Fault::Instrument;
                o.message = faultMessage(o.fault, Translate(37506, QStringLiteral("The reading held no colour.")));
                finish(o);
                return;
            }
            // The reading is there; the program is asked to quit, and stopped if it lingers.
            m_result = o;
            // Marks the quit key as sent, so that neither a later prompt nor finish() sends
            // another.
            m_quitSent = true;
            sendKey('q');
            // Restarting replaces the remaining measuring time with the grace time.
            m_timeout.start(QuitGraceMs);
            break;
        }
        case SpotReadOutput::Event::Failed: {
            // A reading that failed once may be asked again; the instrument says so in a prompt
            // that the next reading request would answer. The operator decides: stop here.
            Outcome o;
            o.fault = e.fault;
            o.message = faultMessage(e.fault, e.text);
            finish(o);
            return;
        }
        case SpotReadOutput::Event::Nothing:
            break;
        }
    }
}

void SpotRead::processEnded()
{
    if (!m_running)
        return;
    // The last output may still be unread when the program ends; reading it can deliver the result
    // or finish the run, hence the second check.
    readOutput();
    if (!m_running)
        return;
    if (m_result) {
        finish(*m_result);
        return;
    }
    Outcome o;
    o.fault = SpotReadOutput::Fault::Instrument;
    o.message = faultMessage(o.fault,
        Translate(37507, QStringLiteral("The spectrophotometer program ended without a reading (exit code %1)."))
            .arg(m_process.exitCode()));
    finish(o);
}

// The outcome is taken by value because callers pass *m_result, which a slot that calls start()
// again would reset while the signal is still being delivered.
void SpotRead::finish(Outcome outcome)
{
    if (!m_running)
        return;
    // Cleared before the waits below, whose process signals would otherwise enter finish() a
    // second time.
    m_running = false;
    m_timeout.stop();
    if (m_process.state() != QProcess::NotRunning) {
        if (!m_quitSent && outcome.ok())
            sendKey('q');
        m_process.closeWriteChannel();
        // After a good reading the program gets 500 ms to leave by itself; otherwise it is killed
        // without delay. This blocks the calling thread for up to about 1.5 seconds.
        if (!m_process.waitForFinished(outcome.ok() ? 500 : 0)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    // Emitted last, when the run's state is settled, so that a slot may start the next
    // measurement.
    Q_EMIT finished(outcome);
}
