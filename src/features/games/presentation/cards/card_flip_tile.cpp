/*
 * Paints one numbered card of the flip grid by hand and blends between its unjudged and judged
 * looks with a 0-to-1 animation. setOutcome records the outcome and runs m_look forward on a
 * judgement or backward when the outcome is cleared. paintEvent reads the animation's current
 * value while it runs, and otherwise 1 for a judged card and 0 for an unjudged one. m_shownOutcome
 * keeps the last result after m_outcome is cleared, so a backward run still fades out of that
 * result's colour.
 */
#include "features/games/presentation/cards/card_flip_tile.h"

#include "features/games/domain/cards/card_game_layout.h"
#include "features/games/presentation/cards/card_game_widgets.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

CardFlipTile::CardFlipTile(int number, QWidget *parent)
    : QAbstractButton(parent)
    , m_number(number)
{
    setLayoutDirection(Qt::RightToLeft);
    setCursor(Qt::PointingHandCursor);
    setObjectName(u"card%1"_s.arg(number));
    setAccessibleName(u"بطاقة "_s + QString::number(number));
    m_look.setDuration(animationMilliseconds);
    m_look.setStartValue(0.0);
    m_look.setEndValue(1.0);
    m_look.setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step repaints the tile; the value itself is read back in paintEvent.
    connect(&m_look, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void CardFlipTile::setOutcome(std::optional<CardGameOutcome> outcome)
{
    // An unchanged outcome must not restart the animation, since refresh() sets every tile's
    // outcome on each change.
    if (outcome == m_outcome)
        return;
    m_outcome = outcome;
    // m_shownOutcome is not cleared with m_outcome, so the backward run fades from the last
    // result's colour instead of switching to the default at once.
    if (outcome)
        m_shownOutcome = outcome;
    // A judged card shows the plain arrow, since it no longer opens.
    setCursor(outcome ? Qt::ArrowCursor : Qt::PointingHandCursor);
    m_look.stop();
    m_look.setDirection(outcome ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_look.start();
    update();
}

QString CardFlipTile::badgeText() const
{
    if (!m_outcome)
        return u"بطاقة"_s;
    return *m_outcome == CardGameOutcome::correct ? u"صحيحة"_s : u"خاطئة"_s;
}

QString CardFlipTile::chipText() const
{
    return m_outcome ? u"مغلقة"_s : u"اضغط للفتح"_s;
}

QSize CardFlipTile::sizeHint() const
{
    return {180, CardGameLayout::cardHeight};
}

void CardFlipTile::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    // While the animation runs its value drives the blend; at rest the blend is exactly 0 or 1,
    // whatever the animation last held.
    const qreal judged = m_look.state() == QAbstractAnimation::Running ? m_look.currentValue().toDouble()
                                                                       : (m_outcome ? 1.0 : 0.0);
    // With no result ever shown, the colour falls back to the right-answer colour, which an
    // unjudged tile blends in at weight 0.
    const QColor result = m_shownOutcome == CardGameOutcome::incorrect ? CardGameColors::wrong : CardGameColors::right;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = AppRadius::panel;

    // Unjudged: the gradient from the top right; judged: a pale wash of the result over white. Mixed while moving.
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    const QColor wash = blendOver(result, 0.1, Qt::white);
    fill.setColorAt(0, mixColors(tokens.primary, wash, judged));
    fill.setColorAt(1, mixColors(tokens.primaryDark, wash, judged));
    painter.setBrush(fill);
    // The border thickens from 1 to 1.5 pixels once the blend passes halfway.
    painter.setPen(QPen(mixColors(tokens.primarySoft, result, judged), judged > 0.5 ? 1.5 : 1));
    painter.drawRoundedRect(box, radius, radius);

    const QColor content = mixColors(Qt::white, result, judged);
    // Colours blend continuously, but the texts and the badge icon flip only past halfway;
    // badgeText() and chipText() follow m_outcome at once, so they can differ from the painted
    // texts during a run.
    const bool showsResult = judged > 0.5 && m_shownOutcome;
    const QString badge = showsResult ? (*m_shownOutcome == CardGameOutcome::correct ? u"صحيحة"_s : u"خاطئة"_s)
                                      : u"بطاقة"_s;
    const AppIcon badgeIcon = showsResult
        ? (*m_shownOutcome == CardGameOutcome::correct ? AppIcon::check : AppIcon::cancel)
        : AppIcon::sparkle;

    // The badge at the top right.
    const QFont badgeFont = chromeFont(this, AppType::caption, QFont::Bold);
    const QFontMetricsF badgeMetrics(badgeFont);
    // The badge is 16 pixels of padding plus 22 for the icon wider than its text: a 40-pixel word
    // gives a 78-pixel badge.
    const qreal badgeWidth = badgeMetrics.horizontalAdvance(badge) + 16 + 22;
    // The badge hugs the top right, 10 pixels in from both edges.
    const QRectF badgeBox(box.right() - 10 - badgeWidth, box.top() + 10, badgeWidth, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(content, 0.16));
    painter.drawRoundedRect(badgeBox, AppRadius::control, AppRadius::control);
    // The 14-pixel icon sits 8 pixels inside the badge's right edge and (24 − 14) / 2 = 5 pixels
    // down, centred in its height.
    paintAppIcon(painter, QRectF(badgeBox.right() - 8 - 14, badgeBox.top() + 5, 14, 14), badgeIcon, content);
    painter.setPen(content);
    painter.setFont(badgeFont);
    // The text box gives up 8 pixels on the left and 26 on the right, so the text centres in the
    // space the icon leaves.
    painter.drawText(badgeBox.adjusted(8, 0, -26, 0), Qt::AlignCenter, badge);

    // The number.
    painter.setFont(chromeFont(this, AppTypeOffScale::cardGlyph, QFont::Black));
    painter.drawText(QRectF(box.left(), box.top() + 30, box.width(), 52), Qt::AlignCenter, QString::number(m_number));

    // The chip under it.
    const QString chip = showsResult ? u"مغلقة"_s : u"اضغط للفتح"_s;
    const QFont chipFont = chromeFont(this, AppType::caption, QFont::DemiBold);
    const qreal chipWidth = QFontMetricsF(chipFont).horizontalAdvance(chip) + 24;
    // The chip is centred horizontally, and its bottom sits 10 pixels above the card's, since it
    // is 24 high and starts 34 up.
    const QRectF chipBox(box.center().x() - chipWidth / 2, box.bottom() - 34, chipWidth, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(content, 0.16));
    painter.drawRoundedRect(chipBox, AppRadius::control, AppRadius::control);
    painter.setPen(content);
    painter.setFont(chipFont);
    painter.drawText(chipBox, Qt::AlignCenter, chip);

    // A focus ring 2 pixels inside the border marks keyboard focus, because the tile paints
    // everything itself.
    if (hasFocus()) {
        painter.setPen(QPen(tokens.primarySoft, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
}
