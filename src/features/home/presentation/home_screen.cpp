/*
 * Builds the home screen's widget tree once and then keeps it in step with the controller. Each
 * controller signal maps to one show method. Every tap from the dashboard, either sidebar or the
 * strip's retry button ends in openSection, started through detach so the slot returns at once.
 * Below a set width, arrangeForWidth builds a drawer holding a second sidebar, and deletes it
 * again above that width, so the methods that update sidebars look them all up by type. Coroutines
 * that await hold a FlowGuard and stop touching members once the screen is gone.
 */
#include "features/home/presentation/home_screen.h"

#include "features/home/presentation/home_dashboard.h"
#include "features/home/presentation/home_shortcut_picker.h"
#include "features/home/presentation/home_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "shared/presentation/widgets/app_drawer.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_main_sidebar.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HomeScreen::HomeScreen(HomePagesServices services, std::optional<QString> resetNotice, QWidget *parent)
    : HomeScreen(std::move(services), std::move(resetNotice), HomeScreenSeams{}, parent)
{
}

// Each seam replaces its part of the services only when set: a non-empty page table, a dialogs
// pointer or a poll clock.
HomeScreen::HomeScreen(HomePagesServices services, std::optional<QString> resetNotice, HomeScreenSeams seams,
                       QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_pages(seams.pages.isEmpty() ? services.pages : std::move(seams.pages))
    , m_dialogs(seams.dialogs ? *seams.dialogs : services.dialogs)
    , m_resetNotice(std::move(resetNotice))
    , m_controller(services.backend, services.preferences, seams.pollClock ? *seams.pollClock : services.clock)
    , m_loadState(new AppLoadStateStack(nullptr, this))
    , m_openingStatus(new AppSurface(AppRadius::control))
    , m_sidebar(new AppMainSidebar)
    , m_scroll(new AppScrollArea)
    , m_dashboard(new HomeDashboard)
{
    // Children take this direction unless they set their own, so the first widget in each
    // horizontal layout sits on the right.
    setLayoutDirection(Qt::RightToLeft);
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_sidebar->setObjectName(u"inlineSidebar"_s);
    // The inline sidebar follows the collapse state and shows the collapse button.
    configureSidebar(m_sidebar, false);

    auto *column = new QWidget;
    auto *columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    m_dashboard->setMaximumWidth(maxContentWidth);
    // Centred once the dashboard reaches its widest.
    columnLayout->addStretch(1);
    // A stretch factor of 100 against 1 on each side gives the dashboard nearly all the spare
    // width until its maximum; past that the two stretches split the rest.
    columnLayout->addWidget(m_dashboard, 100);
    columnLayout->addStretch(1);
    m_scroll->setWidget(column);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scrolled column paints its own page-coloured background through the palette, since
    // auto-fill uses the Window role.
    QPalette page = column->palette();
    page.setColor(QPalette::Window, HomeColors::pageBackground);
    column->setPalette(page);
    column->setAutoFillBackground(true);

    // Opening the questions, cards or games waits for the subject check: the strip shows it at once, and its failure.
    m_openingStatus->setObjectName(u"openingStatus"_s);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_openingSpinner = new AppSpinner(22, 2.5, 2, m_openingStatus);
    m_openingSpinner->setObjectName(u"openingSpinner"_s);
    m_openingText = createPlainLabel(chromeFont(this, AppType::body, QFont::DemiBold), tokens.textPrimary,
                                     m_openingStatus);
    m_openingText->setObjectName(u"openingText"_s);
    m_openingText->setWordWrap(true);
    alignToPageDirection(m_openingText);
    m_openingRetry = new AppSecondaryButton(u"إعادة المحاولة"_s, AppIcon::refresh, m_openingStatus);
    m_openingRetry->setObjectName(u"openingRetry"_s);
    auto *openingLayout = new QHBoxLayout(m_openingStatus);
    openingLayout->setContentsMargins(16, 10, 16, 10);
    openingLayout->setSpacing(12);
    openingLayout->addWidget(m_openingSpinner, 0, Qt::AlignVCenter);
    openingLayout->addWidget(m_openingText, 1);
    openingLayout->addWidget(m_openingRetry, 0, Qt::AlignVCenter);
    // Hidden until showOpening finds an opening the controller marks as shown.
    m_openingStatus->hide();
    // Retry reopens whichever section the controller last recorded as opening.
    connect(m_openingRetry, &QAbstractButton::clicked, this,
            [this] { detach(this, openSection(m_controller.opening().section)); });

    // From here the dashboard holds the strip, so the strip shows beneath its header, not in this
    // layout.
    m_dashboard->setStatusStrip(m_openingStatus);

    auto *body = new QWidget;
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(m_sidebar); // the reading start: the right in right-to-left
    bodyLayout->addWidget(m_scroll, 1);
    // The load state stack shows this body only after showContent; until then it shows loading or
    // failure.
    m_loadState->setContent(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loadState);

    connect(m_loadState, &AppLoadStateStack::retryRequested, this, [this] { detach(this, reloadProfile()); });
    connect(m_dashboard, &HomeDashboard::sectionRequested, this,
            [this](AppMainSection section) { detach(this, openSection(section)); });
    connect(m_dashboard, &HomeDashboard::subjectSettingsRequested, this,
            [this] { detach(this, openSection(AppMainSection::settings, true)); });
    connect(m_dashboard, &HomeDashboard::customizeRequested, this, [this] { detach(this, customizeShortcuts()); });
    // The drawer exists only in drawer mode, so in wide mode the menu tap does nothing.
    connect(m_dashboard, &HomeDashboard::menuRequested, this, [this] {
        if (m_drawer)
            m_drawer->openDrawer();
    });

    connect(&m_controller, &HomeController::profileChanged, this, &HomeScreen::showProfile);
    connect(&m_controller, &HomeController::shortcutsChanged, this,
            [this] { m_dashboard->setShortcuts(m_controller.shortcuts()); });
    connect(&m_controller, &HomeController::unreadCountChanged, this, &HomeScreen::showUnreadCount);
    connect(&m_controller, &HomeController::openingChanged, this, &HomeScreen::showOpening);
    connect(&m_controller, &HomeController::message, this, &HomeScreen::showMessage);
    // Started only after every connection is made, so the show methods receive any signal that
    // starting emits.
    m_controller.start();
}

HomeScreen::~HomeScreen() = default;

AppDrawer *HomeScreen::drawer() const
{
    return m_drawer;
}

void HomeScreen::configureSidebar(AppMainSidebar *sidebar, bool inDrawer)
{
    sidebar->setSelectedSection(AppMainSection::home);
    // A drawer sidebar is always expanded and cannot be collapsed; only the inline one keeps the
    // toggled state.
    sidebar->setCollapsed(inDrawer ? false : m_collapsed);
    sidebar->setShowCollapseButton(!inDrawer);
    connect(sidebar, &AppMainSidebar::sectionSelected, this,
            [this](AppMainSection section) { detach(this, openSection(section)); });
    connect(sidebar, &AppMainSidebar::logoutRequested, this, [this] { detach(this, signOut()); });
    if (!inDrawer) {
        // The toggle flips the inline sidebar alone, and m_collapsed survives the drawer being
        // built or deleted.
        connect(sidebar, &AppMainSidebar::collapseToggleRequested, this, [this] {
            m_collapsed = !m_collapsed;
            m_sidebar->setCollapsed(m_collapsed);
        });
    }
}

QCoro::Task<> HomeScreen::reloadProfile()
{
    closeDrawer();
    return m_controller.reloadProfile();
}

// With no record yet, the stack mirrors loading or failure. Once any record exists, a later load
// or failure no longer hides the content.
void HomeScreen::showProfile()
{
    if (!m_controller.record()) {
        m_loadState->follow(m_controller.isProfileLoading(), m_controller.profileFailure());
        return;
    }
    showRecord();
    m_loadState->showContent();
    // Content has just become visible, so the sidebar and drawer arrangement is recomputed for the
    // current width.
    arrangeForWidth();
}

void HomeScreen::showRecord()
{
    const HomeProfileRecord &record = *m_controller.record();
    m_dashboard->setRecord(record);
    // findChildren reaches the inline sidebar and, when a drawer exists, the drawer's sidebar too,
    // so both get the same flags.
    const QList<AppMainSidebar *> sidebars = findChildren<AppMainSidebar *>();
    for (AppMainSidebar *sidebar : sidebars) {
        sidebar->setIsAdmin(record.isAdmin);
        sidebar->setCanReviewQuestions(record.canReviewQuestions);
    }
}

QCoro::Task<> HomeScreen::refreshUnreadCount()
{
    return m_controller.refreshUnreadCount();
}

void HomeScreen::showUnreadCount()
{
    const int count = m_controller.unreadCount();
    m_dashboard->setUnreadCount(count);
    // Covers the drawer's sidebar as well, when there is one.
    const QList<AppMainSidebar *> sidebars = findChildren<AppMainSidebar *>();
    for (AppMainSidebar *sidebar : sidebars)
        sidebar->setUnreadCount(count);
}

QCoro::Task<> HomeScreen::openSection(AppMainSection section, bool onSubject)
{
    // Any tap closes the drawer first. Before the profile record loads, no section opens.
    closeDrawer();
    if (!m_controller.record())
        co_return;
    const FlowGuard guard(this);

    switch (section) {
    case AppMainSection::home:
        co_return;
    case AppMainSection::questions:
    case AppMainSection::questionCards:
    case AppMainSection::games: {
        // The controller's opening state drives the strip during this check. If the check is
        // refused, or the screen is destroyed while waiting, no page is pushed.
        const bool mayOpen = co_await m_controller.checkSubject(section);
        if (!guard.alive() || !mayOpen)
            co_return;
        co_await openPage(section);
        co_return;
    }
    case AppMainSection::reports:
        // Reports opens no page; it only shows a message.
        showMessage(u"سيتم إضافة هذا القسم قريبًا"_s);
        co_return;
    case AppMainSection::notifications: {
        m_controller.overtakeOpening();
        // openPage returns only after the page closes, so the unread count is refreshed once the
        // notifications page is gone, and only if it was really pushed.
        const bool opened = co_await openPage(section);
        if (opened && guard.alive())
            co_await m_controller.refreshUnreadCount();
        co_return;
    }
    case AppMainSection::support:
        m_controller.overtakeOpening();
        co_await openPage(section);
        co_return;
    case AppMainSection::moderationReview:
    case AppMainSection::admin:
    case AppMainSection::settings: {
        // A non-empty refusal from the controller blocks the area and is shown instead.
        if (const QString refusal = m_controller.refusalFor(section); !refusal.isEmpty()) {
            showMessage(refusal);
            co_return;
        }
        m_controller.overtakeOpening();
        const bool opened = co_await openPage(section, onSubject);
        // After an admin, review or settings page closes, the profile is reloaded so the record
        // and the sidebar flags reflect it.
        if (opened && guard.alive())
            co_await reloadProfile();
        co_return;
    }
    }
}

QCoro::Task<bool> HomeScreen::openPage(AppMainSection section, bool onSubject)
{
    Navigator *navigator = Navigator::of(this);
    // With onSubject set but no subject-settings factory, this falls back to the table's settings
    // page. A section missing from the table yields an empty factory.
    const HomePageFactory factory = onSubject && m_services.subjectSettings ? m_services.subjectSettings
                                                                            : m_pages.value(section);
    // Without a navigator or a factory, nothing is built and the caller learns that no page
    // opened.
    if (!navigator || !factory)
        co_return false;
    QWidget *page = factory();
    co_await navigator->push(page);
    co_return true;
}

QCoro::Task<> HomeScreen::customizeShortcuts()
{
    const std::optional<QString> userId = m_controller.currentUserId();
    if (!userId) {
        showMessage(u"لم يتم العثور على المستخدم الحالي"_s);
        co_return;
    }
    // While one picker is open, further customize taps are ignored.
    if (m_pickerOpen)
        co_return;
    const FlowGuard guard(this);
    // The dialogs reference is taken into the coroutine frame before suspending.
    DialogPresenter &dialogs = m_dialogs;
    m_pickerOpen = true;
    auto *picker = new HomeShortcutPicker(m_controller.shortcuts(), this);
    const int result = co_await dialogs.open(picker);
    // The picker is a child of this screen; if the screen died while the picker was open, the
    // picker is gone too and must not be touched.
    if (!guard.alive())
        co_return; // the picker went with the screen
    // Cleared before the result is checked, so a cancelled picker also allows a new one.
    m_pickerOpen = false;
    // The choice is read before deleteLater schedules the picker's removal; it is saved only when
    // the dialog was accepted.
    const QList<AppMainSection> chosen = picker->chosenSections();
    picker->deleteLater();
    if (result != QDialog::Accepted)
        co_return;
    co_await m_controller.saveShortcuts(*userId, chosen);
}

QCoro::Task<> HomeScreen::signOut()
{
    const FlowGuard guard(this);
    // The sign-in factory is copied into the frame before awaiting the controller.
    const std::function<QWidget *()> login = m_services.login;
    const bool signedOut = co_await m_controller.signOut();
    if (!guard.alive() || !signedOut)
        co_return;
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !login)
        co_return;
    // The replacement is detached against the navigator, not this screen, and the stack is
    // replaced only after a successful sign-out.
    detach(navigator, navigator->replaceAll(login()));
}

