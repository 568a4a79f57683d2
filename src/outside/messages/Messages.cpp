/*
 * Routes messages to the installed box and turns exceptions into messages. The trap functions run
 * a body, convert whatever it throws into a Failure through currentFailure, and then report it in
 * a box. The ignoring variants share that conversion but write to the warning output instead, so
 * no box interrupts the work.
 */
#include "outside/messages/Messages.h"

#include "outside/messages/Translate.h"

#include <QGuiApplication>
#include <QWindow>

int ShowMessage(const QString &text, int style, const QString &title)
{
    MessageBoxComponent *box = MessageBoxComponent::installed();
    if (!box)
        return MessageBoxComponent::cautiousAnswer(style);
    quintptr owner = 0;
    // The cast yields null for a console application or when no application object exists;
    // focusWindow() is then not asked and the owner stays 0.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QWindow *active = QGuiApplication::focusWindow())
            owner = quintptr(active->winId());
    }
    return box->show(owner, text, style, title, 0, 0);
}

QString warningTitle()
{
    return Translate(77, QStringLiteral("Warning"));
}

void reportFailure(const Failure &failure, const QString &titlePrefix, int style)
{
    // Prefix "Runtime error " and number 53 give the title "Runtime error 53"; the prefix must
    // bring its own blank.
    ShowMessage(failure.description(), style, titlePrefix + QString::number(failure.number()));
}

void reportFailureTitled(const Failure &failure, const QString &title, int style)
{
    ShowMessage(failure.description(), style, title);
}

// Needs a non-null pointer, as rethrowing is the way the type is found. The handlers go from
// specific to general: Failure and bad_alloc derive from std::exception and would lose their own
// number if that came first.
Failure currentFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Failure &f) {
        return f;
    } catch (const std::bad_alloc &) {
        return Failure(7, QStringLiteral("Out of memory"));
    } catch (const std::exception &e) {
        return Failure(FailureNo::Internal, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Failure(FailureNo::Internal, QStringLiteral("Internal error"));
    }
}

bool trapFailure(const QString &titlePrefix, const std::function<void()> &body, int style)
{
    // Steps the body finished before it threw are not undone; false only says that it did not
    // reach its end.
    try {
        body();
        return true;
    } catch (...) {
        reportFailure(currentFailure(std::current_exception()), titlePrefix, style);
        return false;
    }
}

bool trapFailureTitled(const QString &title, const std::function<void()> &body, int style)
{
    try {
        body();
        return true;
    } catch (...) {
        reportFailureTitled(currentFailure(std::current_exception()), title, style);
        return false;
    }
}

bool failureMeansFalse(const std::function<bool()> &body)
{
    // Starts as false because a throwing body never reaches the assignment.
    bool answer = false;
    ignoreFailure([&] { answer = body(); });
    return answer;
}

void ignoreFailure(const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        // Tidy-up goes on, but the failure stays findable in the program's own output.
        const Failure failure = currentFailure(std::current_exception());
        qWarning("failure %d ignored: %s", failure.number(), qPrintable(failure.description()));
    }
}
