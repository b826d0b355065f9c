#pragma once

#include "platform/windows/window_definition.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
struct PendingWindowCall;

// The program's top-level windows, all in this process: the main window (id 0, no launch argument) and windows
// created from a launch argument, which start hidden and show what the role decision builds for them. A created
// window is never closed by its title bar, only hidden; closing the main window ends the program as usual.
//
// Windows talk through named method calls answered yes, no or nothing by the handler the target registered. A call
// is delivered from the event loop, never inside the caller's stack, and its reply resumes the caller from the event
// loop too. A call whose window is gone, or has no handler, fails with MultiWindowError; a handler's own exception
// reaches the caller unchanged. Every call ends: when its window is destroyed, even mid-handler, or the host itself
// goes, the caller gets MultiWindowError.
class MultiWindowHost : public QObject
{
    Q_OBJECT

public:
    static constexpr WindowId mainWindowId = 0;

    // Builds a created window's root from its definition; nullptr leaves the window a plain empty root. The host
    // owns what it returns. The window already exists when this runs, so the root may register its handler.
    using RoleDecision = std::function<QWidget *(const WindowDefinition &window)>;
    // Write the handler as a member or free function: a capturing lambda must not itself be a coroutine.
    using MethodHandler = std::function<QCoro::Task<std::optional<bool>>(QString method, QVariantMap argument)>;
    using ImmediateMethodHandler = std::function<std::optional<bool>(const QString &method, const QVariantMap &argument)>;

    explicit MultiWindowHost(QObject *parent = nullptr);
    // Destroys the created windows and fails the calls still waiting.
    ~MultiWindowHost() override;

    void setRoleDecision(RoleDecision decision);
    // The main window's widget, for show, hide and the handler's window; the host does not own it.
    void setMainWindow(QWidget *window);

    // The window start-up runs for: the main window. A created window's root gets its own definition from the
    // role decision instead.
    WindowDefinition currentWindow() const;

    // Every open window, shown or hidden, the main window first, then in order of creation.
    QCoro::Task<QList<WindowDefinition>> windows() const;
    // Hidden until show(). A role decision that throws fails the call and leaves no window behind.
    QCoro::Task<WindowDefinition> createWindow(QString launchArgument);
    QCoro::Task<> show(WindowId window);
    QCoro::Task<> hide(WindowId window);
    // Nothing when the handler answers nothing.
    QCoro::Task<std::optional<bool>> invoke(WindowId window, QString method, QVariantMap argument);

    // Replaces the window's handler. It is removed when context is destroyed (the registering root, typically),
    // so a call never reaches a handler whose owner is gone. Throws MultiWindowError for a window that is not open.
    void setMethodHandler(WindowId window, QObject *context, MethodHandler handler);
    void setMethodHandler(WindowId window, QObject *context, ImmediateMethodHandler handler);
    void removeMethodHandler(WindowId window);

    // The window's top-level widget, nullptr when the window is gone (or the main window was never set).
    QWidget *widget(WindowId window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Window {
        QString launchArgument;
        QPointer<QWidget> widget;
        MethodHandler handler;
        QMetaObject::Connection handlerContextWatch;
    };

    Window &requireWindow(WindowId window);
    void deliver(std::shared_ptr<PendingWindowCall> call, QString method, QVariantMap argument);
    void forgetWindow(WindowId window);
    void failCallsTo(WindowId window);

    RoleDecision m_roleDecision;
    std::map<WindowId, Window> m_windows;
    std::vector<std::shared_ptr<PendingWindowCall>> m_calls;
    WindowId m_nextId = mainWindowId + 1;
};
