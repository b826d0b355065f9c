#include "features/games/presentation/hub/game_info_badge.h"

#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int badgeHeight = 32;
constexpr int sidePadding = 12;
constexpr int iconSize = 16;
constexpr int iconGap = 6;

} // namespace

GameInfoBadge::GameInfoBadge(AppIcon icon, QString label, int maxWidth, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_label(std::move(label))
    , m_maxWidth(maxWidth)
{
    setLayoutDirection(Qt::RightToLeft);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_label.toHtmlEscaped());
}

QFont GameInfoBadge::labelFont() const
{
    return chromeFont(this, AppType::note, QFont::DemiBold);
}

QString GameInfoBadge::shownLabel() const
{
    return fittedText(labelFont(), m_label, m_maxWidth);
}

QSize GameInfoBadge::sizeHint() const
{
    const int textWidth = std::min(QFontMetrics(labelFont()).horizontalAdvance(shownLabel()), m_maxWidth);
    return QSize(2 * sidePadding + iconSize + iconGap + textWidth, badgeHeight);
}

QSize GameInfoBadge::minimumSizeHint() const
{
    return sizeHint();
}

void GameInfoBadge::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokens.border, 1));
    painter.setBrush(tokens.surface);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    QRect content = rect().adjusted(sidePadding, 0, -sidePadding, 0);
    const int iconX = rightToLeft ? content.right() + 1 - iconSize : content.left();
    paintAppIcon(painter, QRectF(iconX, (height() - iconSize) / 2.0, iconSize, iconSize), m_icon, tokens.primary);
    if (rightToLeft)
        content.setRight(content.right() - iconSize - iconGap);
    else
        content.setLeft(content.left() + iconSize + iconGap);
    painter.setFont(labelFont());
    painter.setPen(tokens.textSecondary);
    const QString text = fittedText(labelFont(), m_label, content.width());
    painter.drawText(content,
                     Qt::AlignVCenter | Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                         | Qt::TextSingleLine,
                     text);
}
