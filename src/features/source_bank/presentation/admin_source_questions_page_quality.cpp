// The quality of a source's questions: the review of an edited question before it is saved, and the audit of the
// whole list with its report.
#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QDialog>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr int qualityDialogWidth = 620;

} // namespace

QCoro::Task<std::optional<AdminSourceQuestion>> AdminSourceQuestionsPage::reviewQualityBeforeSave(
    AdminSourceQuestion question)
{
    const FlowGuard guard(this);
    const AdminSourceQuestion copy = question.copyWith();
    const QuestionQualityReport report = m_validator.validate(QuestionQualityInput::fromQuestion(copy),
                                                              m_controller->questions());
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
        u"تنبيهات جودة السؤال"_s, lines, qualityDialogWidth, this,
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

QCoro::Task<> AdminSourceQuestionsPage::showQualityIssues(QuestionQualityReport report)
{
    const FlowGuard guard(this);
    QStringList lines;
    for (const QuestionQualityIssue &issue : report.issues)
        lines.append((issue.severity == QuestionQualitySeverity::error ? u"⛔"_s : u"⚠"_s) + u" "_s + issue.message);
    auto *dialog = new SourceLinesDialog(u"يلزم تعديل السؤال قبل الحفظ"_s, lines, qualityDialogWidth, this);
    const QPointer<SourceLinesDialog> dialogGuard(dialog);
    co_await m_services.dialogs.open(dialog);
    if (!guard.alive() || !dialogGuard)
        co_return; // the page, and the dialog with it, is gone
    dialog->deleteLater();
}

QCoro::Task<> AdminSourceQuestionsPage::showQualityAudit()
{
    if (m_controller->questions().isEmpty() || m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    // Busy until its report is closed, as every other action of the page.
    const QStringList lines = m_controller->startAudit();
    co_await showImportResult(u"تقرير فحص جودة المصدر"_s, lines);
    if (!guard.alive())
        co_return; // the controller went with the page
    m_controller->endAudit();
}
