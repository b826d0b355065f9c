/*
 * Builds the main navigation panel from a fixed table of sections, icons and labels, and keeps
 * everything that can change in refresh(). Each setter stores its value, returns early if the
 * value is unchanged, and otherwise calls refresh(). refresh() then recomputes the current entry,
 * the collapsed look, the badge and the rights-based visibility for every entry. Each entry
 * carries its section by name in a "section" property, which refresh() reads back. Clicks only
 * become signals; the host decides what happens and sets the new state back here. Collapsing
 * animates the fixed width while the panel is visible.
 */
#include "shared/presentation/widgets/app_main_sidebar.h"

#include "shared/presentation/widgets/app_glyph_view.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/app_sidebar_button.h"
#include "shared/presentation/widgets/app_surface.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal panelRadius = AppRadius::page;
constexpr int brandTileSize = 48;
// This is the fill of the administration group, painted at adminGroupOpacity over the panel's
// gradient so the gradient still tints it.
const QColor adminGroupColor(0x8A, 0x24, 0x32);
constexpr qreal adminGroupOpacity = 0.92;

struct SidebarItemData {
    AppMainSection section;
    AppIcon icon;
    QString label;
};

// This table only supplies each section's icon and label, found through itemFor. The order of the
// list on screen is set in the constructor, not here.
const std::array<SidebarItemData, 10> sidebarItems = {{
    {AppMainSection::home, AppIcon::home, u"الرئيسية"_s},
    {AppMainSection::questions, AppIcon::quiz, u"الأسئلة"_s},
    {AppMainSection::questionCards, AppIcon::stackedCards, u"بطاقات الأسئلة"_s},
    {AppMainSection::games, AppIcon::gameController, u"الألعاب"_s},
    {AppMainSection::reports, AppIcon::chart, u"التقارير"_s},
    {AppMainSection::notifications, AppIcon::bell, u"الإشعارات"_s},
    {AppMainSection::support, AppIcon::help, u"المساعدة"_s},
    {AppMainSection::moderationReview, AppIcon::checklist, u"مراجعة الأسئلة"_s},
    {AppMainSection::settings, AppIcon::settings, u"الإعدادات"_s},
    {AppMainSection::admin, AppIcon::adminShield, u"لوحة المدير"_s},
}};

// This is a linear search. A section that is not in the table falls back to the first item (home's
// icon and label) rather than failing.
const SidebarItemData &itemFor(AppMainSection section)
{
    for (const SidebarItemData &item : sidebarItems) {
        if (item.section == section)
            return item;
    }
    return sidebarItems.front();
}

// Word wrap is off, so the label stays on one line as the panel narrows. The opacity is the alpha
// of the white, for example 0.82 for the tagline.
QLabel *whiteLabel(QWidget *parent, const QFont &font, qreal opacity)
{
    QLabel *label = createPlainLabel(font, withAlpha(Qt::white, opacity), parent);
    label->setWordWrap(false);
    return label;
}

// The brand's mark on a white tile.
AppIconTile *createBrandTile(QWidget *parent)
{
    // The tile is created with no glyph and is then given the brand picture through setPicture.
    auto *tile = new AppIconTile(AppIcon::none, brandTileSize, Qt::white, AppTint(), parent);
    tile->setCornerRadius(AppRadius::tile);
    tile->setIconInset(6);
    tile->setPicture(brandMark);
    return tile;
}

class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        // The divider is 17 pixels tall, and its 1-pixel line is drawn at height()/2 = 8. That
        // leaves 8 pixels above the line and 8 below.
        setFixedHeight(17);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The line is inset 8 pixels on each side. On a 200-pixel-wide divider it covers x 8
        // through 191.
        painter.fillRect(QRect(8, height() / 2, width() - 16, 1), withAlpha(Qt::white, 0.22));
    }
};

} // namespace

