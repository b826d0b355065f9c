/*
 * Builds the questions page and keeps it in step with the QuestionsPageController it owns. The
 * constructor stacks a control card (tabs, filters, action buttons, a status banner and the
 * management buttons) above a stacked list area. It puts both in one scroll area inside an
 * AppPageShell, then connects the controller's signals to the render methods. State flows one way:
 * the controller's changed redraws the controls through renderControls, and the list controller's
 * changed redraws the list area through renderList, both of which refresh button enabling through
 * renderActions. Teacher actions go the other way, into controller setters or into coroutines
 * started with detach on the page.
 */
#include "features/questions/presentation/questions_page.h"

#include "features/questions/presentation/question_card.h"
#include "features/questions/presentation/question_card_list.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/presentation/questions_page_parts.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_flow_layout.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Indexes of the list area's stacked pages. buildListArea inserts them in this ascending order, so
// each lands at its own value; inserting one out of order would shift the others and make
// setCurrentIndex show the wrong page.
enum ListPage { loadingPage, errorPage, emptyPage, listPage };

} // namespace

// m_controller is built from m_services after the move. This works only because m_services is
// declared before m_controller, so it is already filled when the controller copies it.
QuestionsPage::QuestionsPage(QuestionPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_controller(std::make_unique<QuestionsPageController>(m_services))
{
    setObjectName(u"questionsPage"_s);
    // The whole page is laid out right to left, so leading and trailing positions in the layouts
    // below mean right and left.
    setLayoutDirection(Qt::RightToLeft);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    // The control card keeps its own height, and the list area gets stretch 1, so any height the
    // window has left goes to the list.
    column->addWidget(buildControlCard());
    column->addWidget(buildListArea(), 1);

    // One scroll for the page: the filters keep their height, the list takes what they leave of the window and goes on
    // below it, and a short window scrolls filters and list together.
    m_pageScroll = new AppScrollArea;
    m_pageScroll->setObjectName(u"pageScroll"_s);
    m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set before followScrolling so the content is inside the scroll area by then; horizontal
    // scrolling stays off, so the content must fit the width.
    m_pageScroll->setWidget(content);
    content->setAutoFillBackground(false);
    // m_list is created by buildListArea, so that call (through the column above) must run before
    // this line.
    m_list->followScrolling(m_pageScroll);

    auto *shell = new AppPageShell(u"الأسئلة"_s, u"ابحث في بنك الأسئلة وأدر أسئلتك ومفضلاتك من مكان واحد."_s,
                                   m_pageScroll, AppIcon::quiz, 980, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    const QuestionsPageController *controller = m_controller.get();
    // The list and the controls redraw separately: a reload that only changes the list does not
    // touch the filter fields, and a filter change does not rebuild the cards.
    connect(&controller->list(), &QuestionsController::changed, this, &QuestionsPage::renderList);
    connect(controller, &QuestionsPageController::changed, this, &QuestionsPage::renderControls);
    // A favourite change only relabels the favourite buttons on the existing cards, so the list is
    // not rebuilt and keeps its scroll position.
    connect(controller, &QuestionsPageController::favoritesChanged, this,
            [this] { m_list->setFavoriteIds(m_controller->favoriteIds()); });
    connect(controller, &QuestionsPageController::messageRequested, this, &QuestionsPage::showMessage);
    connect(controller, &QuestionsPageController::duplicateQuestionAsked, this,
            [this](const Question &existing, const Question &incoming) {
                // The question may close the page before it returns: the context is looked at afterwards.
                const FlowGuard page(this);
                // QCoro tasks start at once, so the dialog may already have run, and the page may
                // have closed, by the time the task is handed over.
                QCoro::Task<> answering = answerDuplicateQuestion(existing, incoming);
                // If the page is still there it owns the rest of the task. Otherwise the
                // application object does, so the task keeps a living context after the page is
                // gone.
                detach(page.alive() ? static_cast<QObject *>(this) : QCoreApplication::instance(),
                       std::move(answering));
            });
    connect(controller, &QuestionsPageController::importReported, this,
            [this](const QuestionImportResult &result) { detach(this, showImportReportDialog(result)); });
    connect(m_list, &QuestionCardList::cardCreated, this, &QuestionsPage::connectCard);

    // The first render shows the initial state (the loading page, the checked tab, the empty
    // filters) before any data arrives. The load below then drives every later render.
    renderControls();
    renderList();
    // The navigator asks mayLeave before leaving, so an import still running can hold the page
    // open until the teacher agrees.
    Navigator::setLeaveHandler(this, [this] { return mayLeave(); });
    detach(this, loadQuestions());
}

// The body runs before the members are destroyed, and QObject drops its connections only in its
// own destructor, which comes later. Without these lines, signals sent while m_controller is being
// destroyed would reach this half-destroyed page.
QuestionsPage::~QuestionsPage()
{
    // Listening stops before the controller goes.
    disconnect(m_controller.get(), nullptr, this, nullptr);
    // The list controller is a separate sender, so disconnecting the page controller above does
    // not cover it.
    disconnect(&m_controller->list(), nullptr, this, nullptr);
}

QWidget *QuestionsPage::buildControlCard()
{
    // The colours are read once from the current palette. Only the status banner re-colours
    // through followTheme below.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(10);
    // The buttons are appended in the order of the enum values. renderControls checks button i
    // against int(tab), so this order must match QuestionsTab.
    for (const QuestionsTab tab : {QuestionsTab::bank, QuestionsTab::mine, QuestionsTab::favorites}) {
        auto *button = new QuestionsTabButton(questionsTabLabel(tab), inner);
        button->setObjectName(u"tab_"_s + questionsTabScope(tab));
        // A click only asks the controller. The button's checked state is set later by
        // renderControls from the controller's tab, so it cannot drift from the tab that is
        // loaded.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        tabs->addWidget(button, 1);
        m_tabButtons.append(button);
    }
    layout->addLayout(tabs);
    layout->addWidget(buildFilters());

    auto *actionsRow = new QWidget(inner);
    actionsRow->setObjectName(u"filterActions"_s);
    // The action buttons wrap onto further lines when the card is narrow, and each line is packed
    // toward the trailing side.
    auto *actions = new AppFlowLayout(10, 10, actionsRow);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setLineAlignment(Qt::AlignTrailing);
    m_deleteResultsButton = new AppSecondaryButton(u"حذف النتائج"_s, AppIcon::none, inner);
    m_deleteResultsButton->setObjectName(u"deleteResultsButton"_s);
    m_deleteResultsButton->setTone(AppButtonTone::danger);
    m_clearFiltersButton = new AppSecondaryButton(u"مسح الفلاتر"_s, AppIcon::none, inner);
    m_clearFiltersButton->setObjectName(u"clearFiltersButton"_s);
    m_searchButton = new AppSecondaryButton(u"بحث"_s, AppIcon::search, inner);
    m_searchButton->setObjectName(u"searchButton"_s);
    actions->addWidget(m_deleteResultsButton);
    actions->addWidget(m_clearFiltersButton);
    actions->addWidget(m_searchButton);
    // The count of what the filters found stands on the line of their buttons, which leaves the list more room.
    m_countLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textSecondary, inner);
    m_countLabel->setObjectName(u"countLabel"_s);
    auto *actionsLine = new QHBoxLayout;
    actionsLine->setSpacing(12);
    actionsLine->addWidget(m_countLabel, 1, Qt::AlignVCenter);
    actionsLine->addWidget(actionsRow);
    layout->addLayout(actionsLine);
    // Each button starts its flow detached on the page, so the click returns at once and the flow
    // ends early if the page is destroyed.
    connect(m_deleteResultsButton, &QAbstractButton::clicked, this,
            [this] { detach(this, confirmDeleteCurrentQuestions()); });
    connect(m_clearFiltersButton, &QAbstractButton::clicked, this, [this] { detach(this, clearFilters()); });
    connect(m_searchButton, &QAbstractButton::clicked, this, [this] { detach(this, loadQuestions()); });

    m_statusBanner = new QWidget(inner);
    m_statusBanner->setObjectName(u"statusBanner"_s);
    auto *banner = new QHBoxLayout(m_statusBanner);
    banner->setContentsMargins(12, 8, 12, 8);
    banner->setSpacing(10);
    auto *progress = new QProgressBar(m_statusBanner);
    progress->setObjectName(u"statusProgress"_s);
    // A 0 to 0 range makes a QProgressBar show a busy indicator with no value. renderControls
    // swaps in a real range once an import knows its row count.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    // An import counts rows of the file: the bar takes the banner's width so its progress can be read.
    progress->setFixedHeight(6);
    progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_statusProgress = progress;
    m_statusText = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.primary, m_statusBanner);
    m_statusText->setObjectName(u"statusText"_s);
    banner->addWidget(m_statusText);
    banner->addWidget(progress, 1);
    m_statusBanner->setAutoFillBackground(true);
    // The lambda captures the banner and label, not the page, and re-applies the primary colour
    // and subtle window colour on each theme change. The autoFillBackground set above makes the
    // window colour show.
    followTheme(this, [banner = m_statusBanner, text = m_statusText](const AppThemeTokens &theme) {
        setLabelColor(text, theme.primary);
        QPalette bannerPalette = banner->palette();
        bannerPalette.setColor(QPalette::Window, theme.primarySubtle);
        banner->setPalette(bannerPalette);
    });
    layout->addWidget(m_statusBanner);

    layout->addWidget(buildManagementSection());
    // All the controls built here sit inside one section card with fixed inner margins.
    return new AppSectionCard(inner, QMargins(18, 16, 18, 16));
}

