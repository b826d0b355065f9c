#pragma once

#include "features/admin/domain/admin_dashboard_metrics.h"
#include "shared/presentation/widgets/app_column_grid.h"

#include <QList>

#include <optional>

// The dashboard's counters as cards: 3 columns from 980 px on, 2 from 640 px, else 1, 12 px apart, the first card at
// the reading start.
class AdminMetricGrid : public AppColumnGrid
{
    Q_OBJECT

public:
    explicit AdminMetricGrid(QWidget *parent = nullptr);

    void setMetrics(const AdminDashboardMetrics &metrics);
    QList<QWidget *> cards() const { return widgets(); }

private:
    std::optional<AdminDashboardMetrics> m_metrics;
};
