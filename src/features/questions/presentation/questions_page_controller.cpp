/*
 * Holds the state behind the questions page (the tab, the filters, the applied search, the
 * favourite ids and the import or delete progress) and runs the page's flows as coroutines over a
 * QuestionsController and the moderation repository. The setters store their value and emit
 * changed, and the tab and filter setters also start a reload, which loads the favourite ids after
 * the list. Flows use FlowGuard to stop touching state once the controller is gone. Tokens from
 * m_reloads and m_favoriteLoads let a newer load silence an older one. Results reach the view only
 * through changed, favoritesChanged and messageRequested, the last of which is sent by tell.
 */
#include "features/questions/presentation/questions_page_controller.h"

#include "core/backup/user_backup_service.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/questions_controller.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/failure_text.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Short names for the three message kinds passed to tell.
constexpr QuestionsPageMessage::Kind informed = QuestionsPageMessage::Kind::info;
constexpr QuestionsPageMessage::Kind succeeded = QuestionsPageMessage::Kind::success;
constexpr QuestionsPageMessage::Kind failed = QuestionsPageMessage::Kind::error;

} // namespace

// m_list is given m_repository, so this relies on m_repository being declared before m_list;
// members are initialised in declaration order, not in the order of this list.
QuestionsPageController::QuestionsPageController(QuestionPagesServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_repository(m_services.backend)
    , m_list(std::make_unique<QuestionsController>(m_services.backend, m_repository))
    , m_workbook(
          std::make_unique<QuestionImportExportService>(m_services.backend, m_services.folders, m_services.clock))
    , m_ioSettings(m_services.preferences)
    , m_backupSettings(m_services.preferences)
    , m_backup(std::make_unique<UserBackupService>(m_services.backend, m_services.folders, m_services.clock))
    , m_moderation(m_services.backend)
{
}

// Sending nullopt lets an import suspended on a duplicate question go on without an answer,
// instead of waiting on a controller that no longer exists.
QuestionsPageController::~QuestionsPageController()
{
    // An import waiting on the teacher's answer hears that nobody is left to give it.
    if (m_importControl)
        m_importControl->answerDuplicate(std::nullopt);
}

// A user with an empty id counts as signed out, so callers need only check for nullopt.
std::optional<QString> QuestionsPageController::signedInUserId() const
{
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user || user->id.isEmpty())
        return std::nullopt;
    return user->id;
}

// The tab is stored and shown before the load starts, so the view switches tabs at once and shows
// the loading page.
void QuestionsPageController::selectTab(QuestionsTab tab)
{
    m_tab = tab;
    Q_EMIT changed();
    detach(this, loadQuestions());
}

void QuestionsPageController::setTypeFilter(std::optional<QuestionType> type)
{
    m_typeFilter = type;
    Q_EMIT changed();
    detach(this, loadQuestions());
}

void QuestionsPageController::setUnitFilter(std::optional<QString> unit)
{
    m_unitFilter = std::move(unit);
    Q_EMIT changed();
    detach(this, loadQuestions());
}

// Both starting and ending an import zero the counters, so the progress of one import never
// carries into the next.
void QuestionsPageController::setImporting(bool importing)
{
    m_importing = importing;
    m_importDone = 0;
    m_importStored = 0;
    m_importUnknown = 0;
    m_importTotal = 0;
    Q_EMIT changed();
}

// Nothing is sent when all four values are unchanged, which spares redraws when progress repeats
// the same numbers.
void QuestionsPageController::setImportProgress(int done, int stored, int unknown, int total)
{
    if (done == m_importDone && stored == m_importStored && unknown == m_importUnknown && total == m_importTotal)
        return;
    m_importDone = done;
    m_importStored = stored;
    m_importUnknown = unknown;
    m_importTotal = total;
    Q_EMIT changed();
}

void QuestionsPageController::setDeleting(bool deleting)
{
    m_deleting = deleting;
    Q_EMIT changed();
}

void QuestionsPageController::setFavoriteIds(QSet<QString> ids)
{
    m_favoriteIds = std::move(ids);
    Q_EMIT favoritesChanged();
}

void QuestionsPageController::tell(const QString &text, QuestionsPageMessage::Kind kind,
                                   std::chrono::milliseconds duration)
{
    Q_EMIT messageRequested(QuestionsPageMessage{text, kind, duration});
}

QCoro::Task<> QuestionsPageController::loadQuestions()
{
    // The trimmed text is captured here. reloadQuestions reuses it, so text typed after a search
    // (for example "cell" typed after searching "atom") is not applied by a reload that follows a
    // delete.
    m_appliedSearch = m_searchText.trimmed();
    return reloadQuestions();
}

