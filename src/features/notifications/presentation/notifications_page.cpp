/*
 * Builds the notifications page and keeps it in step with its NotificationsController: each
 * changed() signal calls render, which redraws the subtitle, the section selector, the action row
 * and the list. Cards come from m_cards, which keys each notification by section and id and
 * rebuilds only the cards whose content changed. Tapping a personal card marks it read. Tapping an
 * administrators' card marks it read, pushes the admin panel at the notification's section and
 * then reloads. Loads start at construction and on refresh or retry, and every asynchronous step
 * is started detached from the click that asked for it.
 */
#include "features/notifications/presentation/notifications_page.h"

#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/text/isolated_text.h"
#include "platform/text/shown_date.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_page_shell.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/app_section_card.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString adminSubtitle = u"إشعارات الحساب الشخصية والتنبيهات الإدارية مفصولة لتسهيل المتابعة."_s;
const QString userSubtitle = u"تجمع هذه الصفحة تنبيهات البلاغات ومراجعتها والرسائل المتعلقة بحسابك."_s;
const QString loadFailure = u"تعذر تحميل الإشعارات. أعد المحاولة بعد التأكد من الاتصال."_s;

// The unread mark beside a card's title.
class UnreadDot : public QWidget
{
public:
    UnreadDot(QColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setObjectName(u"unreadDot"_s);
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// The program's glyph set has no seal or rule glyphs: those kinds map to the nearest one it has.
AppIcon personalIconFor(const QString &type)
{
    // Checked in order and the first match wins, so a type holding both "reported" and "resolved"
    // gets the warning icon.
    if (type.contains(u"reported"))
        return AppIcon::warning;
    if (type.contains(u"approved") || type.contains(u"resolved"))
        return AppIcon::check;
    if (type.contains(u"changes") || type.contains(u"dismissed"))
        return AppIcon::checklist;
    if (type.contains(u"message"))
        return AppIcon::chatUnread;
    return AppIcon::bell;
}

AppIcon adminIconFor(const QString &type)
{
    // Looks only at words in the type; unlike targetAdminSectionKey, the related entity type is
    // not consulted.
    if (type.contains(u"support"))
        return AppIcon::supportAgent;
    if (type.contains(u"question_report"))
        return AppIcon::factCheck;
    return AppIcon::adminShield;
}

// The backend joins a notice's parts with " • " ("ZT-000123 • The game window stays black"): they keep their places in
// the right-to-left line, each read as its own words read, even when no part holds an Arabic letter.
QString shownMessage(const QString &message)
{
    // A message without the separator is returned unchanged. For "A • B", each part goes through
    // isolatedLines and the parts are joined again with the same separator.
    const QStringList parts = message.split(u" • "_s);
    if (parts.size() < 2)
        return message;
    QStringList shown;
    for (const QString &part : parts)
        shown.append(isolatedLines(part));
    // U+200F is the right-to-left mark; placed first, it makes the line's base direction right to
    // left even when no part holds an Arabic letter.
    return QChar(0x200F) + shown.join(u" • "_s);
}

QString dateText(const std::optional<QDateTime> &time)
{
    // Day, month, four-digit year and 24-hour time; an item without a time gives an empty string.
    return time ? time->toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s) : QString();
}

} // namespace

