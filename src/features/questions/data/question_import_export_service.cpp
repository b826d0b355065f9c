#include "features/questions/data/question_import_export_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/questions/data/question_import_failure.h"
#include "features/questions/data/question_workbook.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question_identity.h"
#include "features/questions/domain/question_workbook_row_reader.h"
#include "platform/async/clock.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/app_error.h"
#include "platform/files/app_folders.h"
#include "platform/text/isolated_text.h"
#include "platform/xlsx/xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A profile without its Downloads folder (never made, or removed) gets it made; a failure names the folder, so the
    // teacher knows where it was going and what to choose instead.
    const QString folder = QFileInfo(path).absolutePath();
    const QString named = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir() && !AppFolders::ensureFolder(folder))
        throw AppError(withPathLine(u"تعذر حفظ ملف Excel: المجلد"_s, named,
                                    u"غير موجود وتعذر إنشاؤه؛ اختر مجلد التصدير من الإعدادات"_s));
    const auto failed = [&named](const QString &reason) {
        return AppError(withPathLine(u"تعذر حفظ ملف Excel في المجلد:"_s, named, reason));
    };
    // The earlier file of this name is replaced only once the new one is complete on disk.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw failed(reason);
    }
    if (!file.commit())
        throw failed(file.errorString());
}

using NumberedQuestion = QuestionWorkbookImport::NumberedQuestion;

QString rowMayBeStoredText(DuplicateQuestionPolicy policy)
{
    return mayHaveBeenSavedText({.name = u"هذا السؤال"_s}, reimportOneQuestionText(policy));
}

// A row not plainly stored: why, and whether it may be stored after all (nobody could tell).
struct RowTrouble {
    QString text;
    bool unknown = false;
};

QCoro::Task<bool> holdsAllOf(SupabaseQuestionsRepository &repository, QStringList ids)
{
    const QSet<QString> stored = co_await repository.ownQuestionIdsAmong(ids);
    co_return stored.size() == ids.size();
}

// Questions with client-made ids, in one insert (which stores all its rows or none). A lost answer or an id already
// taken may mean an earlier attempt stored them: the backend is asked, and what it does not hold after a lost answer
// is sent once more (its ids make a repeat harmless).
CheckedWrite storingOf(SupabaseQuestionsRepository &repository, QList<Question> questions)
{
    QStringList ids;
    for (const Question &question : std::as_const(questions))
        ids.append(question.id);
    CheckedWrite steps(repository.backend());
    steps.write = [&repository, questions] {
        return questions.size() == 1 ? repository.addQuestion(questions.first()) : repository.addQuestions(questions);
    };
    steps.mayHaveLanded = [](const std::exception &error) {
        return RepeatableWrite::isTransportFailure(error) || isQuestionIdTaken(error);
    };
    steps.readBack = [&repository, ids] { return holdsAllOf(repository, ids); };
    steps.resends = 1;
    steps.failureText = importRowFailureText;
    return steps;
}

// One new question; its failure sentence, or nothing once it is stored.
QCoro::Task<std::optional<RowTrouble>> storeOne(SupabaseQuestionsRepository &repository, Question question,
                                                QString mayBeStoredText)
{
    const CheckedWriteResult result = co_await writeCheckingOutcome(storingOf(repository, {question}));
    if (result.outcome == WriteOutcome::written)
        co_return std::nullopt;
    if (result.outcome == WriteOutcome::unknown)
        co_return RowTrouble{mayBeStoredText, true}; // not known either way
    co_return RowTrouble{result.failureText};
}

