#pragma once

#include <QCoroTask>
#include <QWidget>

#include <chrono>
#include <functional>

class AppServices;
class AppThemeTransition;
class Navigator;
class TimerClock;
struct AuthStateEvent;

// The application window's root: it holds the root navigator and the theme transition, shows the first screen that
// AuthGate chooses, keeps the theme and the sound settings on the signed-in user (an authentication change never
// navigates: the screens do that), and starts the automatic update check once, shortly after the first frame, over
// the window. The main window also tells, once in the run, that the local settings cannot be written, whenever a flow
// first meets that. Closing the window asks the page on top first, as its back control would (unsaved edits), and
// closes only once it agrees.
class RootView : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds updateCheckDelay{std::chrono::seconds(4)};
    using UpdateCheck = std::function<QCoro::Task<>(QWidget *context)>;

    // mainWindow: only the program's main window starts the update check and tells of unwritable settings.
    RootView(AppServices &services, TimerClock &timerClock, bool mainWindow, QWidget *parent = nullptr);
    ~RootView() override;

    Navigator *navigator() const { return m_navigator; }
    bool hasPaintedFirstFrame() const { return m_firstFramePainted; }
    // Replaces the update coordinator's run, for tests.
    void setUpdateCheck(UpdateCheck check) { m_updateCheck = std::move(check); }

Q_SIGNALS:
    void firstFramePainted();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QCoro::Task<> closeIfThePageAgrees();
    void followAuthState(const AuthStateEvent &event);
    void finishFirstFrame();
    QCoro::Task<> runUpdateCheckLater();
    void tellOfUnwritableSettings();

    AppServices &m_services;
    TimerClock &m_timerClock;
    bool m_mainWindow;
    AppThemeTransition *m_themeTransition;
    Navigator *m_navigator;
    UpdateCheck m_updateCheck;
    bool m_firstFramePainted = false;
    bool m_askingToClose = false;
    bool m_closeAgreed = false;
};
