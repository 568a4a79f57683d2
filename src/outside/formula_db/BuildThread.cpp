/*
 * Runs a long piece of work in its own thread and passes its progress and result back to the
 * receiver's thread through queued calls. The work's step callback carries percentages out and the
 * cancel flag in. Both stop() and a normal end set m_stopped, and whatever is still queued checks
 * it before calling the receiver.
 */
#include "outside/formula_db/BuildThread.h"

#include <QObject>
#include <QThread>

std::shared_ptr<BuildThread> BuildThread::start(QObject *receiver, Work work, Progress progress, Finished finished)
{
    std::shared_ptr<BuildThread> build(new BuildThread);
    BuildThread *b = build.get();
    const std::weak_ptr<BuildThread> weak = build;
    const QPointer<QObject> target(receiver);
    b->m_thread = QThread::create([b, weak, target, work = std::move(work), progress = std::move(progress)] {
        int reported = -1;
        b->m_ok = work([&](int percent) {
            // A percentage equal to the last one is not posted again, so a work that steps often
            // does not flood the receiver's event queue.
            if (percent != reported) {
                reported = percent;
                QMetaObject::invokeMethod(target, [weak, target, progress, percent] {
                    const std::shared_ptr<BuildThread> alive = weak.lock();
                    if (target && alive && !alive->m_stopped)
                        progress(percent);
                }, Qt::QueuedConnection);
            }
            return !b->m_cancel.load();
        }, &b->m_error);
    });
    // The connection keeps the build alive until its end has been told; a stopped build's end,
    // still queued, only finds it stopped.
    QObject::connect(b->m_thread, &QThread::finished, receiver, [build, finished = std::move(finished)] {
        if (build->m_stopped)
            return;
        build->m_thread->deleteLater();
        build->m_thread = nullptr;
        build->m_stopped = true;
        finished(build->m_ok, build->m_error);
    });
    b->m_thread->start(QThread::LowPriority);
    return build;
}

void BuildThread::stop()
{
    if (m_stopped)
        return;
    // Set before the wait, so that calls already queued find the build stopped. The wait lasts
    // until the work next asks its step callback and returns.
    m_stopped = true;
    m_cancel = true;
    if (m_thread) {
        QThread *thread = m_thread;
        m_thread = nullptr;
        thread->wait();
        delete thread;
    }
}

BuildThread::~BuildThread()
{
    stop();
}
