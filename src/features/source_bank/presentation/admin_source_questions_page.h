#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/source_bank_pages_services.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class AdminSourceQuestionEditing;
class AdminSourceQuestionsImportView;
class AdminSourceQuestionsListView;
class AppLoadStateStack;
class AppMessageBar;
class SourceQuestionCard;

// The curated questions of one managed source: the list with search, category filter and pages of 40, the source's
// summary, the editor with its quality review, deletion, delete all, the quality audit, and the workbook template,
// export and import. The view of an AdminSourceQuestionsController, which it owns, composed of the list
// (AdminSourceQuestionsListView), the editing (AdminSourceQuestionEditing) and the import with the reports
// (AdminSourceQuestionsImportView): it asks the administrator and hands the answers to the controller. Every flow goes
// on after an awaited step only while its owner still exists.
class AdminSourceQuestionsPage : public QWidget
{
    Q_OBJECT

public:
    AdminSourceQuestionsPage(SourceBankPagesServices services, AdminQuestionSource source, QWidget *parent = nullptr);
    ~AdminSourceQuestionsPage() override;

    AdminSourceQuestionsController &controller() const { return *m_controller; }
    QList<SourceQuestionCard *> cards() const;
    AppMessageBar *messageBar() const { return m_messages; }

public Q_SLOTS:
    QCoro::Task<> load() { return m_controller->load(); }
    // The editor for a new question (none) or the given one, its quality review and the save.
    QCoro::Task<> openQuestionDialog(std::optional<AdminSourceQuestion> question);
    QCoro::Task<> confirmDelete(AdminSourceQuestion question);
    QCoro::Task<> confirmDeleteAll();
    QCoro::Task<> showQualityAudit();
    QCoro::Task<> createTemplate() { return m_controller->createTemplate(); }
    QCoro::Task<> exportExcel() { return m_controller->exportExcel(); }

private:
    QWidget *buildLoadingPage();
    void buildFailurePage();
    void render();
    void showMessage(const QString &text, AdminSourceQuestionsController::MessageKind kind);

    SourceBankPagesServices m_services;
    std::unique_ptr<AdminSourceQuestionsController> m_controller;
    AppLoadStateStack *m_body = nullptr;
    AdminSourceQuestionsListView *m_list = nullptr;
    AppMessageBar *m_messages = nullptr;
    // After the controller, so that they go first: their flows stop before it does.
    std::unique_ptr<AdminSourceQuestionEditing> m_editing;
    std::unique_ptr<AdminSourceQuestionsImportView> m_importView;
};
