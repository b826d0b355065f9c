#include "shared/presentation/widgets/app_scroll_area.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

namespace {

QScrollArea *scrollAreaAround(QWidget *widget)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent);
            area && area->widget() && area->widget()->isAncestorOf(widget))
            return area;
    }
    return nullptr;
}

} // namespace

void keepInPlace(QWidget *anchor, const std::function<void()> &change, const std::function<QWidget *()> &found)
{
    QPointer<QScrollArea> area = anchor ? scrollAreaAround(anchor) : nullptr;
    const int before = area ? anchor->mapTo(area->viewport(), QPoint()).y() : 0;
    change();
    if (!area)
        return;
    // The area sizes its content when the layouts ask it to, later: it must have done so before anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *replacement = found();
    if (!area || !replacement || !area->viewport()->isAncestorOf(replacement))
        return;
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->value() + replacement->mapTo(area->viewport(), QPoint()).y() - before);
}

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
