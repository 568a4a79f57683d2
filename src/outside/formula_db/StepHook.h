#pragma once

#include <QMutex>

#include <functional>

// A function a building thread calls before each step of its build; tests set one to hold a
// build there while the station goes on working.
class StepHook
{
public:
    void set(std::function<void(int percent)> hook)
    {
        QMutexLocker lock(&m_mutex);
        m_hook = std::move(hook);
    }
    void operator()(int percent)
    {
        std::function<void(int)> hook;
        {
            QMutexLocker lock(&m_mutex);
            hook = m_hook;
        }
        if (hook)
            hook(percent);
    }

private:
    QMutex m_mutex;
    std::function<void(int)> m_hook;
};