void HomeScreen::showMessage(const QString &text)
{
    // Each message stays up for messageDuration, two seconds.
    AppMessageBar::of(this)->showInfo(text, messageDuration);
}

void HomeScreen::showOpening()
{
    const HomeController::Opening &opening = m_controller.opening();
    if (!opening.shown) {
        m_openingStatus->hide();
        return;
    }
    // Any section other than cards or games falls to the questions title.
    const QString title = opening.section == AppMainSection::questionCards ? u"بطاقات الأسئلة"_s
        : opening.section == AppMainSection::games                         ? u"الألعاب"_s
                                                                           : u"الأسئلة"_s;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_openingText->setText(opening.failed ? u"تعذر فتح %1: لم نتمكن من التحقق من المادة النشطة. تحقق من اتصالك "
                                            u"بالإنترنت ثم أعد المحاولة."_s.arg(title)
                                          : u"جارٍ فتح %1…"_s.arg(title));
    // On failure, the text turns the danger colour, the spinner hides and retry appears; while
    // opening, the reverse.
    setLabelColor(m_openingText, opening.failed ? tokens.danger : tokens.textPrimary);
    m_openingSpinner->setVisible(!opening.failed);
    m_openingRetry->setVisible(opening.failed);
    m_openingStatus->show();
}

