// Flows that reach their page after a wait, on some branch, before the guard is asked (or after it said no).
#include "features/demo/presentation/guard_page.h"

QCoro::Task<> GuardPage::load()
{
    const QList<Row> rows = co_await m_repository.load();
    // There is no guard at all: the member is written right after the wait.
    m_rows = rows;
}

QCoro::Task<> GuardPage::loadOnOneBranch(bool quick)
{
    const FlowGuard guard(this);
    co_await m_repository.load();
    if (quick) {
        if (!guard.alive())
            co_return;
    }
    // When quick is false, the signal is emitted after the wait with no check.
    Q_EMIT changed();
}

QCoro::Task<> GuardPage::loadAndStore()
{
    const FlowGuard guard(this);
    // The assignment to m_rows happens as the wait resumes, before the guard below is asked.
    m_rows = co_await m_repository.load();
    if (!guard.alive())
        co_return;
}

QCoro::Task<> GuardPage::loadOrSayWhy()
{
    const FlowGuard guard(this);
    try {
        co_await m_repository.load();
    } catch (const std::exception &) {
        // The catch path writes a member after the failed wait without asking the guard.
        m_error = u"تعذر التحميل"_s;
        co_return;
    }
    if (!guard.alive())
        co_return;
}

QCoro::Task<> GuardPage::loadWhenGone()
{
    const FlowGuard guard(this, m_loads.next());
    co_await m_repository.load();
    if (!guard.alive()) {
        // Writes a member in the branch where alive() said no, without the ownerAlive() check that
        // reloadOrFinish asks first.
        m_loading = false;
        co_return;
    }
}

QCoro::Task<> GuardPage::loadEach(QStringList names)
{
    const FlowGuard guard(this);
    for (const QString &name : names) {
        // From the second pass on, render follows the previous pass's wait unchecked.
        this->render();
        co_await m_repository.load(name);
    }
}

QCoro::Task<> GuardPage::loadThenRender()
{
    const FlowGuard guard(this);
    co_await m_repository.load();
    if (guard.alive())
        m_loading = false;
    // Runs whatever alive() answered.
    render();
}

QCoro::Task<> GuardPage::loadInSteps(int step)
{
    const FlowGuard guard(this);
    co_await m_repository.load();
    switch (step) {
    case 0:
        if (!guard.alive())
            co_return;
        break;
    default:
        break;
    }
    // The default case reaches update() with no check.
    update();
}
