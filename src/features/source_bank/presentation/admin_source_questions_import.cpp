// The curated workbook import: every question it asks goes to its starter as a prompt, and the flow waits for the
// answer.

#include "features/source_bank/presentation/admin_source_questions_import.h"

#include "features/source_bank/domain/source_question_errors.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"
#include "platform/errors/failure_text.h"
#include "platform/text/arabic_count.h"

#include <QDateTime>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using Choice = SourceImportAnswer::Choice;
using Tone = AdminSourceImportOutcome::Tone;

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

AdminSourceQuestionsImport::AdminSourceQuestionsImport(QString sourceCode, AdminSourceQuestionsRepository repository,
                                                       AdminSourceQuestionsExcelService &workbooks, Clock now,
                                                       AdminSourceImportObserver &observer, QObject *parent)
    : QObject(parent)
    , m_sourceCode(std::move(sourceCode))
    , m_repository(std::move(repository))
    , m_workbooks(workbooks)
    , m_now(std::move(now))
    , m_observer(observer)
{
}

AdminSourceQuestionsImport::~AdminSourceQuestionsImport()
{
    // An import waiting on an answer hears that nobody is left to give it.
    if (m_answer)
        m_answer->complete(std::nullopt);
}

void AdminSourceQuestionsImport::answer(SourceImportAnswer answer)
{
    if (!m_answer)
        return;
    const PendingResult<std::optional<SourceImportAnswer>> pending = *m_answer;
    m_answer.reset();
    m_prompt.reset();
    pending.complete(std::move(answer));
}

// The starter's answer, or nothing once the import is gone (its destructor completes the wait).
QCoro::Task<std::optional<SourceImportAnswer>> AdminSourceQuestionsImport::ask(SourceImportPrompt prompt)
{
    const PendingResult<std::optional<SourceImportAnswer>> pending;
    m_answer = pending;
    m_prompt = prompt;
    m_observer.importAsked(prompt);
    std::optional<SourceImportAnswer> answer = co_await pending;
    co_return answer;
}

bool AdminSourceQuestionsImport::exceedsRequestLimit(const QJsonArray &rows) const
{
    // "false" is the longer flag, so the size holds for either policy.
    return AdminSourceQuestionsRepository::importBodyBytes(m_sourceCode, rows, false)
        > AdminSourceQuestionsRepository::maxRpcBodyBytes;
}

void AdminSourceQuestionsImport::report(QString title, QStringList lines)
{
    m_outcome.reportTitle = std::move(title);
    m_outcome.reportLines = std::move(lines);
}

void AdminSourceQuestionsImport::tell(QString text, AdminSourceImportOutcome::Tone tone)
{
    m_outcome.message = std::move(text);
    m_outcome.tone = tone;
}

QCoro::Task<> AdminSourceQuestionsImport::run(QString path, QList<AdminSourceQuestion> loaded)
{
    const FlowGuard guard(this);
    m_running = true;
    m_outcome = {};
    std::optional<QString> failure;
    try {
        co_await importParsedWorkbook(std::move(path), std::move(loaded));
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر استيراد الملف"_s, cleanSourceQuestionError(QString::fromUtf8(error.what())));
    }
    if (!guard.alive())
        co_return;
    m_running = false;
    m_prompt.reset();
    m_answer.reset();
    if (failure)
        tell(*failure, Tone::failure);
    m_observer.importEnded(std::exchange(m_outcome, {}));
}

// A failure propagates to run()'s one message.
QCoro::Task<> AdminSourceQuestionsImport::importParsedWorkbook(QString path, QList<AdminSourceQuestion> loaded)
{
    const FlowGuard guard(this);
    const AdminSourceExcelParseResult parsed = co_await m_workbooks.parse(path);
    if (!guard.alive())
        co_return;
    if (parsed.rows.isEmpty()) {
        report(notImportedTitle, parsed.errors);
        co_return;
    }
    // Refused before any question is asked: a review the backend would then refuse wastes the administrator's work.
    if (exceedsRequestLimit(parsed.rows)) {
        report(notImportedTitle, QStringList(tooLargeText));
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
        report(notImportedTitle, QStringList(nothingLeftText));
        co_return;
    }
    // Edits can lengthen rows; the backend would refuse the grown request without a word on the reviewed rows.
    if (exceedsRequestLimit(reviewed.rows)) {
        report(notImportedTitle, QStringList(tooLargeText));
        co_return;
    }

    // The call needs nothing of the import: once the administrator has answered, it goes even if the page closes
    // meanwhile, and only what comes after it stops.
    AdminSourceQuestionsRepository repository = m_repository;
    const QString sourceCode = m_sourceCode;
    const qsizetype countBefore = loaded.size();
    bool replace = false;
    const ImportDuplicateCount duplicates = SourceQuestionImport::countImportDuplicates(reviewed.rows, loaded);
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
    m_observer.importSent();
    bool reloaded = false;
    qsizetype countAfter = 0;
    try {
        QList<AdminSourceQuestion> questions = co_await repository.getQuestions(sourceCode);
        if (!guard.alive())
            co_return;
        countAfter = questions.size();
        m_observer.importReadList(std::move(questions));
        reloaded = true;
    } catch (const std::exception &) {
        // told after the summary
    }
    if (!guard.alive())
        co_return;
    if (answerLost) {
        tell(reloaded ? u"لم يصل رد الخادم على الاستيراد، وربما تم. في المصدر الآن %1 (كان %2 قبل "
                        u"الاستيراد)؛ راجع القائمة قبل أن تستورد الملف مرة أخرى."_s
                            .arg(arabicCount(countAfter, ArabicNouns::question()))
                            .arg(countBefore)
                      : u"لم يصل رد الخادم على الاستيراد، وربما تم، وتعذر تحديث قائمة الأسئلة للتحقق. حدّث "
                        u"القائمة قبل أن تستورد الملف مرة أخرى."_s,
             Tone::uncertain);
        co_return;
    }
    report(u"نتيجة الاستيراد"_s, SourceQuestionImport::summaryLines(result, reviewed, parsed.errors));
    if (!reloaded)
        tell(u"تمت العملية لكن تعذر تحديث قائمة الأسئلة."_s, Tone::failure);
}

QCoro::Task<std::optional<ReviewedImport>> AdminSourceQuestionsImport::reviewImportQuality(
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
                editing.question = SourceQuestionImport::questionFromImportRow(row, m_sourceCode, m_now());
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
                // Cancelled, by its button or by Escape: the import ends only once the administrator says so, on
                // whichever question it happens, with the decisions so far (if any) named.
                const bool anyDecided = reviewed.excludedCount + reviewed.acceptedCount + reviewed.editedCount > 0;
                SourceImportPrompt confirming;
                confirming.kind = SourceImportPrompt::Kind::cancelReview;
                confirming.decided = reviewed;
                const std::optional<SourceImportAnswer> confirmed = co_await ask(std::move(confirming));
                if (!guard.alive() || !confirmed)
                    co_return std::nullopt;
                if (confirmed->choice != Choice::stop)
                    break; // back to this row's decision
                tell(anyDecided ? u"تم إلغاء الاستيراد ولم يُستورد أي سؤال، وأُسقطت قراراتك في المراجعة ("_s
                                      + decisionsText(reviewed) + u")."_s
                                : u"تم إلغاء الاستيراد ولم يُستورد أي سؤال."_s,
                     Tone::info);
                co_return std::nullopt;
            }
            }
        }
    }
    co_return reviewed;
}