QWidget *QuestionsPage::buildFilters()
{
    // Fields are added with weights, so the search field (3) gets more width than each combo box
    // (2).
    auto *row = new QuestionFiltersRow(this);
    row->setObjectName(u"filters"_s);

    m_search = new QLineEdit;
    m_search->setObjectName(u"searchField"_s);
    m_search->setPlaceholderText(u"ابحث داخل الأسئلة"_s);
    m_search->setLayoutDirection(Qt::RightToLeft);
    m_search->setMinimumHeight(40);
    m_search->addAction(makeAppIcon(AppIcon::search, AppThemeTokens::fromPalette(palette()).textMuted),
                        QLineEdit::LeadingPosition);
    row->addField(m_search, 3);

    m_typeBox = new QComboBox;
    m_typeBox->setObjectName(u"typeFilter"_s);
    m_typeBox->addItem(u"كل أنواع الأسئلة"_s);
    // The first entry has no item data. Its invalid QVariant is what the index handlers below read
    // as "no filter".
    for (const QuestionType type : {QuestionType::multipleChoice, QuestionType::trueFalse, QuestionType::fillBlank})
        m_typeBox->addItem(questionTypeLabel(type), int(type));
    row->addField(labelledField(u"نوع السؤال"_s, m_typeBox, row), 2);

    m_unitBox = new QComboBox;
    m_unitBox->setObjectName(u"unitFilter"_s);
    m_unitBox->addItem(u"كل الوحدات"_s);
    // Units carry their number as a string, for example "3", which matches the QString unit filter
    // the controller stores.
    for (int unit = 1; unit <= 10; ++unit)
        m_unitBox->addItem(u"الوحدة "_s + QString::number(unit), QString::number(unit));
    row->addField(labelledField(u"الوحدة"_s, m_unitBox, row), 2);

    // Typing only records the text in the controller. Nothing is loaded until a search is asked
    // for, when loadQuestions trims the text and applies it.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_controller->setSearchText(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Enter is ignored while busy. This matches the search button, which renderActions
        // disables then, so no search can start in the middle of an import or a delete.
        if (!isBusy())
            detach(this, loadQuestions());
    });
    // Unlike typing, a change of combo box reloads at once, because the controller's setter starts
    // loadQuestions itself.
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_typeBox->itemData(index);
        // For example, index 0 has no data and gives nullopt (all types). Any other index gives
        // the QuestionType stored as its int.
        m_controller->setTypeFilter(value.isValid() ? std::optional<QuestionType>(QuestionType(value.toInt()))
                                                    : std::nullopt);
    });
    connect(m_unitBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_unitBox->itemData(index);
        m_controller->setUnitFilter(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    return row;
}

QWidget *QuestionsPage::buildManagementSection()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_management = new QWidget;
    m_management->setObjectName(u"management"_s);
    auto *layout = new QVBoxLayout(m_management);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *divider = new QWidget(m_management);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, tokens.divider);
    divider->setPalette(dividerPalette);
    layout->addWidget(divider);
    // The heading is created under m_management and moved into buttonsRow below, so it can take
    // the first slot of the wrapping buttons line.
    QLabel *heading = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary,
                                       m_management);
    heading->setText(u"إدارة أسئلتي"_s);

    // The heading leads the buttons' line: a line of its own would take the list's room.
    auto *buttonsRow = new QWidget(m_management);
    buttonsRow->setObjectName(u"managementButtons"_s);
    auto *buttons = new AppFlowLayout(10, 10, buttonsRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Items keep their own height instead of stretching to the tallest item on the line, so the
    // bold heading and the buttons keep their natural sizes.
    buttons->setItemsFillLineHeight(false);
    heading->setParent(buttonsRow);
    heading->setWordWrap(false);
    buttons->addWidget(heading);
    m_addButton = new AppPrimaryButton(u"إضافة سؤال"_s, AppIcon::add, m_management);
    m_addButton->setObjectName(u"addButton"_s);
    m_templateButton = new AppSecondaryButton(u"تصدير نموذج"_s, AppIcon::none, m_management);
    m_templateButton->setObjectName(u"templateButton"_s);
    m_importButton = new AppSecondaryButton(u"استيراد أسئلة"_s, AppIcon::none, m_management);
    m_importButton->setObjectName(u"importButton"_s);
    m_exportButton = new AppSecondaryButton(u"تصدير أسئلتي"_s, AppIcon::none, m_management);
    m_exportButton->setObjectName(u"exportButton"_s);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_templateButton);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_exportButton);
    layout->addWidget(buttonsRow);

    // These four buttons act on the teacher's own questions. The whole section is visible only on
    // the mine tab.
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { detach(this, openAddQuestionPage()); });
    connect(m_templateButton, &QAbstractButton::clicked, this, [this] { detach(this, exportQuestionsTemplate()); });
    connect(m_importButton, &QAbstractButton::clicked, this, [this] { detach(this, importQuestionsFromExcel()); });
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] { detach(this, exportMyQuestions()); });
    return m_management;
}

