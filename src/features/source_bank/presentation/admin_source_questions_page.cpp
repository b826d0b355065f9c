#include "features/source_bank/presentation/admin_source_questions_page.h"

#include "features/source_bank/presentation/source_question_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/dialog_presenter.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

enum BodyPage { loadingPage, errorPage, contentPage };

} // namespace

AdminSourceQuestionsPage::AdminSourceQuestionsPage(SourceBankPagesServices services, AdminQuestionSource source,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_controller(std::make_unique<AdminSourceQuestionsController>(std::move(source), m_services.backend,
                                                                    m_services.downloadsFolder, m_services.now))
{
    setObjectName(u"adminSourceQuestionsPage"_s);
    setLayoutDirection(Qt::RightToLeft);

    m_body = new QStackedWidget;
    m_body->setObjectName(u"body"_s);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new AppSpinner(40, 4, 2, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);
    m_body->addWidget(buildErrorCard());
    m_body->addWidget(buildContent());

    auto *shell = new AppPageShell(
        u"إدارة أسئلة "_s + m_controller->source().nameAr,
        u"محتوى رسمي يديره المدير فقط. الأسئلة المعتمدة هنا تُنشر مباشرة وتصبح متاحة للألعاب."_s, m_body, AppIcon::book,
        1280, false, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);
    m_messages = new AppMessageBar(this);

    connect(m_controller.get(), &AdminSourceQuestionsController::listChanged, this,
            &AdminSourceQuestionsPage::renderCards);
    connect(m_controller.get(), &AdminSourceQuestionsController::changed, this, &AdminSourceQuestionsPage::render);
    connect(m_controller.get(), &AdminSourceQuestionsController::message, this, &AdminSourceQuestionsPage::showMessage);
    connect(m_controller.get(), &AdminSourceQuestionsController::importPrompted, this,
            [this](const SourceImportPrompt &prompt) {
                // The prompt may close the page before it returns: the context is looked at afterwards.
                const QPointer<AdminSourceQuestionsPage> page(this);
                QCoro::Task<> answering = answerImportPrompt(prompt);
                detach(page ? static_cast<QObject *>(page.data()) : QCoreApplication::instance(),
                       std::move(answering));
            });
    connect(m_controller.get(), &AdminSourceQuestionsController::importReported, this,
            [this](const QString &title, const QStringList &lines) { detach(this, showImportResult(title, lines)); });
    renderCards();
    render();
    detach(this, load());
}

AdminSourceQuestionsPage::~AdminSourceQuestionsPage()
{
    // Listening stops before the controller goes.
    disconnect(m_controller.get(), nullptr, this, nullptr);
}

void AdminSourceQuestionsPage::render()
{
    const AdminSourceQuestionsController &state = *m_controller;
    if (state.isLoading()) {
        m_body->setCurrentIndex(loadingPage);
    } else if (state.errorText()) {
        m_errorText->setText(*state.errorText());
        m_body->setCurrentIndex(errorPage);
    } else {
        m_body->setCurrentIndex(contentPage);
    }

    const AdminSourceQuestionStats stats = state.stats();
    m_totalChip->setText(u"الإجمالي: "_s + QString::number(stats.total));
    m_categoryCountChip->setText(u"المجالات: "_s + QString::number(stats.categoryCount));
    m_auditChip->setVisible(state.auditIssueCount().has_value());
    m_auditChip->setText(u"آخر فحص: تحتاج مراجعة: "_s + QString::number(state.auditIssueCount().value_or(0)));

    const bool idle = !state.isBusy();
    const bool hasQuestions = !state.questions().isEmpty();
    // A deleted source takes no new questions: nothing would hold them.
    const bool sourceThere = !state.isSourceGone();
    m_addButton->setEnabled(idle && sourceThere);
    m_importButton->setEnabled(idle && sourceThere);
    m_templateButton->setEnabled(idle);
    m_exportButton->setEnabled(idle && hasQuestions);
    m_deleteAllButton->setEnabled(idle && hasQuestions);
    m_auditButton->setEnabled(idle && hasQuestions);
    m_refreshButton->setEnabled(idle);

    renderCategories();
    if (m_search->text() != state.searchText()) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(state.searchText());
    }
    for (SourceQuestionCard *card : std::as_const(m_cards))
        card->setActionsEnabled(idle);
    renderPagers();
}

