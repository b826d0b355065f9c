#include "features/questions/presentation/questions_page.h"

#include "core/backup/user_backup_service.h"
#include "features/questions/data/question_import_export_service.h"
#include "features/questions/presentation/add_question_page.h"
#include "features/questions/presentation/question_card.h"
#include "features/questions/presentation/question_card_list.h"
#include "features/questions/presentation/question_report_dialog.h"
#include "features/questions/presentation/questions_controller.h"
#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"
#include "shared/presentation/widgets/app_load_state_card.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

constexpr int filtersRowMinimumWidth = 760;

enum ListPage { loadingPage, errorPage, emptyPage, listPage };

// One of the three tabs: filled with the primary colour when selected, pale and outlined otherwise.
class TabButton : public QAbstractButton
{
public:
    TabButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(chromeFont(this, 15, QFont::Bold));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return QSize(fontMetrics().horizontalAdvance(text()) + 32, 44); }
    QSize minimumSizeHint() const override { return QSize(60, 44); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(tokens.primary);
        } else {
            painter.setPen(QPen(tokens.border, 1));
            painter.setBrush(tokens.primarySubtle);
        }
        painter.drawRoundedRect(box, 12, 12);
        painter.setPen(isChecked() ? QColor(Qt::white) : tokens.textPrimary);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, fittedText(font(), text(), width() - 16));
    }
};

// Search, type and unit side by side (3 : 2 : 2) from 760 px, one above the other below that.
class FiltersRow : public QWidget
{
public:
    explicit FiltersRow(QWidget *parent)
        : QWidget(parent)
        , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(12);
    }

    void addField(QWidget *field, int share)
    {
        m_layout->addWidget(field, share, Qt::AlignBottom);
        m_shares.append(share);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const bool row = width() >= filtersRowMinimumWidth;
        const QBoxLayout::Direction direction = row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_layout->direction() == direction)
            return;
        m_layout->setDirection(direction);
        for (int i = 0; i < m_shares.size(); ++i)
            m_layout->setStretch(i, row ? m_shares.at(i) : 0);
    }

private:
    QBoxLayout *m_layout;
    QList<int> m_shares;
};

QWidget *labelledField(const QString &label, QWidget *field, QWidget *parent)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(parent->palette());
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *caption = createPlainLabel(chromeFont(parent, 13, QFont::DemiBold), tokens.textSecondary, box);
    caption->setText(label);
    caption->setBuddy(field);
    field->setParent(box);
    field->setMinimumHeight(40);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

constexpr AppMessageBar::Kind informed = AppMessageBar::Kind::info;
constexpr AppMessageBar::Kind succeeded = AppMessageBar::Kind::success;
constexpr AppMessageBar::Kind failed = AppMessageBar::Kind::error;

} // namespace

QuestionsPage::QuestionsPage(QuestionPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_repository(m_services.backend)
    , m_controller(std::make_unique<QuestionsController>(m_services.backend, m_repository))
    , m_workbook(
          std::make_unique<QuestionImportExportService>(m_services.backend, m_services.folders, m_services.clock))
    , m_ioSettings(m_services.preferences)
    , m_backupSettings(m_services.preferences)
    , m_backup(std::make_unique<UserBackupService>(m_services.backend, m_services.folders, m_services.clock))
    , m_moderation(m_services.backend)
{
    setObjectName(u"questionsPage"_s);
    setLayoutDirection(Qt::RightToLeft);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildControlCard());
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_countLabel = createPlainLabel(chromeFont(this, 14, QFont::DemiBold), tokens.textSecondary, content);
    m_countLabel->setObjectName(u"countLabel"_s);
    column->addWidget(m_countLabel);
    column->addWidget(buildListArea(), 1);

    auto *shell = new AppPageShell(u"الأسئلة"_s, u"ابحث في بنك الأسئلة وأدر أسئلتك ومفضلاتك من مكان واحد."_s, content,
                                   AppIcon::quiz, 980, true, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shell);

    connect(m_controller.get(), &QuestionsController::changed, this, &QuestionsPage::render);
    connect(m_list, &QuestionCardList::cardCreated, this, &QuestionsPage::connectCard);

    updateTabs();
    updateBusy();
    render();
    detach(this, loadQuestions());
}

QuestionsPage::~QuestionsPage()
{
    // Listening stops before the controller goes.
    disconnect(m_controller.get(), nullptr, this, nullptr);
}

