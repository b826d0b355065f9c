/*
 * Hosts every top-level window in one process and routes named method calls between them. Each
 * window is an entry in an id-ordered map holding its root widget, launch argument and handler;
 * created windows get increasing ids from one and are forgotten when their root is destroyed. A
 * call is a shared PendingWindowCall: invoke records it, queues deliver on the event loop and
 * suspends on it; deliver starts the handler detached. Whichever of the handler, forgetWindow or
 * the destructor completes the call first decides its answer, and the caller resumes through
 * resumeLater, outside the completing stack.
 */
#include "platform/windows/multi_window_host.h"
#include "platform/async/detach.h"
#include "platform/windows/multi_window_error.h"

#include "platform/async/resume_later.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <utility>

namespace {

// Applied only to a root whose role decision set no size of its own.
constexpr QSize createdWindowSize(1280, 720);

} // namespace

// One call on its way: shared by the waiting caller, the queued delivery and the running handler, so whichever
// outlives the others still finds it. It completes once; later answers are dropped.
struct PendingWindowCall {
    // The target is kept so forgetWindow and the destructor can find and fail every call aimed at
    // a window.
    explicit PendingWindowCall(WindowId target)
        : window(target)
    {
    }

    void succeed(std::optional<bool> answer)
    {
        if (done)
            return;
        reply = answer;
        finish();
    }

    void fail(std::exception_ptr failure)
    {
        if (done)
            return;
        error = std::move(failure);
        finish();
    }

    struct Awaiter {
        std::shared_ptr<PendingWindowCall> call;
        // True when the call already ended before it was awaited, so the caller never suspends.
        bool await_ready() const noexcept { return call->done; }
        void await_suspend(std::coroutine_handle<> caller) noexcept { call->waiter = caller; }
        // A stored failure wins over the reply; a handler that answered nothing yields an empty
        // optional.
        std::optional<bool> await_resume() const
        {
            if (call->error)
                std::rethrow_exception(call->error);
            return call->reply;
        }
    };

    const WindowId window;
    bool done = false;
    std::optional<bool> reply;
    std::exception_ptr error;
    // The suspended caller, null until it awaits; finish takes it out so it is resumed at most
    // once.
    std::coroutine_handle<> waiter;

private:
    void finish()
    {
        done = true;
        // Completion happens inside a handler's stack or a destructor; the caller must not run there.
        resumeLater(std::exchange(waiter, nullptr));
    }
};

namespace {

// Wrapped as an exception_ptr so it can be stored in the call and rethrown where the caller
// resumes.
std::exception_ptr windowError(MultiWindowError::Reason reason, WindowId window)
{
    return std::make_exception_ptr(MultiWindowError(reason, window));
}

// Runs on its own: the host or the window may be gone when the handler finishes, so it touches only the call.
QCoro::Task<> runHandler(MultiWindowHost::MethodHandler handler, QString method, QVariantMap argument,
                         std::shared_ptr<PendingWindowCall> call)
{
    // Any exception from the handler is stored as it is, so the caller sees the handler's own
    // failure, not a MultiWindowError.
    try {
        const std::optional<bool> reply = co_await handler(std::move(method), std::move(argument));
        call->succeed(reply);
    } catch (...) {
        call->fail(std::current_exception());
    }
}

// Takes the handler and its arguments by value so the coroutine frame owns them, keeping the
// capturing lambda in setMethodHandler from being a coroutine itself.
QCoro::Task<std::optional<bool>> answerAtOnce(MultiWindowHost::ImmediateMethodHandler handler, QString method,
                                              QVariantMap argument)
{
    co_return handler(method, argument);
}

} // namespace

MultiWindowHost::MultiWindowHost(QObject *parent)
    : QObject(parent)
{
    // Creates the main window's entry with empty fields, so it exists before setMainWindow; until
    // then widget(0) is null and show(0) throws windowGone.
    m_windows[mainWindowId];
}

