/*
 * Builds the home screen's pieces: a painted card background, shortcut cards that act as buttons,
 * factories for icon tiles and pills, and a menu button with an unread dot. Each paintEvent
 * rebuilds the theme tokens from the current palette, so theme colours follow the palette on the
 * next repaint. The HomeColors values stay fixed. A shortcut card lays out a tile, a title with a
 * hidden badge, a description and a direction-aware arrow, and reports its height for a given
 * width. The menu button turns its unread count into a tooltip and accessible name.
 */
#include "features/home/presentation/home_widgets.h"

#include "platform/text/arabic_count.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_icon_tile.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_tokens.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Word forms passed to arabicCount for the qualifier in the menu button's tooltip.
const ArabicWord unreadWord{u"غير مقروء"_s, u"غير مقروءين"_s, u"غير مقروءين"_s, u"غير مقروءة"_s, u"غير مقروء"_s};

constexpr qreal cardRadius = AppRadiusOffScale::roundCard;
constexpr int shortcutTile = 48;

} // namespace

QString homeBadgeText(int count)
{
    // Caps the text at two digits: 5 gives 5, 99 gives 99, and 100 gives 99+. Zero and negative
    // counts are still printed; hiding the badge is left to the caller.
    return count > 99 ? u"99+"_s : QString::number(count);
}

HomeCard::HomeCard(QWidget *parent)
    : QWidget(parent)
{
}

void HomeCard::setGradient(bool gradient)
{
    m_gradient = gradient;
    // Both setters repaint, because their state is read only in paintEvent.
    update();
}

void HomeCard::setBorderColor(std::function<QColor(const AppThemeTokens &)> color)
{
    m_borderColor = std::move(color);
    update();
}

void HomeCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset 3 px at each side, 2 px at the top and 5 px at the bottom, which leaves room for the
    // soft shadow around the card.
    const QRectF box = QRectF(rect()).adjusted(3, 2, -3, -5);
    paintSoftShadow(painter, box, cardRadius, withAlpha(tokens.shadow, 0.05), 6, 2);
    QPainterPath path;
    path.addRoundedRect(box, cardRadius, cardRadius);
    if (m_gradient) {
        // Lit from the reading start.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // In right-to-left the gradient runs from the top-right to the bottom-left corner. The
        // tint starts where reading starts and fades to the surface colour.
        QLinearGradient gradient(rightToLeft ? box.topRight() : box.topLeft(),
                                 rightToLeft ? box.bottomLeft() : box.bottomRight());
        gradient.setColorAt(0, tokens.primarySoft);
        gradient.setColorAt(1, tokens.surface);
        painter.fillPath(path, gradient);
    } else {
        painter.fillPath(path, tokens.surface);
    }
    // An unset function means the theme's border colour. A set one is called with fresh tokens on
    // each paint, so a custom border can also follow the theme.
    painter.setPen(QPen(m_borderColor ? m_borderColor(tokens) : tokens.border, 1));
    painter.drawPath(path);
}

AppIconTile *createHomeIconTile(AppIcon icon, int size, QWidget *parent)
{
    auto *tile = new AppIconTile(icon, size, &AppThemeTokens::primarySoft, &AppThemeTokens::primary, parent);
    // The radius is 30% of the side, so a 48 px tile gets 14.4 px corners.
    tile->setCornerRadius(size * 0.3);
    return tile;
}

AppBadge *createHomePill(QWidget *parent)
{
    auto *pill = new AppBadge(QString(), parent);
    pill->setMetrics(AppBadge::Metrics::advance);
    pill->setTextStyle(AppType::note, QFont::DemiBold);
    pill->setPadding(12, 6);
    pill->setSpacing(4);
    return pill;
}

void setHomePill(AppBadge *pill, const QString &text, AppIcon icon, std::optional<QColor> color)
{
    if (color)
        pill->setColors(*color, AppTint(), Qt::white);
    else
        pill->setColors(&AppThemeTokens::primarySoft, AppTint(), &AppThemeTokens::primaryDark);
    // AppIcon::none skips the call, so an icon set earlier on the pill stays in place.
    if (icon != AppIcon::none)
        pill->setIcon(icon);
    pill->setText(text);
}