// Card keys are "admin/" or "personal/" followed by the id, so the same id in the two sections
// never reuses one card.
NotificationsPage::NotificationsPage(NotificationPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_controller(services.backend)
    , m_cards([](const ShownNotification &shown) { return (shown.admin ? u"admin/"_s : u"personal/"_s) + shown.id; },
              [this](const ShownNotification &shown) { return buildCard(shown); })
{
    // The whole page, with every child, lays out right to left.
    setLayoutDirection(Qt::RightToLeft);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    // Starts with the user subtitle; render switches to the administrators' subtitle once a load
    // finds the user is an administrator.
    m_shell = new AppPageShell(u"الإشعارات"_s, userSubtitle, content, AppIcon::bell, 980, true, this);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_shell);

    // The selected section's button is filled and the other outlined: each section has one of each, one shown.
    auto *selectorBody = new QWidget;
    m_sectionSelector = new AppSectionCard(selectorBody, QMargins(10, 10, 10, 10), tokens.surfaceAlt, content);
    m_sectionSelector->setObjectName(u"sectionSelector"_s);
    m_personalSelected = new AppPrimaryButton(QString(), AppIcon::bell, selectorBody);
    m_personalSelected->setObjectName(u"personalSectionSelected"_s);
    m_personalUnselected = new AppSecondaryButton(QString(), AppIcon::bell, selectorBody);
    m_personalUnselected->setObjectName(u"personalSection"_s);
    m_adminSelected = new AppPrimaryButton(QString(), AppIcon::adminShield, selectorBody);
    m_adminSelected->setObjectName(u"adminSectionSelected"_s);
    m_adminUnselected = new AppSecondaryButton(QString(), AppIcon::adminShield, selectorBody);
    m_adminUnselected->setObjectName(u"adminSection"_s);
    auto *selectorLayout = new QHBoxLayout(selectorBody);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->setSpacing(10);
    // Each button gets stretch 1, and only one button of each pair is visible at a time, so the
    // two visible buttons share the row equally.
    for (QWidget *button : {static_cast<QWidget *>(m_personalSelected), static_cast<QWidget *>(m_personalUnselected)})
        selectorLayout->addWidget(button, 1);
    for (QWidget *button : {static_cast<QWidget *>(m_adminSelected), static_cast<QWidget *>(m_adminUnselected)})
        selectorLayout->addWidget(button, 1);

    m_markAllButton = new AppPrimaryButton(QString(), AppIcon::check, content);
    m_markAllButton->setObjectName(u"markAllButton"_s);
    m_refreshButton = new AppSecondaryButton(u"تحديث"_s, AppIcon::refresh, content);
    m_refreshButton->setObjectName(u"refreshButton"_s);
    m_unreadLabel = createPlainLabel(chromeFont(this, AppType::body, QFont::Bold), tokens.textSecondary, content);
    alignToPageDirection(m_unreadLabel);
    m_unreadLabel->setObjectName(u"unreadLabel"_s);
    m_unreadLabel->setWordWrap(false);
    auto *actionRow = new QHBoxLayout;
    actionRow->setSpacing(10);
    actionRow->addWidget(m_markAllButton);
    actionRow->addWidget(m_refreshButton);
    // The stretch pushes the unread count to the far end of the row from the two buttons.
    actionRow->addStretch(1);
    actionRow->addWidget(m_unreadLabel);

    auto *scroll = new AppScrollArea;
    scroll->setObjectName(u"notificationsList"_s);
    m_list = new QWidget;
    auto *listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(4, 4, 4, 4);
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(10);
    listLayout->addLayout(m_cardsLayout);
    listLayout->addStretch(1);
    scroll->setWidget(m_list);
    // The cards stand on the page's own background; setWidget() turned the fill on.
    m_list->setAutoFillBackground(false);
    m_loadState = new AppLoadStateStack(scroll, content);
    // Must run before the first render: buildEmptyState creates m_emptyIcon and m_emptyText, which
    // renderBody writes on every call.
    m_loadState->setEmptyPage(buildEmptyState());

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_sectionSelector);
    column->addLayout(actionRow);
    column->addWidget(m_loadState, 1);

    // Every controller change redraws the whole page from the controller's state.
    connect(&m_controller, &NotificationsController::changed, this, &NotificationsPage::render);
    connect(m_personalUnselected, &QAbstractButton::clicked, this,
            [this] { m_controller.selectSection(NotificationsController::Section::personal); });
    connect(m_adminUnselected, &QAbstractButton::clicked, this,
            [this] { m_controller.selectSection(NotificationsController::Section::admin); });
    // A click handler cannot await, so each task is started detached with the page passed along.
    connect(m_markAllButton, &QAbstractButton::clicked, this, [this] { detach(this, markAllRead()); });
    connect(m_refreshButton, &QAbstractButton::clicked, this, [this] { detach(this, reload()); });
    connect(m_loadState, &AppLoadStateStack::retryRequested, this, [this] { detach(this, reload()); });

    // The controller starts with its loading flag set, so the first render shows the loading state
    // before the first load is even started.
    render();
    detach(this, reload());
}

NotificationsPage::~NotificationsPage() = default;

void NotificationsPage::render()
{
    m_shell->setSubtitle(m_controller.isAdmin() ? adminSubtitle : userSubtitle);
    renderSectionSelector();
    renderActionRow();
    renderBody();
}

