// The questions page's flows that ask the teacher first: leaving during an import, the editor, deletes, reports,
// the workbook import's file and duplicate questions, and its report.

#include "features/questions/presentation/questions_page.h"

#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/add_question_page.h"
#include "features/questions/presentation/question_import_dialogs.h"
#include "features/questions/presentation/question_report_dialog.h"
#include "features/questions/presentation/questions_controller.h"
#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/file_picker.h"
#include "shared/presentation/widgets/navigator.h"

#include <QDialog>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The applied search and filters in words, each named even when it takes everything.
QString describeFilters(const QuestionListFilters &filters)
{
    QStringList parts;
    parts.append(filters.search.isEmpty() ? u"دون بحث"_s : u"البحث «"_s + isolated(filters.search) + u"»"_s);
    parts.append(filters.type ? u"نوع السؤال: "_s + questionTypeLabel(*filters.type) : u"كل أنواع الأسئلة"_s);
    parts.append(filters.unit ? u"الوحدة "_s + *filters.unit : u"كل الوحدات"_s);
    return parts.join(u"، "_s);
}

} // namespace

QCoro::Task<bool> QuestionsPage::mayLeave()
{
    if (!m_controller->isImporting())
        co_return true;
    if (m_controller->isStoppingImport())
        co_return false; // the first leave is on its way out, once the stop has its answer
    // The question is moot once the import ends behind it: the end overtakes it and takes its parent, which closes it
    // unanswered (the page stays, with the import's report). A second question overtakes it the same way.
    const FlowGuard guard(this, m_leaveQuestions.next());
    const QString counted = m_controller->importTotal() > 0 ? m_controller->importProgressText() + u". "_s : QString();
    delete m_leaveQuestionParent;
    m_leaveQuestionParent = new QWidget(this);
    m_leaveQuestionParent->hide();
    const bool leave = co_await m_services.dialogs.confirm(
        m_leaveQuestionParent, u"الاستيراد جارٍ…"_s,
        counted
            + u"إذا غادرت الصفحة الآن يتوقف الاستيراد بعد أن ينتهي ما أُرسل إلى الخادم، ولا يُرسل شيء بعده، وتبقى "
              u"الأسئلة المحفوظة كما هي."_s,
        u"إيقاف الاستيراد والمغادرة"_s, u"متابعة الاستيراد"_s);
    if (!guard.alive())
        co_return false;
    delete m_leaveQuestionParent;
    if (!leave)
        co_return false;

    // The insert on its way is stored whole or not at all: the page waits for its answer, so that the teacher is
    // told what the file left behind instead of a count from before it.
    const std::optional<QuestionImportStop> stopped = co_await m_controller->stopImport();
    if (!guard.ownerAlive())
        co_return false; // the import's end that this stop brings leaves the teacher's choice standing
    if (stopped) {
        // On the window, not the page: the page goes now, and the sentence stays over the one it returns to.
        AppMessageBar *bar = AppMessageBar::of(window());
        const QString stoppedText = u"تم إيقاف الاستيراد بعد حفظ %1 من %2"_s
                                        .arg(arabicCount(stopped->stored, ArabicNouns::question(), ArabicCase::genitive))
                                        .arg(stopped->total);
        if (stopped->mayBeStored == 0) {
            bar->showInfo(stoppedText + u'.', std::chrono::milliseconds(6000));
        } else {
            // What the file left behind is not known, nor told again elsewhere: it stays until closed.
            bar->showError(stoppedText
                               + u"، وربما حُفظ أيضًا %1: لم يصل رد الخادم وتعذر التحقق من الحفظ. "_s.arg(
                                   arabicCount(stopped->mayBeStored, ArabicNouns::question()))
                               + reimportFileText(stopped->policy),
                           AppMessageBar::untilClosed);
        }
    }
    co_return true;
}

