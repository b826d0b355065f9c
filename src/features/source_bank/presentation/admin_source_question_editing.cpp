// The editor of a source's question, new or stored: what the administrator enters goes through the quality review to
// the save, and comes back into the editor, with the reason, until it is saved or the editor is closed.
#include "features/source_bank/presentation/admin_source_question_editing.h"

#include "features/source_bank/presentation/admin_source_questions_controller.h"
#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/creation_request_id.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int qualityDialogWidth = 620;

// What a save of the question asks for, so that the same question saved again keeps its request id.
QString contentOf(const AdminSourceQuestion &question)
{
    QStringList parts{question.id,
                      question.sourceType,
                      question.category,
                      question.difficulty,
                      question.unit,
                      question.text,
                      QString::number(int(question.type)),
                      question.correct};
    for (const QuestionOption &option : question.options)
        parts << option.text << (option.isCorrect ? u"1"_s : u"0"_s);
    return parts.join(u'\x1F');
}

} // namespace

AdminSourceQuestionEditing::AdminSourceQuestionEditing(AdminSourceQuestionsController &controller,
                                                       const SourceBankPagesServices &services, QWidget *page)
    : m_controller(controller)
    , m_services(services)
    , m_page(page)
{
}

QCoro::Task<std::optional<AdminSourceQuestion>> AdminSourceQuestionEditing::editQuestionInDialog(
    std::optional<AdminSourceQuestion> question, AdminSourceQuestionDialog::Purpose purpose, QString problem)
{
    const FlowGuard guard(this);
    auto *dialog = new AdminSourceQuestionDialog(m_controller.source().code, std::move(question), purpose,
                                                 m_services.now, m_page);
    // The editor shows its own problems, and why the last save failed, where its modal window cannot cover them.
    dialog->showProblem(problem);
    dialog->setDiscardQuestion([&dialogs = m_services.dialogs, dialog] {
        return dialogs.confirm(dialog, u"تعديلات غير محفوظة"_s,
                               u"لم تُحفظ تعديلات هذا السؤال بعد، وستضيع إذا أغلقت المحرر. هل تريد الإغلاق دون حفظ؟"_s,
                               u"الإغلاق دون حفظ"_s, u"متابعة التحرير"_s, AppButtonTone::danger);
    });
    const QPointer<AdminSourceQuestionDialog> dialogGuard(dialog);
    const int answer = co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return std::nullopt; // the page, and the editor with it, is gone
    const std::optional<AdminSourceQuestion> finished = answer == QDialog::Accepted ? dialog->finishedQuestion()
                                                                                    : std::nullopt;
    dialog->deleteLater();
    co_return finished;
}

QCoro::Task<> AdminSourceQuestionEditing::openQuestionDialog(std::optional<AdminSourceQuestion> question)
{
    if (m_controller.isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool newQuestion = !question.has_value();
    const auto purpose = newQuestion ? AdminSourceQuestionDialog::Purpose::add
                                     : AdminSourceQuestionDialog::Purpose::edit;
    std::optional<AdminSourceQuestion> draft = std::move(question);
    QString problem;
    // Every attempt of this editor is one save: one whose answer was lost is found, not stored again. The first
    // attempt takes the id of the same question's unconfirmed save in this session, from an editor opened earlier.
    std::optional<CreationRequest> request;
    // What the administrator typed is never dropped: a refusal of any kind opens the editor again with it, and with
    // the reason. Only a source deleted meanwhile ends it: there is nothing left to save into.
    while (true) {
        const std::optional<AdminSourceQuestion> finished = co_await editQuestionInDialog(draft, purpose, problem);
        if (!guard.alive() || !finished)
            co_return;
        draft = finished;
        const std::optional<AdminSourceQuestion> approved = co_await reviewQualityBeforeSave(*finished);
        if (!guard.alive())
            co_return;
        if (!approved)
            continue;
        if (m_controller.isBusy())
            co_return; // another flow took the page meanwhile
        if (!request)
            request = creationRequestsOf(m_services.backend).requestFor(u"curatedQuestion"_s, contentOf(*approved));
        const bool saved = co_await m_controller.saveQuestion(*approved, newQuestion, request->id());
        if (saved)
            request->end();
        if (!guard.alive() || saved || m_controller.isSourceGone())
            co_return;
        problem = m_controller.lastSaveFailure();
    }
}

QCoro::Task<std::optional<AdminSourceQuestion>> AdminSourceQuestionEditing::reviewQualityBeforeSave(
    AdminSourceQuestion question)
{
    const FlowGuard guard(this);
    const AdminSourceQuestion copy = question.copyWith();
    const QuestionQualityReport report = m_validator.validate(QuestionQualityInput::fromQuestion(copy),
                                                              m_controller.questions());
    if (report.isClean())
        co_return copy;
    if (report.hasBlockingIssues()) {
        co_await showQualityIssues(report);
        co_return std::nullopt;
    }
    QStringList lines;
    for (const QuestionQualityIssue &issue : report.issues)
        lines.append(u"• "_s + issue.message);
    auto *dialog = new SourceLinesDialog(
        u"تنبيهات جودة السؤال"_s, lines, qualityDialogWidth, m_page,
        u"وجد الفحص الآلي ملاحظات تحريرية. القرار النهائي لك: يمكنك العودة للتعديل أو نشر السؤال كما هو."_s,
        u"نشر كما هو"_s, u"العودة للتعديل"_s);
    const QPointer<SourceLinesDialog> dialogGuard(dialog);
    const int answer = co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return std::nullopt; // the page, and the dialog with it, is gone
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return copy;
}

QCoro::Task<> AdminSourceQuestionEditing::showQualityIssues(QuestionQualityReport report)
{
    const FlowGuard guard(this);
    QStringList lines;
    for (const QuestionQualityIssue &issue : report.issues)
        lines.append((issue.severity == QuestionQualitySeverity::error ? u"⛔"_s : u"⚠"_s) + u" "_s + issue.message);
    auto *dialog = new SourceLinesDialog(u"يلزم تعديل السؤال قبل الحفظ"_s, lines, qualityDialogWidth, m_page);
    const QPointer<SourceLinesDialog> dialogGuard(dialog);
    co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the page, and the dialog with it, is gone
    dialog->deleteLater();
}
