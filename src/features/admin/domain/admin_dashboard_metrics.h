#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The admin dashboard's counters, as admin_get_dashboard_metrics counts them. All zero when empty.
struct AdminDashboardMetrics {
    qint64 usersTotal = 0;
    qint64 usersActive = 0;
    qint64 usersSuspended = 0;
    qint64 openReports = 0;
    qint64 questionSourcesTotal = 0;
    qint64 questionSourcesEnabled = 0;
    qint64 subjectsActive = 0;
    qint64 publishedQuestions = 0;
    qint64 activeModerators = 0;
    friend bool operator==(const AdminDashboardMetrics &, const AdminDashboardMetrics &) = default;
};

// What each card of the overview's grid stands for; the view picks its icon by it.
enum class AdminMetricKind {
    usersTotal,
    usersActive,
    usersSuspended,
    openReports,
    questionSources,
    subjects,
    publishedQuestions,
    activeModerators,
};

struct AdminMetricCardText {
    AdminMetricKind kind = AdminMetricKind::usersTotal;
    QString title;
    QString value;
    QString subtitle;
    friend bool operator==(const AdminMetricCardText &, const AdminMetricCardText &) = default;
};

namespace AdminDashboard {

// The eight cards in reading order; numbers are plain decimals without grouping.
QList<AdminMetricCardText> cards(const AdminDashboardMetrics &metrics);

constexpr int gridSpacing = 12;

// 3 columns from 980 px on, 2 from 640 px, else 1.
constexpr int gridColumns(int width)
{
    return width >= 980 ? 3 : width >= 640 ? 2 : 1;
}

// The width of one card when the grid is this wide.
constexpr double cardWidth(int width, int columns)
{
    return columns <= 1 ? double(width) : double(width - gridSpacing * (columns - 1)) / columns;
}

} // namespace AdminDashboard
