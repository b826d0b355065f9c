/*
 * Drives the subject catalog list and its writes. A paged search fetches the entries for the
 * current search text and status filter and emits changed. Save, activate and delete each build
 * BusyWrite steps on the shared writeSteps base and run them through runBusyWrite, which reloads
 * the list afterwards. A new entry goes through createStandingOnce under a request keyed by its
 * fields. The deletion check trusts the list on screen only when it is complete for the filter the
 * entry was listed under.
 */
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"

#include "features/admin/presentation/shared/admin_creations.h"
#include "features/admin/presentation/shared/admin_writes.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/creation_request_id.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The backend's answer for an entry that is no longer there (another administrator deleted it).
bool isGone(const std::exception &error)
{
    // Only a BackendError with status 404 counts as gone; every other failure stays a plain
    // failure.
    const auto *refusal = dynamic_cast<const BackendError *>(&error);
    return refusal && refusal->status() == 404;
}

} // namespace

AdminSubjectCatalogController::AdminSubjectCatalogController(BackendClient &backend, TimerClock &clock, QObject *parent)
    : QObject(parent)
    , m_repository(backend)
    , m_creations(creationRequestsOf(backend))
    , m_search(*this,
               {.pageSize = AdminSubjectCatalog::pageSize,
                .searchDelay = searchDelay,
                .clock = &clock,
                .failureText = u"تعذر تحميل كتالوج المواد."_s,
                .firstPageWhenNothingLeft = false},
               [this](qint64 offset) {
                   // The filter fields are read when each page is fetched, not when the controller
                   // is built, so a reload uses whatever is set at that moment.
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
    // An unchanged text neither restarts the pause nor triggers a search.
    if (text == m_searchText)
        return;
    m_searchText = std::move(text);
    m_search.searchAfterPause();
}

void AdminSubjectCatalogController::setStatusFilter(QString filter)
{
    // The filter is not compared with the old one: every call reloads from the first page.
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

BusyWrite AdminSubjectCatalogController::writeSteps()
{
    BusyWrite steps = AdminWrites::stepsOf(this);
    // Every write of this controller shares the search's turn and busy state, so writes and loads
    // do not overlap.
    steps.takeTurn = [this] { return m_search.takeTurn(); };
    steps.setBusy = [this](bool busy) { m_search.setBusy(busy); };
    steps.failure = [](const std::exception &error) {
        // A 404 becomes the gone outcome, which shows goneText and reloads the current page rather
        // than reporting a failure.
        return WriteFailure{isGone(error) ? WriteOutcome::gone : WriteOutcome::failed, {}};
    };
    steps.goneText = u"لم تعد هذه المادة موجودة، فربما حذفها مدير آخر. حُدّثت القائمة."_s;
    steps.goneReload = [this] { return load(false); };
    return steps;
}

QCoro::Task<bool> AdminSubjectCatalogController::save(std::optional<AdminSubjectCatalogEntry> entry,
                                                      AdminSubjectCatalogDraft draft)
{
    // Missing required texts return false without sending anything or showing a message.
    if (!draft.hasRequiredTexts())
        co_return false;
    const bool isNew = !entry.has_value();
    // Built before the await: GCC 12 mishandles a conditional's temporary inside a co_await expression.
    std::optional<QString> id;
    if (entry)
        id = entry->id;
    // The key joins every field and the active flag, for example stage, grade, period, subject,
    // track, version and "1", separated by newlines. Two presses with the same fields therefore
    // share one creation request; changing any field, or the flag, gives a new one.
    const QString active = draft.isActive ? u"1"_s : u"0"_s;
    const QString key = QStringList{draft.stage,         draft.grade,          draft.period, draft.subject,
                                    draft.academicTrack, draft.catalogVersion, active}
                            .join(u'\n');
    BusyWrite steps = writeSteps();
    steps.write = [this, id, draft, key] {
        // An edit sets the entry's fields: its id serves the resends of this press alone, so that an edit back to
        // earlier fields is made, not answered with the record of when they were sent before.
        if (id)
            return answerUnused(m_repository.save(id, draft, RepeatableWrite::newRequestId()));
        // Taken in its turn: the write before, with the same fields, has ended its own by then.
        const CreationRequest request = m_creations.requestFor(u"catalogEntry"_s, key);
        AdminCreation creation;
        // The repository is captured by copy, and the lambda is mutable so the copy's calls can be
        // made through it.
        creation.send = [repository = m_repository, draft](QString requestId) mutable {
            return repository.save(std::nullopt, draft, std::move(requestId));
        };
        creation.stands = [repository = m_repository](QString made) mutable {
            return repository.isStored(std::move(made));
        };
        return answerUnused(createStandingOnce(request, std::move(creation)));
    };
    // A new entry reloads from the first page; an edit reloads the page in view.
    steps.reload = [this, isNew] { return load(isNew); };
    steps.writtenText = isNew ? u"تمت إضافة المادة."_s : u"تم حفظ تعديل المادة."_s;
    steps.failedText = u"تعذر حفظ المادة. تحقق من الحقول وعدم وجود مادة مطابقة مسبقًا."_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"المادة"_s, .feminine = true},
                                             u"أعد الحفظ للتحقق: لن تُضاف المادة مرتين."_s);
    const WriteOutcome outcome = co_await runBusyWrite(*this, std::move(steps));
    // Gone counts as done, since the list has been reloaded; a failed or unknown outcome gives
    // false.
    co_return outcome == WriteOutcome::written || outcome == WriteOutcome::gone;
}

