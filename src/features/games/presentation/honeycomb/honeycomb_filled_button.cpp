/*
 * Paints a filled rounded-rectangle button itself instead of using the style. The fill is the set
 * colour or the theme's primary; it darkens while pressed, lightens on hover, and turns muted when
 * disabled. A glyph, or while busy a spinner, sits before an elided label in reading order,
 * mirrored for right-to-left. sizeHint reserves side padding, the text's width and a glyph slot
 * whenever a glyph or the spinner shows.
 */
#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The one height used by both size hints; with the fixed vertical size policy the button never
// grows taller.
constexpr int buttonHeight = 50;
constexpr int buttonSidePadding = 22;
constexpr int glyphSize = 20;
constexpr int glyphGap = 10;
constexpr qreal radius = AppRadius::tile;

} // namespace

// The spinner is a child of the button, so Qt deletes it; it only turns after setBusy(true), and
// paintEvent reads its angle on each paint.
HoneycombFilledButton::HoneycombFilledButton(const QString &text, AppIcon glyph, QWidget *parent)
    : QPushButton(text, parent)
    , m_glyph(glyph)
    , m_spin(new AppSpinnerTurn(this))
{
    QFont bold = font();
    bold.setPixelSize(AppTypeOffScale::lead);
    bold.setWeight(QFont::Bold);
    setFont(bold);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// updateGeometry is needed because having a glyph or not changes sizeHint's width by the glyph
// slot.
void HoneycombFilledButton::setGlyph(AppIcon glyph)
{
    if (m_glyph == glyph)
        return;
    m_glyph = glyph;
    updateGeometry();
    update();
}

void HoneycombFilledButton::setFillColor(std::optional<QColor> color)
{
    m_color = color;
    update();
}

// The early return keeps the spinner from being restarted or stopped twice.
void HoneycombFilledButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    m_spin->setRunning(busy);
    update();
}

QSize HoneycombFilledButton::sizeHint() const
{
    // The advance is rounded up and given one extra pixel. For example, a 57.3 px label becomes
    // 59, so with a glyph the hint is 44 + 59 + 30 = 133 by 50.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    const bool hasGlyph = m_glyph != AppIcon::none || m_busy;
    return QSize(2 * buttonSidePadding + textWidth + (hasGlyph ? glyphSize + glyphGap : 0), buttonHeight);
}

QSize HoneycombFilledButton::minimumSizeHint() const
{
    // The minimum is 100 by 50; when the button is narrower than its hint, paintEvent elides the
    // label.
    return QSize(buttonHeight * 2, buttonHeight);
}

void HoneycombFilledButton::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    // QPainter starts in the application's direction, not the widget's.
    painter.setLayoutDirection(layoutDirection());
    painter.setRenderHint(QPainter::Antialiasing);

    QColor fill = m_color.value_or(tokens.primary);
    QColor content = Qt::white;
    // A plain disabled button turns muted grey with faded dark content. A disabled busy one keeps
    // its own fill, faded to 0.7 alpha, with white content, so the spinner still reads as this
    // button's action.
    if (!isEnabled() && !m_busy) {
        fill = tokens.textMuted;
        fill.setAlphaF(0.35f);
        content = tokens.textPrimary;
        content.setAlphaF(0.45f);
    } else if (!isEnabled()) {
        fill.setAlphaF(0.7f);
    } else if (isDown()) {
        fill = fill.darker(112);
    } else if (underMouse()) {
        fill = fill.lighter(108);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The half-pixel inset keeps the antialiased edge inside the widget's rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const bool hasGlyph = m_glyph != AppIcon::none || m_busy;
    const QFontMetricsF metrics(font());
    // This is the room left for the label. For example, a 200 px button with a glyph leaves 200 -
    // 44 - 30 = 126 px before eliding.
    const int available = width() - 2 * buttonSidePadding - (hasGlyph ? glyphSize + glyphGap : 0);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, available);
    const qreal textWidth = metrics.horizontalAdvance(shown);
    const qreal contentWidth = textWidth + (hasGlyph ? glyphSize + glyphGap : 0);
    // The glyph and label are centred as one block, using the elided text's width.
    const qreal start = (width() - contentWidth) / 2;
    // The glyph stands before the label in reading order.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // In right-to-left, the glyph takes the block's right end and the label starts at its left.
    const qreal glyphLeft = rightToLeft ? start + contentWidth - glyphSize : start;
    const qreal textLeft = rightToLeft ? start : start + (hasGlyph ? glyphSize + glyphGap : 0);
    const QRectF glyphRect(glyphLeft, (height() - glyphSize) / 2.0, glyphSize, glyphSize);

    if (m_busy) {
        // The spinner arc is drawn 2 px inside the glyph slot and always white, whatever the
        // enabled state.
        paintSpinnerArc(painter, glyphRect.adjusted(2, 2, -2, -2), Qt::white, 2.4, m_spin->angle());
    } else {
        paintAppIcon(painter, glyphRect, m_glyph, content);
    }
    painter.setPen(content);
    painter.setFont(font());
    // The extra pixel keeps fractional advances from clipping the last glyph of the label.
    painter.drawText(QRectF(textLeft, 0, textWidth + 1, height()), Qt::AlignCenter | Qt::TextSingleLine, shown);
}