QCoro::Task<> QuestionsPageController::reloadQuestions()
{
    // Each reload takes a new token, and alive() turns false once a newer reload has taken one or
    // the controller is gone.
    const FlowGuard guard(this, m_reloads.next());
    co_await m_list->loadQuestions(m_appliedSearch, questionsTabScope(m_tab), m_typeFilter, m_unitFilter);
    // A newer reload loads the favourites itself: an older one must not answer after it.
    if (!guard.alive())
        co_return;
    co_await loadFavoriteQuestionIds();
}

QCoro::Task<> QuestionsPageController::loadFavoriteQuestionIds()
{
    const FlowGuard guard(this, m_favoriteLoads.next());
    QSet<QString> ids;
    try {
        // A failed read is not reported. The buttons then act as if no question were a favourite.
        ids = co_await m_list->getFavoriteQuestionIds();
    } catch (const std::exception &) {
        ids.clear(); // every favourite button then offers to add
    }
    if (!guard.alive())
        co_return; // gone, or a newer load (or a favourite just changed) owns the set
    setFavoriteIds(std::move(ids));
}

QCoro::Task<> QuestionsPageController::clearFilters()
{
    // changed is emitted before the load, so renderControls empties the fields and resets the
    // combo boxes while the new list loads.
    m_searchText.clear();
    m_typeFilter.reset();
    m_unitFilter.reset();
    Q_EMIT changed();
    co_await loadQuestions();
}

QCoro::Task<> QuestionsPageController::deleteQuestion(Question question)
{
    const FlowGuard guard(this);
    std::optional<QString> failure;
    bool outcomeUnknown = false;
    try {
        // The question is copied into the coroutine frame, so its id outlives the card that asked
        // for the delete.
        co_await m_list->deleteQuestion(question.id);
    } catch (const RepeatableWrite::OutcomeUnknown &) {
        outcomeUnknown = true;
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر حذف السؤال"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (outcomeUnknown) {
        // When the outcome is unknown, the message stays until closed, because the teacher must
        // refresh to learn whether the delete happened.
        tell(mayHaveBeenDeletedText({.name = u"السؤال"_s}, u"حدّث القائمة للتحقق من حذفه."_s), failed,
             AppMessageBar::untilClosed);
    } else if (failure) {
        tell(*failure, failed, mediumMessage);
    } else {
        tell(u"تم حذف السؤال بنجاح"_s, succeeded, shortMessage);
    }
    // After a failure too: the list shows what is left.
    co_await reloadQuestions();
}

QCoro::Task<> QuestionsPageController::deleteQuestions(QList<Question> listed)
{
    const FlowGuard guard(this);
    // The count is phrased from the listed size before any delete, and is used only when all of
    // them succeeded.
    const QString count = arabicCount(listed.size(), ArabicNouns::question(), ArabicCase::genitive);
    // Being marked as deleting makes the page busy: the banner shows and the action buttons are
    // disabled until setDeleting(false).
    setDeleting(true);
    std::optional<QString> failure;
    bool outcomeUnknown = false;
    // Deletes run one at a time in list order and stop at the first failure, so for example if the
    // third of five fails, two are deleted and two are never tried.
    for (const Question &question : std::as_const(listed)) {
        try {
            co_await m_list->deleteQuestion(question.id);
        } catch (const RepeatableWrite::OutcomeUnknown &) {
            // Those before it were deleted and this one may have been: the sentence names the questions, as the action.
            failure = mayHaveBeenDeletedText({.name = u"الأسئلة"_s, .feminine = true},
                                             u"حدّث القائمة للتحقق من حذفها."_s);
            outcomeUnknown = true;
        } catch (const std::exception &error) {
            failure = failureText(u"تعذر حذف الأسئلة"_s, error);
        }
        if (!guard.alive())
            co_return; // the page is gone: the rest stays
        if (failure)
            break;
    }

    if (failure) {
        tell(*failure, failed, outcomeUnknown ? AppMessageBar::untilClosed : defaultMessage);
        // What was deleted before the failure must not stay on screen.
        co_await reloadQuestions();
    } else {
        co_await reloadQuestions();
        if (!guard.alive())
            co_return;
        tell(u"تم حذف "_s + count + u" بنجاح"_s, succeeded, mediumMessage);
    }
    // If the controller is gone, nothing is reset, since there is no state left to update.
    if (guard.alive())
        setDeleting(false);
}

