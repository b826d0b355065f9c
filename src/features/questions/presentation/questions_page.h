#pragma once

#include "core/backup/user_backup_settings_store.h"
#include "core/user_settings/duplicate_question_policy.h"
#include "core/user_settings/user_question_io_settings.h"
#include "core/user_settings/user_question_io_settings_store.h"
#include "features/moderation/data/question_moderation_repository.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/presentation/question_pages_services.h"
#include "features/questions/presentation/questions_tab.h"
#include "platform/async/latest_request.h"
#include "shared/presentation/widgets/app_message_bar.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class AppPrimaryButton;
class AppSecondaryButton;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QuestionCard;
class QuestionCardList;
class QuestionImportExportService;
class QuestionsController;
class UserBackupService;

// The teacher's question bank: the shared bank, their own questions and their favourites for the active subject,
// with filters, the editor, deletes, favourites, reports, and the workbook export, template and import.
//
// The controller, the workbook and backup services and the stores live exactly as long as the page. Every flow checks
// after each awaited step that the page is still there; an import or a bulk delete stops at its next row once it is
// gone.
class QuestionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionsPage(QuestionPagesServices services, QWidget *parent = nullptr);
    ~QuestionsPage() override;

    QuestionsTab selectedTab() const { return m_tab; }
    bool isBusy() const { return m_importing || m_deleting; }
    bool isImporting() const { return m_importing; }
    const QSet<QString> &favoriteIds() const { return m_favoriteIds; }
    const QuestionsController &controller() const { return *m_controller; }

public Q_SLOTS:
    void selectTab(QuestionsTab tab);

    // The list for the selected tab, search text and filters, then the favourite ids.
    QCoro::Task<> loadQuestions();
    QCoro::Task<> loadFavoriteQuestionIds();
    QCoro::Task<> clearFilters();

    QCoro::Task<> openAddQuestionPage();
    QCoro::Task<> openEditQuestionPage(Question question);
    QCoro::Task<> confirmDeleteQuestion(Question question);
    QCoro::Task<> confirmDeleteCurrentQuestions();
    QCoro::Task<> addQuestionToFavorites(Question question);
    QCoro::Task<> removeQuestionFromFavorites(Question question);
    QCoro::Task<> reportQuestion(Question question);

    QCoro::Task<> exportMyQuestions();
    QCoro::Task<> exportQuestionsTemplate();
    QCoro::Task<> importQuestionsFromExcel();

private:
    static constexpr std::chrono::milliseconds shortMessage{2000};
    static constexpr std::chrono::milliseconds mediumMessage{3000};

    QWidget *buildControlCard();
    QWidget *buildFilters();
    QWidget *buildManagementSection();
    QWidget *buildListArea();
    void connectCard(QuestionCard *card);

    void render();
    void updateTabs();
    void updateBusy();
    void setImporting(bool importing);
    void setDeleting(bool deleting);
    void setFavoriteIds(QSet<QString> ids);
    std::optional<QString> signedInUserId() const;
    void showMessage(const QString &text, AppMessageBar::Kind kind, std::chrono::milliseconds duration);

    QCoro::Task<UserQuestionIoSettings> loadQuestionIoSettings();
    QCoro::Task<> createAutomaticBackupBeforeImport();
    QCoro::Task<> importFile(QString path);
    static QCoro::Task<DuplicateQuestionPolicy> askDuplicateQuestionAction(QPointer<QuestionsPage> page,
                                                                           Question existing, Question incoming);
    QCoro::Task<> showImportReportDialog(QuestionImportResult result);

    QuestionPagesServices m_services;
    SupabaseQuestionsRepository m_repository;
    std::unique_ptr<QuestionsController> m_controller;
    std::unique_ptr<QuestionImportExportService> m_workbook;
    UserQuestionIoSettingsStore m_ioSettings;
    UserBackupSettingsStore m_backupSettings;
    std::unique_ptr<UserBackupService> m_backup;
    QuestionModerationRepository m_moderation;

    QuestionsTab m_tab = QuestionsTab::mine;
    std::optional<QuestionType> m_typeFilter;
    std::optional<QString> m_unitFilter;
    QSet<QString> m_favoriteIds;
    bool m_importing = false;
    bool m_deleting = false;
    LatestRequest m_reloads;
    LatestRequest m_favoriteLoads;

    QList<QAbstractButton *> m_tabButtons;
    QLineEdit *m_search = nullptr;
    QComboBox *m_typeBox = nullptr;
    QComboBox *m_unitBox = nullptr;
    AppSecondaryButton *m_deleteResultsButton = nullptr;
    AppSecondaryButton *m_clearFiltersButton = nullptr;
    AppSecondaryButton *m_searchButton = nullptr;
    QWidget *m_statusBanner = nullptr;
    QLabel *m_statusText = nullptr;
    QWidget *m_management = nullptr;
    AppPrimaryButton *m_addButton = nullptr;
    AppSecondaryButton *m_templateButton = nullptr;
    AppSecondaryButton *m_importButton = nullptr;
    AppSecondaryButton *m_exportButton = nullptr;
    QLabel *m_countLabel = nullptr;
    QStackedWidget *m_listArea = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_emptyBox = nullptr;
    QuestionCardList *m_list = nullptr;
};
