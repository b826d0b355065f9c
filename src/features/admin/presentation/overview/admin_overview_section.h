#pragma once

#include "features/admin/domain/admin_dashboard_metrics.h"

#include <QList>
#include <QWidget>

#include <optional>

class AdminPanelController;
class QGridLayout;
class QLabel;
class QProgressBar;
class QToolButton;

// The dashboard's counters as cards: 3 columns from 980 px on, 2 from 640 px, else 1, 12 px apart, the first card at
// the reading start.
class AdminMetricGrid : public QWidget
{
    Q_OBJECT

public:
    explicit AdminMetricGrid(QWidget *parent = nullptr);

    void setMetrics(const AdminDashboardMetrics &metrics);
    int columns() const { return m_columns; }
    QList<QWidget *> cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards(int columns);

    QGridLayout *m_layout;
    QList<QWidget *> m_cards;
    std::optional<AdminDashboardMetrics> m_metrics;
    int m_columns = 0;
};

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
    QWidget *m_progressCard;
    QWidget *m_errorCard = nullptr;
    AdminMetricGrid *m_grid;
    QProgressBar *m_refreshBar;
    std::optional<AdminDashboardMetrics> m_shownMetrics;
};
