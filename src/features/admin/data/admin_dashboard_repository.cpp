#include "features/admin/data/admin_dashboard_repository.h"

#include "features/admin/data/admin_raw_json.h"
#include "platform/backend/backend_client.h"

using namespace Qt::StringLiterals;

namespace AdminDashboardMetricsRow {

AdminDashboardMetrics fromMap(const QHash<QString, QString> &texts)
{
    using AdminRawJson::wholeDecimalOrZero;
    AdminDashboardMetrics metrics;
    metrics.usersTotal = wholeDecimalOrZero(texts, u"users_total"_s);
    metrics.usersActive = wholeDecimalOrZero(texts, u"users_active"_s);
    metrics.usersSuspended = wholeDecimalOrZero(texts, u"users_suspended"_s);
    metrics.openReports = wholeDecimalOrZero(texts, u"open_reports"_s);
    metrics.questionSourcesTotal = wholeDecimalOrZero(texts, u"question_sources_total"_s);
    metrics.questionSourcesEnabled = wholeDecimalOrZero(texts, u"question_sources_enabled"_s);
    metrics.subjectsActive = wholeDecimalOrZero(texts, u"subjects_active"_s);
    metrics.publishedQuestions = wholeDecimalOrZero(texts, u"published_questions"_s);
    metrics.activeModerators = wholeDecimalOrZero(texts, u"active_moderators"_s);
    return metrics;
}

AdminDashboardMetrics fromResult(const QByteArray &json)
{
    const std::optional<QHash<QString, QString>> first = AdminRawJson::firstRecordTexts(json);
    return first ? fromMap(*first) : AdminDashboardMetrics();
}

} // namespace AdminDashboardMetricsRow

AdminDashboardRepository::AdminDashboardRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<AdminDashboardMetrics> getMetrics(BackendClient &backend)
{
    const QByteArray json = co_await backend.rpcRaw(u"admin_get_dashboard_metrics"_s);
    BackendClient::decodeRpcAnswer(json); // unreadable text is a failed call, as for every other procedure
    co_return AdminDashboardMetricsRow::fromResult(json);
}

} // namespace run
} // namespace

QCoro::Task<AdminDashboardMetrics> AdminDashboardRepository::getMetrics()
{
    return run::getMetrics(m_backend);
}
