#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"

#include <QStringList>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

const QString entryGone = u"لم تعد هذه المادة موجودة، فربما حذفها مدير آخر. حُدّثت القائمة."_s;

// The backend's answer for an entry that is no longer there (another administrator deleted it).
bool isGone(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const BackendError *>(&error);
    return refusal && refusal->status() == 404;
}

} // namespace

AdminSubjectCatalogController::AdminSubjectCatalogController(BackendClient &backend, TimerClock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_search(*this,
               {.pageSize = AdminSubjectCatalog::pageSize,
                .searchDelay = searchDelay,
                .clock = &clock,
                .failureText = u"تعذر تحميل كتالوج المواد."_s,
                .firstPageWhenNothingLeft = false},
               [this](qint64 offset) {
                   return pagedRows(m_repository.getEntries(m_searchText, m_statusFilter, offset),
                                    &AdminSubjectCatalogPageResult::entries,
                                    &AdminSubjectCatalogPageResult::totalCount);
               },
               [this] { Q_EMIT changed(); })
{
}

AdminSubjectCatalogController::~AdminSubjectCatalogController() = default;

QCoro::Task<> AdminSubjectCatalogController::load(bool resetPage)
{
    return m_search.load(resetPage);
}

void AdminSubjectCatalogController::setSearchText(QString text)
{
    if (text == m_searchText)
        return;
    m_searchText = std::move(text);
    m_search.searchAfterPause();
}

void AdminSubjectCatalogController::setStatusFilter(QString filter)
{
    m_statusFilter = std::move(filter);
    m_search.reload(true);
}

void AdminSubjectCatalogController::goToPreviousPage()
{
    m_search.goToPreviousPage();
}

void AdminSubjectCatalogController::goToNextPage()
{
    m_search.goToNextPage();
}

QCoro::Task<bool> AdminSubjectCatalogController::save(std::optional<AdminSubjectCatalogEntry> entry,
                                                      AdminSubjectCatalogDraft draft)
{
    if (!draft.hasRequiredTexts())
        co_return false;
    const FlowGuard guard(this);
    co_await m_search.takeTurn();
    if (!guard.alive())
        co_return false;
    const bool isNew = !entry.has_value();
    // Built before the await: GCC 12 mishandles a conditional's temporary inside a co_await expression.
    std::optional<QString> id;
    if (entry)
        id = entry->id;
    const QString requestId = m_writeId.idFor(QStringList{id.value_or(QString()), draft.stage, draft.grade, draft.period,
                                                          draft.subject, draft.academicTrack, draft.catalogVersion,
                                                          draft.isActive ? u"1"_s : u"0"_s}
                                                  .join(u'\n'));
    bool saved = false;
    bool gone = false;
    bool unknown = false;
    try {
        co_await m_repository.save(std::move(id), std::move(draft), requestId);
        saved = true;
    } catch (const std::exception &error) {
        unknown = RepeatableWrite::isOutcomeUnknown(error);
        gone = !unknown && isGone(error); // else shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return saved || gone;
    if (saved)
        m_writeId.confirm();
    if (unknown) {
        Q_EMIT message(u"ربما حُفظت المادة: لم يصل رد الخادم وتعذر التحقق من الحفظ. أعد الحفظ للتحقق: لن تُضاف المادة "
                       u"مرتين."_s,
                       AdminMessageKind::failure);
    } else if (saved) {
        Q_EMIT message(isNew ? u"تمت إضافة المادة."_s : u"تم حفظ تعديل المادة."_s, AdminMessageKind::success);
        co_await load(isNew);
        if (!guard.alive())
            co_return saved;
    } else if (gone) {
        Q_EMIT message(entryGone, AdminMessageKind::failure);
        co_await load(false);
        if (!guard.alive())
            co_return gone;
    } else {
        Q_EMIT message(u"تعذر حفظ المادة. تحقق من الحقول وعدم وجود مادة مطابقة مسبقًا."_s, AdminMessageKind::failure);
    }
    m_search.setBusy(false);
    co_return saved || gone;
}

QCoro::Task<> AdminSubjectCatalogController::setActive(AdminSubjectCatalogEntry entry, bool isActive)
{
    if (!isActive && !AdminSubjectCatalog::canSwitch(entry))
        co_return;
    const FlowGuard guard(this);
    co_await m_search.takeTurn();
    if (!guard.alive())
        co_return;
    bool written = false;
    bool gone = false;
    try {
        co_await m_repository.setActive(entry.id, isActive);
        written = true;
    } catch (const std::exception &error) {
        gone = isGone(error); // else shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (written) {
        Q_EMIT message(isActive ? u"تم تفعيل المادة."_s : u"تم إيقاف المادة."_s, AdminMessageKind::success);
        co_await load(false);
        if (!guard.alive())
            co_return;
    } else if (gone) {
        Q_EMIT message(entryGone, AdminMessageKind::failure);
        co_await load(false);
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر تغيير حالة المادة."_s, AdminMessageKind::failure);
    }
    m_search.setBusy(false);
}

QCoro::Task<> AdminSubjectCatalogController::remove(AdminSubjectCatalogEntry entry)
{
    if (!entry.canDelete())
        co_return;
    const FlowGuard guard(this);
    co_await m_search.takeTurn();
    if (!guard.alive())
        co_return;
    bool written = false;
    bool gone = false;
    try {
        co_await m_repository.remove(entry.id);
        written = true;
    } catch (const std::exception &error) {
        gone = isGone(error); // else shown below as the section's fixed sentence
    }
    if (!guard.alive())
        co_return;
    if (written) {
        Q_EMIT message(u"تم حذف المادة."_s, AdminMessageKind::success);
        co_await load(true);
        if (!guard.alive())
            co_return;
    } else if (gone) {
        Q_EMIT message(entryGone, AdminMessageKind::failure);
        co_await load(false);
        if (!guard.alive())
            co_return;
    } else {
        Q_EMIT message(u"تعذر حذف المادة. إذا كانت مرتبطة ببيانات حالية فأوقفها بدلًا من حذفها."_s,
                       AdminMessageKind::failure);
    }
    m_search.setBusy(false);
}
