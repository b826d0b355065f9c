#include "app/app_startup.h"

#include "app/app_services.h"
#include "app/root_view.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "platform/backend/backend_client.h"
#include "theme/app_theme_controller.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(startupLog, "zelvora.startup")
}

AppStartup::AppStartup(AppServices &services, TimerClock &timerClock, ProjectorHook projectorHook)
    : m_services(services)
    , m_timerClock(timerClock)
    , m_projectorHook(std::move(projectorHook))
{
}

QWidget *AppStartup::projectorRootFor(const WindowDefinition &window) const
{
    if (!m_projectorHook)
        return nullptr;
    try {
        return m_projectorHook(window);
    } catch (const std::exception &error) {
        // A projector that cannot start leaves the window a full application window.
        qCWarning(startupLog) << "projector view not started:" << error.what();
        return nullptr;
    }
}

QCoro::Task<QWidget *> AppStartup::run(WindowQuery currentWindow, QUrl backendUrl, QString publishableKey)
{
    std::optional<WindowDefinition> window;
    try {
        if (currentWindow)
            window = currentWindow();
    } catch (const std::exception &error) {
        qCWarning(startupLog) << "no window definition:" << error.what();
    }
    if (window) {
        if (QWidget *projector = projectorRootFor(*window))
            co_return projector;
    }

    AppServices &services = m_services;
    services.themeController().initialize();
    co_await services.backend().open(std::move(backendUrl), std::move(publishableKey));
    co_await services.themeController().refreshThemeCatalog(false);
    co_await services.adminVisualSettings().loadAndApply();
    std::optional<QString> userId;
    if (const std::optional<AuthUser> user = services.backend().currentUser())
        userId = user->id;
    co_await services.soundSettings().setUser(userId);
    m_applicationStarted = true;
    co_return new RootView(services, m_timerClock, true);
}

MultiWindowHost::RoleDecision AppStartup::roleDecision()
{
    return [this](const WindowDefinition &window) -> QWidget * {
        if (QWidget *projector = projectorRootFor(window))
            return projector;
        return new RootView(m_services, m_timerClock, false);
    };
}
