#include "shared/presentation/widgets/app_scroll_area.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

#include <limits>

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

// Lays out what the change posted, the layouts it sets off in turn included, until the anchor's place holds.
int settledPlace(QScrollArea *area, const std::function<QWidget *()> &found)
{
    int place = std::numeric_limits<int>::min();
    for (int pass = 0; pass < 8; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget *anchor = found();
        if (!anchor || !area->viewport()->isAncestorOf(anchor))
            return std::numeric_limits<int>::min();
        const int now = anchor->mapTo(area->viewport(), QPoint()).y();
        if (now == place)
            break;
        place = now;
    }
    return place;
}

// Room under the content, for when what grew above the anchor is taller than what lies below it: without it the area
// could not scroll by as much. It goes again once the teacher has scrolled back to where it is no longer needed.
class RoomBelow : public QObject
{
public:
    static void add(QScrollArea *area, int room)
    {
        auto *held = area->findChild<RoomBelow *>(QString(), Qt::FindDirectChildrenOnly);
        if (!held)
            held = new RoomBelow(area);
        held->m_room += room;
        QWidget *content = area->widget();
        content->setMinimumHeight(content->height() + room);
    }

private:
    explicit RoomBelow(QScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            QScrollBar *bar = m_area->verticalScrollBar();
            if (value > bar->maximum() - m_room)
                return;
            if (QWidget *content = m_area->widget())
                content->setMinimumHeight(0);
            deleteLater();
        });
    }

    QScrollArea *m_area;
    int m_room = 0;
};

} // namespace

void keepInPlace(QWidget *anchor, const std::function<void()> &change, const std::function<QWidget *()> &found)
{
    QPointer<QScrollArea> area = anchor ? scrollAreaAround(anchor) : nullptr;
    const int before = area ? anchor->mapTo(area->viewport(), QPoint()).y() : 0;
    change();
    if (!area)
        return;
    // The area sizes its content when the layouts ask it to, later: it must have done so before anything is measured.
    int place = settledPlace(area, found);
    if (!area || place == std::numeric_limits<int>::min())
        return;
    QScrollBar *bar = area->verticalScrollBar();
    if (const int missing = bar->value() + place - before - bar->maximum(); missing > 0) {
        RoomBelow::add(area, missing);
        place = settledPlace(area, found);
        if (!area || place == std::numeric_limits<int>::min())
            return;
    }
    bar->setValue(bar->value() + place - before);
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
