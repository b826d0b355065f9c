#include "shared/presentation/widgets/navigator.h"

#include <QStackedWidget>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString leaveHandlerName = u"navigatorLeaveHandler"_s;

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
    // Pages may outlive us for a moment while the stack tears down; their awaiting flows must still end.
    for (const Entry &entry : std::as_const(m_entries))
        entry.closed.complete(QVariant());
}

Navigator *Navigator::of(const QWidget *widget)
{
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
    const auto children = page->findChildren<QObject *>(leaveHandlerName, Qt::FindDirectChildrenOnly);
    for (QObject *child : children) {
        if (auto *holder = dynamic_cast<LeaveHandlerHolder *>(child)) {
            holder->handler = std::move(handler);
            return;
        }
    }
    new LeaveHandlerHolder(page, std::move(handler));
}

QWidget *Navigator::currentPage() const
{
    return m_entries.isEmpty() ? nullptr : m_entries.last().page;
}

QCoro::Task<QVariant> Navigator::push(QWidget *page)
{
    if (!page)
        co_return QVariant();
    const PendingResult<QVariant> closed = addPage(page);
    QVariant result = co_await closed;
    co_return result;
}

QCoro::Task<QVariant> Navigator::pushReplacement(QWidget *page, QVariant resultOfReplaced)
{
    if (!page)
        co_return QVariant();
    const PendingResult<QVariant> closed = addPage(page);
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
    while (m_entries.size() > 1)
        removeEntry(m_entries.size() - 2, QVariant());
    QVariant result = co_await closed;
    co_return result;
}

void Navigator::popToFirst()
{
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

    const QPointer<Navigator> self(this);
    const QPointer<QWidget> page = m_entries.last().page;
    const LeaveHandler handler = leaveHandlerOf(page);
    if (handler) {
        const bool mayLeave = co_await handler();
        if (!self || !page || currentPage() != page || !mayLeave)
            co_return false;
    }
    pop(std::move(result));
    co_return true;
}

PendingResult<QVariant> Navigator::addPage(QWidget *page)
{
    m_stack->addWidget(page);
    connect(page, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    m_entries.append(Entry{page, PendingResult<QVariant>()});
    showTopPage();
    return m_entries.last().closed;
}

void Navigator::removeEntry(qsizetype index, QVariant result)
{
    const Entry entry = m_entries.takeAt(index);
    disconnect(entry.page, &QObject::destroyed, this, &Navigator::onPageDestroyed);
    m_stack->removeWidget(entry.page);
    entry.page->hide();
    entry.page->deleteLater();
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
    QTimer::singleShot(0, this, &Navigator::showTopPage);
}

void Navigator::showTopPage()
{
    QWidget *top = currentPage();
    if (top && m_stack->currentWidget() != top)
        m_stack->setCurrentWidget(top);
    if (m_shownPage == top)
        return;
    m_shownPage = top;
    Q_EMIT currentPageChanged(top);
}

#include "moc_navigator.cpp"
