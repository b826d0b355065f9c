/*
 * Turns the dashboard's counters into cards and hands them to the column grid this class derives
 * from. setMetrics builds a fresh card for every counter, each with the icon its kind maps to, but
 * only when the counters differ from the ones last shown.
 */
#include "features/admin/presentation/overview/admin_metric_grid.h"

#include "features/admin/presentation/shared/admin_widgets.h"

using namespace Qt::StringLiterals;

namespace {

// Maps each counter kind to its card icon. The return after the switch covers a value outside the
// listed kinds.
AppIcon metricIcon(AdminMetricKind kind)
{
    switch (kind) {
    case AdminMetricKind::usersTotal:
        return AppIcon::groups;
    case AdminMetricKind::usersActive:
        return AppIcon::personOutline;
    case AdminMetricKind::usersSuspended:
        return AppIcon::block;
    case AdminMetricKind::openReports:
        return AppIcon::flag;
    case AdminMetricKind::questionSources:
        return AppIcon::source;
    case AdminMetricKind::subjects:
        return AppIcon::book;
    case AdminMetricKind::publishedQuestions:
        return AppIcon::quiz;
    case AdminMetricKind::activeModerators:
        return AppIcon::group;
    }
    return AppIcon::none;
}

} // namespace

AdminMetricGrid::AdminMetricGrid(QWidget *parent)
    : AppColumnGrid(AdminDashboard::gridColumns, AdminDashboard::gridSpacing, parent)
{
    setObjectName(u"adminMetricGrid"_s);
}

void AdminMetricGrid::setMetrics(const AdminDashboardMetrics &metrics)
{
    // m_metrics starts as an empty optional, which compares unequal to any counters, so the first
    // call always builds the cards. A later reload that brings equal numbers keeps the cards
    // already on screen.
    if (m_metrics == metrics)
        return;
    m_metrics = metrics;
    QList<QWidget *> cards;
    for (const AdminMetricCardText &card : AdminDashboard::cards(metrics)) {
        QWidget *widget = createAdminMetricCard(card.title, card.value, card.subtitle, metricIcon(card.kind), this);
        // The grid alone decides a card's width: its text asks for none.
        widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cards.append(widget);
    }
    // The grid receives the cards in the order AdminDashboard::cards returned them, which is the
    // order they are laid out in.
    setWidgets(cards);
}
