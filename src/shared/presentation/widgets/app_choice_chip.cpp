/*
 * Paints a pill-shaped choice button in one of two looks and lets several chips choose together. A
 * chip's setters repaint it, and also ask for a new layout when the change alters its width:
 * selection adds the check mark to an outlined chip, and the dot adds its room to a chip that
 * shows one. sizeHint() measures the label in the font that painting uses, so the size and the
 * drawing agree. AppChipGroup keeps pointers in the order added and routes each chip's clicked()
 * to choose(), which sets the selection and then emits selectionChanged().
 */
#include "shared/presentation/widgets/app_choice_chip.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// outlined
constexpr int outlinedHeight = 36;
constexpr int outlinedPadding = 14;
constexpr int checkSize = 16;
constexpr int checkGap = 6;

// filled
constexpr int filledHeight = 38;
constexpr int filledPadding = 16;
constexpr int dotSize = 12;
constexpr int dotGap = 8;

} // namespace

AppChoiceChip::AppChoiceChip(const QString &label, Look look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // An outlined chip is always right to left, whatever its parent says, so its check mark sits
    // at its right edge; a filled chip keeps the direction it inherits.
    if (look == Look::outlined) {
        setLayoutDirection(Qt::RightToLeft);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        // A filled chip's label font is set once as the widget's font; an outlined chip builds its
        // DemiBold font in labelFont() each time.
        setFont(chromeFont(this, AppType::body, QFont::Bold));
    }
}

void AppChoiceChip::setSelected(bool selected)
{
    // An unchanged value returns early, before any relayout or repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    // A filled chip is as wide selected as not, so it only repaints.
    if (m_look == Look::outlined)
        updateGeometry(); // the check mark widens a selected chip
    update();
}

void AppChoiceChip::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void AppChoiceChip::setShowsDot(bool shows)
{
    if (m_showsDot == shows)
        return;
    m_showsDot = shows;
    updateGeometry();
    update();
}

QFont AppChoiceChip::labelFont() const
{
    return m_look == Look::outlined ? chromeFont(this, AppType::body, QFont::DemiBold) : font();
}

QSize AppChoiceChip::sizeHint() const
{
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    if (m_look == Look::outlined)
        return QSize(2 * outlinedPadding + textWidth + (m_selected ? checkSize + checkGap : 0), outlinedHeight);
    return QSize(textWidth + 2 * filledPadding + (m_showsDot ? dotSize + dotGap : 0), filledHeight);
}

QSize AppChoiceChip::minimumSizeHint() const
{
    // An outlined chip never shrinks below its full width; a filled chip falls back on the
    // button's default minimum.
    return m_look == Look::outlined ? sizeHint() : QAbstractButton::minimumSizeHint();
}

void AppChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::outlined)
        paintOutlined(painter);
    else
        paintFilled(painter);
}

void AppChoiceChip::paintOutlined(QPainter &painter)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor accent = m_color.value_or(tokens.primary);
    // A selected chip's tint is mixed over white, not over the theme's surface; hovering then adds
    // 5% more accent on top.
    QColor fill = m_selected ? blendOver(accent, 0.14, Qt::white) : tokens.surface;
    if (isEnabled() && underMouse())
        fill = blendOver(accent, 0.05, fill);
    const QColor outline = m_selected ? accent : tokens.border;
    QColor content = m_selected ? accent : tokens.textPrimary;
    if (!isEnabled())
        content = tokens.textMuted;
    painter.setPen(QPen(outline, m_selected ? 1.4 : 1));
    painter.setBrush(fill);
    // The 0.7 inset keeps the 1.4 px outline of a selected chip inside the widget; a radius of
    // half the height rounds both ends fully.
    const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    QRect textRect = rect().adjusted(outlinedPadding, 0, -outlinedPadding, 0);
    if (m_selected) {
        // The check mark leads the label in reading order.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // QRect's right() is inclusive, hence the +1. With the 110 px chip above, the text area
        // runs from 14 to 95, so x = 96 − 16 = 80 and the mark ends at 96 = 110 − 14.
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

void AppChoiceChip::paintFilled(QPainter &painter)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QColor accent = m_color.value_or(tokens.primary);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        painter.setPen(QPen(accent, 1));
        painter.setBrush(accent);
    } else {
        painter.setPen(QPen(tokens.border, 1));
        // Hover shading shows only on an unselected chip; a selected one stays in its accent.
        painter.setBrush(underMouse() && isEnabled() ? tokens.surfaceAlt : tokens.surface);
    }
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    QColor textColor = m_selected ? QColor(Qt::white) : tokens.textPrimary;
    if (!isEnabled())
        textColor = withAlpha(textColor, 0.5);
    QRectF textArea = box.adjusted(filledPadding, 0, -filledPadding, 0);
    if (m_showsDot) {
        // The dot leads the label in reading order.
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // A QRectF's right() is left plus width, so no +1 is needed here.
        const qreal dotX = rightToLeft ? textArea.right() - dotSize : textArea.left();
        const QRectF dot(dotX, box.center().y() - dotSize / 2.0, dotSize, dotSize);
        // The dot is filled with the accent, the same colour as a selected chip's fill, so only
        // the white ring sets it apart.
        painter.setPen(m_selected ? QPen(Qt::white, 2) : Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(dot);
        textArea = rightToLeft ? textArea.adjusted(0, 0, -(dotSize + dotGap), 0)
                               : textArea.adjusted(dotSize + dotGap, 0, 0, 0);
    }
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(textArea, Qt::AlignCenter, text());
}

AppChipGroup::AppChipGroup(bool exclusive, QObject *parent)
    : QObject(parent)
    , m_exclusive(exclusive)
{
}

void AppChipGroup::addChip(AppChoiceChip *chip)
{
    m_chips.append(chip);
    // The lambda runs in the group's context, so the connection ends when the group is destroyed.
    connect(chip, &QAbstractButton::clicked, this, [this, chip] { choose(chip); });
    // Removing a destroyed chip shifts the indices of the chips after it.
    connect(chip, &QObject::destroyed, this, [this, chip] { m_chips.removeOne(chip); });
}

int AppChipGroup::selectedIndex() const
{
    for (qsizetype index = 0; index < m_chips.size(); ++index) {
        if (m_chips.at(index)->isSelected())
            return int(index);
    }
    return -1;
}

QList<int> AppChipGroup::selectedIndexes() const
{
    QList<int> indexes;
    for (qsizetype index = 0; index < m_chips.size(); ++index) {
        if (m_chips.at(index)->isSelected())
            indexes.append(int(index));
    }
    return indexes;
}

void AppChipGroup::setSelected(int index, bool selected)
{
    if (index < 0 || index >= m_chips.size())
        return;
    // Deselecting in an exclusive group touches only that chip, which may leave nothing selected.
    if (m_exclusive && selected) {
        for (qsizetype other = 0; other < m_chips.size(); ++other)
            m_chips.at(other)->setSelected(other == index);
    } else {
        m_chips.at(index)->setSelected(selected);
    }
}

void AppChipGroup::choose(AppChoiceChip *chip)
{
    const int index = int(m_chips.indexOf(chip));
    if (index < 0)
        return;
    if (m_exclusive) {
        // Pressing the chosen chip again changes nothing: an exclusive choice always has one answer.
        if (chip->isSelected() && selectedIndexes().size() == 1)
            return;
        setSelected(index, true);
    } else {
        chip->setSelected(!chip->isSelected());
    }
    // In a multiple-choice group this also fires when the chip is turned off; the index is the
    // pressed chip's.
    Q_EMIT selectionChanged(index);
}
