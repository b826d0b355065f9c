#pragma once

#include "features/source_bank/presentation/source_bank_pages_services.h"
#include "features/source_bank/presentation/source_import_prompt.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

class AdminSourceQuestionEditing;
class AdminSourceQuestionsController;
class QWidget;

// The workbook import as the page takes part in it, and the reports the page's flows end with: the administrator picks
// the file, the controller runs the import, and this puts each of its questions to the administrator, hands back the
// answer and shows the report. Its dialogs open over the page; its flows end quietly once it is gone.
class AdminSourceQuestionsImportView : public QObject
{
    Q_OBJECT

public:
    AdminSourceQuestionsImportView(AdminSourceQuestionsController &controller, AdminSourceQuestionEditing &editing,
                                   const SourceBankPagesServices &services, QWidget *page);

    // Picks the workbook; the controller runs the import and this answers its prompts.
    QCoro::Task<> importExcel();
    QCoro::Task<> answerImportPrompt(SourceImportPrompt prompt);
    // The result dialog: the title and one "• " line each; completes when it is closed.
    QCoro::Task<> showReport(QString title, QStringList lines);

private:
    AdminSourceQuestionsController &m_controller;
    AdminSourceQuestionEditing &m_editing;
    const SourceBankPagesServices &m_services;
    QWidget *m_page;
};
