/*
 * Implements a self-painting badge. `textBox()` measures the text under one of three metrics,
 * `sizeHint()` adds the padding and the icon's room, and `paintEvent()` draws the rounded fill,
 * the icon and the text inside `iconRect()` and `textRect()`. Setters that change the measured
 * size call `refit()`, which asks the layout for new geometry and repaints; setters that change
 * only the look call `update()`. Text is cut in two stages: `textWithinMaximum()` applies the
 * maximum text width, then `shownText()` cuts again to the text rectangle when squeezing is
 * allowed. Colours are tints resolved against the palette at paint time.
 */
#include "shared/presentation/widgets/app_badge.h"

#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_theme_follower.h"
#include "shared/presentation/widgets/chrome_painting.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

AppBadge::AppBadge(const QString &text, QWidget *parent)
    : AppBadge(text, &AppThemeTokens::primarySoft, AppTint(), &AppThemeTokens::primary, parent)
{
}

AppBadge::AppBadge(const QString &text, AppTint fill, AppTint border, AppTint ink, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(chromeFont(this, AppType::caption, QFont::ExtraBold))
    , m_fill(std::move(fill))
    , m_border(std::move(border))
    , m_ink(std::move(ink))
{
    // Seeding the accessible name with the text lets `setText()` follow it later only while the
    // two still match, so a name set by a caller survives text changes.
    setAccessibleName(text);
    // A theme change only repaints, because colours resolve at paint time and the size does not
    // depend on them.
    followTheme(this, [this](const AppThemeTokens &) { update(); });
    // Fixed both ways, so a layout gives the badge exactly its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// `updateGeometry()` makes the layout query `sizeHint()` again; `update()` repaints with the new
// settings.
void AppBadge::refit()
{
    updateGeometry();
    update();
}

void AppBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    if (accessibleName() == m_text)
        setAccessibleName(text);
    // The box is measured before and after, so a new text of the same measured size repaints
    // without a relayout.
    const QSize before = textBox();
    m_text = text;
    if (textBox() != before)
        updateGeometry();
    update();
}

QString AppBadge::textWithinMaximum() const
{
    // A zero or negative maximum leaves the text uncut.
    return m_maximumTextWidth > 0 ? fittedText(m_font, m_text, m_maximumTextWidth) : m_text;
}

QString AppBadge::shownText() const
{
    const QString fitted = textWithinMaximum();
    // This second cut applies only when the badge has less width than it asks. It works on the
    // already-fitted text and fits it into `textRect()`, which excludes the padding and the icon's
    // room.
    if (m_elidesWhenSqueezed && width() < sizeHint().width())
        return fittedText(m_font, fitted, textRect().width());
    return fitted;
}

void AppBadge::setColors(AppTint fill, AppTint border, AppTint ink)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    m_ink = std::move(ink);
    update();
}

QColor AppBadge::fill() const
{
    return m_fill.resolve(palette());
}

QColor AppBadge::ink() const
{
    return m_ink.resolve(palette());
}

void AppBadge::setIcon(AppIcon icon, AppTint ink)
{
    m_icon = icon;
    m_iconInk = std::move(ink);
    refit();
}

void AppBadge::setTextWeight(QFont::Weight weight)
{
    m_font.setWeight(weight);
    refit();
}

void AppBadge::setTextStyle(int pixelSize, QFont::Weight weight)
{
    m_font = chromeFont(this, pixelSize, weight);
    refit();
}

void AppBadge::setMetrics(Metrics metrics)
{
    m_metrics = metrics;
    // Switching back to `label` does not reset the painted flag, so the icon keeps being painted.
    if (metrics != Metrics::label)
        m_iconPainted = true;
    refit();
}

void AppBadge::setIconPainted(bool painted)
{
    m_iconPainted = painted;
    update();
}

void AppBadge::setPadding(int horizontal, int vertical)
{
    m_horizontalPadding = horizontal;
    m_verticalPadding = vertical;
    refit();
}

void AppBadge::setSpacing(int spacing)
{
    m_spacing = spacing;
    refit();
}

void AppBadge::setIconSize(int size)
{
    m_iconSize = size;
    refit();
}

void AppBadge::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void AppBadge::setMaximumTextWidth(int width)
{
    m_maximumTextWidth = width;
    refit();
}

void AppBadge::setExtraTextWidth(int pixels)
{
    m_extraTextWidth = pixels;
    refit();
}

// Elision is decided at paint time from the actual width, so no relayout is needed.
void AppBadge::setElidesWhenSqueezed(bool elides)
{
    m_elidesWhenSqueezed = elides;
    update();
}

void AppBadge::setTextAlignment(Qt::Alignment alignment)
{
    m_textAlignment = alignment;
    update();
}

void AppBadge::setFillToEdge(bool toEdge)
{
    m_fillToEdge = toEdge;
    update();
}