void NotificationsPage::renderSectionSelector()
{
    // Only an administrator sees the selector; everybody else has just the personal section.
    m_sectionSelector->setVisible(m_controller.isAdmin());
    const auto label = [](const QString &name, int unread) {
        // A count is added only when above zero: 3 unread give the name followed by " (3)", and
        // none gives the bare name.
        return unread > 0 ? name + u" ("_s + QString::number(unread) + u')' : name;
    };
    const QString personal = label(u"إشعاراتي"_s, m_controller.personalUnread());
    const QString admin = label(u"إشعارات الإدارة"_s, m_controller.adminUnread());
    // Both buttons of a pair get the same text, so switching section changes only which one is
    // visible.
    m_personalSelected->setText(personal);
    m_personalUnselected->setText(personal);
    m_adminSelected->setText(admin);
    m_adminUnselected->setText(admin);
    const bool adminShown = m_controller.section() == NotificationsController::Section::admin;
    m_personalSelected->setVisible(!adminShown);
    m_personalUnselected->setVisible(adminShown);
    m_adminSelected->setVisible(adminShown);
    m_adminUnselected->setVisible(!adminShown);
}

void NotificationsPage::renderActionRow()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // An administrator has two sections, so the wording names only the section shown.
    m_markAllButton->setText(m_controller.isAdmin() ? u"تحديد هذا القسم كمقروء"_s : u"تحديد الكل كمقروء"_s);
    // Enabled only when no mark is running and the shown section has something unread, the same
    // checks markAllRead makes.
    m_markAllButton->setEnabled(!m_controller.isBusy() && m_controller.currentUnread() > 0);
    // Refreshing is blocked while a load runs.
    m_refreshButton->setEnabled(!m_controller.isLoading());
    const int unread = m_controller.currentUnread();
    if (unread > 0) {
        m_unreadLabel->setText(QString::number(unread) + u" غير مقروء"_s);
        setLabelColor(m_unreadLabel, tokens.primary);
    } else {
        m_unreadLabel->setText(u"لا توجد إشعارات جديدة"_s);
        setLabelColor(m_unreadLabel, tokens.textSecondary);
    }
}

// A card is made again only when what it shows changes: marking one notification read leaves the others, and the
// place the list is scrolled to, as they were.
void NotificationsPage::renderBody()
{
    const bool admin = m_controller.section() == NotificationsController::Section::admin;
    QList<ShownNotification> shown;
    // Both kinds of item are flattened into ShownNotification; the last field says whether it is
    // an administrators' item, which decides the link line and what a tap does.
    if (admin) {
        for (const AdminNotificationItem &item : m_controller.adminItems()) {
            shown.append({item.id, item.title, item.message, item.isRead, item.createdAt,
                          adminIconFor(item.notificationType), true});
        }
    } else {
        for (const UserNotificationItem &item : m_controller.personalItems()) {
            shown.append({item.id, item.title, item.message, item.isRead, item.createdAt,
                          personalIconFor(item.notificationType), false});
        }
    }
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // The empty page is shared by the two sections, so its icon and text are reset on each render
    // to match the section shown.
    m_emptyIcon->setPixmap(makeAppIcon(admin ? AppIcon::adminShield : AppIcon::bell, tokens.textMuted).pixmap(50, 50));
    m_emptyText->setText(admin ? u"لا توجد إشعارات إدارية حتى الآن"_s : u"لا توجد إشعارات شخصية حتى الآن"_s);
    // The cards are refreshed only when the stack shows the list or the empty page. While loading
    // or after an error, the earlier cards stay as they were. An empty list still goes to show,
    // which clears the cards from before.
    const AppLoadStateStack::State state = m_loadState->follow(m_controller.isLoading(), m_controller.errorText(),
                                                               shown.isEmpty());
    if (state == AppLoadStateStack::State::loaded || state == AppLoadStateStack::State::empty)
        m_cards.show(m_cardsLayout, shown);
}

QWidget *NotificationsPage::buildEmptyState()
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    auto *holder = new QWidget;
    holder->setObjectName(u"emptyState"_s);
    auto *body = new QWidget;
    auto *card = new AppSectionCard(body, QMargins(36, 28, 36, 28), std::nullopt, holder);
    m_emptyIcon = new QLabel(body);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = createPlainLabel(chromeFont(this, AppType::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(m_emptyText);
    m_emptyText->setObjectName(u"emptyText"_s);
    m_emptyText->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_emptyIcon);
    layout->addWidget(m_emptyText);
    // The card takes the column's width, as the list's cards do; only its height is centred.
    card->setObjectName(u"emptyCard"_s);
    auto *centre = new QVBoxLayout(holder);
    centre->setContentsMargins(4, 4, 4, 4);
    centre->addStretch(1);
    centre->addWidget(card);
    centre->addStretch(1);
    return holder;
}

