#include "features/home/presentation/home_screen.h"

#include "features/home/presentation/home_dashboard.h"
#include "features/home/presentation/home_shortcut_catalog.h"
#include "features/home/presentation/home_shortcut_picker.h"
#include "features/home/presentation/home_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"
#include "platform/backend/backend_client.h"
#include "platform/errors/failure_text.h"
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

namespace {

const QString notActiveMessage = u"حسابك غير مفعل"_s;

} // namespace

HomeScreen::HomeScreen(HomePagesServices services, std::optional<QString> resetNotice, QWidget *parent)
    : HomeScreen(std::move(services), std::move(resetNotice), HomeScreenSeams{}, parent)
{
}

HomeScreen::HomeScreen(HomePagesServices services, std::optional<QString> resetNotice, HomeScreenSeams seams,
                       QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_pages(seams.pages.isEmpty() ? services.pages : std::move(seams.pages))
    , m_dialogs(seams.dialogs ? *seams.dialogs : services.dialogs)
    , m_pollClock(seams.pollClock ? *seams.pollClock : services.clock)
    , m_resetNotice(std::move(resetNotice))
    , m_shortcutStore(services.preferences)
    , m_termService(services.backend)
    , m_userNotifications(services.backend)
    , m_adminNotifications(services.backend)
    , m_shortcuts(defaultHomeShortcuts())
    , m_loadState(new AppLoadStateStack(nullptr, this))
    , m_openingStatus(new AppSurface(AppRadius::control))
    , m_sidebar(new AppMainSidebar)
    , m_scroll(new AppScrollArea)
    , m_dashboard(new HomeDashboard)
{
    setLayoutDirection(Qt::RightToLeft);
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_sidebar->setObjectName(u"inlineSidebar"_s);
    configureSidebar(m_sidebar, false);

    auto *column = new QWidget;
    auto *columnLayout = new QHBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    m_dashboard->setMaximumWidth(maxContentWidth);
    // Centred once the dashboard reaches its widest.
    columnLayout->addStretch(1);
    columnLayout->addWidget(m_dashboard, 100);
    columnLayout->addStretch(1);
    m_scroll->setWidget(column);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    m_openingStatus->hide();
    connect(m_openingRetry, &QAbstractButton::clicked, this,
            [this] { detach(this, openSection(m_openingSection)); });

    m_dashboard->setStatusStrip(m_openingStatus);

    auto *body = new QWidget;
    auto *bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(m_sidebar); // the reading start: the right in right-to-left
    bodyLayout->addWidget(m_scroll, 1);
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
    connect(m_dashboard, &HomeDashboard::menuRequested, this, [this] {
        if (m_drawer)
            m_drawer->openDrawer();
    });

    detach(this, reloadProfile());
    detach(this, loadShortcuts());
    detach(this, refreshUnreadCount());
    m_pollTimer = m_pollClock.startRepeating(unreadPollInterval, [this] { detach(this, refreshUnreadCount()); });
}

HomeScreen::~HomeScreen()
{
    m_pollTimer.reset();
}

AppDrawer *HomeScreen::drawer() const
{
    return m_drawer;
}

void HomeScreen::configureSidebar(AppMainSidebar *sidebar, bool inDrawer)
{
    sidebar->setSelectedSection(AppMainSection::home);
    sidebar->setCollapsed(inDrawer ? false : m_collapsed);
    sidebar->setShowCollapseButton(!inDrawer);
    connect(sidebar, &AppMainSidebar::sectionSelected, this,
            [this](AppMainSection section) { detach(this, openSection(section)); });
    connect(sidebar, &AppMainSidebar::logoutRequested, this, [this] { detach(this, signOut()); });
    if (!inDrawer) {
        connect(sidebar, &AppMainSidebar::collapseToggleRequested, this, [this] {
            m_collapsed = !m_collapsed;
            m_sidebar->setCollapsed(m_collapsed);
        });
    }
}

QCoro::Task<> HomeScreen::reloadProfile()
{
    const FlowGuard guard(this, m_loads.next());
    closeDrawer();
    // Once the dashboard has shown, a reload (back from the settings, say) updates it in place: it never blanks the
    // page while another screen's write may still be on its way.
    const bool shown = m_record.has_value();
    if (!shown)
        m_loadState->showLoading();

    std::optional<HomeProfileRecord> record;
    try {
        record = co_await loadHomeProfileRecord(m_services.backend);
    } catch (const std::exception &) {
        record.reset(); // shown as the load's failure below
    }
    if (!guard.alive())
        co_return; // gone, or a newer load owns the screen now

    if (!record) {
        if (shown)
            showMessage(u"تعذر تحديث بيانات الحساب."_s);
        else
            m_loadState->showFailure(u"تعذر تحميل بيانات الحساب."_s);
        co_return;
    }
    m_record = std::move(record);
    showRecord();
    m_loadState->showContent();
    arrangeForWidth();
}

void HomeScreen::showRecord()
{
    m_dashboard->setRecord(*m_record);
    const QList<AppMainSidebar *> sidebars = findChildren<AppMainSidebar *>();
    for (AppMainSidebar *sidebar : sidebars) {
        sidebar->setIsAdmin(m_record->isAdmin);
        sidebar->setCanReviewQuestions(m_record->canReviewQuestions);
    }
}

QCoro::Task<> HomeScreen::loadShortcuts()
{
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user)
        co_return;
    const FlowGuard guard(this);
    QStringList names;
    try {
        names = co_await m_shortcutStore.loadForUser(user->id);
    } catch (const std::exception &) {
        co_return; // the starting list stays
    }
    if (!guard.alive())
        co_return;
    m_shortcuts = homeShortcutsFromNames(names);
    m_dashboard->setShortcuts(m_shortcuts);
}

