#include "app/app_startup.h"

#include "app/app_services.h"
#include "app/root_view.h"
#include "core/user_settings/user_sound_settings_controller.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_transition.h"

#include <QFontDatabase>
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

AppStartup::~AppStartup()
{
    // The font list belongs to the application object, which outlives this one.
    if (m_fontListReader.joinable())
        m_fontListReader.join();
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
    // Qt reads the system's font list on the first text a window measures, which takes longer than the steps below
    // together. Font lookups are thread-safe: a helper thread reads the list meanwhile, and the first screen finds it
    // ready.
    if (!m_fontListReader.joinable())
        m_fontListReader = std::thread([] { QFontDatabase::families(); });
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

    // The first screen shows the product's mark; it is decoded meanwhile too.
    startDecodingBrandMark();
    const FlowGuard guard(this);
    AppServices &services = m_services;
    services.themeController().initialize();
    co_await services.backend().open(std::move(backendUrl), std::move(publishableKey));
    if (!guard.alive())
        co_return nullptr;
    co_await services.themeController().refreshThemeCatalog(false);
    if (!guard.alive())
        co_return nullptr;
    co_await services.adminVisualSettings().loadAndApply();
    if (!guard.alive())
        co_return nullptr;
    std::optional<QString> userId;
    if (const std::optional<AuthUser> user = services.backend().currentUser())
        userId = user->id;
    co_await services.soundSettings().setUser(userId);
    if (!guard.alive())
        co_return nullptr;
    m_applicationStarted = true;
    AppThemeTransition::prepareApplication(services.themeController());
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