// The brand tile, texts, block, collapse button and scroll area are created with the sidebar as
// parent. Some of them are moved into their own containers further down.
AppMainSidebar::AppMainSidebar(QWidget *parent)
    : QWidget(parent)
    , m_brandTile(createBrandTile(this))
    , m_brandTexts(new QWidget(this))
    , m_brandBlock(new QWidget(this))
    , m_collapseButton(new AppSidebarButton(AppIcon::doubleArrowRight, u"إخفاء القائمة"_s, this))
    , m_scrollArea(new AppScrollArea(this))
{
    // Right-to-left, so entries, icons and the brand block start at the right edge.
    setLayoutDirection(Qt::RightToLeft);
    // The panel begins expanded. Only setCollapsed or the width animation change this fixed width
    // afterwards.
    setFixedWidth(expandedWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // Brand block.
    m_brandBlock->setObjectName(u"brandBlock"_s);
    // The tile and texts were created as children of the sidebar. Here they are moved into the
    // brand block, whose layout places them.
    m_brandTile->setParent(m_brandBlock);
    m_brandTile->setObjectName(u"brandTile"_s);
    m_brandTexts->setParent(m_brandBlock);
    auto *brandName = whiteLabel(m_brandTexts, chromeFont(this, AppTypeOffScale::brandName, QFont::Bold), 1.0);
    brandName->setObjectName(u"brandName"_s);
    brandName->setText(u"زيلفورا"_s);
    auto *brandTagline = whiteLabel(m_brandTexts, chromeFont(this, AppType::caption), 0.82);
    brandTagline->setObjectName(u"brandTagline"_s);
    brandTagline->setText(u"تعلّم ممتع، وتنظيم أسهل"_s);
    auto *brandTextsLayout = new QVBoxLayout(m_brandTexts);
    brandTextsLayout->setContentsMargins(0, 0, 0, 0);
    brandTextsLayout->setSpacing(2);
    brandTextsLayout->addWidget(brandName);
    brandTextsLayout->addWidget(brandTagline);
    auto *brandLayout = new QHBoxLayout(m_brandBlock);
    brandLayout->setContentsMargins(4, 4, 4, 4);
    brandLayout->setSpacing(12);
    brandLayout->addWidget(m_brandTile, 0, Qt::AlignVCenter);
    brandLayout->addWidget(m_brandTexts, 1);

    m_collapseButton->setObjectName(u"collapseButton"_s);
    // The sidebar does not collapse itself on a click. The host answers collapseToggleRequested by
    // calling setCollapsed.
    connect(m_collapseButton, &QAbstractButton::clicked, this, &AppMainSidebar::collapseToggleRequested);

    // The scrolling list.
    auto *list = new QWidget;
    list->setObjectName(u"entryList"_s);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(4);
    // This sets the on-screen order of the main entries. The divider, review, settings,
    // administration group and sign-out follow below.
    for (const AppMainSection section :
         {AppMainSection::home, AppMainSection::questions, AppMainSection::questionCards, AppMainSection::games,
          AppMainSection::reports, AppMainSection::notifications, AppMainSection::support}) {
        listLayout->addWidget(addEntry(section, list));
    }
    auto *divider = new Divider(list);
    divider->setObjectName(u"divider"_s);
    listLayout->addWidget(divider);
    // This review entry is kept in a member so that refresh() can hide it for administrators.
    // Their copy of the entry sits in the administration group instead.
    m_reviewEntry = addEntry(AppMainSection::moderationReview, list);
    listLayout->addWidget(m_reviewEntry);
    listLayout->addWidget(addEntry(AppMainSection::settings, list));

    auto *adminGroup = new AppSurface(AppRadius::card, withAlpha(adminGroupColor, adminGroupOpacity), std::nullopt,
                                      1.0, list);
    adminGroup->setEdgeInset(0);
    m_adminGroup = adminGroup;
    m_adminGroup->setObjectName(u"adminGroup"_s);
    m_adminHeader = new QWidget(m_adminGroup);
    m_adminHeader->setObjectName(u"adminHeader"_s);
    auto *adminHeaderLabel = whiteLabel(m_adminHeader, chromeFont(this, AppType::note, QFont::Bold), 1.0);
    adminHeaderLabel->setText(u"الإدارة"_s);
    auto *adminHeaderLayout = new QHBoxLayout(m_adminHeader);
    adminHeaderLayout->setContentsMargins(8, 4, 8, 4);
    adminHeaderLayout->setSpacing(8);
    adminHeaderLayout->addWidget(new AppGlyphView(AppIcon::shield, QColor(Qt::white), 18, m_adminHeader));
    adminHeaderLayout->addWidget(adminHeaderLabel, 1);
    // This is a second moderationReview entry. Both are in m_entries, so both are marked current
    // when that section is selected, and only refresh() decides which one is visible.
    m_groupReviewEntry = addEntry(AppMainSection::moderationReview, m_adminGroup);
    auto *adminLayout = new QVBoxLayout(m_adminGroup);
    adminLayout->setContentsMargins(6, 8, 6, 6);
    adminLayout->setSpacing(4);
    adminLayout->addWidget(m_adminHeader);
    adminLayout->addWidget(m_groupReviewEntry);
    adminLayout->addWidget(addEntry(AppMainSection::admin, m_adminGroup));
    listLayout->addSpacing(10);
    listLayout->addWidget(m_adminGroup);

    m_logoutButton = new AppSidebarButton(AppIcon::logout, u"تسجيل الخروج"_s, list);
    m_logoutButton->setObjectName(u"logoutButton"_s);
    m_logoutButton->setMirrorIconInRightToLeft(true);
    connect(m_logoutButton, &QAbstractButton::clicked, this, &AppMainSidebar::logoutRequested);
    listLayout->addSpacing(10);
    listLayout->addWidget(m_logoutButton);
    listLayout->addStretch(1);

    m_scrollArea->setObjectName(u"entryScrollArea"_s);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidget(list);
    list->setAutoFillBackground(false); // transparent, so the panel's gradient shows through the list

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 16, 12, 16);
    layout->setSpacing(10);
    layout->addWidget(m_brandBlock);
    layout->addWidget(m_collapseButton);
    layout->addWidget(m_scrollArea, 1);

    // Each animated value goes straight to setFixedWidth, so the layout follows the width frame by
    // frame.
    m_widthAnimation.setDuration(widthAnimationMilliseconds);
    m_widthAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_widthAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFixedWidth(value.toInt()); });

    // The first refresh() applies the default flags (not admin, not a reviewer) before the panel
    // is ever shown. This hides the administration group and both review entries.
    refresh();
}

