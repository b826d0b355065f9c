/*
 * Keeps a list of entries that pair each page with the PendingResult its push awaits, and mirrors
 * the last entry into the QStackedWidget. Pages come in through addPage and leave through
 * removeEntry, which completes the entry's result; a page destroyed from outside is caught by
 * onPageDestroyed. Each path ends in showTopPage, either directly or through a zero-delay timer.
 * With a clock set, showTopPage picks an enter or leave duration and fades out a grabbed picture
 * of the page that was shown. Leave handlers and transitions live on the page itself, as a named
 * child object and as dynamic properties.
 */
#include "shared/presentation/widgets/navigator.h"

#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The object name lets leaveHandlerOf and setLeaveHandler find the holder among the page's direct
// children, and the dynamic_cast then confirms its type.
const QString leaveHandlerName = u"navigatorLeaveHandler"_s;
// Durations are kept as qlonglong millisecond counts in the page's dynamic properties; a page
// without them gets PageTransition's defaults from transitionOf.
const char *enterProperty = "navigatorEnterMs";
const char *leaveProperty = "navigatorLeaveMs";
// About sixty steps a second.
constexpr std::chrono::milliseconds fadeStep{16};

// Rides on the page as a child, so the handler goes with the page and needs no registry.
class LeaveHandlerHolder : public QObject
{
public:
    LeaveHandlerHolder(QObject *page, Navigator::LeaveHandler handler)
        : QObject(page)
        , handler(std::move(handler))
    {
        setObjectName(leaveHandlerName);
    }

    Navigator::LeaveHandler handler;
};

Navigator::LeaveHandler leaveHandlerOf(const QWidget *page)
{
    // Another child could carry the same name, so only a real holder counts; an empty handler
    // means the page never asks.
    const auto children = page->findChildren<QObject *>(leaveHandlerName, Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (auto *holder = dynamic_cast<LeaveHandlerHolder *>(child))
            return holder->handler;
    }
    return {};
}

} // namespace

Navigator::Navigator(QStackedWidget *stack)
    : QObject(stack)
    , m_stack(stack)
{
}

Navigator::~Navigator()
{
    m_fadeTimer.reset();
    // Pages may outlive us for a moment while the stack tears down; their awaiting flows must still end.
    for (const Entry &entry : std::as_const(m_entries))
        entry.closed.complete(QVariant());
}

Navigator *Navigator::of(const QWidget *widget)
{
    // The walk starts at the widget itself, so the first QStackedWidget ancestor with a Navigator
    // as a direct child wins; a stack without one is passed over.
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (qobject_cast<const QStackedWidget *>(current)) {
            if (auto *navigator = current->findChild<Navigator *>(QString(), Qt::FindDirectChildrenOnly))
                return navigator;
        }
    }
    return nullptr;
}

void Navigator::setLeaveHandler(QWidget *page, LeaveHandler handler)
{
    // A second call replaces the handler in the existing holder rather than adding another child,
    // so the page keeps one answer.
    const auto children = page->findChildren<QObject *>(leaveHandlerName, Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (auto *holder = dynamic_cast<LeaveHandlerHolder *>(child)) {
            holder->handler = std::move(handler);
            return;
        }
    }
    new LeaveHandlerHolder(page, std::move(handler));
}

void Navigator::setTransition(QWidget *page, PageTransition transition)
{
    page->setProperty(enterProperty, qlonglong(transition.enter.count()));
    page->setProperty(leaveProperty, qlonglong(transition.leave.count()));
}

PageTransition Navigator::transitionOf(const QWidget *page)
{
    PageTransition transition;
    if (!page)
        return transition;
    if (const QVariant enter = page->property(enterProperty); enter.isValid())
        transition.enter = std::chrono::milliseconds(enter.toLongLong());
    if (const QVariant leave = page->property(leaveProperty); leave.isValid())
        transition.leave = std::chrono::milliseconds(leave.toLongLong());
    return transition;
}

