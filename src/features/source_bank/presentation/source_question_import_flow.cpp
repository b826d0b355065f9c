/*
 * Runs the whole import as one coroutine chain: runSourceQuestionImport picks the file and holds
 * the busy flag, importFile parses, checks the request size, asks about parse errors, reviews rows
 * with quality notes through reviewImportQuality, asks the duplicate policy, imports once, reloads
 * and shows the summary. The page can disappear at any await, so host.isShown() is checked after
 * each one, and a false result ends the flow without touching the page. Every dialog goes through
 * ask. Failures in importFile propagate as exceptions to runSourceQuestionImport, which turns them
 * into a single message.
 */
#include "features/source_bank/presentation/source_question_import_flow.h"

#include "features/source_bank/domain/source_question_errors.h"
#include "features/source_bank/domain/source_question_import.h"
#include "features/source_bank/presentation/source_question_import_dialogs.h"
#include "platform/errors/failure_text.h"

#include <QDateTime>
#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

using namespace SourceQuestionImportDialogResult;

const QString notImportedTitle = u"لم يتم الاستيراد"_s;
const QString tooLargeText = u"الملف أكبر من أن يُستورد دفعة واحدة؛ قسّمه إلى ملفات أصغر."_s;
const QString nothingLeftText = u"لم يتبق أي سؤال بعد قرارات المراجعة."_s;

// Opens one of the flow's dialogs and deletes it afterwards (unless its parent took it along first).
QCoro::Task<int> ask(const SourceQuestionImportHost &host, SourceQuestionImportDialog *dialog)
{
    // A QPointer, because a dialog deleted along with its parent while open becomes null here
    // instead of dangling; deleteLater then runs only on a dialog that still exists.
    const QPointer<QDialog> guard(dialog);
    const int result = co_await host.dialogs->open(dialog);
    if (guard)
        guard->deleteLater();
    co_return result;
}

// Whether the rows make a request past the backend's body cap, which it refuses unread.
bool exceedsRequestLimit(const SourceQuestionImportHost &host, const QJsonArray &rows)
{
    // "false" is the longer flag, so the size holds for either policy.
    return AdminSourceQuestionsRepository::importBodyBytes(host.sourceCode, rows, false)
        > AdminSourceQuestionsRepository::maxRpcBodyBytes;
}

QCoro::Task<std::optional<ReviewedImport>> reviewImportQuality(const SourceQuestionImportHost &host,
                                                               const PreparedImportQuality &prepared)
{
    const QuestionQualityValidator validator;
    // The total passed to each decision dialog, while position counts only the rows that carry
    // notes: with candidates clean, noted, clean, noted, the two dialogs get positions 1 and 2,
    // each out of 2.
    const int rowsWithNotes = prepared.issueCount();
    ReviewedImport reviewed;
    int position = 0;
    for (const ImportQualityCandidate &candidate : prepared.candidates) {
        // Each row passes through forcePublished before it is kept or shown, so accepted, clean
        // and edited rows all carry the same form.
        QJsonObject row = SourceQuestionImport::forcePublished(candidate.row);
        // Clean rows are kept without any dialog and do not advance position.
        if (candidate.report.isClean()) {
            reviewed.rows.append(row);
            continue;
        }
        ++position;
        QuestionQualityReport report = candidate.report;
        bool decided = false;
        // The same row is asked about until it is excluded, accepted, edited into a clean row, or
        // the whole review is cancelled.
        while (!decided) {
            const int answer = co_await ask(
                host, createImportDecisionDialog(position, report, row, rowsWithNotes, host.dialogParent));
            if (!host.isShown())
                co_return std::nullopt;
            // A dialog closed without a choice cancels, like "إلغاء الاستيراد".
            const int index = answer - decisionBase;
            // Results outside exclude..accept fall to cancelAll. For example, QDialog::Rejected
            // (0) gives index -20, and cancelDuplicates (14) gives -6; both cancel.
            const auto action = index >= int(ImportReviewAction::exclude) && index <= int(ImportReviewAction::accept)
                ? ImportReviewAction(index)
                : ImportReviewAction::cancelAll;
            switch (action) {
            case ImportReviewAction::cancelAll:
                co_return std::nullopt;
            case ImportReviewAction::exclude:
                ++reviewed.excludedCount;
                decided = true;
                break;
            case ImportReviewAction::accept:
                // A row with blocking issues cannot be accepted; the loop asks again with the same
                // report.
                if (report.hasBlockingIssues())
                    break; // never offered for such a row; asked again
                reviewed.rows.append(row);
                ++reviewed.acceptedCount;
                decided = true;
                break;
            case ImportReviewAction::edit: {
                const std::optional<AdminSourceQuestion> edited = co_await host.editQuestion(
                    SourceQuestionImport::questionFromImportRow(row, host.sourceCode, QDateTime::currentDateTime()));
                if (!host.isShown())
                    co_return std::nullopt;
                if (!edited)
                    break; // the same decision again
                // The edited question goes back to row form with the original row_number, then it
                // is validated again. editedCount rises even when the edit leaves notes, and then
                // the dialog is asked again with the new report.
                row = SourceQuestionImport::rowFromQuestion(*edited, row.value(u"row_number"_s));
                report = validator.validate(QuestionQualityInput::fromImportRow(row));
                ++reviewed.editedCount;
                if (report.isClean()) {
                    reviewed.rows.append(row);
                    decided = true;
                }
                break;
            }
            }
        }
    }
    co_return reviewed;
}