HomeShortcutCard::HomeShortcutCard(AppIcon icon, QString title, QString description, QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // The title is also the button text and the accessible name, so both refer to the same string.
    setAccessibleName(title);
    setText(title);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *tile = createHomeIconTile(icon, shortcutTile, this);
    m_title = createPlainLabel(chromeFont(this, AppTypeOffScale::lead, QFont::Bold), tokens.textPrimary, this);
    m_title->setText(title);
    m_description = createPlainLabel(chromeFont(this, AppType::note), tokens.textSecondary, this);
    m_description->setText(description);
    m_badge = createHomePill(this);
    m_badge->setObjectName(u"unreadBadge"_s);
    // Stays hidden until setBadgeCount receives a positive count.
    m_badge->hide();
    // The left arrow points forward in right-to-left. It is swapped only when the card is
    // left-to-right at construction; a later change of direction does not flip it.
    auto *arrow = createHomeIconTile(AppIcon::arrowLeft, 24, this);
    arrow->setColors(Qt::transparent, tokens.textMuted);
    if (layoutDirection() == Qt::LeftToRight)
        arrow->setIcon(AppIcon::arrowRight);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addLayout(titleRow);
    texts->addWidget(m_description);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(14);
    layout->addWidget(tile, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    layout->addWidget(arrow, 0, Qt::AlignVCenter);
}

void HomeShortcutCard::setBadgeCount(int count)
{
    // The pill is refreshed even for zero, so its text is always current; visibility alone decides
    // whether it shows. For example, 0 hides it and 150 shows 99+.
    setHomePill(m_badge, homeBadgeText(count), AppIcon::none, HomeColors::badge);
    m_badge->setVisible(count > 0);
}

QString HomeShortcutCard::badgeText() const
{
    // isVisibleTo judges the badge relative to this card, so the text is reported even before the
    // card itself is shown. A hidden badge gives an empty string.
    return m_badge->isVisibleTo(this) ? m_badge->text() : QString();
}

QSize HomeShortcutCard::sizeHint() const
{
    // Preferred width is 360 px, with the height the layout needs at that width.
    return {360, heightForWidth(360)};
}

QSize HomeShortcutCard::minimumSizeHint() const
{
    return {220, 96};
}

int HomeShortcutCard::heightForWidth(int width) const
{
    // Never below 96 px, the same height as minimumSizeHint, even when the texts are short.
    return qMax(96, layout()->totalHeightForWidth(width));
}

void HomeShortcutCard::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(3, 2, -3, -5);
    // Hovering deepens the shadow alpha from 0.05 to 0.09 and tints the fill. Hover or keyboard
    // focus gives the border a translucent primary colour.
    paintSoftShadow(painter, box, cardRadius, withAlpha(tokens.shadow, m_hovered ? 0.09 : 0.05), 6, 2);
    QPainterPath path;
    path.addRoundedRect(box, cardRadius, cardRadius);
    painter.fillPath(path, m_hovered ? tokens.primarySubtle : tokens.surface);
    painter.setPen(QPen(m_hovered || hasFocus() ? withAlpha(tokens.primary, 0.45) : tokens.border, 1));
    painter.drawPath(path);
}

void HomeShortcutCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    // m_hovered drives paintEvent, so each change requests a repaint before the base handler runs.
    update();
    QAbstractButton::enterEvent(event);
}

void HomeShortcutCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

HomeMenuButton::HomeMenuButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 44);
    // Goes through setUnreadCount, so the tooltip and accessible name are set from the start.
    setUnreadCount(0);
}

void HomeMenuButton::setUnreadCount(int count)
{
    m_unreadCount = count;
    // Counts below 1 show the menu label alone. Otherwise arabicCount appends the count with its
    // noun and the unread qualifier.
    const QString tip = count < 1 ? u"القائمة"_s
                                  : u"القائمة - "_s + arabicCount(count, ArabicNouns::notification(), unreadWord);
    setToolTip(tip);
    setAccessibleName(tip);
    update();
}

void HomeMenuButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), AppRadius::control, AppRadius::control);
    // The hover fill comes from underMouse at paint time; no hover flag is stored.
    painter.fillPath(box, underMouse() ? tokens.primarySoft : tokens.surface);
    painter.setPen(QPen(tokens.border, 1));
    painter.drawPath(box);
    paintAppIcon(painter, QRectF(rect()).adjusted(11, 11, -11, -11), AppIcon::menu, tokens.textPrimary);
    if (showsDot()) {
        // On the corner at the reading end of the top edge.
        const qreal x = layoutDirection() == Qt::RightToLeft ? 5 : width() - 15;
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(HomeColors::badge);
        painter.drawEllipse(QRectF(x, 5, 10, 10));
    }
}