QWidget *QuestionsPage::buildListArea()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_listArea = new QStackedWidget;
    m_listArea->setObjectName(u"listArea"_s);

    auto *loading = new AppLoadStateStack;
    loading->setObjectName(u"loadingIndicator"_s);
    loading->showLoading();
    m_listArea->insertWidget(loadingPage, loading);

    // Created without a parent. Adding it to errorLayout gives it the error holder as parent.
    m_errorLabel = createPlainLabel(chromeFont(this, AppType::label, QFont::DemiBold), tokens.danger, nullptr);
    m_errorLabel->setObjectName(u"listError"_s);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    // A failed read is told as such, never as an empty list, and can be read again from here.
    m_retryButton = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh);
    m_retryButton->setObjectName(u"retryButton"_s);
    auto *errorHolder = new QWidget;
    auto *errorLayout = new QVBoxLayout(errorHolder);
    errorLayout->setContentsMargins(4, 12, 4, 12);
    errorLayout->setSpacing(12);
    errorLayout->addWidget(m_errorLabel);
    errorLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_listArea->insertWidget(errorPage, errorHolder);
    connect(m_retryButton, &QAbstractButton::clicked, this, [this] { detach(this, loadQuestions()); });

    m_emptyLabel = createPlainLabel(chromeFont(this, AppType::label), tokens.textSecondary, nullptr);
    m_emptyLabel->setObjectName(u"emptyMessage"_s);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setMinimumHeight(90);
    auto *emptyHolder = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyHolder);
    emptyLayout->setContentsMargins(4, 4, 4, 4);
    // The empty message sits in its own card. The stretch below keeps the card at the top instead
    // of spreading it over the area.
    m_emptyBox = new AppSectionCard(m_emptyLabel, QMargins(20, 20, 20, 20));
    emptyLayout->addWidget(m_emptyBox);
    emptyLayout->addStretch(1);
    m_listArea->insertWidget(emptyPage, emptyHolder);

    m_list = new QuestionCardList;
    m_list->setObjectName(u"questionList"_s);
    m_listArea->insertWidget(listPage, m_list);
    return m_listArea;
}

