// The curated workbook import of AdminSourceQuestionsController: every question it asks goes to the page as a prompt,
// and the flow waits for the answer.

#include "features/source_bank/presentation/admin_source_questions_controller.h"

#include "features/source_bank/domain/source_question_errors.h"
#include "features/source_bank/domain/source_question_import.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/errors/failure_text.h"
#include "platform/text/arabic_count.h"

#include <QDateTime>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using Choice = SourceImportAnswer::Choice;

const QString notImportedTitle = u"لم يتم الاستيراد"_s;
const QString tooLargeText = u"الملف أكبر من أن يُستورد دفعة واحدة؛ قسّمه إلى ملفات أصغر."_s;
const QString nothingLeftText = u"لم يتبق أي سؤال بعد قرارات المراجعة."_s;

// What the decisions so far made, for the administrator who drops them.
QString decisionsText(const ReviewedImport &decided)
{
    QStringList parts;
    if (decided.acceptedCount > 0)
        parts.append(u"قبول "_s + QString::number(decided.acceptedCount));
    if (decided.excludedCount > 0)
        parts.append(u"استبعاد "_s + QString::number(decided.excludedCount));
    if (decided.editedCount > 0)
        parts.append(u"تعديل "_s + QString::number(decided.editedCount));
    return parts.join(u"، "_s);
}

} // namespace

void AdminSourceQuestionsController::answerImportPrompt(SourceImportAnswer answer)
{
    if (!m_answer)
        return;
    const PendingResult<std::optional<SourceImportAnswer>> pending = *m_answer;
    m_answer.reset();
    m_prompt.reset();
    pending.complete(std::move(answer));
}

// The page's answer, or nothing once the controller is gone (its destructor completes the wait).
QCoro::Task<std::optional<SourceImportAnswer>> AdminSourceQuestionsController::ask(SourceImportPrompt prompt)
{
    const PendingResult<std::optional<SourceImportAnswer>> pending;
    m_answer = pending;
    m_prompt = prompt;
    Q_EMIT importPrompted(prompt);
    std::optional<SourceImportAnswer> answer = co_await pending;
    co_return answer;
}

bool AdminSourceQuestionsController::exceedsRequestLimit(const QJsonArray &rows) const
{
    // "false" is the longer flag, so the size holds for either policy.
    return AdminSourceQuestionsRepository::importBodyBytes(m_source.code, rows, false)
        > AdminSourceQuestionsRepository::maxRpcBodyBytes;
}

QCoro::Task<> AdminSourceQuestionsController::importWorkbook(QString path)
{
    if (m_busy || path.isEmpty())
        co_return;
    const FlowGuard guard(this);
    m_importing = true;
    setBusy(true);
    std::optional<QString> failure;
    try {
        co_await importParsedWorkbook(std::move(path));
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر استيراد الملف"_s, cleanSourceQuestionError(QString::fromUtf8(error.what())));
    }
    if (!guard.alive())
        co_return;
    m_importing = false;
    m_prompt.reset();
    m_answer.reset();
    if (failure)
        Q_EMIT message(*failure, MessageKind::failure);
    setBusy(false);
}

