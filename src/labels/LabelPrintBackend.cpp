/*
 * Holds the one installed print backend and an optional replacement for starting programs, which
 * start() prefers to launching a detached process.
 */
#include "labels/LabelPrintBackend.h"

#include <QProcess>

namespace {
LabelPrintBackend *g_backend = nullptr;

LabelProcess::Starter &starter()
{
    static LabelProcess::Starter instance;
    return instance;
}
} // namespace

void LabelPrintBackend::install(LabelPrintBackend *backend)
{
    g_backend = backend;
}

LabelPrintBackend *LabelPrintBackend::installed()
{
    return g_backend;
}

bool LabelProcess::start(const QString &program, const QStringList &arguments)
{
    if (starter())
        return starter()(program, arguments);
    // True tells that the program started, not how it ended.
    return QProcess::startDetached(program, arguments);
}

void LabelProcess::setStarter(Starter s)
{
    starter() = std::move(s);
}