// Called once for each card the list creates. Each request copies the card's Question into a
// detached flow on the page, so the flow does not depend on the card staying alive.
void QuestionsPage::connectCard(QuestionListCard *card)
{
    connect(card, &QuestionListCard::reportRequested, this,
            [this](const Question &question) { detach(this, reportQuestion(question)); });
    connect(card, &QuestionListCard::addFavoriteRequested, this,
            [this](const Question &question) { detach(this, addQuestionToFavorites(question)); });
    connect(card, &QuestionListCard::removeFavoriteRequested, this,
            [this](const Question &question) { detach(this, removeQuestionFromFavorites(question)); });
    connect(card, &QuestionListCard::deleteRequested, this,
            [this](const Question &question) { detach(this, confirmDeleteQuestion(question)); });
    connect(card, &QuestionListCard::editRequested, this,
            [this](const Question &question) { detach(this, openEditQuestionPage(question)); });
}

void QuestionsPage::renderList()
{
    // Run before the early returns, so the delete and export buttons follow each new list state,
    // including loading and error.
    renderActions();
    const QuestionsController &list = m_controller->list();
    // The checks go from loading, to error, to results, and the first one that matches wins. The
    // count is hidden in both non-result states, so a stale number is never shown beside them.
    if (list.isLoading()) {
        m_countLabel->hide();
        m_listArea->setCurrentIndex(loadingPage);
        return;
    }
    if (list.errorMessage()) {
        m_countLabel->hide();
        m_errorLabel->setText(*list.errorMessage());
        // A failure that is not a failed read shows its message without the retry button.
        m_retryButton->setVisible(list.isReadFailure());
        m_listArea->setCurrentIndex(errorPage);
        return;
    }
    const QList<Question> &questions = list.questions();
    const QuestionsTab tab = m_controller->tab();
    m_countLabel->setText(u"عدد الأسئلة المطابقة: "_s + QString::number(questions.size()));
    m_countLabel->show();
    // The list is given the tab, the signed-in id (empty when there is none) and the favourite ids
    // along with the questions, and it gets them even when there are none.
    m_list->setQuestions(questions, tab, m_controller->signedInUserId().value_or(QString()),
                         m_controller->favoriteIds());
    // For an empty result, the message is picked by tab, so each tab explains its own empty state.
    if (questions.isEmpty()) {
        m_emptyLabel->setText(questionsTabEmptyMessage(tab));
        m_listArea->setCurrentIndex(emptyPage);
    } else {
        m_listArea->setCurrentIndex(listPage);
    }
}

