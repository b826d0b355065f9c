#pragma once

#include "features/source_bank/domain/admin_source_question.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "features/source_bank/presentation/admin_source_question_dialog.h"
#include "features/source_bank/presentation/source_bank_pages_services.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class AdminSourceQuestionsController;
class QWidget;

// The editing of a source's question, new or stored: the editor, the quality review of what was entered and the save,
// and back into the editor, with the reason, until it is saved or the editor is closed. Its dialogs open over the
// page; its flows end quietly once it is gone.
class AdminSourceQuestionEditing : public QObject
{
    Q_OBJECT

public:
    AdminSourceQuestionEditing(AdminSourceQuestionsController &controller, const SourceBankPagesServices &services,
                               QWidget *page);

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

private:
    AdminSourceQuestionsController &m_controller;
    const SourceBankPagesServices &m_services;
    QWidget *m_page;
    QuestionQualityValidator m_validator;
};