// Steps after the busy flag is set; a failure propagates to the caller's one message.
QCoro::Task<> AdminSourceQuestionsController::importParsedWorkbook(QString path)
{
    const FlowGuard guard(this);
    const AdminSourceExcelParseResult parsed = co_await m_workbooks.parse(path);
    if (!guard.alive())
        co_return;
    if (parsed.rows.isEmpty()) {
        Q_EMIT importReported(notImportedTitle, parsed.errors);
        co_return;
    }
    // Refused before any question is asked: a review the backend would then refuse wastes the administrator's work.
    if (exceedsRequestLimit(parsed.rows)) {
        Q_EMIT importReported(notImportedTitle, QStringList(tooLargeText));
        co_return;
    }
    if (!parsed.errors.isEmpty()) {
        SourceImportPrompt prompt;
        prompt.kind = SourceImportPrompt::Kind::unreadableRows;
        prompt.errors = parsed.errors;
        const std::optional<SourceImportAnswer> answer = co_await ask(std::move(prompt));
        if (!guard.alive() || !answer || answer->choice != Choice::proceed)
            co_return;
    }

    const PreparedImportQuality prepared = SourceQuestionImport::prepareImportRows(parsed.rows);
    ReviewedImport reviewed = SourceQuestionImport::unreviewed(prepared);
    if (prepared.issueCount() > 0) {
        SourceImportPrompt prompt;
        prompt.kind = SourceImportPrompt::Kind::startReview;
        prompt.prepared = prepared;
        const std::optional<SourceImportAnswer> answer = co_await ask(std::move(prompt));
        if (!guard.alive() || !answer || answer->choice != Choice::proceed)
            co_return;
        std::optional<ReviewedImport> result = co_await reviewImportQuality(prepared);
        if (!guard.alive() || !result)
            co_return;
        reviewed = std::move(*result);
    }
    if (reviewed.rows.isEmpty()) {
        Q_EMIT importReported(notImportedTitle, QStringList(nothingLeftText));
        co_return;
    }
    // Edits can lengthen rows; the backend would refuse the grown request without a word on the reviewed rows.
    if (exceedsRequestLimit(reviewed.rows)) {
        Q_EMIT importReported(notImportedTitle, QStringList(tooLargeText));
        co_return;
    }

    // The call needs nothing of the controller: once the administrator has answered, it goes even if the page
    // closes meanwhile, and only what comes after it stops.
    AdminSourceQuestionsRepository repository = m_repository;
    const QString sourceCode = m_source.code;
    const qsizetype countBefore = m_questions.size();
    bool replace = false;
    const ImportDuplicateCount duplicates = SourceQuestionImport::countImportDuplicates(reviewed.rows, m_questions);
    if (duplicates.total() > 0) {
        SourceImportPrompt prompt;
        prompt.kind = SourceImportPrompt::Kind::duplicates;
        prompt.duplicates = duplicates;
        const std::optional<SourceImportAnswer> answer = co_await ask(std::move(prompt));
        if (!answer || (answer->choice != Choice::skipDuplicates && answer->choice != Choice::replaceDuplicates))
            co_return;
        replace = answer->choice == Choice::replaceDuplicates;
    }

    // One id for the call and its repeats: a repeat after a lost answer is told the first call's counts.
    const QString requestId = RepeatableWrite::newRequestId();
    AdminSourceImportResult result;
    bool answerLost = false;
    try {
        result = co_await repository.importQuestions(sourceCode, reviewed.rows, replace, requestId);
    } catch (const std::exception &error) {
        if (!RepeatableWrite::isTransportFailure(error))
            throw;
        answerLost = true; // the rows may be in: the list says
    }
    if (!guard.alive())
        co_return;
    // The questions are in: a failed reload must not hide that, or the administrator imports them twice.
    m_lists.supersede();
    bool reloaded = false;
    try {
        QList<AdminSourceQuestion> questions = co_await repository.getQuestions(sourceCode);
        if (!guard.alive())
            co_return;
        replaceQuestions(std::move(questions));
        reloaded = true;
    } catch (const std::exception &) {
        // told after the summary
    }
    if (!guard.alive())
        co_return;
    if (answerLost) {
        Q_EMIT message(reloaded ? u"لم يصل رد الخادم على الاستيراد، وربما تم. في المصدر الآن %1 (كان %2 قبل "
                                  u"الاستيراد)؛ راجع القائمة قبل أن تستورد الملف مرة أخرى."_s
                                      .arg(arabicCount(m_questions.size(), ArabicNouns::question()))
                                      .arg(countBefore)
                                : u"لم يصل رد الخادم على الاستيراد، وربما تم، وتعذر تحديث قائمة الأسئلة للتحقق. حدّث "
                                  u"القائمة قبل أن تستورد الملف مرة أخرى."_s,
                       MessageKind::uncertain);
        co_return;
    }
    Q_EMIT importReported(u"نتيجة الاستيراد"_s, SourceQuestionImport::summaryLines(result, reviewed, parsed.errors));
    if (!reloaded)
        Q_EMIT message(u"تمت العملية لكن تعذر تحديث قائمة الأسئلة."_s, MessageKind::failure);
}