// Steps after the busy flag is set; a failure propagates to the caller's one message.
QCoro::Task<> importFile(const SourceQuestionImportHost &host, const QString &path)
{
    // An empty result with errors means nothing could be read; those errors become the only
    // message.
    const AdminSourceExcelParseResult parsed = co_await host.workbooks->parse(path);
    if (!host.isShown())
        co_return;
    if (parsed.rows.isEmpty()) {
        co_await host.showResult(notImportedTitle, parsed.errors);
        co_return;
    }
    // Refused before any question is asked: a review the backend would then refuse wastes the administrator's work.
    if (exceedsRequestLimit(host, parsed.rows)) {
        co_await host.showResult(notImportedTitle, QStringList(tooLargeText));
        co_return;
    }
    // Some rows were read and some were not: the import goes on only on continueImport, so both
    // closing the dialog and stopImport end it.
    if (!parsed.errors.isEmpty()) {
        const int answer = co_await ask(host, createParsedErrorsDialog(parsed.errors, host.dialogParent));
        if (answer != continueImport || !host.isShown())
            co_return;
    }

    const PreparedImportQuality prepared = SourceQuestionImport::prepareImportRows(parsed.rows);
    // The result when no row has notes; the review replaces it only when it runs to the end.
    ReviewedImport reviewed = SourceQuestionImport::unreviewed(prepared);
    if (prepared.issueCount() > 0) {
        const int answer = co_await ask(host, createStartReviewDialog(prepared, host.dialogParent));
        if (answer != continueImport || !host.isShown())
            co_return;
        std::optional<ReviewedImport> result = co_await reviewImportQuality(host, prepared);
        if (!result || !host.isShown())
            co_return;
        reviewed = std::move(*result);
    }
    // The review can exclude every row, and then nothing is sent.
    if (reviewed.rows.isEmpty()) {
        co_await host.showResult(notImportedTitle, QStringList(nothingLeftText));
        co_return;
    }
    // Edits can lengthen rows; the backend would refuse the grown request without a word on the reviewed rows.
    if (exceedsRequestLimit(host, reviewed.rows)) {
        co_await host.showResult(notImportedTitle, QStringList(tooLargeText));
        co_return;
    }

    bool replace = false;
    const int duplicates = SourceQuestionImport::countExactImportDuplicates(reviewed.rows, host.loadedQuestions());
    if (duplicates > 0) {
        const int answer = co_await ask(host, createDuplicatePolicyDialog(duplicates, host.dialogParent));
        // Closing the dialog or choosing cancelDuplicates ends the flow; only replaceDuplicates
        // sets replace.
        if (!host.isShown() || (answer != skipDuplicates && answer != replaceDuplicates))
            co_return;
        replace = answer == replaceDuplicates;
    }

    const AdminSourceImportResult result = co_await host.repository->importQuestions(host.sourceCode, reviewed.rows,
                                                                                     replace);
    // The repository went with the page.
    if (!host.isShown())
        co_return;
    // The questions are in: a failed reload must not hide that, or the administrator imports them twice.
    bool reloaded = false;
    // The import has already succeeded, so a reload failure is caught and only flagged, not
    // propagated to the caller's failure message.
    try {
        QList<AdminSourceQuestion> questions = co_await host.repository->getQuestions(host.sourceCode);
        if (!host.isShown())
            co_return;
        host.replaceQuestions(std::move(questions));
        reloaded = true;
    } catch (const std::exception &) {
        // told after the summary
    }
    if (!host.isShown())
        co_return;
    // The summary also lists the parse errors of rows that were left out.
    co_await host.showResult(u"نتيجة الاستيراد"_s, SourceQuestionImport::summaryLines(result, reviewed, parsed.errors));
    if (!reloaded && host.isShown())
        host.showMessage(u"تمت العملية لكن تعذر تحديث قائمة الأسئلة."_s);
}

} // namespace

// Takes the host by value, so the coroutine keeps its own copy of the callbacks and pointers for
// its whole run.
QCoro::Task<> runSourceQuestionImport(SourceQuestionImportHost host)
{
    const std::optional<QString> path = co_await host.files->openFile(host.dialogParent, u"استيراد أسئلة المصدر"_s,
                                                                      QString(), u"ملفات Excel (*.xlsx)"_s);
    // A cancelled chooser gives nothing or an empty path; both end the flow before the busy flag
    // is set.
    if (!path || path->isEmpty() || !host.isShown())
        co_return;
    host.setBusy(true);
    // The catch covers every step of importFile, so any std::exception it throws is shown as one
    // message with the cleaned backend text.
    try {
        co_await importFile(host, *path);
    } catch (const std::exception &error) {
        if (host.isShown()) {
            host.showMessage(
                failureText(u"تعذر استيراد الملف"_s, cleanSourceQuestionError(QString::fromUtf8(error.what()))));
        }
    }
    // The busy flag is cleared on success and on caught failure alike, but only while the page
    // still exists.
    if (host.isShown())
        host.setBusy(false);
}
