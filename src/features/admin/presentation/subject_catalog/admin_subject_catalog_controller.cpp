#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"

#include <exception>

using namespace Qt::StringLiterals;

AdminSubjectCatalogController::AdminSubjectCatalogController(BackendClient &backend, TimerClock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_clock(clock)
{
}

AdminSubjectCatalogController::~AdminSubjectCatalogController() = default;

QCoro::Task<> AdminSubjectCatalogController::load(bool resetPage)
{
    co_await loadPage(resetPage, false);
}

QCoro::Task<> AdminSubjectCatalogController::loadPage(bool resetPage, bool movedFromPastTheEnd)
{
    const FlowGuard guard(this, m_loads.next());
    if (resetPage)
        m_page = 0;
    m_loading = true;
    m_errorText.reset();
    Q_EMIT changed();

    std::optional<AdminSubjectCatalogPageResult> result;
    try {
        result = co_await m_repository.getEntries(m_searchText, m_statusFilter, m_page * AdminSubjectCatalog::pageSize);
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the page now

    if (result) {
        if (result->entries.isEmpty() && result->totalCount > 0
            && m_page > AdminSubjectCatalog::lastPage(result->totalCount) && !movedFromPastTheEnd) {
            // The list shrank below this page (a switch or a delete under a filter): the last page is shown instead,
            // loaded once.
            m_page = AdminSubjectCatalog::lastPage(result->totalCount);
            co_await loadPage(false, true);
            co_return;
        }
        m_entries = std::move(result->entries);
        m_totalCount = result->totalCount;
    } else {
        m_entries.clear();
        m_totalCount = 0;
        m_errorText = u"تعذر تحميل كتالوج المواد."_s;
    }
    m_loading = false;
    Q_EMIT changed();
}

void AdminSubjectCatalogController::setSearchText(QString text)
{
    if (text == m_searchText)
        return;
    m_searchText = std::move(text);
    detach(this, searchAfterPause(m_searches.next()));
}

QCoro::Task<> AdminSubjectCatalogController::searchAfterPause(RequestTicket searchTicket)
{
    const FlowGuard guard(this, std::move(searchTicket));
    co_await m_clock.sleep(searchDelay);
    if (!guard.alive())
        co_return; // gone, or typed on since
    co_await load(true);
}

void AdminSubjectCatalogController::setStatusFilter(QString filter)
{
    m_statusFilter = std::move(filter);
    detach(this, load(true));
}

void AdminSubjectCatalogController::goToPreviousPage()
{
    if (!canGoToPreviousPage())
        return;
    --m_page;
    detach(this, load(false));
}

void AdminSubjectCatalogController::goToNextPage()
{
    if (!canGoToNextPage())
        return;
    ++m_page;
    detach(this, load(false));
}

QCoro::Task<bool> AdminSubjectCatalogController::save(std::optional<AdminSubjectCatalogEntry> entry,
                                                      AdminSubjectCatalogDraft draft)
{
    if (m_busy || !draft.hasRequiredTexts())
        co_return false;
    const FlowGuard guard(this);
    const bool isNew = !entry.has_value();
    // Built before the await: GCC 12 mishandles a conditional's temporary inside a co_await expression.
    std::optional<QString> id;
    if (entry)
        id = entry->id;
    setBusy(true);
    bool saved = false;
    try {
        co_await m_repository.save(std::move(id), std::move(draft));
        saved = true;
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return saved;
    if (saved) {
        Q_EMIT message(isNew ? u"تمت إضافة المادة."_s : u"تم حفظ تعديل المادة."_s, AdminMessageKind::success);
        co_await load(isNew);
        if (!guard.alive())
            co_return saved;
    } else {
        Q_EMIT message(u"تعذر حفظ المادة. تحقق من الحقول وعدم وجود مادة مطابقة مسبقًا."_s, AdminMessageKind::failure);
    }
    setBusy(false);
    co_return saved;
}

QCoro::Task<> AdminSubjectCatalogController::setActive(AdminSubjectCatalogEntry entry, bool isActive)
{
    if (m_busy || (!isActive && !AdminSubjectCatalog::canSwitch(entry)))
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool written = false;
    try {
        co_await m_repository.setActive(entry.id, isActive);
        written = true;
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (written) {
        Q_EMIT message(isActive ? u"تم تفعيل المادة."_s : u"تم إيقاف المادة."_s, AdminMessageKind::success);
        co_await load(false);
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر تغيير حالة المادة."_s, AdminMessageKind::failure);
    }
    setBusy(false);
}

QCoro::Task<> AdminSubjectCatalogController::remove(AdminSubjectCatalogEntry entry)
{
    if (m_busy || !entry.canDelete())
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    bool written = false;
    try {
        co_await m_repository.remove(entry.id);
        written = true;
    } catch (const std::exception &) {
        // shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (written) {
        Q_EMIT message(u"تم حذف المادة."_s, AdminMessageKind::success);
        co_await load(true);
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر حذف المادة. إذا كانت مرتبطة ببيانات حالية فأوقفها بدلًا من حذفها."_s,
                       AdminMessageKind::failure);
    }
    setBusy(false);
}

void AdminSubjectCatalogController::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}
