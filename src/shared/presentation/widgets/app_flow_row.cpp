/*
 * Hosts an AppFlowLayout in a widget whose size policy requests height-for-width, so enclosing
 * layouts size it by the lines it needs. m_widgets tracks the widgets separately from the layout,
 * so that clear() can delete them and minimumSizeHint() can measure them.
 */
#include "shared/presentation/widgets/app_flow_row.h"

#include "shared/presentation/widgets/app_flow_layout.h"

#include <algorithm>

AppFlowRow::AppFlowRow(int spacing, Qt::Alignment lineAlignment, QWidget *parent)
    : QWidget(parent)
    , m_layout(new AppFlowLayout(spacing, spacing, this))
{
    m_layout->setLineAlignment(lineAlignment);
    // The heightForWidth flag in the policy makes parent layouts call heightForWidth instead of
    // trusting sizeHint's height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AppFlowRow::setItemsFillLineHeight(bool fill)
{
    m_layout->setItemsFillLineHeight(fill);
}

void AppFlowRow::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
    // The widget is shown explicitly: the flow layout skips hidden items.
    widget->show();
    m_widgets.append(widget);
    relayout();
}

void AppFlowRow::clear()
{
    for (QWidget *widget : std::as_const(m_widgets)) {
        // Taken out of the layout and hidden at once, so it neither keeps a place nor shows before
        // its deferred deletion.
        m_layout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    m_widgets.clear();
    updateGeometry();
}

void AppFlowRow::relayout()
{
    m_layout->invalidate();
    updateGeometry();
    // Placing now, instead of waiting for the posted layout request, applies the new size hints
    // immediately.
    m_layout->setGeometry(rect());
}

int AppFlowRow::heightForWidth(int width) const
{
    return m_layout->heightForWidth(width);
}

QSize AppFlowRow::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize AppFlowRow::minimumSizeHint() const
{
    int width = 0;
    // The widest visible widget alone sets the width; the height is what the layout needs at that
    // width.
    for (const QWidget *widget : m_widgets) {
        if (!widget->isHidden())
            width = std::max(width, widget->sizeHint().width());
    }
    return QSize(width, heightForWidth(width));
}
