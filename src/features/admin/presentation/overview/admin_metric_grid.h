#pragma once

#include "features/admin/domain/admin_dashboard_metrics.h"

#include <QList>
#include <QWidget>

#include <optional>

class QGridLayout;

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
