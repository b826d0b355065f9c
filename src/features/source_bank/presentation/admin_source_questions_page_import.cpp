// The workbook import as the page takes part in it: the administrator picks the file, the controller runs the import,
// and the page puts each of its questions to the administrator and hands back the answer.
#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "features/source_bank/presentation/source_question_import_dialogs.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"

#include <QDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

QCoro::Task<> AdminSourceQuestionsPage::importExcel()
{
    if (m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    const std::optional<QString> path = co_await m_services.files.openFile(this, u"استيراد أسئلة المصدر"_s, QString(),
                                                                          u"ملفات Excel (*.xlsx)"_s);
    if (!guard.alive() || !path || path->isEmpty())
        co_return;
    co_await m_controller->importWorkbook(*path);
}

// A page gone before the answer leaves the import waiting on nobody: the controller goes with the page, and its
// destructor ends the wait.
QCoro::Task<> AdminSourceQuestionsPage::answerImportPrompt(SourceImportPrompt prompt)
{
    const FlowGuard guard(this);
    if (prompt.kind == SourceImportPrompt::Kind::editRow) {
        std::optional<AdminSourceQuestion> edited = co_await editQuestionInDialog(std::move(prompt.question),
                                                                                 AdminSourceQuestionDialog::Purpose::edit);
        if (!guard.alive())
            co_return;
        m_controller->answerImportPrompt(SourceImportAnswer{SourceImportAnswer::Choice::edit, std::move(edited)});
        co_return;
    }
    SourceQuestionImportDialog *dialog = createImportPromptDialog(prompt, this);
    const QPointer<QDialog> dialogGuard(dialog);
    const int result = co_await m_services.dialogs.open(dialog);
    if (!guard.alive())
        co_return;
    if (dialogGuard)
        dialog->deleteLater();
    m_controller->answerImportPrompt(importAnswerOf(prompt, result));
}