void QuestionsPage::renderControls()
{
    const QuestionsPageController &controller = *m_controller;
    // Once the import has ended, the question the page asked about leaving is closed. Superseding
    // first stops its pending answer from counting, and deleting its parent removes the dialog
    // with it.
    if (!controller.isImporting() && m_leaveQuestionParent) {
        m_leaveQuestions.supersede();
        m_leaveQuestionParent->deleteLater();
    }
    const QuestionsTab tab = controller.tab();
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons.at(i)->setChecked(i == int(tab));
    // Deleting the results and the management section belong to the mine tab alone. Other tabs
    // list questions the teacher cannot manage here.
    m_deleteResultsButton->setVisible(tab == QuestionsTab::mine);
    m_management->setVisible(tab == QuestionsTab::mine);

    // The field is written only when it differs. setText would reset the cursor while the teacher
    // types, and would send textChanged back into the controller for no reason.
    if (m_search->text() != controller.searchText())
        m_search->setText(controller.searchText());
    {
        // Blocked because setting the index would fire currentIndexChanged, and the handler would
        // store the same filter again and start another reload from a mere redraw.
        const QSignalBlocker typeBlocker(m_typeBox);
        const QSignalBlocker unitBlocker(m_unitBox);
        const std::optional<QuestionType> type = controller.typeFilter();
        m_typeBox->setCurrentIndex(type ? m_typeBox->findData(int(*type)) : 0);
        const std::optional<QString> unit = controller.unitFilter();
        m_unitBox->setCurrentIndex(unit ? m_unitBox->findData(*unit) : 0);
    }

    renderActions();
    m_statusBanner->setVisible(controller.isBusy());
    // When no import is running, or the import has not read its file, the total is 0 and the bar
    // stays a busy indicator. For example, 40 rows with 10 done gives a range of 0 to 40 and a
    // value of 10.
    const int importTotal = controller.isImporting() ? controller.importTotal() : 0;
    // Open-ended until the file has been read (the backup and the read come first), then rows done of the file's.
    m_statusProgress->setRange(0, importTotal);
    m_statusProgress->setValue(controller.importDone());
    // Stopping an import comes first, then import progress once rows are known. Otherwise the text
    // tells whether an import or a delete is running, which are the two busy states the banner is
    // shown for.
    if (controller.isStoppingImport())
        m_statusText->setText(u"جارٍ إيقاف الاستيراد بعد أن ينتهي ما أُرسل إلى الخادم..."_s);
    else if (importTotal > 0)
        m_statusText->setText(controller.importProgressText());
    else
        m_statusText->setText(controller.isImporting() ? u"جاري استيراد الأسئلة، يرجى الانتظار..."_s
                                                       : u"جاري حذف الأسئلة، يرجى الانتظار..."_s);
}

void QuestionsPage::renderActions()
{
    const bool busy = m_controller->isBusy();
    // The tab buttons and filter fields are not in this list and stay usable. A change there still
    // reloads through the controller.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             m_clearFiltersButton, m_searchButton, m_addButton, m_templateButton, m_importButton})
        button->setEnabled(!busy);
    // These act on the listed questions: while a reload runs, or after one failed, the list held may be another tab's
    // or filter's.
    const bool listSettled = m_controller->list().isListShown();
    m_deleteResultsButton->setEnabled(!busy && listSettled);
    m_exportButton->setEnabled(!busy && listSettled);
}

void QuestionsPage::showMessage(const QuestionsPageMessage &message)
{
    // Maps the controller's message kinds onto the message bar's. Any kind other than success or
    // error is shown as info.
    const AppMessageBar::Kind kind = message.kind == QuestionsPageMessage::Kind::success ? AppMessageBar::Kind::success
        : message.kind == QuestionsPageMessage::Kind::error                              ? AppMessageBar::Kind::error
                                                                                         : AppMessageBar::Kind::info;
    // The bar is found from the page, so the controller never deals with widgets.
    AppMessageBar::of(this)->showMessage(message.text, kind, message.duration);
}