// New questions in one insert; the failure sentence of each row not stored, by row number. A batch the backend
// refuses (or whose outcome stays unknown) is stored row by row, so one bad row fails alone, as it would have on its
// own.
// rowDone, after each row that the fallback stores on its own, with how many rows of the batch are done, how many of
// them are stored and how many may be: a refused batch of 300 takes its single inserts for more than a minute, and the
// count must move meanwhile. Once stopped() says so, the row on its way ends and no other is sent: those left are
// returned unsent, or, after a batch whose outcome nobody could learn, as rows that may be stored.
QCoro::Task<QuestionWorkbookImport::StoreOutcome> storeNewQuestions(
    SupabaseQuestionsRepository &repository, QList<NumberedQuestion> batch, QString mayBeStoredText,
    std::function<void(int rowsDone, int rowsStored, int rowsUnknown)> rowDone, std::function<bool()> stopped)
{
    QuestionWorkbookImport::StoreOutcome outcome;
    bool batchMayBeStored = false;
    if (batch.size() > 1) {
        QList<Question> questions;
        for (const auto &[number, question] : std::as_const(batch))
            questions.append(question);
        const CheckedWriteResult result = co_await writeCheckingOutcome(storingOf(repository, std::move(questions)));
        if (result.outcome == WriteOutcome::written)
            co_return outcome;
        batchMayBeStored = result.outcome == WriteOutcome::unknown;
    }
    int rowsDone = 0;
    int rowsStored = 0;
    int rowsUnknown = 0;
    for (const auto &[number, question] : std::as_const(batch)) {
        if (stopped && stopped()) {
            if (batchMayBeStored)
                outcome.unknown.insert(number, mayBeStoredText);
            else
                outcome.unsent.insert(number);
            continue;
        }
        const std::optional<RowTrouble> trouble = co_await storeOne(repository, question, mayBeStoredText);
        if (trouble)
            (trouble->unknown ? outcome.unknown : outcome.failures).insert(number, trouble->text);
        else
            ++rowsStored;
        if (trouble && trouble->unknown)
            ++rowsUnknown;
        if (rowDone)
            rowDone(++rowsDone, rowsStored, rowsUnknown);
    }
    co_return outcome;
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

QSet<int> columnSet(const QList<int> &list)
{
    return QSet<int>(list.cbegin(), list.cend());
}

} // namespace

QString reimportOneQuestionText(DuplicateQuestionPolicy policy)
{
    switch (policy) {
    case DuplicateQuestionPolicy::replace:
        return u"إن استوردت الملف مرة أخرى فسيُستبدل السؤال بنسخة الملف إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
    case DuplicateQuestionPolicy::ask:
        return u"إن استوردت الملف مرة أخرى فستُسأل عن السؤال إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
    case DuplicateQuestionPolicy::skip:
        break;
    }
    return u"إن استوردت الملف مرة أخرى فسيُتخطّى السؤال إن كان قد حُفظ، ويُضاف إن لم يكن."_s;
}

QString reimportFileText(DuplicateQuestionPolicy policy)
{
    switch (policy) {
    case DuplicateQuestionPolicy::replace:
        return u"إن استوردت الملف مرة أخرى فستُستبدل أسئلته المحفوظة بنسخها في الملف، وتُضاف البقية."_s;
    case DuplicateQuestionPolicy::ask:
        return u"إن استوردت الملف مرة أخرى فستُسأل عن كل سؤال محفوظ منه، وتُضاف البقية."_s;
    case DuplicateQuestionPolicy::skip:
        break;
    }
    return u"إن استوردت الملف مرة أخرى فستُتخطّى أسئلته المحفوظة لأنها مكررة، وتُضاف البقية."_s;
}

QuestionImportControl::QuestionImportControl()
    : m_state(std::make_shared<State>())
{
}

QuestionImportControl::QuestionImportControl(QuestionImportObserver &observer, std::optional<FlowGuard> guard)
    : m_state(std::make_shared<State>(State{&observer, std::move(guard), false, std::nullopt}))
{
}

void QuestionImportControl::stop()
{
    m_state->stopping = true;
    answerDuplicate(std::nullopt);
}

bool QuestionImportControl::isStopping() const
{
    return m_state->stopping;
}

