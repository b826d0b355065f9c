#pragma once

#include "core/admin/admin_access_snapshot.h"
#include "features/admin/domain/admin_dashboard_metrics.h"

#include <QList>
#include <QWidget>

#include <optional>

class AdminMetricGrid;
class AdminOverviewController;
class AppLoadStateStack;
class QGridLayout;
class QLabel;
class QProgressBar;
class QToolButton;

// The overview section: who is signed in and with which rank (the rights the panel checked), and the dashboard's
// counters, which outlive the section (loaded once after the rights check, again on refresh or retry).
class AdminOverviewSection : public QWidget
{
    Q_OBJECT

public:
    AdminOverviewSection(AdminAccessSnapshot access, AdminOverviewController &overview, QWidget *parent = nullptr);

    AdminMetricGrid *grid() const { return m_grid; }
    QToolButton *refreshButton() const { return m_refresh; }

private:
    void showIdentity();
    void render();

    AdminAccessSnapshot m_access;
    AdminOverviewController &m_overview;
    QLabel *m_name;
    QLabel *m_email;
    QWidget *m_badgeHost;
    QToolButton *m_refresh;
    AppLoadStateStack *m_body;
    AdminMetricGrid *m_grid;
    QProgressBar *m_refreshBar;
    std::optional<AdminDashboardMetrics> m_shownMetrics;
};
