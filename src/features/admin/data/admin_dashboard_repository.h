#pragma once

#include "features/admin/domain/admin_dashboard_metrics.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>

class BackendClient;

namespace AdminDashboardMetricsRow {
// Each counter from its key's value as written, read as a whole decimal: a missing or null value, text that is not
// a whole number and a number with a fraction (12.5, and 12.0 too) give 0.
AdminDashboardMetrics fromMap(const QHash<QString, QString> &texts);
// The first row of the procedure's raw answer; the empty metrics for any other shape.
AdminDashboardMetrics fromResult(const QByteArray &json);
} // namespace AdminDashboardMetricsRow

// The admin dashboard's counters.
class AdminDashboardRepository
{
public:
    explicit AdminDashboardRepository(BackendClient &backend);

    // admin_get_dashboard_metrics. Backend failures reach the caller; a result of the wrong shape is all zeros.
    QCoro::Task<AdminDashboardMetrics> getMetrics();

private:
    BackendClient &m_backend;
};