void QuestionImportControl::answerDuplicate(std::optional<DuplicateQuestionPolicy> answer)
{
    if (const auto pending = std::exchange(m_state->duplicateAnswer, std::nullopt))
        pending->complete(answer);
}

bool QuestionImportControl::isAskingDuplicate() const
{
    return m_state->duplicateAnswer.has_value();
}

// The import's side of its control: the runner's word, asked for, and the reports to its observer, sent only while
// the runner is alive.
class QuestionImportReports
{
public:
    explicit QuestionImportReports(const QuestionImportControl &control)
        : m_state(control.m_state)
    {
    }

    bool stopping() const { return m_state->stopping; }
    bool runnerGone() const { return m_state->guard && !m_state->guard->alive(); }

    void progressed(int done, int stored, int unknown, int total) const
    {
        if (m_state->observer && !runnerGone())
            m_state->observer->importProgressed(done, stored, unknown, total);
    }

    // The answer to wait for: skip at once when nobody observes, nothing once stopped or once the runner is gone.
    PendingResult<std::optional<DuplicateQuestionPolicy>> askDuplicate(const Question &existing,
                                                                       const Question &incoming) const
    {
        const PendingResult<std::optional<DuplicateQuestionPolicy>> pending;
        if (m_state->stopping || runnerGone()) {
            pending.complete(std::nullopt);
            return pending;
        }
        if (!m_state->observer) {
            pending.complete(DuplicateQuestionPolicy::skip);
            return pending;
        }
        // Kept before the observer hears of it, so that it may answer at once.
        m_state->duplicateAnswer = pending;
        m_state->observer->importAskedDuplicate(existing, incoming);
        return pending;
    }

private:
    std::shared_ptr<QuestionImportControl::State> m_state;
};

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


// The file read and checked against the active subject and the teacher's own questions of it.
QCoro::Task<QuestionWorkbookImport> openImport(BackendClient &backend, QuestionImportExportService::Clock clock,
                                               QString path)
{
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

    if (sheet->rowCount() < 2)
        co_return QuestionWorkbookImport::withoutQuestions();

    // Only the active subject's questions count, exactly as stored.
    QList<Question> ofSubject;
    for (const Question &question : std::as_const(own)) {
        if (question.stage == subject->stage && question.grade == subject->grade && question.period == subject->period
            && question.subject == subject->subject)
            ofSubject.append(question);
    }

    // Every row is read before any is stored, so the progress can count the rows of the file.
    const WorkbookLanguage language = workbookLanguageForSubject(subject->subject);
    QList<QuestionWorkbookImport::ReadRow> readRows;
    QuestionWorkbookRowReader reader(
        QuestionWorkbookScope{subject->stage, subject->grade, subject->period, subject->subject}, language);
    for (const XlsxRow &row : sheet->rows()) {
        if (row.number < 2)
            continue;   // the header row, whatever it holds
        const int rowIndex = row.number - 1;
        QuestionWorkbookRowReader::Outcome outcome = reader.read(rowCells(row), rowIndex, clock(), epochMicroseconds(),
                                                                 columnSet(row.unvaluedFormulas),
                                                                 columnSet(row.emptyFormulas));
        if (outcome.kind != QuestionWorkbookRowReader::Outcome::Kind::empty)
            readRows.append(QuestionWorkbookImport::ReadRow{row.number, std::move(outcome)});
    }
    co_return QuestionWorkbookImport(ofSubject, std::move(readRows), sheet->name());
}

