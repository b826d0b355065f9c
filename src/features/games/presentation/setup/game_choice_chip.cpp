/*
 * A pill-shaped selectable button whose size is fixed to its text: padding on both sides, the text
 * width, and when selected a check mark with a gap. paintEvent draws the fill, outline, optional
 * check and label from theme tokens, putting the check at the reading start side. setSelected
 * stores the flag and repaints only when it changes.
 */
#include "features/games/presentation/setup/game_choice_chip.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int chipHeight = 36;
constexpr int sidePadding = 14;
constexpr int checkSize = 16;
constexpr int checkGap = 6;

} // namespace

GameChoiceChip::GameChoiceChip(QString label, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_selected(selected)
{
    setText(label);
    setLayoutDirection(Qt::RightToLeft);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GameChoiceChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QFont GameChoiceChip::labelFont() const
{
    return chromeFont(this, 14, QFont::DemiBold);
}

QSize GameChoiceChip::sizeHint() const
{
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    // For example, text 60 wide gives 2 * 14 + 60 = 88, or 88 + 16 + 6 = 110 when selected; the
    // height stays 36 in both cases.
    return QSize(2 * sidePadding + textWidth + (m_selected ? checkSize + checkGap : 0), chipHeight);
}

QSize GameChoiceChip::minimumSizeHint() const
{
    // Equal to the hint, so a layout never squeezes the label below its full width.
    return sizeHint();
}

void GameChoiceChip::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Selected chips blend 0.14 of primary over white; hovering blends another 0.05 of primary on
    // top, and only while enabled.
    QColor fill = m_selected ? blendOver(tokens.primary, 0.14, Qt::white) : tokens.surface;
    if (isEnabled() && underMouse())
        fill = blendOver(tokens.primary, 0.05, fill);
    const QColor outline = m_selected ? tokens.primary : tokens.border;
    QColor content = m_selected ? tokens.primary : tokens.textPrimary;
    if (!isEnabled())
        content = tokens.textMuted;
    painter.setPen(QPen(outline, m_selected ? 1.4 : 1));
    painter.setBrush(fill);
    // Inset by 0.7 so an outline up to 1.4 wide stays inside the widget; a radius of half the
    // height gives fully round ends.
    const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    QRect textRect = rect().adjusted(sidePadding, 0, -sidePadding, 0);
    if (m_selected) {
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // In right to left the check sits at the text area's right end; the text area then gives
        // up checkSize plus checkGap on that side, and the label is centred in what remains.
        const int x = rightToLeft ? textRect.right() + 1 - checkSize : textRect.left();
        paintAppIcon(painter, QRectF(x, (height() - checkSize) / 2.0, checkSize, checkSize), AppIcon::check, content);
        if (rightToLeft)
            textRect.setRight(textRect.right() - checkSize - checkGap);
        else
            textRect.setLeft(textRect.left() + checkSize + checkGap);
    }
    painter.setFont(labelFont());
    painter.setPen(content);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

#include "moc_game_choice_chip.cpp"