QCoro::Task<> HomeScreen::refreshUnreadCount()
{
    if (!m_services.backend.currentUser())
        co_return;
    const FlowGuard guard(this);
    const quint64 ticket = m_unread.begin();
    int personal = 0;
    try {
        personal = co_await m_userNotifications.getUnreadCount();
    } catch (const std::exception &) {
        co_return; // the count stays as it was
    }
    if (!guard.alive())
        co_return;
    int admin = 0;
    try {
        admin = co_await m_adminNotifications.getUnreadCount();
    } catch (const std::exception &) {
        admin = 0;
    }
    if (!guard.alive())
        co_return;
    if (m_unread.offer(ticket, personal + admin))
        showUnreadCount();
}

void HomeScreen::showUnreadCount()
{
    const int count = m_unread.count();
    m_dashboard->setUnreadCount(count);
    const QList<AppMainSidebar *> sidebars = findChildren<AppMainSidebar *>();
    for (AppMainSidebar *sidebar : sidebars)
        sidebar->setUnreadCount(count);
}

QCoro::Task<> HomeScreen::openSection(AppMainSection section, bool onSubject)
{
    closeDrawer();
    if (!m_record)
        co_return;
    const FlowGuard guard(this);
    const HomeProfileRecord record = *m_record;

    switch (section) {
    case AppMainSection::home:
        co_return;
    case AppMainSection::questions:
    case AppMainSection::questionCards:
    case AppMainSection::games:
        co_await openProtected(section);
        co_return;
    case AppMainSection::reports:
        showMessage(u"سيتم إضافة هذا القسم قريبًا"_s);
        co_return;
    case AppMainSection::notifications: {
        overtakeOpening();
        const bool opened = co_await openPage(section);
        if (opened && guard.alive())
            co_await refreshUnreadCount();
        co_return;
    }
    case AppMainSection::support:
        overtakeOpening();
        co_await openPage(section);
        co_return;
    case AppMainSection::moderationReview:
    case AppMainSection::admin:
    case AppMainSection::settings: {
        const bool allowed = section == AppMainSection::moderationReview ? record.canReviewQuestions
            : section == AppMainSection::admin                           ? record.isAdmin
                                                                         : record.isActive();
        if (!allowed) {
            showMessage(section == AppMainSection::moderationReview ? u"لا توجد صلاحية لمراجعة الأسئلة لهذا الحساب"_s
                            : section == AppMainSection::admin ? u"لا توجد صلاحية مدير لهذا الحساب"_s
                                                               : notActiveMessage);
            co_return;
        }
        overtakeOpening();
        const bool opened = co_await openPage(section, onSubject);
        if (opened && guard.alive())
            co_await reloadProfile();
        co_return;
    }
    }
}

QCoro::Task<> HomeScreen::openProtected(AppMainSection section)
{
    if (!m_record)
        co_return;
    if (!m_record->isActive()) {
        showMessage(notActiveMessage);
        co_return;
    }

    // The newest click wins: an older check still running stops at its next step and opens nothing.
    const FlowGuard guard(this, m_opens.next());
    showOpening(section, false);
    std::optional<HomeActiveSubject> subject;
    bool readFailed = false;
    if (const std::optional<AuthUser> user = m_services.backend.currentUser()) {
        std::optional<AcademicTermSyncResult> sync;
        try {
            sync = co_await m_termService.syncCurrentUser();
        } catch (const std::exception &) {
            sync.reset(); // a failed sync never blocks the way in
        }
        if (!guard.alive())
            co_return;
        if (sync) {
            if (const std::optional<QString> notice = sync->resetNotice())
                showMessage(*notice);
        }
        try {
            subject = co_await readHomeActiveSubject(m_services.backend, user->id);
        } catch (const std::exception &) {
            readFailed = true;
        }
        if (!guard.alive())
            co_return;
    }
    if (readFailed) {
        showOpening(section, true);
        co_return;
    }
    hideOpening();
    if (!subject || !subject->isValidForGate()) {
        showMessage(u"يرجى اختيار المادة من الإعدادات أولاً"_s);
        co_return;
    }
    co_await openPage(section);
}

