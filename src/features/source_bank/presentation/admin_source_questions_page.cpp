/*
 * Builds the page for one source's curated questions and wires its parts together. The page owns
 * the controller, the editing helper and the import view, and it places the list view inside a
 * load-state stack that also has loading and failure pages. Each action signal from the list
 * starts one of the page's coroutine flows without waiting for it. The controller's signals flow
 * back to re-render the stack and the list and to show messages. Every confirmation flow checks
 * that the controller is idle before opening its dialog and checks again once the dialog returns.
 */
#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "features/source_bank/presentation/admin_source_question_editing.h"
#include "features/source_bank/presentation/admin_source_questions_import_view.h"
#include "features/source_bank/presentation/admin_source_questions_list_view.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The controller is built from m_services.backend after m_services has been moved in. This works
// because m_services is declared before m_controller, so it is initialised first.
AdminSourceQuestionsPage::AdminSourceQuestionsPage(SourceBankPagesServices services, AdminQuestionSource source,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_controller(std::make_unique<AdminSourceQuestionsController>(std::move(source), m_services.backend,
                                                                    m_services.downloadsFolder, m_services.now))
{
    setObjectName(u"adminSourceQuestionsPage"_s);
    setLayoutDirection(Qt::RightToLeft);
    // These two are created only once the controller exists, because both take a reference to it.
    // The import view also takes *m_editing, so the editing helper must come first.
    m_editing = std::make_unique<AdminSourceQuestionEditing>(*m_controller, m_services, this);
    m_importView = std::make_unique<AdminSourceQuestionsImportView>(*m_controller, *m_editing, m_services, this);

    m_body = new AppLoadStateStack;
    m_body->setObjectName(u"body"_s);
    m_body->setLoadingPage(buildLoadingPage());
    // This must run after m_body is created, because it ends by handing the finished failure page
    // to m_body.
    buildFailurePage();
    m_list = new AdminSourceQuestionsListView(*m_controller);
    m_body->setContent(m_list);

    auto *shell = new AppPageShell(
        u"إدارة أسئلة "_s + m_controller->source().nameAr,
        u"محتوى رسمي يديره المدير فقط. الأسئلة المعتمدة هنا تُنشر مباشرة وتصبح متاحة للألعاب."_s, m_body, AppIcon::book,
        1280, false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);
    m_messages = new AppMessageBar(this);

    // The stack's retry simply reloads the source, as the toolbar's refresh does.
    connect(m_body, &AppLoadStateStack::retryRequested, this, [this] { detach(this, load()); });
    connect(m_list, &AdminSourceQuestionsListView::addRequested, this,
            [this] { detach(this, openQuestionDialog(std::nullopt)); });
    connect(m_list, &AdminSourceQuestionsListView::importRequested, this,
            [this] { detach(m_importView.get(), m_importView->importExcel()); });
    connect(m_list, &AdminSourceQuestionsListView::templateRequested, this, [this] { detach(this, createTemplate()); });
    connect(m_list, &AdminSourceQuestionsListView::exportRequested, this, [this] { detach(this, exportExcel()); });
    connect(m_list, &AdminSourceQuestionsListView::deleteAllRequested, this,
            [this] { detach(this, confirmDeleteAll()); });
    connect(m_list, &AdminSourceQuestionsListView::auditRequested, this, [this] { detach(this, showQualityAudit()); });
    connect(m_list, &AdminSourceQuestionsListView::refreshRequested, this, [this] { detach(this, load()); });
    connect(m_list, &AdminSourceQuestionsListView::editRequested, this,
            [this](const AdminSourceQuestion &edited) { detach(this, openQuestionDialog(edited)); });
    connect(m_list, &AdminSourceQuestionsListView::deleteRequested, this,
            [this](const AdminSourceQuestion &deleted) { detach(this, confirmDelete(deleted)); });

    // A change to the list only rebuilds the cards. A general change goes through the page's
    // render, which updates the stack's state and then the whole list view.
    connect(m_controller.get(), &AdminSourceQuestionsController::listChanged, m_list,
            &AdminSourceQuestionsListView::renderCards);
    connect(m_controller.get(), &AdminSourceQuestionsController::changed, this, &AdminSourceQuestionsPage::render);
    connect(m_controller.get(), &AdminSourceQuestionsController::message, this, &AdminSourceQuestionsPage::showMessage);
    // The first render runs before any data arrives, so the list starts out matching the
    // controller's initial state. The load that follows is started without waiting for it.
    m_list->renderCards();
    render();
    detach(this, load());
}

// Passing nullptr as the signal, receiver and method removes every connection from the controller.
// That includes the one to the list view's renderCards.
AdminSourceQuestionsPage::~AdminSourceQuestionsPage()
{
    // Listening stops before the controller goes.
    disconnect(m_controller.get(), nullptr, nullptr, nullptr);
}

QList<SourceQuestionCard *> AdminSourceQuestionsPage::cards() const
{
    // The cards belong to the list view, and the page only passes them on.
    return m_list->cards();
}

// The loading and failure pages keep this page's own look: a plain ring, and the failure in a card of its own.
QWidget *AdminSourceQuestionsPage::buildLoadingPage()
{
    // The page has no parent yet when this is built; it is handed straight to the stack's
    // setLoadingPage.
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new AppSpinner(40, 4, 2, loading), 0, Qt::AlignCenter);
    return loading;
}