MultiWindowHost::~MultiWindowHost()
{
    // Calls still waiting end with hostGone; calls already done ignore this through fail's guard.
    for (const std::shared_ptr<PendingWindowCall> &call : m_calls)
        call->fail(windowError(MultiWindowError::Reason::hostGone, call->window));

    // Created roots are gathered first, because deleting one fires forgetWindow, which would erase
    // from the map while it is being walked.
    std::vector<QPointer<QWidget>> created;
    for (auto &[id, window] : m_windows) {
        QObject::disconnect(window.handlerContextWatch);
        if (id != mainWindowId && window.widget)
            created.push_back(window.widget);
    }
    // Cleared before the deletes, so forgetWindow finds nothing left to erase and its calls are
    // already done.
    m_windows.clear();
    for (const QPointer<QWidget> &widget : created)
        delete widget.data();
}

void MultiWindowHost::setRoleDecision(RoleDecision decision)
{
    m_roleDecision = std::move(decision);
}

void MultiWindowHost::setMainWindow(QWidget *window)
{
    m_windows[mainWindowId].widget = window;
}

WindowDefinition MultiWindowHost::currentWindow() const
{
    return WindowDefinition{mainWindowId, QString()};
}

QCoro::Task<QList<WindowDefinition>> MultiWindowHost::windows() const
{
    QList<WindowDefinition> list;
    for (const auto &[id, window] : m_windows)
        list.append(WindowDefinition{id, window.launchArgument});
    co_return list;
}

QCoro::Task<WindowDefinition> MultiWindowHost::createWindow(QString launchArgument)
{
    // Ids only grow, so a destroyed window's id is never reused and a late call to it fails
    // instead of reaching a newer window.
    const WindowDefinition definition{m_nextId++, launchArgument};
    // The entry exists before the role decision runs, so the root it builds can already register a
    // handler through requireWindow.
    m_windows[definition.id].launchArgument = launchArgument;

    QWidget *root = nullptr;
    try {
        if (m_roleDecision)
            root = m_roleDecision(definition);
    } catch (...) {
        // Erases the half-made entry and fails any call already aimed at it before the exception
        // goes on to the caller.
        forgetWindow(definition.id);
        throw;
    }
    if (!root) {
        root = new QWidget;
        root->setLayoutDirection(Qt::RightToLeft);
    }
    // A root handed over inside another widget is detached so it becomes its own top-level window.
    if (root->parentWidget())
        root->setParent(nullptr);
    // Only the main window keeps the program running; a shown second window must not.
    root->setAttribute(Qt::WA_QuitOnClose, false);
    root->installEventFilter(this);
    if (!root->testAttribute(Qt::WA_Resized))
        root->resize(createdWindowSize);
    m_windows[definition.id].widget = root;
    const WindowId id = definition.id;
    // Connected with the host as context, so the watch ends once the host object is gone.
    connect(root, &QObject::destroyed, this, [this, id] { forgetWindow(id); });
    co_return definition;
}

QCoro::Task<> MultiWindowHost::show(WindowId window)
{
    QWidget *const shown = widget(window);
    if (!shown)
        throw MultiWindowError(MultiWindowError::Reason::windowGone, window);
    // Raises as well, so showing an already visible window brings it to the front.
    shown->show();
    shown->raise();
    co_return;
}

QCoro::Task<> MultiWindowHost::hide(WindowId window)
{
    QWidget *const hidden = widget(window);
    if (!hidden)
        throw MultiWindowError(MultiWindowError::Reason::windowGone, window);
    hidden->hide();
    co_return;
}

QCoro::Task<std::optional<bool>> MultiWindowHost::invoke(WindowId window, QString method, QVariantMap argument)
{
    // Finished calls are pruned here, so the list holds only calls that may still need failing.
    std::erase_if(m_calls, [](const std::shared_ptr<PendingWindowCall> &call) { return call->done; });
    const auto call = std::make_shared<PendingWindowCall>(window);
    m_calls.push_back(call);
    // Queued rather than called, so the handler never runs in the caller's stack; if the host goes
    // first, the destructor fails the call instead.
    QMetaObject::invokeMethod(
        this,
        [this, call, method = std::move(method), argument = std::move(argument)]() mutable {
            deliver(call, std::move(method), std::move(argument));
        },
        Qt::QueuedConnection);

    // A named awaiter: GCC 12 releases a temporary's shared pointer twice across the suspension.
    PendingWindowCall::Awaiter answer{call};
    // The host may be gone when this resumes: only the call is touched from here on.
    const std::optional<bool> reply = co_await answer;
    co_return reply;
}

