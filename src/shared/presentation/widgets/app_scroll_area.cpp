#include "shared/presentation/widgets/app_scroll_area.h"

AppScrollArea::AppScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
}

void AppScrollArea::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Setting a policy on a visible area lays both bars out at once, for the current range.
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
}

#include "moc_app_scroll_area.cpp"
