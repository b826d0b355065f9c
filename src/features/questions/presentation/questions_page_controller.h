#pragma once

#include "core/backup/user_backup_settings_store.h"
#include "core/user_settings/duplicate_question_policy.h"
#include "core/user_settings/user_question_io_settings.h"
#include "core/user_settings/user_question_io_settings_store.h"
#include "features/moderation/data/question_moderation_repository.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/presentation/question_pages_services.h"
#include "features/questions/presentation/questions_tab.h"
#include "platform/async/latest_request.h"
#include "platform/async/pending_result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QuestionsController;
class UserBackupService;

// A transient message for the teacher, which the page shows in its message bar.
struct QuestionsPageMessage {
    enum class Kind { info, success, error };

    QString text;
    Kind kind = Kind::info;
    std::chrono::milliseconds duration{4000};
};

// Where an import stopped at the teacher's word: the questions stored (new and replaced) of the file's rows, those
// that may be stored (every answer to their insert was lost, and so was the check), and the duplicate policy it ran
// under, which decides what importing the file again does with them.
struct QuestionImportStop {
    int stored = 0;
    int total = 0;
    int mayBeStored = 0;
    DuplicateQuestionPolicy policy = DuplicateQuestionPolicy::skip;
};

// The questions page without its widgets: the selected tab, the filters and search text, the favourite ids, whether
// an import or a bulk delete is under way, and the flows behind the page's buttons once the teacher has answered
// their dialogs. The list itself is the QuestionsController's. changed() announces a change of the tab, filters or
// busy state; favoritesChanged() one of the favourite ids; every flow reports through messageRequested() and throws
// nothing the page must catch.
//
// The workbook and backup services and the stores live exactly as long as the controller, and the page owns the
// controller: every flow checks after each awaited step that the controller is still there, and an import or a bulk
// delete stops at its next row once it is gone. The controller starts the import and answers it through its
// QuestionImportControl; the import reports to the controller as its observer. A duplicate to decide goes to the page
// as duplicateQuestionAsked() and waits for answerDuplicateQuestion(); the progress comes with changed().
class QuestionsPageController : public QObject, private QuestionImportObserver
{
    Q_OBJECT

public:
    explicit QuestionsPageController(QuestionPagesServices services, QObject *parent = nullptr);
    ~QuestionsPageController() override;

    const QuestionsController &list() const { return *m_list; }
    QuestionsTab tab() const { return m_tab; }
    const QString &searchText() const { return m_searchText; }
    const std::optional<QuestionType> &typeFilter() const { return m_typeFilter; }
    const std::optional<QString> &unitFilter() const { return m_unitFilter; }
    const QSet<QString> &favoriteIds() const { return m_favoriteIds; }
    bool isImporting() const { return m_importing; }
    bool isDeleting() const { return m_deleting; }
    bool isBusy() const { return m_importing || m_deleting; }
    // The running import's rows handled (stored, skipped or failed, or sent with no word of their fate), those of them
    // stored and those whose fate is unknown, of the rows in its file; total is 0 until the file has been read.
    int importDone() const { return m_importDone; }
    int importStored() const { return m_importStored; }
    int importUnknown() const { return m_importUnknown; }
    // Those counts in words, once the file has been read: a row handled is not always a row stored (a refused row is
    // handled too, and one whose answer was lost may or may not be stored), so they are told apart.
    QString importProgressText() const;
    int importTotal() const { return m_importTotal; }
    std::optional<QString> signedInUserId() const;

    // Each of these reloads the list.
    void selectTab(QuestionsTab tab);
    void setTypeFilter(std::optional<QuestionType> type);
    void setUnitFilter(std::optional<QString> unit);
    // Read by the next load; reloads nothing itself.
    void setSearchText(const QString &text) { m_searchText = text; }

    // The list for the selected tab, search text and filters, then the favourite ids: the search text typed is
    // applied.
    QCoro::Task<> loadQuestions();
    // The same, after a change to the questions: the search last applied stays, whatever is typed meanwhile.
    QCoro::Task<> reloadQuestions();
    QCoro::Task<> loadFavoriteQuestionIds();
    QCoro::Task<> clearFilters();