QCoro::Task<bool> HomeScreen::openPage(AppMainSection section, bool onSubject)
{
    Navigator *navigator = Navigator::of(this);
    const HomePageFactory factory = onSubject && m_services.subjectSettings ? m_services.subjectSettings
                                                                            : m_pages.value(section);
    if (!navigator || !factory)
        co_return false;
    QWidget *page = factory();
    co_await navigator->push(page);
    co_return true;
}

QCoro::Task<> HomeScreen::customizeShortcuts()
{
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user) {
        showMessage(u"لم يتم العثور على المستخدم الحالي"_s);
        co_return;
    }
    if (m_pickerOpen)
        co_return;
    const FlowGuard guard(this);
    HomeShortcutStore store = m_shortcutStore;
    DialogPresenter &dialogs = m_dialogs;
    m_pickerOpen = true;
    auto *picker = new HomeShortcutPicker(m_shortcuts, this);
    const int result = co_await dialogs.open(picker);
    if (!guard.alive())
        co_return; // the picker went with the screen
    m_pickerOpen = false;
    const QList<AppMainSection> chosen = picker->chosenSections();
    picker->deleteLater();
    if (result != QDialog::Accepted)
        co_return;

    m_shortcuts = chosen;
    m_dashboard->setShortcuts(chosen);
    try {
        co_await store.saveForUser(user->id, homeShortcutNames(chosen));
    } catch (const std::exception &error) {
        if (guard.alive())
            showMessage(failureText(u"تعذر حفظ اختصارات الاستخدام"_s, error));
        co_return;
    }
    if (guard.alive())
        showMessage(u"تم حفظ اختصارات الاستخدام"_s);
}

QCoro::Task<> HomeScreen::signOut()
{
    const FlowGuard guard(this);
    const std::function<QWidget *()> login = m_services.login;
    QString failure;
    try {
        co_await m_services.backend.signOut();
    } catch (const std::exception &error) {
        failure = failureText(u"تعذر تسجيل الخروج"_s, error);
    }
    if (!guard.alive())
        co_return;
    // Only a session still held here keeps the teacher on this screen.
    if (m_services.backend.currentSession()) {
        showMessage(failure.isEmpty() ? u"تعذر تسجيل الخروج"_s : failure);
        co_return;
    }
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !login)
        co_return;
    detach(navigator, navigator->replaceAll(login()));
}

void HomeScreen::showMessage(const QString &text)
{
    AppMessageBar::of(this)->showInfo(text, messageDuration);
}

void HomeScreen::showOpening(AppMainSection section, bool failed)
{
    m_openingSection = section;
    const QString title = section == AppMainSection::questionCards ? u"بطاقات الأسئلة"_s
        : section == AppMainSection::games                         ? u"الألعاب"_s
                                                                   : u"الأسئلة"_s;
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    m_openingText->setText(failed ? u"تعذر فتح %1: لم نتمكن من التحقق من المادة النشطة. تحقق من اتصالك بالإنترنت ثم "
                                    u"أعد المحاولة."_s.arg(title)
                                  : u"جارٍ فتح %1…"_s.arg(title));
    setLabelColor(m_openingText, failed ? tokens.danger : tokens.textPrimary);
    m_openingSpinner->setVisible(!failed);
    m_openingRetry->setVisible(failed);
    m_openingStatus->show();
}

void HomeScreen::hideOpening()
{
    m_openingStatus->hide();
}

void HomeScreen::overtakeOpening()
{
    // Another page opens now: a subject check still running for an earlier click opens nothing over it.
    m_opens.supersede();
    hideOpening();
}

void HomeScreen::closeDrawer()
{
    if (m_drawer && m_drawer->isOpen())
        m_drawer->closeDrawer();
}

void HomeScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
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
    m_shownOnce = true;
    const QString notice = m_resetNotice.value_or(QString());
    if (notice.trimmed().isEmpty())
        return;
    // After the first frame, and only while the screen is still there.
    QTimer::singleShot(0, this, [this, notice] { showMessage(notice); });
}

void HomeScreen::arrangeForWidth()
{
    m_drawerMode = width() < inlineSidebarMinimumWidth;
    m_sidebar->setVisible(!m_drawerMode);
    m_dashboard->setDrawerMode(m_drawerMode);
    if (m_drawerMode && !m_drawer) {
        m_drawer = new AppDrawer(this);
        m_drawer->setPanelWidth(drawerWidth);
        auto *sidebar = new AppMainSidebar;
        sidebar->setObjectName(u"drawerSidebar"_s);
        configureSidebar(sidebar, true);
        m_drawer->setContent(sidebar);
        if (m_record) {
            sidebar->setIsAdmin(m_record->isAdmin);
            sidebar->setCanReviewQuestions(m_record->canReviewQuestions);
        }
        sidebar->setUnreadCount(m_unread.count());
    } else if (!m_drawerMode && m_drawer) {
        delete m_drawer; // wide windows have no drawer
    }
}
