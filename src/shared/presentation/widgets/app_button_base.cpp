/*
 * Provides the common base for self-drawn buttons with a label, an optional icon, and a spinner in
 * the icon's place while busy. `sizeHint()` comes from `naturalWidth()` unless `setButtonWidth()`
 * fixed the width. `paintContent()` lays out the glyph and the label centred within the width, in
 * reading order. Tone and colour feed `accentColor()`, and hover is tracked in `m_hovered`; both
 * only trigger repaints. While `isBusy()` is true, mouse hits and key presses are refused.
 */
#include "shared/presentation/widgets/app_button_base.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int glyphSize = 18;
constexpr int iconGap = 8;
constexpr int labelPixelSize = AppType::body;

// Rounded up, so that a label measured to fit is never elided when drawn; as wide as its ink where that reaches past
// its advance (the fonts that draw it, not the button's own alone).
int naturalTextWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    // The label takes the wider of advance and ink, rounded up, plus one. For example, an advance
    // of 41.3 and ink of 42.1 give 43 + 1 = 44.
    return qCeil(std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).width())) + 1;
}

} // namespace

AppButtonBase::AppButtonBase(QString label, AppIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(label);
    setFont(chromeFont(this, labelPixelSize, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    // Free to grow across, fixed in height.
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

AppButtonBase::~AppButtonBase() = default;

void AppButtonBase::setAppIcon(AppIcon icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    updateGeometry();
    update();
}

void AppButtonBase::setTone(AppButtonTone tone)
{
    if (m_tone == tone)
        return;
    m_tone = tone;
    update();
}

void AppButtonBase::setColor(std::optional<QColor> color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void AppButtonBase::setButtonWidth(std::optional<int> width)
{
    m_width = width;
    // Clearing the width restores the widget's unbounded width limits.
    if (width) {
        setFixedWidth(*width);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

int AppButtonBase::naturalWidth(const QString &label, bool withIcon) const
{
    // The gap is counted only when a label follows the glyph.
    const int iconWidth = withIcon ? glyphSize + (label.isEmpty() ? 0 : iconGap) : 0;
    return 2 * m_sidePadding + iconWidth + naturalTextWidth(font(), label);
}

void AppButtonBase::setSidePadding(int padding)
{
    if (m_sidePadding == padding)
        return;
    m_sidePadding = padding;
    updateGeometry();
    update();
}

QSize AppButtonBase::sizeHint() const
{
    if (m_width)
        return QSize(*m_width, buttonHeight);
    // A busy button reserves the glyph slot even without an icon, since the spinner fills it.
    return QSize(naturalWidth(text(), m_icon != AppIcon::none || isBusy()), buttonHeight);
}

QSize AppButtonBase::minimumSizeHint() const
{
    // A free-width button may shrink to a square of its own height.
    return m_width ? QSize(*m_width, buttonHeight) : QSize(buttonHeight, buttonHeight);
}

QColor AppButtonBase::accentColor(const AppThemeTokens &tokens) const
{
    // An explicit colour wins over the tone.
    return m_color.value_or(m_tone == AppButtonTone::danger ? tokens.danger : tokens.primary);
}

bool AppButtonBase::hitButton(const QPoint &position) const
{
    // A busy button takes no clicks.
    return !isBusy() && QAbstractButton::hitButton(position);
}

void AppButtonBase::keyPressEvent(QKeyEvent *event)
{
    if (isBusy()) {
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AppButtonBase::paintContent(QPainter &painter, const QColor &content, std::optional<qreal> spinnerAngle) const
{
    const bool hasIcon = m_icon != AppIcon::none || spinnerAngle;
    // For example, at width 120 with side padding 16 and a glyph, available is 120 − 32 − 26 = 62.
    // A 50-pixel label gives content 18 + 8 + 50 = 76 and start (120 − 76) / 2 = 22.
    const int available = width() - 2 * m_sidePadding - (hasIcon ? glyphSize + iconGap : 0);
    // The width is clamped at zero when the glyph and padding leave no room.
    const int textWidth = qMax(0, qMin(naturalTextWidth(font(), text()), available));
    const int gap = hasIcon && !text().isEmpty() ? iconGap : 0;
    const int contentWidth = (hasIcon ? glyphSize : 0) + gap + textWidth;
    const int start = (width() - contentWidth) / 2;
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;

    // The icon stands before the label in reading order.
    const int iconLeft = rightToLeft ? start + contentWidth - glyphSize : start;
    // In right-to-left layout, the text starts at the left and the glyph ends the content, at 22 +
    // 76 − 18 = 80 in the example above.
    const int textLeft = rightToLeft ? start : start + (hasIcon ? glyphSize + gap : 0);
    const QRectF iconRect(iconLeft, (height() - glyphSize) / 2.0, glyphSize, glyphSize);

    if (spinnerAngle) {
        // The spinner is always white and inset 2 pixels, whatever the content colour.
        paintSpinnerArc(painter, iconRect.adjusted(2, 2, -2, -2), Qt::white, 2.2, *spinnerAngle);
    } else if (m_icon != AppIcon::none) {
        paintAppIcon(painter, iconRect, m_icon, content);
    }

    painter.setPen(content);
    painter.setFont(font());
    const QString shown = fittedText(font(), text(), textWidth);
    painter.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void AppButtonBase::changeEvent(QEvent *event)
{
    // Palette and enabled changes alter the colours painted, so the button repaints.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

void AppButtonBase::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppButtonBase::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