void HomeScreen::closeDrawer()
{
    // Safe to call in wide mode, where m_drawer is null.
    if (m_drawer && m_drawer->isOpen())
        m_drawer->closeDrawer();
}

void HomeScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Matches WA_OpaquePaintEvent by covering every pixel.
    painter.fillRect(rect(), HomeColors::pageBackground);
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeForWidth();
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // The reset notice is considered on the first show only, never on later shows.
    m_shownOnce = true;
    const QString notice = m_resetNotice.value_or(QString());
    // A notice that is missing or only whitespace shows nothing.
    if (notice.trimmed().isEmpty())
        return;
    // After the first frame, and only while the screen is still there.
    QTimer::singleShot(0, this, [this, notice] { showMessage(notice); });
}

void HomeScreen::arrangeForWidth()
{
    // For example, a width of 979 gives drawer mode and 980 gives the inline sidebar.
    m_drawerMode = width() < inlineSidebarMinimumWidth;
    m_sidebar->setVisible(!m_drawerMode);
    m_dashboard->setDrawerMode(m_drawerMode);
    // The drawer and its sidebar are built once per entry into narrow mode. They take the current
    // flags and count here, because showRecord and showUnreadCount reach them only on the next
    // change.
    if (m_drawerMode && !m_drawer) {
        m_drawer = new AppDrawer(this);
        m_drawer->setPanelWidth(drawerWidth);
        auto *sidebar = new AppMainSidebar;
        sidebar->setObjectName(u"drawerSidebar"_s);
        configureSidebar(sidebar, true);
        m_drawer->setContent(sidebar);
        if (const std::optional<HomeProfileRecord> &record = m_controller.record()) {
            sidebar->setIsAdmin(record->isAdmin);
            sidebar->setCanReviewQuestions(record->canReviewQuestions);
        }
        sidebar->setUnreadCount(m_controller.unreadCount());
    } else if (!m_drawerMode && m_drawer) {
        // m_drawer is a QPointer, so it becomes null, and the next narrow width builds a fresh
        // drawer.
        delete m_drawer; // wide windows have no drawer
    }
}
