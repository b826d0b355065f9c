// The workbook import as the page takes part in it: the administrator picks the file, the controller runs the import,
// and each of its questions goes to the administrator and the answer back; and the report an import, a deletion of
// all questions or a quality audit ends with, in a dialog of its own lines.
#include "features/source_bank/presentation/admin_source_questions_import_view.h"

#include "features/source_bank/presentation/admin_source_question_editing.h"
#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/source_question_import_dialogs.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int resultDialogWidth = 560;

} // namespace

AdminSourceQuestionsImportView::AdminSourceQuestionsImportView(AdminSourceQuestionsController &controller,
                                                               AdminSourceQuestionEditing &editing,
                                                               const SourceBankPagesServices &services, QWidget *page)
    : m_controller(controller)
    , m_editing(editing)
    , m_services(services)
    , m_page(page)
{
    connect(&m_controller, &AdminSourceQuestionsController::importPrompted, this,
            [this](const SourceImportPrompt &prompt) {
                // The prompt may close the page before it returns: the context is looked at afterwards.
                const QPointer<AdminSourceQuestionsImportView> view(this);
                QCoro::Task<> answering = answerImportPrompt(prompt);
                detach(view ? static_cast<QObject *>(view.data()) : QCoreApplication::instance(),
                       std::move(answering));
            });
    connect(&m_controller, &AdminSourceQuestionsController::importReported, this,
            [this](const QString &title, const QStringList &lines) { detach(this, showReport(title, lines)); });
}

QCoro::Task<> AdminSourceQuestionsImportView::importExcel()
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const std::optional<QString> path = co_await m_services.files.openFile(m_page, u"استيراد أسئلة المصدر"_s, QString(),
                                                                          u"ملفات Excel (*.xlsx)"_s);
    if (!guard.alive() || !path || path->isEmpty())
        co_return;
    co_await m_controller.importWorkbook(*path);
}

// A page gone before the answer leaves the import waiting on nobody: the controller goes with the page, and its
// import's destructor ends the wait.
QCoro::Task<> AdminSourceQuestionsImportView::answerImportPrompt(SourceImportPrompt prompt)
{
    const FlowGuard guard(this);
    if (prompt.kind == SourceImportPrompt::Kind::editRow) {
        std::optional<AdminSourceQuestion> edited
            = co_await m_editing.editQuestionInDialog(std::move(prompt.question), AdminSourceQuestionDialog::Purpose::edit);
        if (!guard.alive())
            co_return;
        m_controller.answerImportPrompt(SourceImportAnswer{SourceImportAnswer::Choice::edit, std::move(edited)});
        co_return;
    }
    SourceQuestionImportDialog *dialog = createImportPromptDialog(prompt, m_page);
    const QPointer<QDialog> dialogGuard(dialog);
    const int result = co_await m_services.dialogs.open(dialog);
    if (!guard.alive())
        co_return;
    if (dialogGuard)
        dialog->deleteLater();
    m_controller.answerImportPrompt(importAnswerOf(prompt, result));
}

QCoro::Task<> AdminSourceQuestionsImportView::showReport(QString title, QStringList lines)
{
    const FlowGuard guard(this);
    QStringList bulleted;
    bulleted.reserve(lines.size());
    for (const QString &line : std::as_const(lines))
        bulleted.append(u"• "_s + line);
    auto *dialog = new SourceLinesDialog(title, bulleted, resultDialogWidth, m_page);
    const QPointer<SourceLinesDialog> dialogGuard(dialog);
    co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the page, and the dialog with it, is gone
    dialog->deleteLater();
}