// Any running fade is ended first, because its timer was started on the clock that is being
// replaced.
void Navigator::setClock(TimerClock *clock)
{
    endTransition();
    m_clock = clock;
}

QWidget *Navigator::currentPage() const
{
    return m_entries.isEmpty() ? nullptr : m_entries.last().page;
}

QCoro::Task<QVariant> Navigator::push(QWidget *page)
{
    if (!page)
        co_return QVariant();
    // The page is appended and made current before the await, so it is already shown when the
    // caller's coroutine suspends.
    const PendingResult<QVariant> closed = addPage(page);
    QVariant result = co_await closed;
    co_return result;
}

QCoro::Task<QVariant> Navigator::pushReplacement(QWidget *page, QVariant resultOfReplaced)
{
    if (!page)
        co_return QVariant();
    const PendingResult<QVariant> closed = addPage(page);
    // After addPage the new page is last and the replaced page is just below it, at size() - 2;
    // with no other page there is nothing to replace.
    if (m_entries.size() > 1)
        removeEntry(m_entries.size() - 2, std::move(resultOfReplaced));
    QVariant result = co_await closed;
    co_return result;
}

QCoro::Task<QVariant> Navigator::replaceAll(QWidget *page)
{
    if (!page)
        co_return QVariant();
    const PendingResult<QVariant> closed = addPage(page);
    // Removing index size() - 2 again and again strips every page below the new one. For [A, B, C,
    // D] it removes C, then B, then A, leaving [D], and each of those pushes completes with an
    // empty result.
    while (m_entries.size() > 1)
        removeEntry(m_entries.size() - 2, QVariant());
    QVariant result = co_await closed;
    co_return result;
}

void Navigator::popToFirst()
{
    // Pages leave from the top down, and showTopPage runs once at the end, so there is a single
    // page change and a single transition.
    while (m_entries.size() > 1)
        removeEntry(m_entries.size() - 1, QVariant());
    showTopPage();
}

void Navigator::pop(QVariant result)
{
    if (m_entries.size() < 2)
        return;
    removeEntry(m_entries.size() - 1, std::move(result));
    showTopPage();
}

QCoro::Task<bool> Navigator::maybePop(QVariant result)
{
    if (m_entries.size() < 2)
        co_return false;

    const FlowGuard guard(this);
    // Not a guard of this flow: the answer is for this page alone, which must still be on top when it comes.
    const QPointer<QWidget> page = m_entries.last().page;
    const LeaveHandler handler = leaveHandlerOf(page);
    if (handler) {
        const bool mayLeave = co_await handler();
        // While the handler was awaited, the navigator may have gone, the page may have been
        // deleted or covered, or the answer may be no; in each case the stack stays as it is.
        if (!guard.alive() || !page || currentPage() != page || !mayLeave)
            co_return false;
    }
    pop(std::move(result));
    co_return true;
}

bool Navigator::topPageAsksBeforeLeaving() const
{
    const QWidget *page = currentPage();
    return page && leaveHandlerOf(page);
}

QCoro::Task<bool> Navigator::mayClose()
{
    const QPointer<QWidget> page = currentPage();
    const LeaveHandler handler = page ? leaveHandlerOf(page) : LeaveHandler();
    if (!handler)
        co_return true;
    const FlowGuard guard(this);
    const bool mayLeave = co_await handler();
    // The checks are the same as in maybePop, but nothing is popped here; only the answer is
    // returned.
    co_return guard.alive() && page && currentPage() == page && mayLeave;
}