// The one import of a read file, whoever runs it. It goes on after a failed row and stops only at the control's word,
// or quietly once the control's guard is no longer alive: what the runner owns is touched only while it is.
QCoro::Task<QuestionImportResult> importRows(BackendClient &backend, QuestionImportExportService::Clock clock,
                                             QuestionWorkbookImport import, DuplicateQuestionPolicy policy,
                                             QuestionImportControl control)
{
    const QuestionImportReports reports(control);
    if (reports.runnerGone())
        co_return import.result();
    reports.progressed(import.done(), import.storedCount(), import.unknownCount(), import.total());

    // Each step is one request or one question to the teacher; the control is asked for a stop after each.
    while (!reports.stopping()) {
        const QuestionWorkbookImport::Step step = import.next();
        if (step.kind == QuestionWorkbookImport::Step::Kind::finished)
            break;
        if (step.kind == QuestionWorkbookImport::Step::Kind::storeNew) {
            SupabaseQuestionsRepository repository(backend);
            const int doneBefore = import.done();
            const int storedBefore = import.storedCount();
            const int unknownBefore = import.unknownCount();
            const auto rowDone = [&reports, &import, doneBefore, storedBefore,
                                  unknownBefore](int rowsDone, int rowsStored, int rowsUnknown) {
                reports.progressed(doneBefore + rowsDone, storedBefore + rowsStored, unknownBefore + rowsUnknown,
                                   import.total());
            };
            // A stop asked for while single rows go (a refused batch of 300 takes minutes) ends them there.
            const auto stopped = [&reports] { return reports.stopping() || reports.runnerGone(); };
            const QuestionWorkbookImport::StoreOutcome outcome = co_await storeNewQuestions(
                repository, step.batch, rowMayBeStoredText(policy), rowDone, stopped);
            import.stored(outcome);
            if (reports.runnerGone())
                co_return import.result(); // the rows after this insert stay unsent
        } else {
            DuplicateQuestionPolicy decision = policy;
            if (policy == DuplicateQuestionPolicy::ask) {
                const std::optional<DuplicateQuestionPolicy> answer = co_await reports.askDuplicate(step.existing,
                                                                                                    step.incoming);
                if (!answer || reports.runnerGone())
                    break; // nothing more is sent
                decision = *answer;
            }
            if (decision == DuplicateQuestionPolicy::replace) {
                const Question replacement = QuestionWorkbookImport::replacementFor(step.existing, step.incoming,
                                                                                    clock());
                std::optional<QString> failure;
                try {
                    SupabaseQuestionsRepository repository(backend);
                    co_await repository.updateQuestion(replacement);
                } catch (const std::exception &error) {
                    failure = importRowFailureText(error);
                }
                if (failure)
                    import.failed(*failure);
                else
                    import.replaced(replacement);
                if (reports.runnerGone())
                    co_return import.result();
            } else {
                import.skipped();
            }
        }
        reports.progressed(import.done(), import.storedCount(), import.unknownCount(), import.total());
    }
    co_return import.result();
}

QCoro::Task<QuestionImportResult> importUserQuestionsFromExcel(BackendClient &backend,
                                                               QuestionImportExportService::Clock clock, QString path,
                                                               DuplicateQuestionPolicy policy,
                                                               QuestionImportControl control)
{
    QuestionWorkbookImport import = co_await openImport(backend, clock, std::move(path));
    QuestionImportResult result = co_await importRows(backend, std::move(clock), std::move(import), policy,
                                                      std::move(control));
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

QCoro::Task<QuestionWorkbookImport> QuestionImportExportService::openImport(QString path)
{
    return run::openImport(m_backend, m_clock, std::move(path));
}

QCoro::Task<QuestionImportResult> QuestionImportExportService::importRows(QuestionWorkbookImport import,
                                                                        DuplicateQuestionPolicy policy,
                                                                        QuestionImportControl control)
{
    return run::importRows(m_backend, m_clock, std::move(import), policy, std::move(control));
}

QCoro::Task<QuestionImportResult> QuestionImportExportService::importUserQuestionsFromExcel(
    QString path, DuplicateQuestionPolicy policy, QuestionImportControl control)
{
    return run::importUserQuestionsFromExcel(m_backend, m_clock, std::move(path), policy, std::move(control));
}