QCoro::Task<std::optional<ReviewedImport>> AdminSourceQuestionsController::reviewImportQuality(
    PreparedImportQuality prepared)
{
    const FlowGuard guard(this);
    const QuestionQualityValidator validator;
    const int rowsWithNotes = prepared.issueCount();
    ReviewedImport reviewed;
    int position = 0;
    for (const ImportQualityCandidate &candidate : std::as_const(prepared.candidates)) {
        QJsonObject row = SourceQuestionImport::forcePublished(candidate.row);
        if (candidate.report.isClean()) {
            reviewed.rows.append(row);
            continue;
        }
        ++position;
        QuestionQualityReport report = candidate.report;
        bool decided = false;
        while (!decided) {
            SourceImportPrompt prompt;
            prompt.kind = SourceImportPrompt::Kind::decision;
            prompt.position = position;
            prompt.rowsWithNotes = rowsWithNotes;
            prompt.report = report;
            prompt.row = row;
            const std::optional<SourceImportAnswer> answer = co_await ask(std::move(prompt));
            if (!guard.alive() || !answer)
                co_return std::nullopt;
            switch (answer->choice) {
            case Choice::exclude:
                ++reviewed.excludedCount;
                decided = true;
                break;
            case Choice::accept:
                if (report.hasBlockingIssues())
                    break; // never offered for such a row; asked again
                reviewed.rows.append(row);
                ++reviewed.acceptedCount;
                decided = true;
                break;
            case Choice::edit: {
                SourceImportPrompt editing;
                editing.kind = SourceImportPrompt::Kind::editRow;
                editing.question = SourceQuestionImport::questionFromImportRow(row, m_source.code, m_now());
                const std::optional<SourceImportAnswer> edited = co_await ask(std::move(editing));
                if (!guard.alive() || !edited)
                    co_return std::nullopt;
                if (!edited->edited)
                    break; // the same decision again
                row = SourceQuestionImport::rowFromQuestion(*edited->edited, row.value(u"row_number"_s));
                report = validator.validate(QuestionQualityInput::fromImportRow(row));
                ++reviewed.editedCount;
                if (report.isClean()) {
                    reviewed.rows.append(row);
                    decided = true;
                }
                break;
            }
            default: {
                // Cancelled: decisions already taken are dropped only once the administrator says so.
                const bool anyDecided = reviewed.excludedCount + reviewed.acceptedCount + reviewed.editedCount > 0;
                if (!anyDecided) {
                    // Escape lands here too: the import does not end without a word.
                    Q_EMIT message(u"تم إلغاء الاستيراد ولم يُستورد أي سؤال."_s, MessageKind::info);
                    co_return std::nullopt;
                }
                SourceImportPrompt confirming;
                confirming.kind = SourceImportPrompt::Kind::cancelReview;
                confirming.decided = reviewed;
                const std::optional<SourceImportAnswer> confirmed = co_await ask(std::move(confirming));
                if (!guard.alive() || !confirmed)
                    co_return std::nullopt;
                if (confirmed->choice != Choice::stop)
                    break; // back to this row's decision
                Q_EMIT message(u"تم إلغاء الاستيراد ولم يُستورد أي سؤال، وأُسقطت قراراتك في المراجعة ("_s
                                   + decisionsText(reviewed) + u")."_s,
                               MessageKind::info);
                co_return std::nullopt;
            }
            }
        }
    }
    co_return reviewed;
}
