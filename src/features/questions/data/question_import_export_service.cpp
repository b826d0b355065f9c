#include "features/questions/data/question_import_export_service.h"

#include "core/user/app_user_profile_repository.h"
#include "features/questions/data/question_workbook.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question_identity.h"
#include "features/questions/domain/question_workbook_row_reader.h"
#include "platform/async/abandoned_error.h"
#include "platform/errors/app_error.h"
#include "platform/xlsx/xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <chrono>
#include <exception>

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

qint64 epochMicroseconds()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString rowErrorText(const std::exception &error)
{
    QString text = QString::fromUtf8(error.what());
    const qsizetype prefix = text.indexOf(u"Exception: "_s);
    if (prefix >= 0)
        text.remove(prefix, 11);
    return text;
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
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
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

// The operations copy what they need before their first suspension: the page that owns this service may close
// while they wait.

QCoro::Task<QString> QuestionImportExportService::exportUserQuestions(QString exportDirectorySetting,
                                                                      QList<Question> questions)
{
    const QString folder = outputFolder(exportDirectorySetting);
    const AppFolders folders = m_folders;
    const QDateTime now = m_clock();
    AppUserProfileRepository profiles(m_backend);

    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    const WorkbookLanguage language = workbookLanguageForSubject(subject ? subject->subject : QString());
    const QByteArray bytes = QuestionWorkbook::exportBytes(language, questions);
    const QString path = folders.join(folder, QuestionWorkbook::exportFileName(language, now));
    writeFile(path, bytes);
    co_return path;
}

QCoro::Task<QString> QuestionImportExportService::exportUserQuestionsTemplate(QString exportDirectorySetting)
{
    const QString folder = outputFolder(exportDirectorySetting);
    const AppFolders folders = m_folders;
    AppUserProfileRepository profiles(m_backend);

    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    const WorkbookLanguage language = workbookLanguageForSubject(subject ? subject->subject : QString());
    const QByteArray bytes = QuestionWorkbook::templateBytes(language);
    const QString path = folders.join(folder, QuestionWorkbook::templateFileName(language));
    writeFile(path, bytes);
    co_return path;
}

QCoro::Task<QuestionImportResult> QuestionImportExportService::importUserQuestionsFromExcel(
    QString path, DuplicateQuestionPolicy policy, DuplicateCallback onDuplicate, KeepGoing keepGoing)
{
    const auto stopIfAbandoned = [&keepGoing] {
        if (keepGoing && !keepGoing())
            throw AbandonedError();
    };
    const Clock clock = m_clock;
    AppUserProfileRepository profiles(m_backend);
    SupabaseQuestionsRepository repository(m_backend);

    const std::optional<ActiveUserSubject> subject = co_await profiles.getActiveSubject();
    if (!subject)
        throw AppError(u"يرجى اختيار المادة النشطة من الإعدادات أولًا"_s);
    if (!QFileInfo(path).isFile())
        throw AppError(u"ملف الاستيراد غير موجود"_s);

    const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheetOfFile(path);
    if (!sheet)
        throw AppError(u"ملف Excel لا يحتوي على أوراق عمل"_s);
    QuestionImportResult result;
    if (sheet->rowCount() < 2) {
        result.errors.append(QuestionImportError{0, u"لا توجد أسئلة داخل الملف"_s});
        co_return result;
    }

    const WorkbookLanguage language = workbookLanguageForSubject(subject->subject);
    QuestionQuery ownQuery{subject->stage, subject->grade, subject->period, QuestionScope::mine, subject->subject,
                           std::nullopt,   std::nullopt,   std::nullopt};
    const QList<Question> own = co_await repository.getQuestions(std::move(ownQuery));
    // Read newest first, a later entry replacing an earlier one: of several own questions with one key, the
    // oldest is the one matched.
    QHash<QString, Question> existing;
    for (const Question &question : own)
        existing.insert(questionIdentity(question), question);

    QuestionWorkbookRowReader reader(
        QuestionWorkbookScope{subject->stage, subject->grade, subject->period, subject->subject}, language);
    for (const XlsxRow &row : sheet->rows()) {
        if (row.number < 2)
            continue;   // the header row, whatever it holds
        const int rowIndex = row.number - 1;
        const QuestionWorkbookRowReader::Outcome outcome
            = reader.read(rowCells(row), rowIndex, clock(), epochMicroseconds());
        if (outcome.kind == QuestionWorkbookRowReader::Outcome::Kind::empty)
            continue;
        if (outcome.kind == QuestionWorkbookRowReader::Outcome::Kind::error) {
            result.errors.append(QuestionImportError{row.number, outcome.error});
            continue;
        }

        stopIfAbandoned();
        const Question &incoming = outcome.question;
        const QString key = questionIdentity(incoming);
        std::optional<QString> failure;
        try {
            const auto found = existing.constFind(key);
            if (found == existing.constEnd()) {
                co_await repository.addQuestion(incoming);
                existing.insert(key, incoming);
                ++result.importedCount;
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
            failure = rowErrorText(error);
        }
        if (failure)
            result.errors.append(QuestionImportError{row.number, *failure});
    }
    co_return result;
}
