#include "shared/presentation/widgets/app_scroll_area.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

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

// Room below a scroll area's content, so that it scrolls by as much as something grew above the point a teacher was
// aiming at, where the page had less below to scroll by. The room goes back as the page is scrolled up: it never lets
// the page scroll further down than where it was brought.
class ScrollRoom : public QObject
{
public:
    static ScrollRoom *of(QScrollArea *area)
    {
        // Found by name: the class has no meta-object of its own for findChild to tell it apart.
        if (auto *room = area->findChild<QObject *>(QString::fromLatin1(roomName), Qt::FindDirectChildrenOnly))
            return static_cast<ScrollRoom *>(room);
        return new ScrollRoom(area);
    }

    // Gives the content the height it needs for the bar to reach the value.
    void reach(int value)
    {
        QWidget *content = m_area->widget();
        if (!content)
            return;
        if (content != m_content) {
            m_content = content;
            m_ownMinimum = content->minimumHeight();
        }
        QScrollBar *bar = m_area->verticalScrollBar();
        content->setMinimumHeight(content->height() + value - bar->maximum());
        // The area sizes its content again on a layout request of its own, not on one of the content's.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_area, &request);
    }

private:
    static constexpr const char *roomName = "zelvoraScrollRoom";

    explicit ScrollRoom(QScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        setObjectName(QString::fromLatin1(roomName));
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollRoom::giveBack);
    }

    void giveBack(int value)
    {
        if (!m_content || m_content != m_area->widget())
            return;
        const int needed = std::max(m_ownMinimum, value + m_area->viewport()->height());
        if (needed < m_content->minimumHeight())
            m_content->setMinimumHeight(needed);
    }

    QScrollArea *m_area;
    QPointer<QWidget> m_content;
    int m_ownMinimum = 0;
};

} // namespace

void keepInPlace(QWidget *anchor, const std::function<void()> &change, const std::function<QWidget *()> &found)
{
    QPointer<QScrollArea> area = anchor ? scrollAreaAround(anchor) : nullptr;
    // Measured where the anchor is drawn: a layout still to be done moves it before it is painted.
    if (area)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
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
    // A second pass for the room given below: the bar it brings narrows the content, which may wrap otherwise.
    for (int pass = 0; pass < 2; ++pass) {
        const int wanted = bar->value() + replacement->mapTo(area->viewport(), QPoint()).y() - before;
        if (wanted > bar->maximum()) {
            ScrollRoom::of(area)->reach(wanted);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        bar->setValue(wanted);
        if (replacement->mapTo(area->viewport(), QPoint()).y() == before)
            break;
    }
}

void revealTop(QWidget *widget, int margin)
{
    QScrollArea *area = widget ? scrollAreaAround(widget) : nullptr;
    if (!area)
        return;
    const int top = std::max(0, widget->mapTo(area->widget(), QPoint()).y() - margin);
    QScrollBar *bar = area->verticalScrollBar();
    if (bar->value() > top)
        bar->setValue(top);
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