void AdminSourceQuestionsPage::renderCategories()
{
    const QStringList &categories = m_controller->categories();
    if (categories != m_shownCategories) {
        const QSignalBlocker blocker(m_categoryBox);
        while (m_categoryBox->count() > 1)
            m_categoryBox->removeItem(1);
        for (const QString &category : categories)
            m_categoryBox->addItem(category, category);
        m_shownCategories = categories;
    }
    const int index = m_categoryBox->findData(m_controller->selectedCategory());
    if (m_categoryBox->currentIndex() != std::max(index, 0)) {
        const QSignalBlocker blocker(m_categoryBox);
        m_categoryBox->setCurrentIndex(std::max(index, 0));
    }
}

void AdminSourceQuestionsPage::renderCards()
{
    // The same page drawn again (a question deleted or saved) keeps its place: the focus leaves the cards first, since
    // a hidden focused button would hand it to a widget further down, and the scroll position comes back afterwards.
    const bool samePage = m_renderedPage == m_controller->shownPage();
    m_renderedPage = m_controller->shownPage();
    const int kept = m_contentScroll ? m_contentScroll->verticalScrollBar()->value() : 0;
    if (QWidget *focused = QApplication::focusWidget(); m_contentScroll && focused && m_cardsBox->isAncestorOf(focused))
        m_contentScroll->setFocus(Qt::OtherFocusReason);
    if (samePage && m_contentScroll) {
        QTimer::singleShot(0, m_contentScroll, [scroll = QPointer<QScrollArea>(m_contentScroll), kept] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(kept);
        });
    }
    for (SourceQuestionCard *card : std::as_const(m_cards)) {
        // A card's own button may be what started this change: it goes once the click has been handled.
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    const auto &reports = m_controller->qualityReports();
    for (const AdminSourceQuestion &question : m_controller->shownQuestions()) {
        std::optional<QString> chip;
        if (reports) {
            const auto found = reports->constFind(question.id);
            chip = sourceQualityChipText(found == reports->cend() ? std::nullopt
                                                                  : std::optional<QuestionQualityReport>(*found));
        }
        auto *card = new SourceQuestionCard(question, chip, m_controller->source().enabled, m_cardsBox);
        card->setActionsEnabled(!m_controller->isBusy());
        connect(card, &SourceQuestionCard::editRequested, this,
                [this](const AdminSourceQuestion &edited) { detach(this, openQuestionDialog(edited)); });
        connect(card, &SourceQuestionCard::deleteRequested, this,
                [this](const AdminSourceQuestion &deleted) { detach(this, confirmDelete(deleted)); });
        m_cardsLayout->addWidget(card);
        m_cards.append(card);
    }
    m_emptyState->setVisible(m_cards.isEmpty());
    m_emptyHint->setText(m_controller->questions().isEmpty() ? u"أضف سؤالًا يدويًا أو استورد ملف Excel."_s
                                                             : u"غيّر البحث أو المرشحات الحالية."_s);
}

void AdminSourceQuestionsPage::renderPagers()
{
    const AdminSourceQuestionsController &state = *m_controller;
    const int count = state.filteredCount();
    const int page = state.shownPage();
    const int pages = state.pageCount();
    const int pageSize = AdminSourceQuestionsController::pageSize;
    const QString range = u"عرض "_s + QString::number(pageSize * page + 1) + u"–"_s
        + QString::number(std::min(count, pageSize * page + pageSize)) + u" من "_s + QString::number(count);
    const QString position = QString::number(page + 1) + u" / "_s + QString::number(pages);
    for (QWidget *pager : std::as_const(m_pagers)) {
        pager->setVisible(count > pageSize);
        pager->findChild<QLabel *>(u"pagerRange"_s)->setText(range);
        pager->findChild<QLabel *>(u"pagerPosition"_s)->setText(position);
        pager->findChild<QToolButton *>(u"previousPage"_s)->setEnabled(page > 0);
        pager->findChild<QToolButton *>(u"nextPage"_s)->setEnabled(page < pages - 1);
    }
}

void AdminSourceQuestionsPage::showMessage(const QString &text, AdminSourceQuestionsController::MessageKind kind)
{
    if (kind == AdminSourceQuestionsController::MessageKind::success)
        m_messages->showSuccess(text);
    else if (kind == AdminSourceQuestionsController::MessageKind::info)
        m_messages->showInfo(text);
    else if (kind == AdminSourceQuestionsController::MessageKind::uncertain)
        m_messages->showError(text, AppMessageBar::untilClosed);
    else
        m_messages->showError(text);
}
