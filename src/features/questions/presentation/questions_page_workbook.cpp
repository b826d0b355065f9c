// The questions page's workbook flows: export of the listed questions, the template, and the import with its
// automatic backup, duplicate dialog and report.

#include "features/questions/presentation/questions_page.h"

#include "core/backup/user_backup_service.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/question_import_dialogs.h"
#include "features/questions/presentation/questions_controller.h"
#include "platform/async/abandoned_error.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/app_error.h"
#include "platform/errors/failure_text.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<UserQuestionIoSettings> QuestionsPage::loadQuestionIoSettings()
{
    const std::optional<QString> userId = signedInUserId();
    if (!userId)
        co_return UserQuestionIoSettings{DuplicateQuestionPolicy::skip, QString()};
    UserQuestionIoSettings settings = co_await m_ioSettings.loadForUser(*userId);
    co_return settings;
}

QCoro::Task<> QuestionsPage::exportMyQuestions()
{
    const QPointer<QuestionsPage> self(this);
    const QList<Question> listed = m_controller->questions();
    if (listed.isEmpty()) {
        showMessage(u"لا توجد أسئلة لتصديرها حسب الفلاتر الحالية"_s, AppMessageBar::Kind::info,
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
        showMessage(*failure, AppMessageBar::Kind::error, AppMessageBar::defaultDuration);
    else
        showMessage(u"تم تصدير أسئلتي في: "_s + written, AppMessageBar::Kind::success, AppMessageBar::defaultDuration);
}

QCoro::Task<> QuestionsPage::exportQuestionsTemplate()
{
    const QPointer<QuestionsPage> self(this);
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
        showMessage(*failure, AppMessageBar::Kind::error, mediumMessage);
    else
        showMessage(u"تم تصدير نموذج الأسئلة في: "_s + written, AppMessageBar::Kind::success,
                    AppMessageBar::defaultDuration);
}

QCoro::Task<> QuestionsPage::importQuestionsFromExcel()
{
    const QPointer<QuestionsPage> self(this);
    const std::optional<QString> path = co_await m_services.filePicker.openFile(this, u"استيراد أسئلة"_s, QString(),
                                                                                u"ملفات Excel (*.xlsx)"_s);
    if (!self || !path || path->isEmpty())
        co_return;

    setImporting(true);
    std::optional<QString> failure;
    try {
        co_await importFile(*path);
    } catch (const AbandonedError &) {
        co_return; // the page went away during the import
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر استيراد الأسئلة"_s, error);
    }
    if (!self || !failure)
        co_return;
    setImporting(false);
    showMessage(*failure, AppMessageBar::Kind::error, AppMessageBar::defaultDuration);
}

// Every step after the file choice; throws on a failure (a failed backup included) and AbandonedError once the page
// is gone.
QCoro::Task<> QuestionsPage::importFile(QString path)
{
    const QPointer<QuestionsPage> self(this);
    co_await createAutomaticBackupBeforeImport();
    if (!self)
        throw AbandonedError();

    const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
    if (!self)
        throw AbandonedError();
    const DuplicateQuestionPolicy policy = settings.duplicatePolicy;
    QuestionImportExportService::DuplicateCallback ask;
    if (policy == DuplicateQuestionPolicy::ask) {
        ask = [self](Question existing, Question incoming) {
            return askDuplicateQuestionAction(self, std::move(existing), std::move(incoming));
        };
    }
    const QuestionImportExportService::KeepGoing keepGoing = [self] { return !self.isNull(); };
    const QuestionImportResult result = co_await m_workbook->importUserQuestionsFromExcel(path, policy, std::move(ask),
                                                                                          keepGoing);
    if (!self)
        throw AbandonedError();

    co_await loadQuestions();
    if (!self)
        throw AbandonedError();
    setImporting(false);

    if (result.hasErrors() || result.skippedCount > 0 || result.replacedCount > 0)
        co_await showImportReportDialog(result);
    else
        showMessage(u"تم استيراد "_s + QString::number(result.importedCount) + u" سؤال بنجاح"_s,
                    AppMessageBar::Kind::success, mediumMessage);
}

QCoro::Task<> QuestionsPage::createAutomaticBackupBeforeImport()
{
    const QPointer<QuestionsPage> self(this);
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
    showMessage(u"تم إنشاء نسخة احتياطية تلقائية قبل الاستيراد ("_s + QString::number(backup.questionCount)
                    + u" سؤال، "_s + QString::number(backup.cardCount) + u" بطاقة)"_s,
                AppMessageBar::Kind::success, mediumMessage);
}

QCoro::Task<DuplicateQuestionPolicy> QuestionsPage::askDuplicateQuestionAction(QPointer<QuestionsPage> page,
                                                                               Question existing, Question incoming)
{
    Q_UNUSED(existing);
    if (!page)
        co_return DuplicateQuestionPolicy::skip;
    const QPointer<QuestionDuplicateDialog> dialog = new QuestionDuplicateDialog(incoming.text, page);
    const int answer = co_await page->m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
    // Asked for this row alone: nothing is remembered for the next duplicate.
    co_return answer == QDialog::Accepted ? DuplicateQuestionPolicy::replace : DuplicateQuestionPolicy::skip;
}

QCoro::Task<> QuestionsPage::showImportReportDialog(QuestionImportResult result)
{
    const QPointer<QuestionImportReportDialog> dialog = new QuestionImportReportDialog(result, this);
    co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
}
