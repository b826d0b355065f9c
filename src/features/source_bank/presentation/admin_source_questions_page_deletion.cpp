// The deletions of a source's questions, one or all, each after the administrator confirms it.
#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/dialog_presenter.h"

using namespace Qt::StringLiterals;

// Nothing is shown while the controller is already running another action.
QCoro::Task<> AdminSourceQuestionsPage::confirmDelete(AdminSourceQuestion question)
{
    if (m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"حذف السؤال"_s, u"سيُحذف السؤال من هذا المصدر نهائيًا. هل تريد المتابعة؟"_s, u"حذف"_s, u"إلغاء"_s,
        AppButtonTone::danger);
    // The dialog is awaited, so the guard must be checked before doing anything else. The answer
    // and the busy state are checked again too, since another action may have begun while the
    // question was open.
    if (!guard.alive() || !confirmed || m_controller->isBusy())
        co_return;
    co_await m_controller->deleteQuestion(std::move(question));
}

QCoro::Task<> AdminSourceQuestionsPage::confirmDeleteAll()
{
    // An empty list or a running action ends the flow before any dialog is shown.
    if (m_controller->questions().isEmpty() || m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    // The count is taken before the dialog, so the message quotes the number that existed when the
    // administrator was asked.
    const qsizetype count = m_controller->questions().size();
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"حذف جميع أسئلة المصدر"_s,
        u"سيتم حذف "_s + arabicCount(count, ArabicNouns::question(), ArabicCase::genitive) + u" من مصدر «"_s
            + m_controller->source().nameAr
            + u"» فقط. لن تتأثر أسئلة أي مصدر آخر، ولا يمكن التراجع عن الحذف. هل تريد المتابعة؟"_s,
        u"حذف الكل"_s, u"إلغاء"_s, AppButtonTone::danger);
    if (!guard.alive() || !confirmed || m_controller->isBusy())
        co_return;
    const std::optional<QStringList> lines = co_await m_controller->deleteAll();
    // A missing result means no report is shown, and a page destroyed during the deletion stops
    // the flow too.
    if (!guard.alive() || !lines)
        co_return;
    // The deletion's summary lines are shown in the same dialog the import uses for its result.
    co_await showImportResult(u"نتيجة حذف الكل"_s, *lines);
}