void MultiWindowHost::setMethodHandler(WindowId window, QObject *context, MethodHandler handler)
{
    Window &entry = requireWindow(window);
    // The previous context's watch is cut first, so that context's later destruction cannot remove
    // this new handler.
    QObject::disconnect(entry.handlerContextWatch);
    entry.handlerContextWatch = {};
    entry.handler = std::move(handler);
    // An empty handler only clears the entry and sets no watch.
    if (context && entry.handler)
        entry.handlerContextWatch
            = connect(context, &QObject::destroyed, this, [this, window] { removeMethodHandler(window); });
}

void MultiWindowHost::setMethodHandler(WindowId window, QObject *context, ImmediateMethodHandler handler)
{
    // An empty immediate handler maps to an empty handler, which removes the window's handler.
    if (!handler) {
        setMethodHandler(window, context, MethodHandler());
        return;
    }
    setMethodHandler(window, context, MethodHandler([handler = std::move(handler)](QString method, QVariantMap argument) {
                         return answerAtOnce(handler, std::move(method), std::move(argument));
                     }));
}

void MultiWindowHost::removeMethodHandler(WindowId window)
{
    // Tolerates a window already gone, since a context watch may fire after its window was
    // forgotten.
    const auto found = m_windows.find(window);
    if (found == m_windows.end())
        return;
    QObject::disconnect(found->second.handlerContextWatch);
    found->second.handlerContextWatch = {};
    found->second.handler = nullptr;
}

QWidget *MultiWindowHost::widget(WindowId window) const
{
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : found->second.widget.data();
}

bool MultiWindowHost::eventFilter(QObject *watched, QEvent *event)
{
    // Installed on created windows only: a title-bar close hides the window, which stays ready to be shown again.
    if (event->type() == QEvent::Close) {
        // Ignoring the event and returning true keeps the close from reaching the widget, which is
        // hidden instead.
        event->ignore();
        if (auto *window = qobject_cast<QWidget *>(watched))
            window->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

MultiWindowHost::Window &MultiWindowHost::requireWindow(WindowId window)
{
    const auto found = m_windows.find(window);
    if (found == m_windows.end())
        throw MultiWindowError(MultiWindowError::Reason::windowGone, window);
    return found->second;
}

void MultiWindowHost::deliver(std::shared_ptr<PendingWindowCall> call, QString method, QVariantMap argument)
{
    // Done here means forgetWindow or the destructor already failed it while it was queued.
    if (call->done)
        return;                     // its window went while the call was queued
    const auto found = m_windows.find(call->window);
    if (found == m_windows.end()) {
        call->fail(windowError(MultiWindowError::Reason::windowGone, call->window));
        return;
    }
    if (!found->second.handler) {
        call->fail(windowError(MultiWindowError::Reason::noHandler, call->window));
        return;
    }
    // The handler is copied into the coroutine, so replacing it or erasing the window mid-call
    // leaves the running one intact.
    detach(this, runHandler(found->second.handler, std::move(method), std::move(argument), std::move(call)));
}

void MultiWindowHost::forgetWindow(WindowId window)
{
    // The main entry is never erased, even when its widget is gone.
    if (window == mainWindowId)
        return;
    const auto found = m_windows.find(window);
    if (found != m_windows.end()) {
        QObject::disconnect(found->second.handlerContextWatch);
        m_windows.erase(found);
    }
    // Runs even when no entry was found, so calls to that id still end.
    failCallsTo(window);
}

void MultiWindowHost::failCallsTo(WindowId window)
{
    for (const std::shared_ptr<PendingWindowCall> &call : m_calls) {
        if (call->window == window)
            call->fail(windowError(MultiWindowError::Reason::windowGone, window));
    }
}
