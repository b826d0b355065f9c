// Flows that ask their guard after each wait before they reach their page, on every branch.
#include "features/demo/presentation/guard_page.h"

QCoro::Task<> GuardPage::reload()
{
    const FlowGuard guard(this);
    // Written before the first wait, so it needs no guard check; only what follows the wait
    // depends on the guard.
    m_loading = true;
    const QList<Row> rows = co_await m_repository.load();
    if (!guard.alive())
        co_return;
    m_rows = rows;
    Q_EMIT changed();
}

QCoro::Task<> GuardPage::reloadOrStop()
{
    const FlowGuard guard(this);
    co_await m_repository.load();
    if (guard.alive())
        render();
}

QCoro::Task<> GuardPage::reloadOrFinish()
{
    const FlowGuard guard(this, m_loads.next());
    std::optional<QList<Row>> rows;
    try {
        rows = co_await m_repository.load();
    } catch (const std::exception &) {
        rows.reset();
    }
    // ownerAlive() is asked first, and only past it may the branch where alive() says no still
    // write m_loading. The catch block touches only the local rows.
    if (!guard.ownerAlive())
        co_return;
    // Overtaken, the flow still ends what it started.
    if (!guard.alive()) {
        m_loading = false;
        co_return;
    }
    m_rows = rows.value_or(QList<Row>());
}

QCoro::Task<> GuardPage::reloadEach(QStringList names)
{
    const FlowGuard guard(this);
    for (const QString &name : names) {
        co_await m_repository.load(name);
        if (!guard.alive())
            co_return;
        this->render();
    }
    // Reached after the loop's last check, or with no wait at all when names is empty.
    update();
}

QCoro::Task<> GuardPage::reloadOrSayWhy()
{
    const FlowGuard guard(this);
    QString error;
    try {
        co_await m_repository.load();
    } catch (const std::exception &) {
        // describe is static, so the catch block reaches nothing of the page before the guard is
        // asked.
        error = describe(u"الصفوف"_s);
    }
    if (!guard.alive())
        co_return;
    m_error = error;
}

QCoro::Task<> GuardPage::reloadLatest()
{
    const FlowGuard guard(this, m_loads.next());
    // Values of the flow's own frame, and another object's members, are no part of the page.
    Services services = m_services;
    const Reply reply = co_await services.repository.load();
    const QString text = reply.m_text + describe(reply.name);
    // text is built from locals only, so it can be computed before the guard and tested in the
    // same condition.
    if (!guard.alive() || text.isEmpty())
        co_return;
    m_text = text;
}

QCoro::Task<> GuardPage::reloadQuietly(QString name)
{
    const FlowGuard guard(this);
    switch (name.size()) {
    case 0:
        co_return;
    default:
        co_await m_repository.load(name);
        if (!guard.alive())
            co_return;
        break;
    }
    // Reached only through the default case after its check; case 0 returns before any wait.
    render();
}
