/*
 * Loads the dashboard counters through the repository and emits changed() when the load starts and
 * again when it ends. Any std::exception from the repository becomes one fixed error sentence, so
 * callers awaiting load() never see a throw.
 */
#include "features/admin/presentation/overview/admin_overview_controller.h"

#include "platform/async/flow_guard.h"

#include <exception>

using namespace Qt::StringLiterals;

AdminOverviewController::AdminOverviewController(BackendClient &backend, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
{
}

AdminOverviewController::~AdminOverviewController() = default;

QCoro::Task<> AdminOverviewController::load()
{
    // A call made while a load runs returns at once instead of starting a second request.
    if (m_loading)
        co_return;
    const FlowGuard guard(this);
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    std::optional<AdminDashboardMetrics> metrics;
    try {
        metrics = co_await m_repository.getMetrics();
    } catch (const std::exception &) {
        // shown below as the dashboard's fixed sentence
    }
    // When the guard reports the controller gone, the code returns without touching any member or
    // emitting.
    if (!guard.alive())
        co_return;
    if (metrics) {
        m_metrics = metrics;
    } else {
        m_metrics.reset();
        m_errorText = u"تعذر تحميل مؤشرات لوحة المدير."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}