void AdminSourceQuestionsPage::buildFailurePage()
{
    // The icon and text colours are read from the page's palette once, at build time.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    auto *icon = new QLabel(inner);
    icon->setPixmap(makeAppIcon(AppIcon::error, tokens.danger).pixmap(40, 40));
    QLabel *errorText = createPlainLabel(chromeFont(this, AppType::label), tokens.textPrimary, inner);
    alignToPageDirection(errorText);
    errorText->setObjectName(u"errorText"_s);
    errorText->setAlignment(Qt::AlignCenter);
    auto *retry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, inner);
    retry->setObjectName(u"retryButton"_s);
    auto *column = new QVBoxLayout(inner);
    column->setSpacing(12);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(errorText);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    auto *card = new AppSectionCard(inner, QMargins(24, 22, 24, 22));
    card->setObjectName(u"errorCard"_s);
    card->setMaximumWidth(620);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(card, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Along with the page, the stack also receives the error label and the retry button, which is
    // connected to retryRequested in the constructor.
    m_body->setFailurePage(page, errorText, retry);
}

void AdminSourceQuestionsPage::render()
{
    // The stack is given the loading flag and the error text from the controller, and the list
    // then renders its own part.
    m_body->follow(m_controller->isLoading(), m_controller->errorText());
    m_list->render();
}

void AdminSourceQuestionsPage::showMessage(const QString &text, AdminSourceQuestionsController::MessageKind kind)
{
    // An uncertain outcome is shown as an error that stays until the administrator closes it. Any
    // kind not matched here is shown as an error with the bar's default duration.
    if (kind == AdminSourceQuestionsController::MessageKind::success)
        m_messages->showSuccess(text);
    else if (kind == AdminSourceQuestionsController::MessageKind::info)
        m_messages->showInfo(text);
    else if (kind == AdminSourceQuestionsController::MessageKind::uncertain)
        m_messages->showError(text, AppMessageBar::untilClosed);
    else
        m_messages->showError(text);
}

QCoro::Task<> AdminSourceQuestionsPage::openQuestionDialog(std::optional<AdminSourceQuestion> question)
{
    // This forwards to the editing helper, which runs the editor and the save.
    return m_editing->openQuestionDialog(std::move(question));
}

// The deletions of a source's questions, one or all, each after the administrator confirms it.
QCoro::Task<> AdminSourceQuestionsPage::confirmDelete(AdminSourceQuestion question)
{
    // While another action is running, no dialog is opened at all.
    if (m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"حذف السؤال"_s, u"سيُحذف السؤال من هذا المصدر نهائيًا. هل تريد المتابعة؟"_s, u"حذف"_s, u"إلغاء"_s,
        AppButtonTone::danger);
    // The dialog may stay open for a while, so three things are checked again afterwards. The page
    // may have been destroyed, the administrator may have declined, or another action may have
    // started in the meantime.
    if (!guard.alive() || !confirmed || m_controller->isBusy())
        co_return;
    co_await m_controller->deleteQuestion(std::move(question));
}

QCoro::Task<> AdminSourceQuestionsPage::confirmDeleteAll()
{
    // With an empty list there is nothing to delete, so no dialog is shown.
    if (m_controller->questions().isEmpty() || m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    // The count is taken before the dialog opens, so the message shows the number as it was when
    // the question was asked. For example, with 40 questions it reads "سيتم حذف" followed by the
    // count of 40 in the genitive.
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
    // If deleteAll returns no lines, no report is produced, and nothing more is shown.
    if (!guard.alive() || !lines)
        co_return;
    // The report on the deletion reuses the import view's report display.
    co_await m_importView->showReport(u"نتيجة حذف الكل"_s, *lines);
}

// The audit of the whole list with its report.
QCoro::Task<> AdminSourceQuestionsPage::showQualityAudit()
{
    // An empty list has nothing to audit, and a running action blocks the audit.
    if (m_controller->questions().isEmpty() || m_controller->isBusy())
        co_return;
    const FlowGuard guard(this);
    // Busy until its report is closed, as every other action of the page.
    const QStringList lines = m_controller->startAudit();
    co_await m_importView->showReport(u"تقرير فحص جودة المصدر"_s, lines);
    if (!guard.alive())
        co_return; // the controller went with the page
    // This closes the busy state that startAudit opened, and it runs only after the report has
    // been closed.
    m_controller->endAudit();
}
