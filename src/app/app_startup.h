#pragma once

#include "platform/windows/multi_window_host.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <thread>

class AppServices;
class TimerClock;
class QWidget;

// Decides what a window of this program is and readies what it needs. A window whose launch argument the projector
// hook accepts shows the projector view alone: no backend client, theme controller or sound settings. Every other
// window, the main one included, is the full application: theme, backend client (with the session an earlier run
// kept), theme catalog, cached visual settings and the signed-in user's sound settings, in that order, then the
// root view.
class AppStartup : public QObject
{
    Q_OBJECT

public:
    // The projector root for a window, or nullptr when its argument is no readable projector argument.
    using ProjectorHook = std::function<QWidget *(const WindowDefinition &window)>;
    // The current window's definition; it may throw, which counts as having none.
    using WindowQuery = std::function<WindowDefinition()>;

    AppStartup(AppServices &services, TimerClock &timerClock, ProjectorHook projectorHook);
    ~AppStartup();

    // The main window's root, not yet shown. Throws when a step of the application's start fails.
    // Nothing when this object goes first.
    QCoro::Task<QWidget *> run(WindowQuery currentWindow, QUrl backendUrl, QString publishableKey);
    // The host's decision for windows created later: the projector view, or the full application's root.
    MultiWindowHost::RoleDecision roleDecision();

    bool isApplicationStarted() const { return m_applicationStarted; }

private:
    QWidget *projectorRootFor(const WindowDefinition &window) const;

    AppServices &m_services;
    TimerClock &m_timerClock;
    ProjectorHook m_projectorHook;
    bool m_applicationStarted = false;
    std::thread m_fontListReader;
};