QSize AppBadge::textBox() const
{
    const QFontMetrics metrics(m_font);
    const QString shown = textWithinMaximum();
    // For `label`, each dimension takes the larger of the layout box and the ink bounds. The
    // 2000-pixel rectangle only gives the text room to lay out unwrapped.
    if (m_metrics == Metrics::label) {
        // The text's ink as the fonts that draw it shape it, where it reaches past the line's box: a hamza over an
        // alef at the line's start, a mark drawn by a fallback font taller than the badge's own.
        const QSize box = metrics.boundingRect(0, 0, 2000, 2000, 0, shown).size();
        const QSize ink = metrics.boundingRect(shown).size();
        return QSize(std::max(box.width(), ink.width()), std::max(box.height(), ink.height()))
            + QSize(m_extraTextWidth, 0);
    }
    // For `roomyAdvance`, a fractional advance of 37.2 becomes 38, plus one pixel, giving 39.
    const int width = m_metrics == Metrics::advance
        ? metrics.horizontalAdvance(shown)
        : int(std::ceil(QFontMetricsF(m_font).horizontalAdvance(shown))) + 1;
    const int height = m_metrics == Metrics::advance ? metrics.height()
                                                     : int(std::ceil(QFontMetricsF(m_font).height()));
    // The width is capped at the maximum before the extra width is added, so the extra still
    // applies to a cut text.
    return {(m_maximumTextWidth > 0 ? std::min(width, m_maximumTextWidth) : width) + m_extraTextWidth, height};
}

int AppBadge::iconRoom() const
{
    // With the defaults this is 16 + 6 = 22 pixels; with no icon it is nothing.
    return m_icon == AppIcon::none ? 0 : m_iconSize + m_spacing;
}

QSize AppBadge::sizeHint() const
{
    const QSize text = textBox();
    int content = text.height();
    // Only `label` lets an icon taller than the text raise the height. The other metrics centre
    // the icon on the full height instead.
    if (m_metrics == Metrics::label && m_icon != AppIcon::none)
        content = std::max(content, m_iconSize);
    // For example, with the default padding, an icon and a 40×15 text box, the hint is 20 + 22 +
    // 40 = 82 wide and 8 + max(15, 16) = 24 high.
    return {2 * m_horizontalPadding + iconRoom() + text.width(), 2 * m_verticalPadding + content};
}

QRect AppBadge::textRect() const
{
    const QRect content = rect().adjusted(m_horizontalPadding, m_verticalPadding, -m_horizontalPadding,
                                          -m_verticalPadding);
    // The icon leads in reading order; the text takes the rest.
    return layoutDirection() == Qt::RightToLeft ? content.adjusted(0, 0, -iconRoom(), 0)
                                                : content.adjusted(iconRoom(), 0, 0, 0);
}

QRect AppBadge::iconRect() const
{
    if (m_icon == AppIcon::none)
        return {};
    // The icon is centred within the height left after vertical padding. At height 24, room is 16
    // and y = 4 + 8 − 8 = 4.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - m_horizontalPadding - m_iconSize
                                                       : m_horizontalPadding;
    const int room = height() - 2 * m_verticalPadding;
    return {x, m_verticalPadding + room / 2 - m_iconSize / 2, m_iconSize, m_iconSize};
}

bool AppBadge::event(QEvent *event)
{
    // The text and icon rectangles swap sides with the direction, but the size stays the same, so
    // a repaint suffices.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    return QWidget::event(event);
}

void AppBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_border.isSet() ? QPen(m_border.resolve(palette()), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.isSet() ? QBrush(m_fill.resolve(palette())) : QBrush(Qt::NoBrush));
    // The half-pixel inset puts the 1-pixel border's centre inside the widget, so the stroke is
    // not clipped at the edges.
    const QRectF box = m_fillToEdge ? QRectF(rect()) : QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A negative radius gives half the box height, a full pill.
    const qreal radius = m_radius < 0 ? box.height() / 2 : m_radius;
    painter.drawRoundedRect(box, radius, radius);

    const QColor ink = m_ink.resolve(palette());
    const QString shown = shownText();
    if (m_icon != AppIcon::none) {
        const QColor iconInk = m_iconInk.isSet() ? m_iconInk.resolve(palette()) : ink;
        const QRect icon = iconRect();
        // There are three paths: a pixmap at the icon box; painted in the icon box for `label`; or
        // painted centred on the widget's full height for the advance metrics, ignoring the
        // vertical padding.
        if (!m_iconPainted)
            painter.drawPixmap(icon.topLeft(), makeAppIcon(m_icon, iconInk).pixmap(m_iconSize, m_iconSize));
        else if (m_metrics == Metrics::label)
            paintAppIcon(painter, QRectF(icon), m_icon, iconInk);
        else
            paintAppIcon(painter, QRectF(icon.x(), (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize), m_icon,
                         iconInk);
    }
    painter.setPen(ink);
    painter.setFont(m_font);
    if (m_metrics == Metrics::label) {
        // A label runs its text in the direction its words read, whatever the page's or its first letter's ("100°C
        // ماء سائل" is Arabic), and aligns it by that direction. Clipped to the badge, as a label's own widget clips
        // it: a long descender stops at its edge, while the ink beside the text's box (a hamza at its right) stays.
        const Qt::LayoutDirection reading = readingDirection(shown);
        // Any direction other than right-to-left is drawn left-to-right.
        const Qt::LayoutDirection direction = reading == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        painter.setClipRect(rect());
        painter.drawText(textRect(),
                         QStyle::visualAlignment(direction, m_textAlignment)
                             | (direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight),
                         isolatedLines(shown));
    } else {
        // Only `roomyAdvance` hands the widget's direction to the painter; `advance` keeps the
        // painter's own.
        if (m_metrics == Metrics::roomyAdvance)
            painter.setLayoutDirection(layoutDirection());
        painter.drawText(textRect(), QStyle::visualAlignment(layoutDirection(), m_textAlignment) | Qt::TextSingleLine,
                         shown);
    }
}
