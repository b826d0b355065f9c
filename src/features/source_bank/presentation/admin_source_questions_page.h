#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "features/source_bank/presentation/admin_source_question_dialog.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/source_bank_pages_services.h"
#include "features/source_bank/presentation/source_import_prompt.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class AppBadge;
class AppMessageBar;
class AppSecondaryButton;
class AppPrimaryButton;
class QAbstractButton;
class QComboBox;
class QLabel;
class QScrollArea;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class SourceQuestionCard;

// The curated questions of one managed source: the list with search, category filter and pages of 40, the source's
// summary, the editor with its quality review, deletion, delete all, the quality audit, and the workbook template,
// export and import. The view of an AdminSourceQuestionsController, which it owns: it asks the administrator and hands
// the answers to the controller. Every flow goes on after an awaited step only while the page still exists.
class AdminSourceQuestionsPage : public QWidget
{
    Q_OBJECT

public:
    AdminSourceQuestionsPage(SourceBankPagesServices services, AdminQuestionSource source, QWidget *parent = nullptr);
    ~AdminSourceQuestionsPage() override;

    AdminSourceQuestionsController &controller() const { return *m_controller; }
    QList<SourceQuestionCard *> cards() const { return m_cards; }
    AppMessageBar *messageBar() const { return m_messages; }

public Q_SLOTS:
    QCoro::Task<> load() { return m_controller->load(); }
    // The editor for a new question (none) or the given one, its quality review and the save. A failed save, "العودة
    // للتعديل" and the blocking-issues dialog open the editor again with what was entered.
    QCoro::Task<> openQuestionDialog(std::optional<AdminSourceQuestion> question);
    // The editor dialog alone: the finished question, or nothing when it closed without one.
    QCoro::Task<std::optional<AdminSourceQuestion>> editQuestionInDialog(std::optional<AdminSourceQuestion> question,
                                                                         AdminSourceQuestionDialog::Purpose purpose,
                                                                         QString problem = {});
    // The question to save, or nothing: a blocking issue shows the issues, warnings ask first.
    QCoro::Task<std::optional<AdminSourceQuestion>> reviewQualityBeforeSave(AdminSourceQuestion question);
    QCoro::Task<> showQualityIssues(QuestionQualityReport report);
    QCoro::Task<> confirmDelete(AdminSourceQuestion question);
    QCoro::Task<> confirmDeleteAll();
    QCoro::Task<> showQualityAudit();
    // The result dialog: the title and one "• " line each; completes when it is closed.
    QCoro::Task<> showImportResult(QString title, QStringList lines);
    QCoro::Task<> createTemplate() { return m_controller->createTemplate(); }
    QCoro::Task<> exportExcel() { return m_controller->exportExcel(); }
    // Picks the workbook; the controller runs the import and the page answers its prompts.
    QCoro::Task<> importExcel();
    QCoro::Task<> answerImportPrompt(SourceImportPrompt prompt);

private:
    QWidget *buildContent();
    QWidget *buildIntro();
    QWidget *buildToolbar();
    QWidget *buildFilters();
    QWidget *buildPager(const QString &name);
    QWidget *buildErrorCard();
    QWidget *buildEmptyState();

    void render();
    void renderCards();
    void renderPagers();
    void renderCategories();
    void showMessage(const QString &text, AdminSourceQuestionsController::MessageKind kind);

    SourceBankPagesServices m_services;
    std::unique_ptr<AdminSourceQuestionsController> m_controller;
    QuestionQualityValidator m_validator;

    QStackedWidget *m_body = nullptr;
    QLabel *m_errorText = nullptr;
    AppBadge *m_totalChip = nullptr;
    AppBadge *m_categoryCountChip = nullptr;
    AppBadge *m_auditChip = nullptr;
    AppPrimaryButton *m_addButton = nullptr;
    AppSecondaryButton *m_importButton = nullptr;
    AppSecondaryButton *m_templateButton = nullptr;
    AppSecondaryButton *m_exportButton = nullptr;
    AppSecondaryButton *m_deleteAllButton = nullptr;
    AppSecondaryButton *m_auditButton = nullptr;
    AppSecondaryButton *m_refreshButton = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_categoryBox = nullptr;
    QStringList m_shownCategories;
    QList<QWidget *> m_pagers;
    QWidget *m_cardsBox = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QList<SourceQuestionCard *> m_cards;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyHint = nullptr;
    AppMessageBar *m_messages = nullptr;
    QScrollArea *m_contentScroll = nullptr;
    int m_renderedPage = -1;
};
