/*
 * Paints a sidebar row by hand: a fill for the current or hovered row, a white icon, then either
 * the label followed by a badge pill or, when collapsed, the icon alone with a small badge on its
 * corner. refreshTexts() copies m_label into the button text or, when collapsed, into the tooltip,
 * and sets the font weight. sizeHint() measures m_label in the current font, so changes to the
 * label, collapsed state and current state all pass through the text, font and geometry updates.
 */
#include "shared/presentation/widgets/app_sidebar_button.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int padding = 12;
constexpr int sidebarGlyphSize = 22;
constexpr int sidebarIconGap = 12;
const QColor badgeRed(0xE5, 0x39, 0x35);

void paintBadge(QPainter &painter, const QRectF &pill, const QString &text, const QFont &font)
{
    painter.save();
    // A 1.5 white rim keeps the red pill apart from the icon or gradient underneath it.
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(badgeRed);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(font);
    // Digits and plus sign read left to right even in a right-to-left row ("99+", not "+99").
    painter.setLayoutDirection(Qt::LeftToRight);
    // U+202A opens a left-to-right embedding and U+202C closes it, which keeps the badge text in
    // order inside right-to-left surroundings.
    painter.drawText(pill, Qt::AlignCenter, QChar(0x202A) + text + QChar(0x202C));
    painter.restore();
}

} // namespace

AppSidebarButton::AppSidebarButton(AppIcon icon, QString label, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_label(std::move(label))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Focus comes by tab only, so clicking a row does not leave keyboard focus on it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshTexts();
}

QString AppSidebarButton::badgeTextFor(int count)
{
    // Zero and negative counts show no badge, 1 to 99 show the number, and 100 or more, such as
    // 250, show "99+".
    if (count <= 0)
        return {};
    return count < 100 ? QString::number(count) : u"99+"_s;
}

void AppSidebarButton::setLabel(QString label)
{
    if (m_label == label)
        return;
    m_label = std::move(label);
    refreshTexts();
}

void AppSidebarButton::setAppIcon(AppIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void AppSidebarButton::setMirrorIconInRightToLeft(bool mirror)
{
    if (m_mirrorIcon == mirror)
        return;
    m_mirrorIcon = mirror;
    update();
}

void AppSidebarButton::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    setFont(chromeFont(this, AppType::body, current ? QFont::Bold : QFont::Normal));
    update();
}

void AppSidebarButton::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    refreshTexts();
    // The width hint switches between a rowHeight square and the full label width, so the layout
    // has to be told to ask again.
    updateGeometry();
}

void AppSidebarButton::setBadgeCount(int count)
{
    if (m_badgeCount == count)
        return;
    m_badgeCount = count;
    update();
}

QSize AppSidebarButton::sizeHint() const
{
    if (m_collapsed)
        return QSize(rowHeight, rowHeight);
    // The expanded width adds both paddings, the glyph, the gap and the label; a 60 pixel label
    // gives 24 + 22 + 12 + 60 = 118.
    return QSize(2 * padding + sidebarGlyphSize + sidebarIconGap + QFontMetrics(font()).horizontalAdvance(m_label),
                 rowHeight);
}

QSize AppSidebarButton::minimumSizeHint() const
{
    // The row never asks for less than a square, which lets a collapsed sidebar shrink it to the
    // icon alone.
    return QSize(rowHeight, rowHeight);
}

void AppSidebarButton::refreshTexts()
{
    // Collapsed, the label moves into the tooltip and nothing is written.
    setText(m_collapsed ? QString() : m_label);
    // The tooltip text is HTML-escaped, so a label containing < or & is shown literally even if
    // the tooltip is read as rich text.
    setToolTip(m_collapsed ? m_label.toHtmlEscaped() : QString());
    setFont(chromeFont(this, AppType::body, m_current ? QFont::Bold : QFont::Normal));
    update();
}

void AppSidebarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 pixel outline on pixel centres, fully inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_current) {
        painter.setPen(QPen(withAlpha(Qt::white, 0.55), 1));
        painter.setBrush(withAlpha(Qt::white, 0.16));
        painter.drawRoundedRect(box, AppRadius::control, AppRadius::control);
    } else if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Qt::white, isDown() ? 0.14 : 0.08));
        painter.drawRoundedRect(box, AppRadius::control, AppRadius::control);
    }

    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const qreal iconTop = (height() - sidebarGlyphSize) / 2.0;
    qreal iconLeft = (width() - sidebarGlyphSize) / 2.0;
    // When collapsed, the icon is centred. Otherwise it sits one padding in from the leading edge,
    // which is the right edge in right to left: in a 200 wide row its left is 200 − 12 − 22 = 166.
    if (!m_collapsed)
        iconLeft = rightToLeft ? width() - padding - sidebarGlyphSize : padding;
    const QRectF iconRect(iconLeft, iconTop, sidebarGlyphSize, sidebarGlyphSize);
    // The glyph is mirrored only when mirroring was asked for and the layout is right to left.
    paintAppIcon(painter, iconRect, m_icon, Qt::white, m_current, m_mirrorIcon && rightToLeft);

    const QString badge = badgeText();
    if (m_collapsed) {
        if (!badge.isEmpty()) {
            const QFont font = chromeFont(this, AppTypeOffScale::badgeCount, QFont::Bold);
            const qreal pillHeight = 15;
            // The pill is never narrower than it is tall, so a single digit gets a circle, while
            // longer text gets 4 pixels on each side.
            const qreal pillWidth = qMax(pillHeight, QFontMetricsF(font).horizontalAdvance(badge) + 8);
            // Centred on the icon's top-left corner.
            paintBadge(painter, QRectF(iconLeft - pillWidth / 2, iconTop - pillHeight / 2 + 1, pillWidth, pillHeight),
                       badge, font);
        }
        return;
    }

    const QFont badgeFont = chromeFont(this, AppTypeOffScale::fineprint, QFont::Bold);
    const qreal pillHeight = 20;
    const qreal pillWidth = badge.isEmpty() ? 0 : qMax(pillHeight, QFontMetricsF(badgeFont).horizontalAdvance(badge) + 12);
    // The text takes whatever width is left after the paddings, the icon, the gap and, when there
    // is a badge, the pill plus 8 pixels: a 200 wide row with a 20 pill leaves 200 − 24 − 22 − 12
    // − 28 = 114.
    const qreal textWidth = width() - 2 * padding - sidebarGlyphSize - sidebarIconGap
        - (pillWidth > 0 ? pillWidth + 8 : 0);
    // In right to left, the text rectangle ends one gap before the icon's left edge.
    const qreal textStart = rightToLeft ? iconLeft - sidebarIconGap - textWidth
                                        : iconLeft + sidebarGlyphSize + sidebarIconGap;
    // The width is clamped at zero for rows too narrow to hold any text.
    const QRectF textRect(textStart, 0, qMax<qreal>(0, textWidth), height());
    painter.setPen(Qt::white);
    painter.setFont(font());
    // AlignAbsolute makes Left and Right literal, so the layout direction cannot flip them again;
    // the text hugs the icon side in both directions.
    const Qt::Alignment alignment = Qt::AlignAbsolute | Qt::AlignVCenter | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    painter.drawText(textRect, alignment, fittedText(font(), m_label, textRect.width()));

    if (!badge.isEmpty()) {
        // The badge follows the label, at the row's reading end.
        const qreal pillLeft = rightToLeft ? padding : width() - padding - pillWidth;
        paintBadge(painter, QRectF(pillLeft, (height() - pillHeight) / 2, pillWidth, pillHeight), badge, badgeFont);
    }
}