QCoro::Task<> AdminSubjectCatalogController::setActive(AdminSubjectCatalogEntry entry, bool isActive)
{
    // Switching off is refused when canSwitch rejects the entry; switching on always proceeds.
    if (!isActive && !AdminSubjectCatalog::canSwitch(entry))
        co_return;
    BusyWrite steps = writeSteps();
    steps.write = [this, id = entry.id, isActive] {
        CheckedWrite write(*this);
        write.write = [this, id, isActive] { return m_repository.setActive(id, isActive); };
        // The read-back asks whether the stored active flag equals the one requested, so
        // writeConfirmingOutcome can settle a lost answer.
        write.readBack = [this, id, isActive] { return m_repository.isStoredActive(id, isActive); };
        return writeConfirmingOutcome(std::move(write));
    };
    steps.reload = [this] { return load(false); };
    // The switch then shows what is stored, whatever the answer said.
    steps.reloadAfterFailure = steps.reload;
    steps.writtenText = isActive ? u"تم تفعيل المادة."_s : u"تم إيقاف المادة."_s;
    steps.failedText = u"تعذر تغيير حالة المادة."_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenSavedText({.name = u"حالة المادة"_s, .feminine = true},
                                             u"حدّث القائمة للتحقق."_s);
    co_await runBusyWrite(*this, std::move(steps));
}

bool AdminSubjectCatalogController::listShowsGone(const AdminSubjectCatalogEntry &entry, const QString &search,
                                                  const QString &status) const
{
    // The rows on screen are the whole list for the filter the entry was listed under, read without a failure.
    if (m_search.isLoading() || m_search.errorText() || m_searchText != search || m_statusFilter != status
        || m_search.totalCount() > m_search.rows().size())
        return false;
    return AdminSubjectCatalog::matchesFilter(entry, search, status)
        && std::none_of(entries().cbegin(), entries().cend(),
                        [&entry](const AdminSubjectCatalogEntry &row) { return row.id == entry.id; });
}

QCoro::Task<bool> AdminSubjectCatalogController::findDeleted(AdminSubjectCatalogEntry entry, bool listShowsGone)
{
    // The list already shows the entry gone, so no read is made.
    if (listShowsGone)
        co_return true;
    // Read back again: reads may pass by now.
    co_return co_await m_repository.isGone(entry.id);
}

QCoro::Task<> AdminSubjectCatalogController::remove(AdminSubjectCatalogEntry entry)
{
    if (!entry.canDelete())
        co_return;
    BusyWrite steps = writeSteps();
    steps.write = [this, id = entry.id] {
        // Passing isGone as reachedNoRow makes a 404 on the delete count as reaching no row, which
        // leads to a read of whether the row is gone.
        return deleteCheckingOutcome(*this,
                                     {.remove = [this, id] { return m_repository.remove(id); },
                                      .isGone = [this, id] { return m_repository.isGone(id); },
                                      .reachedNoRow = isGone});
    };
    // After a delete, the list goes back to the first page, since the page in view may now be
    // short or empty.
    steps.reload = [this] { return load(true); };
    steps.reloadAfterFailure = steps.reload;
    // The list is read with the administrator's rights: once it shows the entry gone, that is the delete's outcome.
    const bool listed = std::any_of(entries().cbegin(), entries().cend(),
                                    [&entry](const AdminSubjectCatalogEntry &row) { return row.id == entry.id; });
    // The search text and filter are captured at press time, so listShowsGone trusts the list only
    // if the same filter is still in force when the outcome is checked.
    steps.findWritten = [this, entry, listed, search = m_searchText, status = m_statusFilter] {
        return findDeleted(entry, listed && listShowsGone(entry, search, status));
    };
    steps.writtenText = u"تم حذف المادة."_s;
    steps.failedText = u"تعذر حذف المادة. إذا كانت مرتبطة ببيانات حالية فأوقفها بدلًا من حذفها."_s;
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenDeletedText({.name = u"المادة"_s, .feminine = true},
                                               u"أعد الحذف للتحقق من حالتها."_s);
    co_await runBusyWrite(*this, std::move(steps));
}
