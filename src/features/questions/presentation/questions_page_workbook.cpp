// The questions page's workbook flows: export of the listed questions, the template, and the import with its
// automatic backup.

#include "features/questions/presentation/questions_page_controller.h"

#include "core/backup/user_backup_service.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/questions_controller.h"
#include "platform/async/abandoned_error.h"
#include "platform/errors/app_error.h"
#include "platform/errors/failure_text.h"
#include "shared/presentation/widgets/app_text_direction.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds mediumMessage{3000};
constexpr std::chrono::milliseconds defaultMessage{4000};

} // namespace

QCoro::Task<UserQuestionIoSettings> QuestionsPageController::loadQuestionIoSettings()
{
    const std::optional<QString> userId = signedInUserId();
    if (!userId)
        co_return UserQuestionIoSettings{DuplicateQuestionPolicy::skip, QString()};
    UserQuestionIoSettings settings = co_await m_ioSettings.loadForUser(*userId);
    co_return settings;
}

QCoro::Task<> QuestionsPageController::exportMyQuestions()
{
    const QPointer<QuestionsPageController> self(this);
    if (m_list->isLoading())
        co_return; // the list may still be the previous tab's
    const QList<Question> listed = m_list->questions();
    if (listed.isEmpty()) {
        tell(u"لا توجد أسئلة لتصديرها حسب الفلاتر الحالية"_s, QuestionsPageMessage::Kind::info,
             std::chrono::seconds(3));
        co_return;
    }

    QString written;
    std::optional<QString> failure;
    try {
        const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
        if (!self)
            co_return;
        written = co_await m_workbook->exportUserQuestions(settings.exportDirectory, listed);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر تصدير أسئلتي"_s, error);
    }
    if (!self)
        co_return;
    if (failure)
        tell(*failure, QuestionsPageMessage::Kind::error, defaultMessage);
    else
        tell(u"تم تصدير أسئلتي في: "_s + isolateLeftToRight(written), QuestionsPageMessage::Kind::success,
             defaultMessage);
}

QCoro::Task<> QuestionsPageController::exportQuestionsTemplate()
{
    const QPointer<QuestionsPageController> self(this);
    QString written;
    std::optional<QString> failure;
    try {
        const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
        if (!self)
            co_return;
        written = co_await m_workbook->exportUserQuestionsTemplate(settings.exportDirectory);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر تصدير نموذج الأسئلة"_s, error);
    }
    if (!self)
        co_return;
    if (failure)
        tell(*failure, QuestionsPageMessage::Kind::error, mediumMessage);
    else
        tell(u"تم تصدير نموذج الأسئلة في: "_s + isolateLeftToRight(written), QuestionsPageMessage::Kind::success,
             defaultMessage);
}

QCoro::Task<std::optional<QuestionImportResult>> QuestionsPageController::importQuestions(QString path,
                                                                                          DuplicateQuestionPrompt ask)
{
    const QPointer<QuestionsPageController> self(this);
    setImporting(true);
    std::optional<QuestionImportResult> result;
    std::optional<QString> failure;
    try {
        result = co_await importFile(std::move(path), std::move(ask));
    } catch (const AbandonedError &) {
        co_return std::nullopt; // the page went away during the import
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر استيراد الأسئلة"_s, error);
    }
    if (!self)
        co_return std::nullopt;
    setImporting(false);
    if (failure) {
        tell(*failure, QuestionsPageMessage::Kind::error, defaultMessage);
        co_return std::nullopt;
    }
    if (result->hasErrors() || result->skippedCount > 0 || result->replacedCount > 0)
        co_return result;
    tell(u"تم استيراد "_s + QString::number(result->importedCount) + u" سؤال بنجاح"_s,
         QuestionsPageMessage::Kind::success, mediumMessage);
    co_return std::nullopt;
}

// Every step after the file choice; throws on a failure (a failed backup included) and AbandonedError once the
// controller is gone.
QCoro::Task<QuestionImportResult> QuestionsPageController::importFile(QString path, DuplicateQuestionPrompt ask)
{
    const QPointer<QuestionsPageController> self(this);
    co_await createAutomaticBackupBeforeImport();
    if (!self)
        throw AbandonedError();

    const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
    if (!self)
        throw AbandonedError();
    const DuplicateQuestionPolicy policy = settings.duplicatePolicy;
    QuestionImportExportService::DuplicateCallback askEach;
    if (policy == DuplicateQuestionPolicy::ask)
        askEach = std::move(ask);
    const QuestionImportExportService::KeepGoing keepGoing = [self] { return !self.isNull(); };
    const QuestionImportExportService::Progress progress = [self](int done, int total) {
        if (self)
            self->setImportProgress(done, total);
    };
    QuestionImportResult result = co_await m_workbook->importUserQuestionsFromExcel(path, policy, std::move(askEach),
                                                                                    keepGoing, progress);
    if (!self)
        throw AbandonedError();

    co_await loadQuestions();
    if (!self)
        throw AbandonedError();
    co_return result;
}

QCoro::Task<> QuestionsPageController::createAutomaticBackupBeforeImport()
{
    const QPointer<QuestionsPageController> self(this);
    const std::optional<QString> userId = signedInUserId();
    if (!userId)
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);

    const UserBackupSettings settings = co_await m_backupSettings.loadForUser(*userId);
    if (!self)
        throw AbandonedError();
    if (!settings.autoBackupBeforeImport)
        co_return;

    const UserBackupResult backup = co_await m_backup->createBackup(settings);
    if (!self)
        throw AbandonedError();
    UserBackupSettings updated = settings;
    updated.lastBackupPath = backup.file;
    updated.lastBackupAt = m_services.clock();
    co_await m_backupSettings.saveForUser(*userId, updated);
    if (!self)
        throw AbandonedError();
    tell(u"تم إنشاء نسخة احتياطية تلقائية قبل الاستيراد ("_s + QString::number(backup.questionCount) + u" سؤال، "_s
             + QString::number(backup.cardCount) + u" بطاقة)"_s,
         QuestionsPageMessage::Kind::success, mediumMessage);
}
