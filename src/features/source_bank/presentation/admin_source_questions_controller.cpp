/*
 * Drives the page of one source's curated questions. It reads the list together with a check that
 * the source still exists, and keeps the list in an AdminSourceQuestionList for search, filter and
 * pages. Each write (save, delete, delete all, template, export) goes through runBusyWrite with a
 * BusyWrite whose steps set the busy flag, emit messages and patch the list. Every list change
 * passes through setQuestions, which drops the last audit and emits listChanged before the
 * caller's changed(). m_lists decides which read may still land: a newer read, or a write that
 * supersedes, makes an older read's result be dropped. The workbook import runs in its own object
 * and calls back through the four observer methods.
 */
#include "features/source_bank/presentation/admin_source_questions_controller.h"

#include "features/source_bank/domain/source_question_errors.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/failure_text.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_text_direction.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The backend's own Arabic words without its error code ("(P0001)"), or a sentence of ours when it has none.
QString failureOf(const QString &sentence, const std::exception &error)
{
    // A BackendError gets its text from backendFailureText; any other exception has its what()
    // text run through cleanSourceQuestionError before failureText joins it to the sentence.
    if (dynamic_cast<const BackendError *>(&error))
        return backendFailureText(sentence, error);
    return failureText(sentence, cleanSourceQuestionError(QString::fromUtf8(error.what())));
}

// The delete's answer that the question is not among the managed sources' questions: gone already, or moved out of
// them.
bool isNotAmongManagedQuestions(const std::exception &error)
{
    // Any other exception type, or a BackendError with another code, returns false, so it is not
    // read as the question being outside the managed ones.
    const auto *refusal = dynamic_cast<const BackendError *>(&error);
    return refusal && refusal->code() == u"P0001";
}

// Shared by load, findSourceGone and the save's gone text, so every path that finds the source
// deleted shows the same error card.
const QString sourceGoneText = u"لم يعد هذا المصدر موجودًا، فقد حُذف مع أسئلته. ارجع إلى قائمة المصادر."_s;
// The save's tell step compares messages against this exact text to pick the uncertain kind, so no
// other save failure may produce the same sentence.
const QString questionMayHaveBeenSavedText
    = mayHaveBeenSavedText({.name = u"السؤال"_s}, u"أعد الحفظ للتحقق: لن يُحفظ السؤال مرتين."_s);

// The answer of a write whose steps need it, kept where the steps read it once the write has gone through.
template <typename T>
QCoro::Task<> keepAnswer(QCoro::Task<T> writing, std::shared_ptr<std::optional<T>> answer)
{
    // The slot is filled only after the awaited task returns a value; a throwing write leaves it
    // empty, and the exception leaves this task unchanged.
    T value = co_await std::move(writing);
    *answer = std::move(value);
}

AdminSourceQuestionsController::MessageKind messageKindOf(WriteOutcome outcome)
{
    // Both gone and failed fall through to failure, as does any value outside the listed cases,
    // through the return after the switch.
    switch (outcome) {
    case WriteOutcome::written:
        return AdminSourceQuestionsController::MessageKind::success;
    case WriteOutcome::unknown:
        return AdminSourceQuestionsController::MessageKind::uncertain;
    case WriteOutcome::gone:
    case WriteOutcome::failed:
        break;
    }
    return AdminSourceQuestionsController::MessageKind::failure;
}

// Why the list could not be read. The sentence about the backend's missing part is for a backend without the
// curated questions' tables; a broken link or any other refusal is told as what it is, so that the administrator
// waits for the connection instead of asking for a change to the server.
QString listFailureText(const std::exception &error)
{
    return readFailureText(u"تعذر تحميل أسئلة هذا المصدر"_s,
                           u"تعذر تحميل أسئلة هذا المصدر. تأكد من تنفيذ SQL الخاص بـ Batch 34 ثم أعد المحاولة."_s, error);
}

} // namespace

