// The questions page's workbook flows: export of the listed questions, the template, and the import with its
// automatic backup.

#include "features/questions/presentation/questions_page_controller.h"

#include "core/backup/user_backup_service.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/data/question_import_failure.h"
#include "features/questions/presentation/questions_controller.h"
#include "platform/async/flow_guard.h"
#include "platform/errors/app_error.h"
#include "platform/errors/failure_text.h"
#include "platform/preferences/preferences_store.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_text_direction.h"

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

QCoro::Task<UserQuestionIoSettings> QuestionsPageController::loadQuestionIoSettings()
{
    // With no signed-in user, the defaults are used: skip duplicates, with an empty export
    // directory.
    const std::optional<QString> userId = signedInUserId();
    if (!userId)
        co_return UserQuestionIoSettings{DuplicateQuestionPolicy::skip, QString()};
    UserQuestionIoSettings settings = co_await m_ioSettings.loadForUser(*userId);
    co_return settings;
}

QCoro::Task<> QuestionsPageController::exportMyQuestions()
{
    const FlowGuard guard(this);
    if (!m_list->isListShown())
        co_return; // the list held may still be the previous tab's or filter's
    // A copy taken before any wait, so a reload during the export does not change what is written.
    const QList<Question> listed = m_list->questions();
    if (listed.isEmpty()) {
        tell(u"لا توجد أسئلة لتصديرها حسب الفلاتر الحالية"_s, QuestionsPageMessage::Kind::info,
             std::chrono::seconds(3));
        co_return;
    }

    QString written;
    std::optional<QString> failure;
    // Failures from loading the settings or from the export are turned into text here. They are
    // told only after the guard confirms the controller still exists.
    try {
        const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
        if (!guard.alive())
            co_return;
        written = co_await m_workbook->exportUserQuestions(settings.exportDirectory, listed);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر تصدير أسئلتي"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (failure)
        tell(*failure, QuestionsPageMessage::Kind::error, defaultMessage);
    else
        tell(withPathLine(u"تم تصدير أسئلتي في: "_s, written), QuestionsPageMessage::Kind::success,
             defaultMessage);
}

QCoro::Task<> QuestionsPageController::exportQuestionsTemplate()
{
    const FlowGuard guard(this);
    QString written;
    std::optional<QString> failure;
    try {
        const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
        if (!guard.alive())
            co_return;
        written = co_await m_workbook->exportUserQuestionsTemplate(settings.exportDirectory);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر تصدير نموذج الأسئلة"_s, error);
    }
    if (!guard.alive())
        co_return;
    if (failure)
        tell(*failure, QuestionsPageMessage::Kind::error, mediumMessage);
    else
        tell(withPathLine(u"تم تصدير نموذج الأسئلة في: "_s, written), QuestionsPageMessage::Kind::success,
             defaultMessage);
}

void QuestionsPageController::answerDuplicateQuestion(DuplicateQuestionPolicy decision)
{
    if (m_importControl)
        m_importControl->answerDuplicate(decision);
}

PendingResult<std::optional<QuestionImportStop>> QuestionsPageController::stopImport()
{
    // A second call, made while a stop is pending, returns the same pending result, so every
    // caller hears the same outcome.
    if (m_importStop)
        return *m_importStop;
    const PendingResult<std::optional<QuestionImportStop>> stopped;
    if (!m_importing) {
        stopped.complete(std::nullopt);
        return stopped;
    }
    // If the controller is destroyed before the import ends, the result completes with nothing.
    stopped.completeWhenDestroyed(this, std::nullopt);
    m_importStop = stopped;
    // Lets the page see isStoppingImport() become true.
    Q_EMIT changed();
    // A duplicate's question still open is answered with nothing: the import ends there.
    m_importControl->stop();
    return stopped;
}

QString QuestionsPageController::importProgressText() const
{
    // For example, with 5 rows handled of 10 and 3 of them stored, the text names 5, 10 and 3. An
    // unknown count of 1 appends a fourth clause.
    QString text = u"الصفوف المعالجة: %1 من %2، والأسئلة المحفوظة منها: %3"_s.arg(m_importDone)
                       .arg(m_importTotal)
                       .arg(m_importStored);
    // A row whose every answer was lost may be stored: it is counted neither as stored nor as not.
    if (m_importUnknown > 0)
        text += u"، والصفوف التي لم يُعرف أحُفظت أم لا: %1"_s.arg(m_importUnknown);
    return text;
}

void QuestionsPageController::importProgressed(int done, int stored, int unknown, int total)
{
    setImportProgress(done, stored, unknown, total);
}

// The page answers through answerDuplicateQuestion(); the destructor answers with nothing.
void QuestionsPageController::importAskedDuplicate(const Question &existing, const Question &incoming)
{
    Q_EMIT duplicateQuestionAsked(existing, incoming);
}

QCoro::Task<> QuestionsPageController::importQuestions(QString path)
{
    const FlowGuard guard(this);
    // Made before the first wait, so that a stop asked for meanwhile ends the import before its first row.
    m_importControl = QuestionImportControl(*this, guard);
    // Set before the first wait, so the page sees the import as busy, and stopImport() sees it as
    // running, from the start.
    setImporting(true);
    std::optional<QuestionImportResult> result;
    std::optional<QString> failure;
    try {
        result = co_await importFile(std::move(path));
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر استيراد الأسئلة"_s, error);
    }
    if (!guard.alive())
        co_return;
    // With the control gone, answerDuplicateQuestion() does nothing and isAskingDuplicate() is
    // false.
    m_importControl.reset();
    // When a stop was asked for, its pending result receives the counts instead of a message or a
    // report, and any failure is dropped. For example, 4 imported, 2 replaced and 1 unknown give
    // stored 6 and mayBeStored 1. The total is read before setImporting(false).
    if (m_importStop) {
        const PendingResult<std::optional<QuestionImportStop>> stop = *std::exchange(m_importStop, std::nullopt);
        const int total = m_importTotal;
        setImporting(false);
        stop.complete(result ? QuestionImportStop{result->importedCount + result->replacedCount, total,
                                                  int(result->unknown.size()), m_importPolicy}
                             : QuestionImportStop{0, total, 0, m_importPolicy});
        co_return;
    }
    setImporting(false);
    if (failure) {
        tell(*failure, QuestionsPageMessage::Kind::error, defaultMessage);
        co_return;
    }
    // Only importFile's own guard yields nothing, and that guard sees the same controller as the
    // check above.
    if (!result)
        co_return;
    // Any row that was not simply imported calls for the full report. A clean run gets a short
    // message with its count.
    if (result->hasErrors() || !result->unknown.isEmpty() || !result->droppedCells.isEmpty() || result->skippedCount > 0
        || result->replacedCount > 0) {
        Q_EMIT importReported(*result);
        co_return;
    }
    tell(u"تم استيراد "_s + arabicCount(result->importedCount, ArabicNouns::question(), ArabicCase::genitive)
             + u" بنجاح"_s,
         QuestionsPageMessage::Kind::success, mediumMessage);
}

QCoro::Task<std::optional<QuestionImportResult>> QuestionsPageController::importFile(QString path)
{
    const FlowGuard guard(this);
    // The backup comes first. If it throws, the import stops before any row is read.
    co_await createAutomaticBackupBeforeImport();
    if (!guard.alive())
        co_return std::nullopt;

    const UserQuestionIoSettings settings = co_await loadQuestionIoSettings();
    if (!guard.alive())
        co_return std::nullopt;
    // Kept for the QuestionImportStop that a stop may report.
    m_importPolicy = settings.duplicatePolicy;
    // The control made in importQuestions is passed on, so a stop and any duplicate answers reach
    // the running import through it.
    const QuestionImportResult result = co_await m_workbook->importUserQuestionsFromExcel(
        std::move(path), settings.duplicatePolicy, *m_importControl);
    if (!guard.alive())
        co_return std::nullopt;

    // A stop means the page is on its way out, so no reload is done and the stop completes sooner.
    if (!m_importStop) {
        co_await reloadQuestions();
        if (!guard.alive())
            co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<> QuestionsPageController::createAutomaticBackupBeforeImport()
{
    const FlowGuard guard(this);
    const std::optional<QString> userId = signedInUserId();
    // Caught by importQuestions and told as the import's failure.
    if (!userId)
        throw AppError(u"لم يتم العثور على المستخدم الحالي"_s);

    const UserBackupSettings settings = co_await m_backupSettings.loadForUser(*userId);
    if (!guard.alive())
        co_return; // the caller asks its own guard next
    // With the setting off, no backup is made and no message is shown.
    if (!settings.autoBackupBeforeImport)
        co_return;

    const UserBackupResult backup = co_await m_backup->createBackup(settings);
    if (!guard.alive())
        co_return;
    UserBackupSettings updated = settings;
    updated.lastBackupPath = backup.file;
    updated.lastBackupAt = m_services.clock();
    // The reference is taken before the wait, because the catch below may run after the
    // controller, and with it m_services, is gone.
    PreferencesStore &preferences = m_services.preferences; // process-wide: outlives the page
    try {
        co_await m_backupSettings.saveForUser(*userId, updated);
    } catch (const PreferencesWriteError &error) {
        // The backup is made and the import goes on; the record is held for this run, and the folder told once.
        preferences.writeNotice().report(error);
    }
    if (!guard.alive())
        co_return;
    // The message goes out only while the controller is alive. It is shown even when saving the
    // record failed, since the backup itself exists.
    tell(u"تم إنشاء نسخة احتياطية تلقائية قبل الاستيراد ("_s
             + arabicCount(backup.questionCount, ArabicNouns::question()) + u"، "_s
             + arabicCount(backup.cardCount, ArabicNouns::card()) + u")"_s,
         QuestionsPageMessage::Kind::success, mediumMessage);
}
