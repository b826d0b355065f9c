#include "features/questions/data/question_import_export_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/questions/data/question_import_failure.h"
#include "features/questions/data/question_workbook.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question_identity.h"
#include "features/questions/domain/question_workbook_row_reader.h"
#include "platform/async/abandoned_error.h"
#include "platform/async/clock.h"
#include "platform/errors/app_error.h"
#include "platform/xlsx/xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <exception>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The earlier file of this name is replaced only once the new one is complete on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(u"تعذر حفظ ملف Excel: "_s + file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw AppError(u"تعذر حفظ ملف Excel: "_s + reason);
    }
    if (!file.commit())
        throw AppError(u"تعذر حفظ ملف Excel: "_s + file.errorString());
}

// Enough rows per request that a workbook goes in a few round trips, few enough that one request stays small.
constexpr int maxRowsPerInsert = 500;

using NumberedQuestion = std::pair<int, Question>;

// One new question; its failure sentence, or nothing once it is stored. A lost answer or an id already taken may
// mean an earlier attempt stored it: the backend is asked, and a question it does not hold is sent once more (its
// client-made id makes a repeat harmless).
QCoro::Task<std::optional<QString>> storeOne(SupabaseQuestionsRepository &repository, Question question)
{
    std::optional<QString> failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool mayBeStored = false;
        bool unknown = false;
        try {
            co_await repository.addQuestion(question);
            co_return std::nullopt;
        } catch (const std::exception &error) {
            unknown = isOutcomeUnknown(error);
            mayBeStored = unknown || isQuestionIdTaken(error);
            failure = importRowFailureText(error);
        }
        if (!mayBeStored)
            co_return failure;
        try {
            QStringList ids;
            ids.append(question.id);
            const QSet<QString> stored = co_await repository.ownQuestionIdsAmong(std::move(ids));
            if (stored.contains(question.id))
                co_return std::nullopt;
        } catch (const std::exception &) {
            co_return failure; // not known either way
        }
        if (!unknown)
            co_return failure; // the id is someone else's
    }
    co_return failure;
}

// New questions in one insert; the failure sentence of each row not stored, by row number. A batch the backend
// refuses is stored row by row, so one bad row fails alone, as it would have on its own.
QCoro::Task<QHash<int, QString>> storeNewQuestions(SupabaseQuestionsRepository &repository,
                                                   QList<NumberedQuestion> batch)
{
    QHash<int, QString> failures;
    if (batch.size() > 1) {
        QList<Question> questions;
        QStringList ids;
        for (const auto &[number, question] : std::as_const(batch)) {
            questions.append(question);
            ids.append(question.id);
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool mayBeStored = false;
            bool unknown = false;
            try {
                co_await repository.addQuestions(questions);
                co_return failures;
            } catch (const std::exception &error) {
                unknown = isOutcomeUnknown(error);
                mayBeStored = unknown || isQuestionIdTaken(error);
            }
            if (!mayBeStored)
                break;
            // One insert stores all its rows or none.
            bool allStored = false;
            try {
                const QSet<QString> stored = co_await repository.ownQuestionIdsAmong(ids);
                allStored = stored.size() == ids.size();
            } catch (const std::exception &) {
            }
            if (allStored)
                co_return failures;
            if (!unknown)
                break;
        }
    }
    for (const auto &[number, question] : std::as_const(batch)) {
        const std::optional<QString> failure = co_await storeOne(repository, question);
        if (failure)
            failures.insert(number, *failure);
    }
    co_return failures;
}

QStringList rowCells(const XlsxRow &row)
{
    QStringList cells(8);
    for (const XlsxCell &cell : row.cells) {
        if (cell.column < 8)
            cells[cell.column] = cell.text;
    }
    return cells;
}

} // namespace

QuestionImportExportService::QuestionImportExportService(BackendClient &backend, AppFolders folders, Clock clock)
    : m_backend(backend)
    , m_folders(std::move(folders))
    , m_clock(clock ? std::move(clock) : systemClock())
{
}

