#include "app/root_view.h"

#include "app/app_services.h"
#include "app/auth_gate.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/updates/presentation/update_auto_check_coordinator.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/navigator.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_transition.h"

#include <QCloseEvent>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

RootView::RootView(AppServices &services, TimerClock &timerClock, bool mainWindow, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_timerClock(timerClock)
    , m_mainWindow(mainWindow)
    , m_themeTransition(new AppThemeTransition(services.themeController(), this))
    , m_navigator(nullptr)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(u"زيلفورا"_s);
    setObjectName(u"rootView"_s);

    auto *stack = new QStackedWidget(this);
    m_navigator = new Navigator(stack);
    m_navigator->setClock(&timerClock);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);

    UpdateAutoCheckCoordinator &coordinator = services.updateAutoCheck();
    m_updateCheck = [&coordinator](QWidget *context) { return coordinator.run(context); };

    services.backend().subscribeAuthState(this, [this](const AuthStateEvent &event) { followAuthState(event); });
    detach(m_navigator, m_navigator->push(AuthGate::chooseFirstScreen(services)));
    if (m_mainWindow) {
        // Start-up may have met it before this window was there.
        tellOfUnwritableSettings();
        connect(&services.preferences().writeNotice(), &PreferencesWriteNotice::reported, this,
                &RootView::tellOfUnwritableSettings);
    }
}

RootView::~RootView() = default;

void RootView::followAuthState(const AuthStateEvent &event)
{
    if (!event.session)
        m_services.themeController().prepareForSignedOut();
    std::optional<QString> userId;
    if (event.session)
        userId = event.session->user.id;
    // Not awaited: the controller keeps only the latest user's settings when changes overlap.
    detach(this, m_services.soundSettings().setUser(userId));
}

bool RootView::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool handled = QWidget::event(event);
    // The type first: events reach the root while its constructor still runs, before the flag below is set.
    if ((type == QEvent::Paint || type == QEvent::UpdateRequest) && !m_firstFramePainted) {
        // The root is painted first of the window's widgets, and the whole frame is painted and shown before control
        // returns to the event loop. Qt repaints every widget once more after that (it queues an update for each
        // widget shown), which is no longer the first frame.
        if (type == QEvent::UpdateRequest)
            finishFirstFrame();
        else if (isVisible())
            QMetaObject::invokeMethod(this, &RootView::finishFirstFrame, Qt::QueuedConnection);
    }
    return handled;
}

void RootView::closeEvent(QCloseEvent *event)
{
    if (std::exchange(m_closeAgreed, false) || !m_navigator->topPageAsksBeforeLeaving()) {
        QWidget::closeEvent(event);
        return;
    }
    // The answer comes later: the window stays until the page agrees, and then closes again by itself.
    event->ignore();
    if (!m_askingToClose)
        detach(this, closeIfThePageAgrees());
}

QCoro::Task<> RootView::closeIfThePageAgrees()
{
    const FlowGuard guard(this);
    m_askingToClose = true;
    const bool agreed = co_await m_navigator->mayClose();
    if (!guard.alive())
        co_return;
    m_askingToClose = false;
    if (!agreed)
        co_return;
    m_closeAgreed = true;
    // From the event loop, never from inside the close that asked (the page's answer may come at once).
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void RootView::finishFirstFrame()
{
    if (m_firstFramePainted)
        return;
    m_firstFramePainted = true;
    Q_EMIT firstFramePainted();
    if (m_mainWindow)
        detach(this, runUpdateCheckLater());
}

QCoro::Task<> RootView::runUpdateCheckLater()
{
    const FlowGuard guard(this);
    co_await m_timerClock.sleep(updateCheckDelay);
    if (!guard.alive() || !isVisible() || !m_navigator->currentPage())
        co_return;
    // Over the window, not over the page shown now: pages replace themselves (sign-in, access check, home) while
    // the check runs and while its dialog is open.
    const UpdateCheck check = m_updateCheck;
    co_await check(window());
}

void RootView::tellOfUnwritableSettings()
{
    // Over the window, not a page: it stays while pages replace each other, until the teacher closes it.
    if (const std::optional<QString> notice = m_services.preferences().writeNotice().take())
        AppMessageBar::of(this)->showError(*notice, AppMessageBar::untilClosed);
}
