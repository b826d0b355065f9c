#pragma once

#include "core/user_settings/duplicate_question_policy.h"
#include "features/questions/domain/question.h"
#include "features/questions/domain/question_import_result.h"
#include "features/questions/presentation/question_pages_services.h"
#include "features/questions/presentation/questions_page_controller.h"
#include "features/questions/presentation/questions_tab.h"
#include "platform/async/latest_request.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class AppPrimaryButton;
class AppScrollArea;
class AppSecondaryButton;
class QAbstractButton;
class QComboBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QStackedWidget;
class QuestionListCard;
class QuestionCardList;
class QuestionsController;

// The teacher's question bank: the shared bank, their own questions and their favourites for the active subject,
// with filters, the editor, deletes, favourites, reports, and the workbook export, template and import.
//
// The view of a QuestionsPageController, which it owns: it asks the teacher (confirmations, the report, the file
// and duplicate dialogs), hands the answers to the controller and shows its state in place.
class QuestionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionsPage(QuestionPagesServices services, QWidget *parent = nullptr);
    ~QuestionsPage() override;

    QuestionsPageController &pageController() const { return *m_controller; }
    const QuestionsController &controller() const { return m_controller->list(); }
    QuestionsTab selectedTab() const { return m_controller->tab(); }
    bool isBusy() const { return m_controller->isBusy(); }
    bool isImporting() const { return m_controller->isImporting(); }
    const QSet<QString> &favoriteIds() const { return m_controller->favoriteIds(); }

public Q_SLOTS:
    void selectTab(QuestionsTab tab) { m_controller->selectTab(tab); }

    // The flows that need no answer from the teacher are the controller's.
    QCoro::Task<> loadQuestions() { return m_controller->loadQuestions(); }
    QCoro::Task<> loadFavoriteQuestionIds() { return m_controller->loadFavoriteQuestionIds(); }
    QCoro::Task<> clearFilters() { return m_controller->clearFilters(); }
    QCoro::Task<> addQuestionToFavorites(Question question)
    {
        return m_controller->addQuestionToFavorites(std::move(question));
    }
    QCoro::Task<> removeQuestionFromFavorites(Question question)
    {
        return m_controller->removeQuestionFromFavorites(std::move(question));
    }
    QCoro::Task<> exportMyQuestions() { return m_controller->exportMyQuestions(); }
    QCoro::Task<> exportQuestionsTemplate() { return m_controller->exportQuestionsTemplate(); }

    // These ask the teacher first.
    QCoro::Task<> openAddQuestionPage();
    QCoro::Task<> openEditQuestionPage(Question question);
    QCoro::Task<> confirmDeleteQuestion(Question question);
    QCoro::Task<> confirmDeleteCurrentQuestions();
    QCoro::Task<> reportQuestion(Question question);
    QCoro::Task<> importQuestionsFromExcel();
    // Asked by the navigator before the page leaves: an import under way stops only when the teacher agrees.
    QCoro::Task<bool> mayLeave();

private:
    QWidget *buildControlCard();
    QWidget *buildFilters();
    QWidget *buildManagementSection();
    QWidget *buildListArea();
    void connectCard(QuestionListCard *card);

    // The list area, on a change of the list; the tabs, filters and busy state, on a change of the controller.
    void renderList();
    void renderControls();
    void renderActions();
    void showMessage(const QuestionsPageMessage &message);

    // The import's question about one duplicate row, answered for that row alone.
    QCoro::Task<> answerDuplicateQuestion(Question existing, Question incoming);
    QCoro::Task<> showImportReportDialog(QuestionImportResult result);

    QuestionPagesServices m_services;
    std::unique_ptr<QuestionsPageController> m_controller;

    // The parent of the open "import running" question: it goes when the import ends, and the question with it.
    QPointer<QWidget> m_leaveQuestionParent;
    LatestRequest m_leaveQuestions;
    QList<QAbstractButton *> m_tabButtons;
    QLineEdit *m_search = nullptr;
    QComboBox *m_typeBox = nullptr;
    QComboBox *m_unitBox = nullptr;
    AppSecondaryButton *m_deleteResultsButton = nullptr;
    AppSecondaryButton *m_clearFiltersButton = nullptr;
    AppSecondaryButton *m_searchButton = nullptr;
    QWidget *m_statusBanner = nullptr;
    QLabel *m_statusText = nullptr;
    QProgressBar *m_statusProgress = nullptr;
    QWidget *m_management = nullptr;
    AppPrimaryButton *m_addButton = nullptr;
    AppSecondaryButton *m_templateButton = nullptr;
    AppSecondaryButton *m_importButton = nullptr;
    AppSecondaryButton *m_exportButton = nullptr;
    QLabel *m_countLabel = nullptr;
    AppScrollArea *m_pageScroll = nullptr;
    QStackedWidget *m_listArea = nullptr;
    QLabel *m_errorLabel = nullptr;
    QAbstractButton *m_retryButton = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_emptyBox = nullptr;
    QuestionCardList *m_list = nullptr;
};