PendingResult<QVariant> Navigator::addPage(QWidget *page)
{
    m_stack->addWidget(page);
    // A page deleted by other code still leaves m_entries and completes its push through this
    // connection.
    connect(page, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    m_entries.append(Entry{page, PendingResult<QVariant>()});
    showTopPage();
    return m_entries.last().closed;
}

void Navigator::removeEntry(qsizetype index, QVariant result)
{
    const Entry entry = m_entries.takeAt(index);
    // The page is disconnected first, so its own later destruction does not queue another
    // showTopPage through onPageDestroyed.
    disconnect(entry.page, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    m_stack->removeWidget(entry.page);
    entry.page->hide();
    entry.page->deleteLater();
    // The result is completed only once the page is out of m_entries and out of the stack.
    entry.closed.complete(std::move(result));
}

void Navigator::onPageDestroyed(QObject *page)
{
    // Only the address is used: the page is half destroyed here, and the stack drops it on its own.
    for (qsizetype index = 0; index < m_entries.size(); ++index) {
        if (m_entries.at(index).page == page) {
            const Entry entry = m_entries.takeAt(index);
            entry.closed.complete(QVariant());
            break;
        }
    }
    // The call is deferred to the event loop, so the new top is made current after the destruction
    // has finished.
    QTimer::singleShot(0, this, &Navigator::showTopPage);
}

void Navigator::showTopPage()
{
    QWidget *top = currentPage();
    QWidget *before = m_shownPage;
    // A transition needs a clock and two different pages; the first push (nothing shown yet) and
    // an emptied stack change at once.
    if (top && before && before != top && m_clock) {
        // A page still in the stack under the new one came before it: the new one enters. Otherwise the page that
        // was shown is leaving.
        const bool entering = m_entries.size() > 1
            && std::any_of(m_entries.cbegin(), m_entries.cend() - 1,
                           [before](const Entry &entry) { return entry.page == before; });
        // If A is shown and B is pushed, A is still below B, so the fade takes B's enter duration.
        // If B is then popped, B is no longer in the entries, so it fades with its own leave
        // duration.
        startTransition(before, entering ? transitionOf(top).enter : transitionOf(before).leave);
    }
    if (top && m_stack->currentWidget() != top)
        m_stack->setCurrentWidget(top);
    // The stack raises the page it makes current, which would hide the fading picture under it.
    if (m_fading)
        m_fading->raise();
    // The signal fires only when the top differs from the last shown page; because m_shownPage is
    // a QPointer, a destroyed shown page reads as nullptr.
    if (m_shownPage == top)
        return;
    m_shownPage = top;
    Q_EMIT currentPageChanged(top);
}

void Navigator::startTransition(QWidget *from, std::chrono::milliseconds duration)
{
    endTransition();
    // A zero or negative duration, or a hidden stack, changes pages with no picture, and a running
    // fade was already ended above.
    if (duration <= std::chrono::milliseconds(0) || !m_stack->isVisible())
        return;
    // A picture of the page, taken before it goes: a page that leaves is deleted right after.
    m_fading = new QLabel(m_stack);
    m_fading->setObjectName(u"navigatorFadingPicture"_s);
    // Clicks pass through the picture to the new page, which is current underneath it.
    m_fading->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fading->setPixmap(from->grab());
    m_fading->setGeometry(m_stack->rect());
    auto *opacity = new QGraphicsOpacityEffect(m_fading);
    opacity->setOpacity(1.0);
    m_fading->setGraphicsEffect(opacity);
    m_fading->show();
    m_fading->raise();
    m_fadeDuration = duration;
    m_fadeElapsed = std::chrono::milliseconds(0);
    // Each tick adds 16 ms and the opacity falls linearly. With 200 ms the opacity is 0.92 after
    // one tick and 0.04 after twelve; the thirteenth tick reaches 208 ms and ends the fade.
    m_fadeTimer = m_clock->startRepeating(fadeStep, [this, opacity] {
        m_fadeElapsed += fadeStep;
        if (m_fadeElapsed >= m_fadeDuration) {
            endTransition();
            return;
        }
        opacity->setOpacity(1.0 - double(m_fadeElapsed.count()) / double(m_fadeDuration.count()));
    });
}

void Navigator::endTransition()
{
    m_fadeTimer.reset();
    if (m_fading) {
        m_fading->hide();
        // m_fading is cleared at once, so fadingPicture() reports no transition even before the
        // label is deleted.
        m_fading->deleteLater();
        m_fading = nullptr;
    }
}
