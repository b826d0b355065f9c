#include "platform/async/resume_later.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include <memory>
#include <utility>

namespace {

struct Resumption {
    std::coroutine_handle<> waiter;
};

// Resumptions handed to the event loop and not run yet, oldest first.
QList<std::shared_ptr<Resumption>> &scheduled()
{
    static QList<std::shared_ptr<Resumption>> resumptions;
    return resumptions;
}

// Post routines are dropped once run, so each application object needs its own.
bool shutdownRoutineAdded = false;

void run(const std::shared_ptr<Resumption> &resumption)
{
    scheduled().removeOne(resumption);
    if (const std::coroutine_handle<> waiter = std::exchange(resumption->waiter, nullptr))
        waiter.resume();
}

void runUnfinishedAtShutdown()
{
    shutdownRoutineAdded = false;
    // A resumed flow may schedule further resumptions; they run here too.
    while (!scheduled().isEmpty()) {
        const std::shared_ptr<Resumption> next = scheduled().constFirst();
        run(next);
    }
}

} // namespace

void resumeLater(std::coroutine_handle<> waiter)
{
    if (!waiter)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        waiter.resume();
        return;
    }
    if (!shutdownRoutineAdded) {
        qAddPostRoutine(runUnfinishedAtShutdown);
        shutdownRoutineAdded = true;
    }
    auto resumption = std::make_shared<Resumption>(Resumption{waiter});
    scheduled().append(resumption);
    QMetaObject::invokeMethod(application, [resumption] { run(resumption); }, Qt::QueuedConnection);
}