QCoro::Task<> QuestionsPageController::addQuestionToFavorites(Question question)
{
    const FlowGuard guard(this);
    std::optional<QString> failure;
    try {
        co_await m_list->addFavoriteQuestion(question.id);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر إضافة السؤال إلى المفضلة"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (failure) {
        tell(*failure, failed, mediumMessage);
        co_return;
    }
    // Superseding makes an older favourites load drop its result, which was read before this add
    // and would remove the new id again.
    m_favoriteLoads.supersede(); // a load still under way read the set before this change
    QSet<QString> ids = m_favoriteIds;
    ids.insert(question.id);
    setFavoriteIds(std::move(ids));
    tell(u"تمت إضافة السؤال إلى المفضلة"_s, succeeded, shortMessage);
}

QCoro::Task<> QuestionsPageController::removeQuestionFromFavorites(Question question)
{
    const FlowGuard guard(this);
    std::optional<QString> failure;
    try {
        co_await m_list->removeFavoriteQuestion(question.id);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر إزالة السؤال من المفضلة"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (failure) {
        tell(*failure, failed, mediumMessage);
        co_return;
    }
    m_favoriteLoads.supersede();
    QSet<QString> ids = m_favoriteIds;
    ids.remove(question.id);
    setFavoriteIds(std::move(ids));
    tell(u"تمت إزالة السؤال من المفضلة"_s, succeeded, shortMessage);
    // On the favourites tab the removed question no longer belongs in the list, so the list is
    // reloaded. Other tabs keep their list and only relabel the button.
    if (m_tab == QuestionsTab::favorites)
        co_await reloadQuestions();
}

QCoro::Task<> QuestionsPageController::reportQuestion(Question question, QString reason, QString details)
{
    const FlowGuard guard(this);
    // The request is keyed by question, reason and details, so sending the same report again
    // reuses its id and the server can recognise a repeat.
    CreationRequest request = creationRequestsOf(m_services.backend)
                                  .requestFor(u"questionReport"_s, question.id + u'\n' + reason + u'\n' + details);
    if (request.isRepeat()) {
        // The first send may have filed the report, and a reviewer closed it since: the question is being reported
        // anew. An open one is this very report, found again below.
        QuestionModerationRepository moderation = m_moderation;
        std::optional<QString> status;
        try {
            status = co_await moderation.ownReportStatus(request.id());
        } catch (const std::exception &) {
            // Unread: the report and its read-back tell.
        }
        if (!guard.alive())
            co_return;
        // A status that is no longer open means a reviewer closed the earlier report, so a fresh
        // id is taken. An open status, or no status read at all, keeps the old id.
        if (status && !isOpenQuestionReportStatus(*status))
            request = request.renewed();
    }
    const QString reportId = request.id();
    // The write, its "may have landed" test and its read-back together let writeCheckingOutcome
    // tell filed, refused and unknown apart.
    CheckedWrite steps(*this);
    steps.write = [moderation = m_moderation, question, reason, details, reportId]() mutable {
        return moderation.reportQuestion(question.id, reason, details, reportId);
    };
    // The answer was lost, or a repeat of this very report was refused: what the server holds decides.
    steps.mayHaveLanded = [](const std::exception &error) {
        const auto *refusal = dynamic_cast<const BackendError *>(&error);
        return RepeatableWrite::isTransportFailure(error) || (refusal && refusal->status() == 409);
    };
    steps.readBack = [moderation = m_moderation, reportId]() mutable { return moderation.isOwnReportStored(reportId); };
    steps.failureText = [](const std::exception &error) { return QString::fromUtf8(error.what()); };
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    // Known: filed, refused, or found not filed by the read-back (which runs only while the page stands).
    if (result.outcome != WriteOutcome::unknown && (!result.answerLost || guard.alive()))
        request.end();
    if (!guard.alive())
        co_return;
    if (result.outcome == WriteOutcome::unknown) {
        // Reporting again sends the same id: found, never filed twice.
        tell(mayHaveBeenSavedText({.name = u"البلاغ"_s, .checkedBySending = true},
                                  u"أعد الإبلاغ للتحقق: لن يُرسل البلاغ مرتين."_s),
             failed, AppMessageBar::untilClosed);
        co_return;
    }
    if (result.outcome == WriteOutcome::failed) {
        tell(u"تعذر إرسال البلاغ. قد يكون هناك بلاغ مفتوح على السؤال بالفعل.\n"_s + result.failureText, failed,
             defaultMessage);
        co_return;
    }
    // The reload shows the question's new, suspended state in the list.
    tell(u"تم إرسال البلاغ وإيقاف السؤال مؤقتًا حتى تتم مراجعته."_s, succeeded, std::chrono::seconds(4));
    co_await reloadQuestions();
}
