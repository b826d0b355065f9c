#pragma once

#include "features/admin/domain/admin_dashboard_metrics.h"

#include <QList>
#include <QWidget>

#include <optional>

class AdminMetricGrid;
class AdminPanelController;
class AppLoadStateStack;
class QGridLayout;
class QLabel;
class QProgressBar;
class QToolButton;

// The overview section: who is signed in and with which rank, and the dashboard's counters that the panel holds
// (loaded once after the rights check, again on refresh or retry).
class AdminOverviewSection : public QWidget
{
    Q_OBJECT

public:
    explicit AdminOverviewSection(AdminPanelController &panel, QWidget *parent = nullptr);

    AdminMetricGrid *grid() const { return m_grid; }
    QToolButton *refreshButton() const { return m_refresh; }

private:
    void render();

    AdminPanelController &m_panel;
    QLabel *m_name;
    QLabel *m_email;
    QWidget *m_badgeHost;
    QToolButton *m_refresh;
    AppLoadStateStack *m_body;
    AdminMetricGrid *m_grid;
    QProgressBar *m_refreshBar;
    std::optional<AdminDashboardMetrics> m_shownMetrics;
};