QWidget *QuestionsPage::buildControlCard()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(10);
    for (const QuestionsTab tab : {QuestionsTab::bank, QuestionsTab::mine, QuestionsTab::favorites}) {
        auto *button = new TabButton(questionsTabLabel(tab), inner);
        button->setObjectName(u"tab_"_s + questionsTabScope(tab));
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        tabs->addWidget(button, 1);
        m_tabButtons.append(button);
    }
    layout->addLayout(tabs);
    layout->addWidget(buildFilters());

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addStretch(1);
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
    layout->addLayout(actions);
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
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(72, 6);
    m_statusText = createPlainLabel(chromeFont(this, 14, QFont::DemiBold), tokens.primary, m_statusBanner);
    m_statusText->setObjectName(u"statusText"_s);
    banner->addWidget(progress);
    banner->addWidget(m_statusText, 1);
    m_statusBanner->setAutoFillBackground(true);
    QPalette bannerPalette = m_statusBanner->palette();
    bannerPalette.setColor(QPalette::Window, tokens.primarySubtle);
    m_statusBanner->setPalette(bannerPalette);
    layout->addWidget(m_statusBanner);

    layout->addWidget(buildManagementSection());
    return new AppSectionCard(inner, QMargins(18, 16, 18, 16));
}

QWidget *QuestionsPage::buildFilters()
{
    auto *row = new FiltersRow(this);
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
    for (const QuestionType type : {QuestionType::multipleChoice, QuestionType::trueFalse, QuestionType::fillBlank})
        m_typeBox->addItem(questionTypeLabel(type), int(type));
    row->addField(labelledField(u"نوع السؤال"_s, m_typeBox, row), 2);

    m_unitBox = new QComboBox;
    m_unitBox->setObjectName(u"unitFilter"_s);
    m_unitBox->addItem(u"كل الوحدات"_s);
    for (int unit = 1; unit <= 10; ++unit)
        m_unitBox->addItem(u"الوحدة "_s + QString::number(unit), QString::number(unit));
    row->addField(labelledField(u"الوحدة"_s, m_unitBox, row), 2);

    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (!isBusy())
            detach(this, loadQuestions());
    });
    connect(m_typeBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_typeBox->itemData(index);
        m_typeFilter = value.isValid() ? std::optional<QuestionType>(QuestionType(value.toInt())) : std::nullopt;
        detach(this, loadQuestions());
    });
    connect(m_unitBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant value = m_unitBox->itemData(index);
        m_unitFilter = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        detach(this, loadQuestions());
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
    QLabel *heading = createPlainLabel(chromeFont(this, 16, QFont::Bold), tokens.textPrimary, m_management);
    heading->setText(u"إدارة أسئلتي"_s);
    layout->addWidget(heading);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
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
    buttons->addStretch(1);
    layout->addLayout(buttons);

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

    auto *loading = new AppLoadStateCard;
    loading->setObjectName(u"loadingIndicator"_s);
    loading->showLoading();
    m_listArea->insertWidget(loadingPage, loading);

    m_errorLabel = createPlainLabel(chromeFont(this, 15, QFont::DemiBold), tokens.danger, nullptr);
    m_errorLabel->setObjectName(u"listError"_s);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_listArea->insertWidget(errorPage, m_errorLabel);

    m_emptyLabel = createPlainLabel(chromeFont(this, 15), tokens.textSecondary, nullptr);
    m_emptyLabel->setObjectName(u"emptyMessage"_s);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setMinimumHeight(90);
    auto *emptyHolder = new QWidget;
    auto *emptyLayout = new QVBoxLayout(emptyHolder);
    emptyLayout->setContentsMargins(4, 4, 4, 4);
    m_emptyBox = new AppSectionCard(m_emptyLabel, QMargins(20, 20, 20, 20));
    emptyLayout->addWidget(m_emptyBox);
    emptyLayout->addStretch(1);
    m_listArea->insertWidget(emptyPage, emptyHolder);

    m_list = new QuestionCardList;
    m_list->setObjectName(u"questionList"_s);
    m_listArea->insertWidget(listPage, m_list);
    return m_listArea;
}

void QuestionsPage::connectCard(QuestionCard *card)
{
    connect(card, &QuestionCard::reportRequested, this,
            [this](const Question &question) { detach(this, reportQuestion(question)); });
    connect(card, &QuestionCard::addFavoriteRequested, this,
            [this](const Question &question) { detach(this, addQuestionToFavorites(question)); });
    connect(card, &QuestionCard::removeFavoriteRequested, this,
            [this](const Question &question) { detach(this, removeQuestionFromFavorites(question)); });
    connect(card, &QuestionCard::deleteRequested, this,
            [this](const Question &question) { detach(this, confirmDeleteQuestion(question)); });
    connect(card, &QuestionCard::editRequested, this,
            [this](const Question &question) { detach(this, openEditQuestionPage(question)); });
}

