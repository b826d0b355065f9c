#include "shared/presentation/widgets/app_scroll_area.h"

void AppScrollArea::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Setting a policy on a visible area lays both bars out at once, for the current range.
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
}

#include "moc_app_scroll_area.cpp"