QCoro::Task<> QuestionsPage::openAddQuestionPage()
{
    const FlowGuard guard(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    co_await navigator->push(new AddQuestionPage(m_services, std::nullopt));
    if (!guard.alive())
        co_return;
    co_await m_controller->reloadQuestions();
}

QCoro::Task<> QuestionsPage::openEditQuestionPage(Question question)
{
    const FlowGuard guard(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    co_await navigator->push(new AddQuestionPage(m_services, std::move(question)));
    if (!guard.alive())
        co_return;
    co_await m_controller->reloadQuestions();
}

QCoro::Task<> QuestionsPage::confirmDeleteQuestion(Question question)
{
    const FlowGuard guard(this);
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"حذف السؤال"_s, u"هل أنت متأكد من حذف هذا السؤال؟ لا يمكن التراجع عن هذه العملية."_s, u"حذف"_s,
        u"إلغاء"_s, AppButtonTone::danger);
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_controller->deleteQuestion(std::move(question));
}

QCoro::Task<> QuestionsPage::confirmDeleteCurrentQuestions()
{
    const FlowGuard guard(this);
    if (!m_controller->list().isListShown())
        co_return;
    const QList<Question> listed = m_controller->list().questions();
    if (listed.isEmpty()) {
        AppMessageBar::of(this)->showInfo(u"لا توجد أسئلة لحذفها حسب الفلاتر الحالية"_s, std::chrono::seconds(3));
        co_return;
    }
    // The listed questions are those of the filters last applied: the message names them, and a search typed but not
    // applied, which would mislead the teacher into thinking it narrowed the list.
    const QuestionListFilters &shown = m_controller->list().shownFilters();
    QString message = u"سيتم حذف "_s + arabicCount(listed.size(), ArabicNouns::question(), ArabicCase::genitive)
        + u" من تبويب أسئلتي حسب الفلاتر المطبّقة على القائمة المعروضة: "_s + describeFilters(shown) + u"."_s;
    const QString typed = m_search->text().trimmed();
    if (typed != shown.search) {
        message += typed.isEmpty() ? u"\nحقل البحث فارغ الآن، لكن الحذف يتبع البحث المطبّق على القائمة."_s
                                   : u"\nنص البحث «"_s + isolated(typed)
                                         + u"» لم يُطبَّق بعد ولا يدخل في الحذف؛ اضغط «بحث» لتطبيقه أولًا."_s;
    }
    message += u"\nلا يمكن التراجع عن هذه العملية."_s;
    const bool confirmed = co_await m_services.dialogs.confirm(this, u"حذف النتائج الحالية"_s, message, u"حذف"_s,
                                                               u"إلغاء"_s, AppButtonTone::danger);
    if (!guard.alive() || !confirmed)
        co_return;
    co_await m_controller->deleteQuestions(listed);
}

QCoro::Task<> QuestionsPage::reportQuestion(Question question)
{
    const FlowGuard guard(this);
    const QPointer<QuestionReportDialog> dialog = new QuestionReportDialog(this);
    const int answer = co_await m_services.dialogs.open(dialog);
    QString reason;
    QString details;
    if (dialog) {
        reason = dialog->reason();
        details = dialog->details().trimmed();
        dialog->deleteLater();
    }
    if (!guard.alive() || answer != QDialog::Accepted || reason.isEmpty())
        co_return;
    co_await m_controller->reportQuestion(std::move(question), std::move(reason), std::move(details));
}

QCoro::Task<> QuestionsPage::importQuestionsFromExcel()
{
    const FlowGuard guard(this);
    const std::optional<QString> path = co_await m_services.filePicker.openFile(this, u"استيراد أسئلة"_s, QString(),
                                                                                u"ملفات Excel (*.xlsx)"_s);
    if (!guard.alive() || !path || path->isEmpty())
        co_return;
    co_await m_controller->importQuestions(*path);
}

QCoro::Task<> QuestionsPage::answerDuplicateQuestion(Question existing, Question incoming)
{
    Q_UNUSED(existing);
    const FlowGuard guard(this);
    const QPointer<QuestionDuplicateDialog> dialog = new QuestionDuplicateDialog(incoming.text, this);
    const int answer = co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
    if (!guard.alive())
        co_return;
    // Asked for this row alone: nothing is remembered for the next duplicate.
    m_controller->answerDuplicateQuestion(answer == QDialog::Accepted ? DuplicateQuestionPolicy::replace
                                                                      : DuplicateQuestionPolicy::skip);
}

QCoro::Task<> QuestionsPage::showImportReportDialog(QuestionImportResult result)
{
    const QPointer<QuestionImportReportDialog> dialog = new QuestionImportReportDialog(result, this);
    co_await m_services.dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
}