QString QuestionImportExportService::outputFolder(const QString &exportDirectorySetting) const
{
    const QString setting = exportDirectorySetting.trimmed();
    if (!setting.isEmpty() && QFileInfo(setting).isDir())
        return setting;
    if (const std::optional<QString> downloads = m_folders.downloadsFolder())
        return *downloads;
    return QDir::currentPath();
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

QCoro::Task<QString> exportUserQuestions(BackendClient &backend, QuestionImportExportService::Clock clock,
                                         AppFolders folders, QString folder, QList<Question> questions)
{
    const QDateTime now = clock();
    AppUserProfileRepository profiles(backend);

    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    const WorkbookLanguage language = workbookLanguageForSubject(subject ? subject->subject : QString());
    const QByteArray bytes = QuestionWorkbook::exportBytes(language, questions);
    const QString path = folders.join(folder, QuestionWorkbook::exportFileName(language, now));
    writeFile(path, bytes);
    co_return path;
}

QCoro::Task<QString> exportUserQuestionsTemplate(BackendClient &backend, AppFolders folders, QString folder)
{
    AppUserProfileRepository profiles(backend);

    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    const WorkbookLanguage language = workbookLanguageForSubject(subject ? subject->subject : QString());
    const QByteArray bytes = QuestionWorkbook::templateBytes(language);
    const QString path = folders.join(folder, QuestionWorkbook::templateFileName(language));
    writeFile(path, bytes);
    co_return path;
}


// New rows waiting for the next insert, which comes with the next decision (a duplicate, which may need the teacher)
// or when enough have gathered.
struct PendingRows {
    QList<NumberedQuestion> rows;
    QSet<QString> keys;
};

// Stores the waiting rows in one insert and records each row's outcome as the row-by-row flow would give it;
// returns how many rows it settled.
QCoro::Task<int> storePending(SupabaseQuestionsRepository &repository, PendingRows &pending,
                              const QuestionImportExportService::KeepGoing &keepGoing, QHash<int, QString> &failures,
                              QHash<QString, Question> &existing, QuestionImportResult &result)
{
    if (pending.rows.isEmpty())
        co_return 0;
    if (keepGoing && !keepGoing())
        throw AbandonedError();
    const QList<NumberedQuestion> batch = std::exchange(pending.rows, {});
    pending.keys.clear();
    const QHash<int, QString> batchFailures = co_await storeNewQuestions(repository, batch);
    for (const auto &[number, question] : batch) {
        if (const auto failure = batchFailures.constFind(number); failure != batchFailures.constEnd()) {
            failures.insert(number, *failure);
        } else {
            existing.insert(questionIdentity(question), question);
            ++result.importedCount;
        }
    }
    co_return int(batch.size());
}

QCoro::Task<QuestionImportResult> importUserQuestionsFromExcel(
    BackendClient &backend, QuestionImportExportService::Clock clock, QString path, DuplicateQuestionPolicy policy,
    QuestionImportExportService::DuplicateCallback onDuplicate, QuestionImportExportService::KeepGoing keepGoing,
    QuestionImportExportService::Progress progress)
{
    const auto stopIfAbandoned = [&keepGoing] {
        if (keepGoing && !keepGoing())
            throw AbandonedError();
    };
    AppUserProfileRepository profiles(backend);
    SupabaseQuestionsRepository repository(backend);

    // Over a slow link each round trip counts: the active subject and the teacher's own questions are read
    // together, and the file is read while they travel. Both reads are awaited whatever happens, so neither
    // outlives the repositories they use.
    QCoro::Task<std::optional<ActiveUserSubject>> subjectRead = profiles.getActiveSubject();
    QuestionQuery allOwn{QString(),    QString(),    QString(),   QuestionScope::mine, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt};
    QCoro::Task<QList<Question>> ownRead = repository.getQuestions(std::move(allOwn));
    std::optional<XlsxSheet> sheet;
    std::exception_ptr fileFailure;
    try {
        if (!QFileInfo(path).isFile())
            throw AppError(u"ملف الاستيراد غير موجود"_s);
        sheet = XlsxReader::readFirstSheetOfFile(path);
        if (!sheet)
            throw AppError(u"ملف Excel لا يحتوي على أوراق عمل"_s);
    } catch (...) {
        fileFailure = std::current_exception();
    }
    std::optional<ActiveUserSubject> subject;
    std::exception_ptr readFailure;
    try {
        subject = co_await std::move(subjectRead);
    } catch (...) {
        readFailure = std::current_exception();
    }
    QList<Question> own;
    try {
        own = co_await std::move(ownRead);
    } catch (...) {
        if (!readFailure)
            readFailure = std::current_exception();
    }
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (!subject)
        throw AppError(u"يرجى اختيار المادة النشطة من الإعدادات أولًا"_s);
    if (fileFailure)
        std::rethrow_exception(fileFailure);

    QuestionImportResult result;
    if (sheet->rowCount() < 2) {
        result.errors.append(QuestionImportError{0, u"لا توجد أسئلة داخل الملف"_s});
        co_return result;
    }

    const WorkbookLanguage language = workbookLanguageForSubject(subject->subject);
    // Read newest first, a later entry replacing an earlier one: of several own questions with one key, the
    // oldest is the one matched. Only the active subject's questions count, exactly as stored.
    QHash<QString, Question> existing;
    for (const Question &question : std::as_const(own)) {
        if (question.stage == subject->stage && question.grade == subject->grade && question.period == subject->period
            && question.subject == subject->subject)
            existing.insert(questionIdentity(question), question);
    }

    // Every row is read before any is stored, so the progress can count the rows of the file.
    struct ReadRow {
        int number = 0;
        QuestionWorkbookRowReader::Outcome outcome;
    };
    QList<ReadRow> readRows;
    QuestionWorkbookRowReader reader(
        QuestionWorkbookScope{subject->stage, subject->grade, subject->period, subject->subject}, language);
    for (const XlsxRow &row : sheet->rows()) {
        if (row.number < 2)
            continue;   // the header row, whatever it holds
        const int rowIndex = row.number - 1;
        QuestionWorkbookRowReader::Outcome outcome = reader.read(rowCells(row), rowIndex, clock(), epochMicroseconds());
        if (outcome.kind != QuestionWorkbookRowReader::Outcome::Kind::empty)
            readRows.append(ReadRow{row.number, std::move(outcome)});
    }
    const int total = int(readRows.size());
    int done = 0;
    const auto advance = [&progress, &done, total](int rows) {
        done += rows;
        if (progress)
            progress(done, total);
    };
    if (progress)
        progress(0, total);

    // New questions wait here until the next decision (a duplicate, which may need the teacher) and then go in
    // one insert. Each row's outcome is the one the row-by-row flow would give: a batch the backend refuses is
    // stored again row by row.
    PendingRows pending;
    QHash<int, QString> failures; // row number → sentence, merged into the errors in row order at the end

    for (const ReadRow &row : std::as_const(readRows)) {
        if (row.outcome.kind == QuestionWorkbookRowReader::Outcome::Kind::error) {
            failures.insert(row.number, row.outcome.error);
            advance(1);
            continue;
        }
        const Question &incoming = row.outcome.question;
        const QString key = questionIdentity(incoming);
        if (!existing.contains(key) && !pending.keys.contains(key)) {
            pending.rows.append({row.number, incoming});
            pending.keys.insert(key);
            if (pending.rows.size() >= maxRowsPerInsert) {
                const int settled = co_await storePending(repository, pending, keepGoing, failures, existing, result);
                advance(settled);
            }
            continue;
        }

        // A duplicate: what came before it is stored first, so the match is the one the row-by-row flow finds.
        const int settled = co_await storePending(repository, pending, keepGoing, failures, existing, result);
        advance(settled);
        stopIfAbandoned();
        std::optional<QString> failure;
        try {
            const auto found = existing.constFind(key);
            if (found == existing.constEnd()) {
                // It matched a row of the batch that the backend refused: it is new after all.
                QList<NumberedQuestion> alone;
                alone.append({row.number, incoming});
                const QHash<int, QString> stored = co_await storeNewQuestions(repository, std::move(alone));
                if (stored.isEmpty()) {
                    existing.insert(key, incoming);
                    ++result.importedCount;
                } else {
                    failure = stored.value(row.number);
                }
            } else {
                const Question current = found.value();
                DuplicateQuestionPolicy decision = policy;
                if (policy == DuplicateQuestionPolicy::ask) {
                    decision = DuplicateQuestionPolicy::skip;
                    if (onDuplicate) {
                        QCoro::Task<DuplicateQuestionPolicy> asking = onDuplicate(current, incoming);
                        decision = co_await std::move(asking);
                    }
                }
                stopIfAbandoned();
                if (decision == DuplicateQuestionPolicy::replace) {
                    // The existing question's status and image stay, so a held question goes to review as a
                    // correction instead of being republished.
                    Question replacement = incoming;
                    replacement.id = current.id;
                    replacement.ownerId = current.ownerId;
                    replacement.sourceType = current.sourceType;
                    replacement.isPublic = current.isPublic;
                    replacement.isFavorite = current.isFavorite;
                    replacement.createdAt = current.createdAt;
                    replacement.moderationStatus = current.moderationStatus;
                    replacement.imagePath = current.imagePath;
                    replacement.updatedAt = clock();
                    co_await repository.updateQuestion(replacement);
                    existing.insert(key, replacement);
                    ++result.replacedCount;
                } else {
                    ++result.skippedCount;
                }
            }
        } catch (const AbandonedError &) {
            throw;
        } catch (const std::exception &error) {
            failure = importRowFailureText(error);
        }
        if (failure)
            failures.insert(row.number, *failure);
        advance(1);
    }
    const int settled = co_await storePending(repository, pending, keepGoing, failures, existing, result);
    advance(settled);

    for (const ReadRow &row : std::as_const(readRows)) {
        if (const auto failure = failures.constFind(row.number); failure != failures.constEnd())
            result.errors.append(QuestionImportError{row.number, *failure});
    }
    co_return result;
}

} // namespace run
} // namespace

QCoro::Task<QString> QuestionImportExportService::exportUserQuestions(QString exportDirectorySetting,
                                                                      QList<Question> questions)
{
    return run::exportUserQuestions(m_backend, m_clock, m_folders, outputFolder(exportDirectorySetting),
                                    std::move(questions));
}

QCoro::Task<QString> QuestionImportExportService::exportUserQuestionsTemplate(QString exportDirectorySetting)
{
    return run::exportUserQuestionsTemplate(m_backend, m_folders, outputFolder(exportDirectorySetting));
}

QCoro::Task<QuestionImportResult> QuestionImportExportService::importUserQuestionsFromExcel(
    QString path, DuplicateQuestionPolicy policy, DuplicateCallback onDuplicate, KeepGoing keepGoing, Progress progress)
{
    return run::importUserQuestionsFromExcel(m_backend, m_clock, std::move(path), std::move(policy),
                                             std::move(onDuplicate), std::move(keepGoing), std::move(progress));
}