// m_import is built last and is handed references to m_repository, m_workbooks and m_now. Those
// members are declared before it, so they exist for its whole life. An empty clock falls back to
// systemClock().
AdminSourceQuestionsController::AdminSourceQuestionsController(
    AdminQuestionSource source, BackendClient &backend,
    AdminSourceQuestionsExcelService::DownloadsFolder downloadsFolder, Clock now, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_now(now ? std::move(now) : systemClock())
    , m_repository(backend)
    , m_workbooks(std::move(downloadsFolder), m_now)
    , m_import(std::make_unique<AdminSourceQuestionsImport>(m_source.code, m_repository, m_workbooks, m_now,
                                                            static_cast<AdminSourceImportObserver &>(*this)))
{
}

// The import goes first (the last member), and an answer it waits on comes as none.
AdminSourceQuestionsController::~AdminSourceQuestionsController() = default;

void AdminSourceQuestionsController::setSearchText(const QString &text)
{
    // The list's setters return false when nothing shown changes; then neither signal is emitted.
    // Otherwise listChanged comes before changed, as the header promises.
    if (!m_list.setSearchText(text))
        return;
    touchList();
    Q_EMIT changed();
}

void AdminSourceQuestionsController::setSelectedCategory(const QString &category)
{
    if (!m_list.setSelectedCategory(category))
        return;
    touchList();
    Q_EMIT changed();
}

void AdminSourceQuestionsController::setPage(int page)
{
    if (!m_list.setPage(page))
        return;
    touchList();
    Q_EMIT changed();
}

void AdminSourceQuestionsController::setBusy(bool busy)
{
    // No signal when the flag already has this value, so nested set calls from different flows
    // stay quiet.
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void AdminSourceQuestionsController::touchList()
{
    Q_EMIT listChanged();
}

void AdminSourceQuestionsController::setQuestions(QList<AdminSourceQuestion> questions)
{
    m_list.setQuestions(std::move(questions));
    // The audit's reports are keyed by question id and would otherwise describe a list that no
    // longer exists.
    m_qualityReports.reset();
    m_auditIssueCount.reset();
    touchList();
}

void AdminSourceQuestionsController::replaceQuestions(QList<AdminSourceQuestion> questions)
{
    // Superseding first means a read still in flight cannot later overwrite the list handed in
    // here.
    m_lists.supersede();
    setQuestions(std::move(questions));
    Q_EMIT changed();
}

QCoro::Task<> AdminSourceQuestionsController::load()
{
    const FlowGuard guard(this, m_lists.next()); // a newer read, or a write, overtakes this one
    // m_loading starts true, so the first load emits nothing here; a reload after the first one
    // announces the progress view.
    if (!m_loading) {
        m_loading = true;
        Q_EMIT changed();
    }
    // Both reads are under way before either is awaited: a deleted source has no questions either, and an empty
    // list would pass for an empty bank.
    QCoro::Task<QList<AdminSourceQuestion>> questionsRead = m_repository.getQuestions(m_source.code);
    QCoro::Task<bool> sourceRead = m_repository.sourceExists(m_source.code);
    std::optional<QList<AdminSourceQuestion>> loaded;
    std::optional<bool> sourceThere;
    QString failure;
    try {
        // A failed list read only records its text; the existence check is still awaited, because
        // it decides between an error and the gone-source card.
        loaded = co_await std::move(questionsRead);
    } catch (const std::exception &error) {
        failure = listFailureText(error);
    }
    try {
        sourceThere = co_await std::move(sourceRead);
    } catch (const std::exception &) {
        // unknown: the list decides
    }
    if (!guard.alive())
        co_return;
    // Only an explicit "no" from the check marks the source gone. For example, list read ok and
    // check thrown gives the list shown; list read failed and check thrown gives failure text with
    // the old list kept.
    m_sourceGone = sourceThere == false;
    if (m_sourceGone) {
        m_error = sourceGoneText;
        setQuestions({});
    } else if (loaded) {
        // The page is reset before setQuestions, so the listChanged it emits already reflects page
        // 0.
        m_list.toFirstPage();
        m_error.reset();
        setQuestions(std::move(*loaded));
    } else {
        // The previous list stays loaded behind the error card.
        m_error = failure;
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<bool> AdminSourceQuestionsController::reloadQuietly()
{
    const FlowGuard guard(this, m_lists.next());
    std::optional<QList<AdminSourceQuestion>> loaded;
    try {
        // Any exception is swallowed here; an empty loaded signals the failure, and no error text
        // is set, unlike in load.
        loaded = co_await m_repository.getQuestions(m_source.code);
    } catch (const std::exception &) {
    }
    // Only a destroyed controller or a failed read gives false. ownerAlive ignores being
    // overtaken, while alive below also requires this read to be the latest.
    if (!guard.ownerAlive() || !loaded)
        co_return false;
    // An overtaken read still succeeded; the newer list it lost to is the one shown.
    if (guard.alive()) {
        setQuestions(std::move(*loaded));
        Q_EMIT changed();
    }
    co_return true;
}

BusyWrite AdminSourceQuestionsController::writeSteps()
{
    BusyWrite steps;
    steps.setBusy = [this](bool busy) { setBusy(busy); };
    steps.tell = [this](const QString &text, WriteOutcome outcome) { tell(text, outcome); };
    return steps;
}

void AdminSourceQuestionsController::tell(const QString &text, WriteOutcome outcome)
{
    Q_EMIT message(text, messageKindOf(outcome));
}

QCoro::Task<bool> AdminSourceQuestionsController::saveQuestion(AdminSourceQuestion question, bool newQuestion,
                                                                QString requestId)
{
    const FlowGuard guard(this);
    // Holds the id the backend gives the saved question, shared between the write step and
    // onWritten.
    const auto savedId = std::make_shared<std::optional<QString>>();
    BusyWrite steps = writeSteps();
    steps.write = [this, question, requestId, savedId] {
        return keepAnswer(m_repository.saveQuestion(question, requestId), savedId);
    };
    steps.writtenText = newQuestion ? u"تمت إضافة السؤال ونشره"_s : u"تم حفظ السؤال ونشره"_s;
    steps.onWritten = [this, question, savedId] {
        // A successful save clears the previous failure, so an editor reopened later shows none.
        m_lastSaveFailure.clear();
        // A read started before the save could otherwise land afterwards and drop the question
        // just stored.
        m_lists.supersede();
        // The list entry is built from the backend's returned id and the clock's time, not from
        // the editor's copy alone.
        const AdminSourceQuestion saved = question.copyWith(**savedId, m_now());
        QList<AdminSourceQuestion> questions = m_list.questions();
        // Matched by id: an edited question is replaced in place, keeping its position; a new
        // question with an id not yet listed is put first.
        const auto existing = std::find_if(questions.begin(), questions.end(),
                                           [&](const AdminSourceQuestion &item) { return item.id == saved.id; });
        if (existing != questions.end())
            *existing = saved;
        else
            questions.prepend(saved);
        setQuestions(std::move(questions));
    };
    // A lost answer stays a failure with its own sentence, so that the source is looked for after it too.
    steps.failure = [](const std::exception &error) {
        // An unknown outcome is still reported as failed, so the gone-source check runs after it
        // too; the tell step below turns its sentence into the uncertain kind.
        return WriteFailure{WriteOutcome::failed, RepeatableWrite::isOutcomeUnknown(error)
                                                      ? questionMayHaveBeenSavedText
                                                      : failureOf(u"تعذر حفظ السؤال"_s, error)};
    };
    // Refused: the source may have gone meanwhile, and its questions with it. Then say so, and show no bank.
    steps.findGone = [this] { return findSourceGone(); };
    steps.goneText = u"تعذر حفظ السؤال: "_s + sourceGoneText;
    // Replaces the shared tell step to remember every non-written outcome's text for
    // lastSaveFailure. Example: failed with the may-have-been-saved text gives uncertain; failed
    // with a backend refusal gives failure; gone gives failure through messageKindOf.
    steps.tell = [this](const QString &text, WriteOutcome outcome) {
        if (outcome != WriteOutcome::written)
            m_lastSaveFailure = text;
        const bool uncertain = outcome == WriteOutcome::failed && text == questionMayHaveBeenSavedText;
        Q_EMIT message(text, uncertain ? MessageKind::uncertain : messageKindOf(outcome));
    };
    const WriteOutcome outcome = co_await runBusyWrite(*this, std::move(steps));
    // A controller destroyed during the write reports false even when the save went through.
    if (!guard.alive())
        co_return false;
    co_return outcome == WriteOutcome::written;
}

QCoro::Task<bool> AdminSourceQuestionsController::findSourceGone()
{
    const FlowGuard guard(this);
    std::optional<bool> sourceThere;
    try {
        // A thrown check leaves sourceThere empty, and it then counts as not gone.
        sourceThere = co_await m_repository.sourceExists(m_source.code);
    } catch (const std::exception &) {
    }
    // Only an explicit false empties the bank; true, an unknown answer or a destroyed controller
    // return false and change nothing.
    if (!guard.alive() || sourceThere != false)
        co_return false;
    m_sourceGone = true;
    m_error = sourceGoneText;
    // Superseding keeps a read in flight from bringing the deleted source's questions back.
    m_lists.supersede();
    setQuestions({});
    co_return true;
}

QCoro::Task<> AdminSourceQuestionsController::deleteQuestion(AdminSourceQuestion question)
{
    BusyWrite steps = writeSteps();
    // deleteCheckingOutcome gets the removal call, a follow-up check of whether the id is gone,
    // and isNotAmongManagedQuestions to classify a P0001 refusal.
    steps.write = [this, id = question.id] {
        return deleteCheckingOutcome(*this,
                                     {.remove = [this, id] { return m_repository.deleteQuestion(id); },
                                      .isGone = [this, id] { return m_repository.isQuestionGone(id); },
                                      .reachedNoRow = isNotAmongManagedQuestions});
    };
    steps.onWritten = [this, id = question.id] {
        m_lists.supersede();
        QList<AdminSourceQuestion> questions = m_list.questions();
        // Removal by id; if the id is no longer in the list, the list is unchanged but the audit
        // is still dropped by setQuestions.
        questions.removeIf([&](const AdminSourceQuestion &item) { return item.id == id; });
        setQuestions(std::move(questions));
    };
    steps.writtenText = u"تم حذف السؤال"_s;
    steps.failure = [](const std::exception &error) {
        return WriteFailure{WriteOutcome::failed, failureOf(u"تعذر حذف السؤال"_s, error)};
    };
    steps.isOutcomeUnknown = RepeatableWrite::isOutcomeUnknown;
    steps.unknownText = mayHaveBeenDeletedText({.name = u"السؤال"_s}, u"أعد الحذف للتحقق من حالته."_s);
    // The quiet reload's bool is discarded; a failed reload leaves the list as it was, with no
    // extra message.
    steps.reloadAfterFailure = [this]() -> QCoro::Task<> { return answerUnused(reloadQuietly()); };
    // Once the list could be read again, so may the question.
    steps.findWritten = [this, id = question.id] { return m_repository.isQuestionGone(id); };
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<std::optional<QStringList>> AdminSourceQuestionsController::deleteAll()
{
    const FlowGuard guard(this);
    // The ids come from the whole loaded list, not the filtered list or the shown page, so a
    // search does not narrow the deletion.
    QStringList ids;
    ids.reserve(questions().size());
    for (const AdminSourceQuestion &question : questions())
        ids.append(question.id);
    const auto result = std::make_shared<std::optional<AdminSourceBulkDeleteResult>>();
    const auto lines = std::make_shared<std::optional<QStringList>>();
    BusyWrite steps = writeSteps();
    steps.write = [this, ids, result] {
        return keepAnswer(m_repository.deleteAllSourceQuestions(ids, m_source.code), result);
    };
    steps.onWritten = [this, result, lines] {
        // Full success clears the list locally without reading it again. A partial result builds
        // the lines instead: for example 50 deleted and 3 failed give the two count lines, then at
        // most 8 of the backend's error strings.
        if ((*result)->failedCount == 0) {
            m_lists.supersede();
            m_list.toFirstPage();
            setQuestions({});
            Q_EMIT message(u"تم حذف "_s
                               + arabicCount((*result)->deletedCount, ArabicNouns::question(), ArabicCase::genitive)
                               + u" من مصدر "_s + m_source.nameAr + u"."_s,
                           MessageKind::success);
            return;
        }
        *lines = QStringList{u"تم الحذف: "_s + QString::number((*result)->deletedCount),
                             u"تعذر حذف: "_s + QString::number((*result)->failedCount)};
        (*lines)->append((*result)->errors.mid(0, deleteAllErrorLines));
    };
    // What was deleted must not stay on screen to be edited or deleted again.
    steps.reload = [this, lines] { return reloadAfterDeletion(lines->has_value()); };
    steps.failure = [](const std::exception &error) {
        return WriteFailure{WriteOutcome::failed, failureOf(u"تعذر حذف جميع الأسئلة"_s, error)};
    };
    co_await runBusyWrite(*this, std::move(steps));
    // The caller gets the lines only after a partial deletion. It gets nothing after full success,
    // after a failure, or once the controller is gone.
    if (!guard.alive())
        co_return std::nullopt;
    co_return *lines;
}

QCoro::Task<> AdminSourceQuestionsController::reloadAfterDeletion(bool someLeft)
{
    // After a full deletion the local list was already emptied in onWritten, so no read is needed.
    if (!someLeft)
        co_return; // the list is empty, as the backend's
    const FlowGuard guard(this);
    const bool reloaded = co_await reloadQuietly();
    if (!guard.alive())
        co_return;
    // The deletion itself stands, so only the refresh is reported as failed.
    if (!reloaded)
        Q_EMIT message(u"تمت العملية لكن تعذر تحديث قائمة الأسئلة."_s, MessageKind::failure);
}

QStringList AdminSourceQuestionsController::auditLines(const QList<AdminSourceQuestion> &questions,
                                                       const QList<QuestionQualityReport> &reports)
{
    // reports is read by the index of questions, so it must hold at least as many entries, in the
    // same order.
    int flagged = 0;
    int blocking = 0;
    QStringList notes;
    for (qsizetype index = 0; index < questions.size(); ++index) {
        const QuestionQualityReport &report = reports.at(index);
        if (report.isClean())
            continue;
        ++flagged;
        if (report.hasBlockingIssues())
            ++blocking;
        // At most 20 notes are kept, but the counts still cover every question.
        if (notes.size() < auditListedQuestions) {
            const QString &text = questions.at(index).text;
            // Example: a 100-character text shows its first 70 characters followed by an ellipsis;
            // a text of 70 or fewer shows whole.
            const QString shown = text.size() > auditTextLength ? text.left(auditTextLength) + u"…"_s : text;
            notes.append(shown + u" — "_s + report.issues.first().message);
        }
    }
    const qsizetype total = questions.size();
    // Clean is total minus flagged, and editorial is flagged minus blocking: 100 questions with 12
    // flagged and 5 blocking give 88, 5 and 7.
    QStringList lines{u"إجمالي الأسئلة: "_s + QString::number(total),
                      u"أسئلة سليمة آليًا: "_s + QString::number(total - flagged),
                      u"أسئلة بها أخطاء بنيوية: "_s + QString::number(blocking),
                      u"أسئلة بها تنبيهات تحريرية: "_s + QString::number(flagged - blocking)};
    // The notes heading appears only when some question was flagged.
    if (flagged > 0) {
        lines.append(u"— أول الملاحظات —"_s);
        lines.append(notes);
    }
    return lines;
}

QStringList AdminSourceQuestionsController::runAudit()
{
    const QList<AdminSourceQuestion> &questions = m_list.questions();
    const QList<QuestionQualityReport> reports = QuestionQualityAudit::run(questions);
    QHash<QString, QuestionQualityReport> byId;
    int flagged = 0;
    for (qsizetype index = 0; index < questions.size(); ++index) {
        // QHash::insert replaces an earlier entry, so with duplicate ids the later question's
        // report is the one kept.
        byId.insert(questions.at(index).id, reports.at(index));
        if (!reports.at(index).isClean())
            ++flagged;
    }
    // Set directly rather than through setQuestions, so the reports last until the next change of
    // the list.
    m_qualityReports = std::move(byId);
    m_auditIssueCount = flagged;
    touchList();
    Q_EMIT changed();
    return auditLines(questions, reports);
}

QStringList AdminSourceQuestionsController::startAudit()
{
    // m_auditing marks the busy flag as the audit's own. The audit runs synchronously, so the flag
    // stays set only until endAudit.
    m_auditing = true;
    setBusy(true);
    return runAudit();
}

void AdminSourceQuestionsController::endAudit()
{
    // Without a running audit this does nothing, so it cannot clear the busy flag that a write
    // holds.
    if (!m_auditing)
        return;
    m_auditing = false;
    setBusy(false);
}

QCoro::Task<> AdminSourceQuestionsController::createTemplate()
{
    const auto path = std::make_shared<std::optional<QString>>();
    BusyWrite steps = writeSteps();
    steps.write = [this, path] { return keepAnswer(m_workbooks.createTemplate(m_source.nameAr), path); };
    steps.onWritten = [this, path] {
        Q_EMIT message(withPathLine(u"تم إنشاء نموذج Excel في: "_s, **path), MessageKind::success);
    };
    steps.failure = [](const std::exception &error) {
        return WriteFailure{WriteOutcome::failed, failureOf(u"تعذر إنشاء النموذج"_s, error)};
    };
    co_await runBusyWrite(*this, std::move(steps));
}

QCoro::Task<> AdminSourceQuestionsController::exportExcel()
{
    const auto path = std::make_shared<std::optional<QString>>();
    BusyWrite steps = writeSteps();
    // The init-capture takes a copy of the whole loaded list at call time, not the filtered list
    // or the shown page.
    steps.write = [this, path, questions = questions()] {
        return keepAnswer(m_workbooks.exportQuestions(questions, m_source.nameAr), path);
    };
    steps.onWritten = [this, path] {
        Q_EMIT message(withPathLine(u"تم تصدير الأسئلة إلى: "_s, **path), MessageKind::success);
    };
    steps.failure = [](const std::exception &error) {
        return WriteFailure{WriteOutcome::failed, failureOf(u"تعذر تصدير الأسئلة"_s, error)};
    };
    co_await runBusyWrite(*this, std::move(steps));
}

void AdminSourceQuestionsController::answerImportPrompt(SourceImportAnswer answer)
{
    m_import->answer(std::move(answer));
}

QCoro::Task<> AdminSourceQuestionsController::importWorkbook(QString path)
{
    // A call while busy, or with an empty path, returns without emitting anything.
    if (m_busy || path.isEmpty())
        co_return;
    const FlowGuard guard(this);
    setBusy(true);
    // The import receives the loaded list as it stands when the import starts.
    co_await m_import->run(std::move(path), questions());
    // The busy flag is cleared only if the controller still exists.
    if (!guard.alive())
        co_return;
    setBusy(false);
}

void AdminSourceQuestionsController::importAsked(const SourceImportPrompt &prompt)
{
    Q_EMIT importPrompted(prompt);
}

void AdminSourceQuestionsController::importSent()
{
    // Once the import's call has gone out, any list read in flight is stale and must not land.
    m_lists.supersede();
}

void AdminSourceQuestionsController::importReadList(QList<AdminSourceQuestion> questions)
{
    replaceQuestions(std::move(questions));
}

void AdminSourceQuestionsController::importEnded(const AdminSourceImportOutcome &outcome)
{
    // The report and the message are independent; when both are present, the report is emitted
    // first.
    if (outcome.reportTitle)
        Q_EMIT importReported(*outcome.reportTitle, outcome.reportLines);
    if (!outcome.message)
        return;
    switch (outcome.tone) {
    case AdminSourceImportOutcome::Tone::failure:
        Q_EMIT message(*outcome.message, MessageKind::failure);
        break;
    case AdminSourceImportOutcome::Tone::info:
        Q_EMIT message(*outcome.message, MessageKind::info);
        break;
    case AdminSourceImportOutcome::Tone::uncertain:
        Q_EMIT message(*outcome.message, MessageKind::uncertain);
        break;
    }
}