void QuestionsPage::render()
{
    const QuestionsController &controller = *m_controller;
    if (controller.isLoading()) {
        m_countLabel->hide();
        m_listArea->setCurrentIndex(loadingPage);
        return;
    }
    if (controller.errorMessage()) {
        m_countLabel->hide();
        m_errorLabel->setText(*controller.errorMessage());
        m_listArea->setCurrentIndex(errorPage);
        return;
    }
    const QList<Question> &questions = controller.questions();
    m_countLabel->setText(u"عدد الأسئلة المطابقة: "_s + QString::number(questions.size()));
    m_countLabel->show();
    m_list->setQuestions(questions, m_tab, signedInUserId().value_or(QString()), m_favoriteIds);
    if (questions.isEmpty()) {
        m_emptyLabel->setText(questionsTabEmptyMessage(m_tab));
        m_listArea->setCurrentIndex(emptyPage);
    } else {
        m_listArea->setCurrentIndex(listPage);
    }
}

void QuestionsPage::selectTab(QuestionsTab tab)
{
    m_tab = tab;
    updateTabs();
    detach(this, loadQuestions());
}

void QuestionsPage::updateTabs()
{
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons.at(i)->setChecked(i == int(m_tab));
    m_deleteResultsButton->setVisible(m_tab == QuestionsTab::mine);
    m_management->setVisible(m_tab == QuestionsTab::mine);
}

void QuestionsPage::updateBusy()
{
    const bool busy = isBusy();
    for (QAbstractButton *button :
         std::initializer_list<QAbstractButton *>{m_deleteResultsButton, m_clearFiltersButton, m_searchButton,
                                                  m_addButton, m_templateButton, m_importButton, m_exportButton})
        button->setEnabled(!busy);
    m_statusBanner->setVisible(busy);
    m_statusText->setText(m_importing ? u"جاري استيراد الأسئلة، يرجى الانتظار..."_s
                                      : u"جاري حذف الأسئلة، يرجى الانتظار..."_s);
}

void QuestionsPage::setImporting(bool importing)
{
    m_importing = importing;
    updateBusy();
}

void QuestionsPage::setDeleting(bool deleting)
{
    m_deleting = deleting;
    updateBusy();
}

void QuestionsPage::setFavoriteIds(QSet<QString> ids)
{
    m_favoriteIds = std::move(ids);
    m_list->setFavoriteIds(m_favoriteIds);
}

std::optional<QString> QuestionsPage::signedInUserId() const
{
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user || user->id.isEmpty())
        return std::nullopt;
    return user->id;
}

void QuestionsPage::showMessage(const QString &text, AppMessageBar::Kind kind, std::chrono::milliseconds duration)
{
    AppMessageBar::of(this)->showMessage(text, kind, duration);
}

QCoro::Task<> QuestionsPage::loadQuestions()
{
    const QPointer<QuestionsPage> self(this);
    const RequestTicket ticket = m_reloads.next();
    const QString search = m_search->text().trimmed();
    co_await m_controller->loadQuestions(search, questionsTabScope(m_tab), m_typeFilter, m_unitFilter);
    // A newer reload loads the favourites itself: an older one must not answer after it.
    if (!self || !ticket.isCurrent())
        co_return;
    co_await loadFavoriteQuestionIds();
}

QCoro::Task<> QuestionsPage::loadFavoriteQuestionIds()
{
    const QPointer<QuestionsPage> self(this);
    const RequestTicket ticket = m_favoriteLoads.next();
    QSet<QString> ids;
    try {
        ids = co_await m_controller->getFavoriteQuestionIds();
    } catch (const std::exception &) {
        ids.clear(); // every favourite button then offers to add
    }
    if (!self || !ticket.isCurrent())
        co_return; // gone, or a newer load (or a favourite just changed) owns the set
    setFavoriteIds(std::move(ids));
}

QCoro::Task<> QuestionsPage::clearFilters()
{
    m_search->clear();
    {
        const QSignalBlocker typeBlocker(m_typeBox);
        const QSignalBlocker unitBlocker(m_unitBox);
        m_typeBox->setCurrentIndex(0);
        m_unitBox->setCurrentIndex(0);
    }
    m_typeFilter.reset();
    m_unitFilter.reset();
    co_await loadQuestions();
}

QCoro::Task<> QuestionsPage::openAddQuestionPage()
{
    const QPointer<QuestionsPage> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    co_await navigator->push(new AddQuestionPage(m_services, std::nullopt));
    if (!self)
        co_return;
    co_await loadQuestions();
}

QCoro::Task<> QuestionsPage::openEditQuestionPage(Question question)
{
    const QPointer<QuestionsPage> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    co_await navigator->push(new AddQuestionPage(m_services, std::move(question)));
    if (!self)
        co_return;
    co_await loadQuestions();
}