    // After the teacher has confirmed.
    QCoro::Task<> deleteQuestion(Question question);
    QCoro::Task<> deleteQuestions(QList<Question> listed);
    QCoro::Task<> addQuestionToFavorites(Question question);
    QCoro::Task<> removeQuestionFromFavorites(Question question);
    QCoro::Task<> reportQuestion(Question question, QString reason, QString details);

    QCoro::Task<> exportMyQuestions();
    QCoro::Task<> exportQuestionsTemplate();
    // The import of a chosen workbook: the automatic backup, the rows, the reload. Ends with importReported() when
    // there is a report to show, or with a message that says it all (a failure included).
    QCoro::Task<> importQuestions(QString path);
    // Ends the running import once the request on its way has its answer (an insert goes in whole or not at all, and
    // the backend may already hold it), and sends nothing after it. Completes with what the import stored, or with
    // nothing when no import runs or the controller goes first.
    PendingResult<std::optional<QuestionImportStop>> stopImport();
    bool isStoppingImport() const { return m_importStop.has_value(); }
    // Whether the import waits for the answer about a duplicate.
    bool isAskingDuplicate() const { return m_importControl && m_importControl->isAskingDuplicate(); }
    // The answer for the duplicate asked; ignored when none is.
    void answerDuplicateQuestion(DuplicateQuestionPolicy decision);

Q_SIGNALS:
    void changed();
    void favoritesChanged();
    void messageRequested(const QuestionsPageMessage &message);
    // The import's row repeats one of the teacher's questions and the setting is to ask: replace or skip?
    void duplicateQuestionAsked(const Question &existing, const Question &incoming);
    void importReported(const QuestionImportResult &result);

private:
    // How long a message stays: a short success, a longer one or a simple failure, a failure with more to read.
    static constexpr std::chrono::milliseconds shortMessage{2000};
    static constexpr std::chrono::milliseconds mediumMessage{3000};
    static constexpr std::chrono::milliseconds defaultMessage{4000};

    void setImporting(bool importing);
    void setImportProgress(int done, int stored, int unknown, int total);
    void setDeleting(bool deleting);
    void setFavoriteIds(QSet<QString> ids);
    void tell(const QString &text, QuestionsPageMessage::Kind kind, std::chrono::milliseconds duration);

    QCoro::Task<UserQuestionIoSettings> loadQuestionIoSettings();
    QCoro::Task<> createAutomaticBackupBeforeImport();
    // Every step after the file choice; throws on a failure (a failed backup included), nothing once the controller
    // is gone.
    QCoro::Task<std::optional<QuestionImportResult>> importFile(QString path);
    void importProgressed(int done, int stored, int unknown, int total) override;
    void importAskedDuplicate(const Question &existing, const Question &incoming) override;

    QuestionPagesServices m_services;
    SupabaseQuestionsRepository m_repository;
    std::unique_ptr<QuestionsController> m_list;
    std::unique_ptr<QuestionImportExportService> m_workbook;
    UserQuestionIoSettingsStore m_ioSettings;
    UserBackupSettingsStore m_backupSettings;
    std::unique_ptr<UserBackupService> m_backup;
    QuestionModerationRepository m_moderation;

    QuestionsTab m_tab = QuestionsTab::mine;
    QString m_searchText;
    QString m_appliedSearch;
    std::optional<QuestionType> m_typeFilter;
    std::optional<QString> m_unitFilter;
    QSet<QString> m_favoriteIds;
    bool m_importing = false;
    int m_importDone = 0;
    int m_importStored = 0;
    int m_importUnknown = 0;
    int m_importTotal = 0;
    DuplicateQuestionPolicy m_importPolicy = DuplicateQuestionPolicy::skip; // the running import's
    bool m_deleting = false;
    std::optional<QuestionImportControl> m_importControl; // of the import under way
    std::optional<PendingResult<std::optional<QuestionImportStop>>> m_importStop;
    LatestRequest m_reloads;
    LatestRequest m_favoriteLoads;
};
