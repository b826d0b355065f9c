/*
 * Logging helpers for detached work: they name where the work came from and log why it failed,
 * under the zelvora.async category.
 */
#include "platform/async/detach.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(asyncLog, "zelvora.async")

} // namespace

namespace DetachDetail {

QByteArray originOf(const QObject *context)
{
    // The name comes from the meta-object, so a subclass logs its most derived Qt class name.
    return context ? QByteArray(context->metaObject()->className()) : QByteArray("no context");
}

void logFailure(const QByteArray &origin, const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        qCWarning(asyncLog, "background work of %s failed: %s", origin.constData(), error.what());
    } catch (...) {
        qCWarning(asyncLog, "background work of %s failed with an unknown exception", origin.constData());
    }
}

// Any throw from the task is logged and swallowed, and the result is true only when the task ran
// to its end.
QCoro::Task<bool> logged(QCoro::Task<> task, QByteArray origin)
{
    bool finished = false;
    try {
        co_await task;
        finished = true;
    } catch (...) {
        logFailure(origin, std::current_exception());
    }
    co_return finished;
}

} // namespace DetachDetail