// Each entry is named "entry_" plus the section name, for example "entry_questionCards". The same
// name is stored as the "section" property that refresh() reads back.
AppSidebarButton *AppMainSidebar::addEntry(AppMainSection section, QWidget *parent)
{
    const SidebarItemData &item = itemFor(section);
    auto *entry = new AppSidebarButton(item.icon, item.label, parent);
    entry->setObjectName(u"entry_"_s + appMainSectionName(section));
    entry->setProperty("section", appMainSectionName(section));
    // The sidebar neither navigates nor checks rights; the current entry reports itself again.
    connect(entry, &QAbstractButton::clicked, this, [this, section] { Q_EMIT sectionSelected(section); });
    // Every entry, including both review entries, goes into m_entries so that refresh() updates
    // all of them.
    m_entries.append(entry);
    return entry;
}

void AppMainSidebar::setSelectedSection(AppMainSection section)
{
    // An unchanged selection returns before refresh(). The same early return is used by every
    // setter below.
    if (m_selectedSection == section)
        return;
    m_selectedSection = section;
    refresh();
}

void AppMainSidebar::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    const int target = collapsed ? collapsedWidth : expandedWidth;
    // Stopping first lets a reversal start from the current width. For example, collapsing from
    // 246 and reversing at 150 animates from 150 back to 246.
    m_widthAnimation.stop();
    if (isVisible()) {
        m_widthAnimation.setStartValue(width());
        m_widthAnimation.setEndValue(target);
        m_widthAnimation.start();
    } else {
        // While hidden the width jumps straight to its target, since no animation would be seen.
        setFixedWidth(target);
    }
    // refresh() runs at once, so the entries take their collapsed look at the start of the width
    // animation, not at its end.
    refresh();
}

