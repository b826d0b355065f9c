#pragma once

#include "features/admin/data/admin_dashboard_repository.h"
#include "features/admin/domain/admin_dashboard_metrics.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The overview's dashboard counters: loaded once the panel has found an administrator, again on refresh or retry.
// changed() announces every change.
class AdminOverviewController : public QObject
{
    Q_OBJECT

public:
    explicit AdminOverviewController(BackendClient &backend, QObject *parent = nullptr);
    ~AdminOverviewController() override;

    const std::optional<AdminDashboardMetrics> &metrics() const { return m_metrics; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    // A no-op while a load runs. A failure drops the counters held before and sets the error. Nothing is thrown.
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();

private:
    AdminDashboardRepository m_repository;
    std::optional<AdminDashboardMetrics> m_metrics;
    bool m_loading = false;
    std::optional<QString> m_errorText;
};
