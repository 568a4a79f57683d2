#pragma once

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QThread;

// A long build over a database file (its derived tables, the advanced search) in a low-priority
// thread of its own, telling its progress and its end to an object of the thread that started
// it. A build that is stopped is waited for and tells nothing more, not even what was already
// on its way to the receiver when it was stopped.
class BuildThread
{
public:
    using Step = std::function<bool(int percent)>; // false asks the work to stop
    using Work = std::function<bool(const Step &step, QString *error)>;
    using Progress = std::function<void(int percent)>;
    using Finished = std::function<void(bool ok, const QString &error)>;

    // Runs work in the new thread; progress (when the percentage changes) and finished (once)
    // run in the receiver's thread while the receiver lives.
    static std::shared_ptr<BuildThread> start(QObject *receiver, Work work, Progress progress, Finished finished);
    ~BuildThread();
    BuildThread(const BuildThread &) = delete;
    BuildThread &operator=(const BuildThread &) = delete;

    // Asks the work to stop at its next step and waits for the thread.
    void stop();

private:
    BuildThread() = default;

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    bool m_stopped = false; // read and written in the receiver's thread only
    bool m_ok = false;
    QString m_error;
};