void AppMainSidebar::setShowCollapseButton(bool show)
{
    if (m_showCollapseButton == show)
        return;
    m_showCollapseButton = show;
    refresh();
}

void AppMainSidebar::setIsAdmin(bool isAdmin)
{
    if (m_isAdmin == isAdmin)
        return;
    m_isAdmin = isAdmin;
    refresh();
}

void AppMainSidebar::setCanReviewQuestions(bool canReview)
{
    if (m_canReviewQuestions == canReview)
        return;
    m_canReviewQuestions = canReview;
    refresh();
}

void AppMainSidebar::setUnreadCount(int count)
{
    if (m_unreadCount == count)
        return;
    // The count is not clamped here. It goes unchanged to the notifications entry's badge in
    // refresh().
    m_unreadCount = count;
    refresh();
}

void AppMainSidebar::refresh()
{
    for (AppSidebarButton *entry : std::as_const(m_entries)) {
        // The section comes back from the property by name. If the lookup fails, the result is
        // empty and matches neither the selection nor notifications.
        const auto section = appMainSectionFromName(entry->property("section").toString());
        entry->setCurrent(section == m_selectedSection);
        entry->setCollapsed(m_collapsed);
        // Every other entry gets 0, so only the notifications entry ever shows the count.
        entry->setBadgeCount(section == AppMainSection::notifications ? m_unreadCount : 0);
    }

    // The review entry stands in the administration group for administrators, after the divider otherwise.
    m_reviewEntry->setVisible(!m_isAdmin && m_canReviewQuestions);
    // The group shows only for administrators. Inside it the review entry follows the reviewer
    // right. An administrator who is a reviewer sees both entries; one who is not sees only the
    // administration entry.
    m_adminGroup->setVisible(m_isAdmin);
    m_groupReviewEntry->setVisible(m_canReviewQuestions);
    // The group's header is hidden while collapsed, leaving only the entries' icons.
    m_adminHeader->setVisible(!m_collapsed);

    m_brandTexts->setVisible(!m_collapsed);
    // The tooltip gives the name only while the texts that show it are hidden.
    m_brandTile->setToolTip(m_collapsed ? u"زيلفورا"_s : QString());
    // Collapsed, the tile is centred in the narrowed block. Expanded, it keeps vertical centring
    // at the reading-start edge.
    if (auto *brandLayout = qobject_cast<QHBoxLayout *>(m_brandBlock->layout()))
        brandLayout->setAlignment(m_brandTile, m_collapsed ? Qt::AlignCenter : Qt::AlignVCenter);

    m_collapseButton->setVisible(m_showCollapseButton);
    m_collapseButton->setCollapsed(m_collapsed);
    m_collapseButton->setLabel(m_collapsed ? u"إظهار القائمة"_s : u"إخفاء القائمة"_s);
    // Collapsed, the arrows point toward the content (expand); expanded, toward the edge (collapse).
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // For example, right-to-left and expanded gives false, so the arrows point right toward the
    // edge. Right-to-left and collapsed gives true, so they point left toward the content.
    const bool pointLeft = m_collapsed == rightToLeft;
    m_collapseButton->setAppIcon(pointLeft ? AppIcon::doubleArrowLeft : AppIcon::doubleArrowRight);

    m_logoutButton->setCollapsed(m_collapsed);
}

void AppMainSidebar::paintEvent(QPaintEvent *)
{
    // The tokens are read from the palette on every paint, so a theme change shows at the next
    // repaint. The gradient runs from primary at the top to primaryDark at the bottom.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, tokens.primary);
    gradient.setColorAt(1, tokens.primaryDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), panelRadius, panelRadius);
}
