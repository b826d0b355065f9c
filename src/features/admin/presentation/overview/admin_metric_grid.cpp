#include "features/admin/presentation/overview/admin_metric_grid.h"

#include "features/admin/presentation/shared/admin_widgets.h"

#include <QGridLayout>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {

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
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
{
    setObjectName(u"adminMetricGrid"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setHorizontalSpacing(AdminDashboard::gridSpacing);
    m_layout->setVerticalSpacing(AdminDashboard::gridSpacing);
}

void AdminMetricGrid::setMetrics(const AdminDashboardMetrics &metrics)
{
    if (m_metrics == metrics)
        return;
    m_metrics = metrics;
    qDeleteAll(m_cards);
    m_cards.clear();
    for (const AdminMetricCardText &card : AdminDashboard::cards(metrics)) {
        QWidget *widget = createAdminMetricCard(card.title, card.value, card.subtitle, metricIcon(card.kind), this);
        // Equal columns: the grid's stretch alone decides a card's width.
        widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_cards.append(widget);
    }
    const int columns = m_columns ? m_columns : AdminDashboard::gridColumns(width());
    m_columns = 0;
    placeCards(columns);
}

void AdminMetricGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards(AdminDashboard::gridColumns(event->size().width()));
}

void AdminMetricGrid::placeCards(int columns)
{
    if (columns == m_columns)
        return;
    for (QWidget *card : std::as_const(m_cards))
        m_layout->removeWidget(card);
    for (int column = 0; column < 3; ++column)
        m_layout->setColumnStretch(column, column < columns ? 1 : 0);
    // Right to left, column 0 stands at the right: the first card opens the first line at the reading start.
    for (int i = 0; i < m_cards.size(); ++i)
        m_layout->addWidget(m_cards.at(i), i / columns, i % columns);
    m_columns = columns;
}