QWidget *NotificationsPage::buildCard(const ShownNotification &shown)
{
    // Colours come from the palette of the list, which becomes the card's parent.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(m_list->palette());
    auto *body = new QWidget;
    // An unread card gets the subtle primary fill and a primary tile; a read card gets the plain
    // surface and a muted tile.
    auto *card = new AppTappableCard(body, QMargins(16, 14, 16, 14),
                                     shown.isRead ? tokens.surface : tokens.primarySubtle, m_list);
    card->setObjectName(u"notificationCard"_s);
    card->setProperty("notificationId", shown.id);

    auto *tile = new AppIconTile(shown.icon, 42, shown.isRead ? tokens.surfaceAlt : tokens.primarySoft,
                                 shown.isRead ? tokens.textMuted : tokens.primary, body);
    tile->setIconInset(10);

    auto *title = createPlainLabel(chromeFont(body, AppType::label, QFont::Bold), tokens.textPrimary, body);
    alignToPageDirection(title);
    title->setObjectName(u"title"_s);
    title->setText(shown.title);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(title, 1);
    // The dot is added only for unread items. Marking an item read changes what its card shows, so
    // the card is rebuilt without the dot.
    if (!shown.isRead)
        titleRow->addWidget(new UnreadDot(tokens.primary, body), 0, Qt::AlignVCenter);

    auto *message = createPlainLabel(chromeFont(body, AppType::body), tokens.textSecondary, body);
    alignToPageDirection(message);
    message->setObjectName(u"message"_s);
    message->setText(shownMessage(shown.message));

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addLayout(titleRow);
    column->addWidget(message);
    // Only administrators' cards get the link line, since only they open another screen when
    // tapped.
    if (shown.admin) {
        auto *link = createPlainLabel(chromeFont(body, AppType::caption, QFont::Bold), tokens.primary, body);
        alignToPageDirection(link);
        link->setObjectName(u"adminLink"_s);
        link->setText(u"↗ فتح القسم الإداري المرتبط"_s);
        column->addWidget(link);
    }
    // A notification without a time shows no date line at all.
    if (shown.createdAt) {
        auto *date = createPlainLabel(chromeFont(body, AppType::caption), tokens.textMuted, body);
        alignToPageDirection(date);
        date->setObjectName(u"date"_s);
        date->setText(shownDate(dateText(shown.createdAt)));
        column->addWidget(date);
    }

    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(tile, 0, Qt::AlignTop);
    row->addLayout(column, 1);

    // The id is captured by value, and the controller looks the item up again when the card is
    // tapped, so a card built from older state still acts on the current item.
    if (shown.admin)
        connect(card, &AppTappableCard::tapped, this,
                [this, id = shown.id] { detach(this, openAdminNotification(id)); });
    else
        connect(card, &AppTappableCard::tapped, this, [this, id = shown.id] { detach(this, markPersonalRead(id)); });
    return card;
}

QCoro::Task<> NotificationsPage::reload()
{
    co_await m_controller.load();
}

QCoro::Task<> NotificationsPage::markPersonalRead(QString notificationId)
{
    co_await m_controller.markPersonalRead(std::move(notificationId));
}

QCoro::Task<> NotificationsPage::markAllRead()
{
    co_await m_controller.markAllRead();
}

QCoro::Task<> NotificationsPage::openAdminNotification(QString notificationId)
{
    // After each await, the guard tells whether the page still exists, since the mark and the
    // pushed panel can outlast it.
    const FlowGuard guard(this);
    // The section is chosen before the mark, from the list as it is when the card is tapped. An id
    // no longer listed leaves the key empty, and the panel is then opened with an empty key.
    QString sectionKey;
    for (const AdminNotificationItem &item : m_controller.adminItems()) {
        if (item.id == notificationId)
            sectionKey = item.targetAdminSectionKey();
    }
    // False, meaning another mark is running or the mark failed, keeps the panel closed.
    const bool mayOpen = co_await m_controller.markAdminRead(notificationId);
    if (!guard.alive() || !mayOpen)
        co_return;
    const auto &openAdminPanel = m_services.adminPanel;
    Navigator *navigator = Navigator::of(this);
    // Nothing opens when no admin panel factory was given or when the page has no navigator above
    // it.
    if (!openAdminPanel || !navigator)
        co_return;
    co_await navigator->push(openAdminPanel(sectionKey));
    if (!guard.alive())
        co_return;
    // Once the push has been awaited and the page still exists, the notifications are loaded again
    // so that changes made from the panel appear.
    co_await m_controller.load();
}