QCoro::Task<> QuestionsPage::confirmDeleteQuestion(Question question)
{
    const QPointer<QuestionsPage> self(this);
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"حذف السؤال"_s, u"هل أنت متأكد من حذف هذا السؤال؟ لا يمكن التراجع عن هذه العملية."_s, u"حذف"_s,
        u"إلغاء"_s);
    if (!self || !confirmed)
        co_return;

    std::optional<QString> failure;
    try {
        co_await m_controller->deleteQuestion(question.id);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر حذف السؤال"_s, error);
    }
    if (!self)
        co_return;
    if (failure) {
        showMessage(*failure, failed, mediumMessage);
        co_return;
    }
    showMessage(u"تم حذف السؤال بنجاح"_s, succeeded, shortMessage);
    co_await loadQuestions();
}

QCoro::Task<> QuestionsPage::confirmDeleteCurrentQuestions()
{
    const QPointer<QuestionsPage> self(this);
    const QList<Question> listed = m_controller->questions();
    if (listed.isEmpty()) {
        showMessage(u"لا توجد أسئلة لحذفها حسب الفلاتر الحالية"_s, informed, mediumMessage);
        co_return;
    }
    const QString count = QString::number(listed.size());
    const bool confirmed = co_await m_services.dialogs.confirm(
        this, u"حذف النتائج الحالية"_s,
        u"سيتم حذف "_s + count + u" سؤال من تبويب أسئلتي حسب الفلاتر الحالية.\nلا يمكن التراجع عن هذه العملية."_s,
        u"حذف"_s, u"إلغاء"_s);
    if (!self || !confirmed)
        co_return;

    setDeleting(true);
    std::optional<QString> failure;
    for (const Question &question : listed) {
        try {
            co_await m_controller->deleteQuestion(question.id);
        } catch (const std::exception &error) {
            failure = failureText(u"تعذر حذف الأسئلة"_s, error);
        }
        if (!self)
            co_return; // the page is gone: the rest stays
        if (failure)
            break;
    }

    if (failure) {
        showMessage(*failure, failed, AppMessageBar::defaultDuration);
        // What was deleted before the failure must not stay on screen.
        co_await loadQuestions();
    } else {
        co_await loadQuestions();
        if (!self)
            co_return;
        showMessage(u"تم حذف "_s + count + u" سؤال بنجاح"_s, succeeded, mediumMessage);
    }
    if (self)
        setDeleting(false);
}

QCoro::Task<> QuestionsPage::addQuestionToFavorites(Question question)
{
    const QPointer<QuestionsPage> self(this);
    std::optional<QString> failure;
    try {
        co_await m_controller->addFavoriteQuestion(question.id);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر إضافة السؤال إلى المفضلة"_s, error);
    }
    if (!self)
        co_return;
    if (failure) {
        showMessage(*failure, failed, mediumMessage);
        co_return;
    }
    m_favoriteLoads.supersede(); // a load still under way read the set before this change
    QSet<QString> ids = m_favoriteIds;
    ids.insert(question.id);
    setFavoriteIds(std::move(ids));
    showMessage(u"تمت إضافة السؤال إلى المفضلة"_s, succeeded, shortMessage);
}

QCoro::Task<> QuestionsPage::removeQuestionFromFavorites(Question question)
{
    const QPointer<QuestionsPage> self(this);
    std::optional<QString> failure;
    try {
        co_await m_controller->removeFavoriteQuestion(question.id);
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر إزالة السؤال من المفضلة"_s, error);
    }
    if (!self)
        co_return;
    if (failure) {
        showMessage(*failure, failed, mediumMessage);
        co_return;
    }
    m_favoriteLoads.supersede();
    QSet<QString> ids = m_favoriteIds;
    ids.remove(question.id);
    setFavoriteIds(std::move(ids));
    showMessage(u"تمت إزالة السؤال من المفضلة"_s, succeeded, shortMessage);
    if (m_tab == QuestionsTab::favorites)
        co_await loadQuestions();
}

QCoro::Task<> QuestionsPage::reportQuestion(Question question)
{
    const QPointer<QuestionsPage> self(this);
    const QPointer<QuestionReportDialog> dialog = new QuestionReportDialog(this);
    const int answer = co_await m_services.dialogs.open(dialog);
    QString reason;
    QString details;
    if (dialog) {
        reason = dialog->reason();
        details = dialog->details().trimmed();
        dialog->deleteLater();
    }
    if (!self || answer != QDialog::Accepted || reason.isEmpty())
        co_return;

    std::optional<QString> failure;
    try {
        co_await m_moderation.reportQuestion(question.id, reason, details);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        showMessage(u"تعذر إرسال البلاغ. قد يكون هناك بلاغ مفتوح على السؤال بالفعل.\n"_s + *failure, failed,
                    AppMessageBar::defaultDuration);
        co_return;
    }
    showMessage(u"تم إرسال البلاغ وإيقاف السؤال مؤقتًا حتى تتم مراجعته."_s, succeeded, std::chrono::seconds(4));
    co_await loadQuestions();
}

#include "moc_questions_page.cpp"
