/*
 * Paints the projector status bar's pills. One kind is a badge with an icon and a line of text in
 * one ink. The other is a team badge with a coloured dot and "name  wins", whose pill grows
 * stronger while the team is active. Both widgets use a fixed size policy and get their size from
 * sizeHint, so any setter that changes the text or the scale calls updateGeometry before update,
 * while a colour change only repaints. Every length goes through scaled, so one factor grows the
 * margins, icon, gap and font together, and sizeHint and paintEvent must use the same numbers.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_badges.h"

#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal pillRadius = AppRadiusOffScale::chip;
constexpr int textPixels = AppType::body;
// Unscaled sides of the badge icon and the team dot. sizeHint and paintEvent both scale them, so
// the space they measure matches the space they draw.
constexpr int badgeIconSize = 18;
constexpr int dotSize = 10;
constexpr int gap = 7;
constexpr int activeMilliseconds = 180;

// Rounds to nearest instead of truncating, so at scale 1.5 the gap of 7 becomes 11 (10.5 rounds
// away from zero), not 10.
int scaled(int size, qreal scale)
{
    return int(std::lround(size * scale));
}

// Keeps the widget font's other attributes but sets the pixel size to the scaled body size and the
// weight to Black. A FontChange can still change the metrics, which is why changeEvent asks for
// new geometry.
QFont badgeFont(const QWidget *widget, qreal scale)
{
    QFont font = widget->font();
    font.setPixelSize(scaled(textPixels, scale));
    font.setWeight(QFont::Black);
    return font;
}

int textWidth(const QFont &font, const QString &text)
{
    // Rounded up so the hinted width never falls short of the text's fractional advance.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int textHeight(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

// Pulls the outline in by half the pen width, because a stroke is centred on its path. Without the
// inset, half the border would fall outside rect and be clipped at the widget's edge. With a width
// of 1.6 the rectangle shrinks by 0.8 on each side.
void paintPill(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border, qreal borderWidth,
               qreal radius)
{
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(fill);
    const qreal inset = borderWidth / 2;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// Sets the direction only for this one text and then restores it, so a left-to-right clock can sit
// inside a right-to-left page without changing later drawing.
void drawLine(QPainter &painter, const QRect &rect, const QString &text, Qt::LayoutDirection direction)
{
    painter.save();
    painter.setLayoutDirection(direction);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace

void paintProjectorFlagIcon(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // Uses the shared app icon set rather than drawing on the 24-unit grid like the two painters
    // below.
    paintAppIcon(painter, rect, AppIcon::flagFilled, color);
}

void paintProjectorTimerIcon(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // save/restore keeps the caller's transform and pen, since this function changes both.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // Maps the 24×24 design grid onto rect. The 2.0 pen width is scaled along with it, so the
    // strokes grow with the icon.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
    painter.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
    painter.drawLine(QPointF(12, 2.5), QPointF(12, 6));
    painter.drawLine(QPointF(12, 13.5), QPointF(12, 9.5));
    painter.drawLine(QPointF(12, 13.5), QPointF(14.8, 15.2));
    painter.drawLine(QPointF(18.2, 6.2), QPointF(19.6, 4.8));
    painter.restore();
}

void paintProjectorPersonIcon(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    painter.setPen(Qt::NoPen);
    // Filled shapes with no outline: a round head, then a body whose closing edge runs along y =
    // 21.
    painter.setBrush(color);
    painter.drawEllipse(QPointF(12, 7.5), 4.2, 4.2);
    QPainterPath body;
    body.moveTo(4, 21);
    body.cubicTo(4, 15.5, 7.6, 13.2, 12, 13.2);
    body.cubicTo(16.4, 13.2, 20, 15.5, 20, 21);
    body.closeSubpath();
    painter.drawPath(body);
    painter.restore();
}

HoneycombProjectorBadge::HoneycombProjectorBadge(IconPainter icon, bool leftToRightText, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_leftToRightText(leftToRightText)
{
    // Fixed policy: a layout gives the badge exactly its sizeHint, so text and scale changes must
    // call updateGeometry.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont HoneycombProjectorBadge::textFont() const
{
    return badgeFont(this, m_scale);
}

void HoneycombProjectorBadge::setScale(qreal scale)
{
    // An equal scale causes no relayout or repaint.
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

void HoneycombProjectorBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void HoneycombProjectorBadge::setColor(std::optional<QColor> color)
{
    if (color == m_color)
        return;
    m_color = color;
    // Colour has no effect on size, so this only repaints.
    update();
}

QColor HoneycombProjectorBadge::color() const
{
    // Read from the current palette on each call, so an unset colour follows a palette change
    // without any setter being called.
    return m_color.value_or(AppThemeTokens::fromPalette(palette()).primary);
}

QSize HoneycombProjectorBadge::sizeHint() const
{
    const QFont font = textFont();
    const qreal s = m_scale;
    // Horizontal margins on both sides, then the icon, gap, text and one extra pixel. At scale 1
    // with text 40 px wide that is 24 + 18 + 7 + 40 + 1 = 90. The height is 16 plus the taller of
    // the icon and the text line.
    return QSize(2 * scaled(12, s) + scaled(badgeIconSize, s) + scaled(gap, s) + textWidth(font, m_text) + 1,
                 scaled(16, s) + std::max(scaled(badgeIconSize, s), textHeight(font)));
}

void HoneycombProjectorBadge::paintEvent(QPaintEvent *)
{
    const QColor ink = color();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = m_scale;
    // The wash is drawn at alpha 0.08 and the border at 0.22. The border width equals the scale,
    // so a 2× window gets a 2-pixel stroke.
    paintPill(painter, rect(), withAlpha(ink, 0.08), withAlpha(ink, 0.22), s, pillRadius * s);

    // Laid out from the leading edge: the icon first, then the text.
    const int margin = scaled(12, s);
    const int iconSide = scaled(badgeIconSize, s);
    const int textStart = margin + iconSide + scaled(gap, s);
    // visualRect mirrors the leading-edge rectangle when the widget is right-to-left, placing the
    // icon on the right and the text to its left. In a left-to-right widget it returns the
    // rectangle unchanged.
    const QRect icon = QStyle::visualRect(layoutDirection(), rect(),
                                          QRect(margin, (height() - iconSide) / 2, iconSide, iconSide));
    const QRect text = QStyle::visualRect(layoutDirection(), rect(),
                                          QRect(textStart, 0, width() - textStart - margin, height()));
    m_icon(painter, icon, ink);
    painter.setFont(textFont());
    painter.setPen(ink);
    // The text direction can differ from the widget's. It changes only the order of glyphs inside
    // the text rectangle, not where that rectangle sits.
    drawLine(painter, text, m_text, m_leftToRightText ? Qt::LeftToRight : Qt::RightToLeft);
}

void HoneycombProjectorBadge::changeEvent(QEvent *event)
{
    // A font change alters textWidth and textHeight, so the layout must ask for sizeHint again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

HoneycombProjectorTeamBadge::HoneycombProjectorTeamBadge(const QString &name, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_animation(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setObjectName(u"activeTransition"_s);
    m_animation->setDuration(activeMilliseconds);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The animation is a child of the badge. Each step stores the emphasis and repaints, and this
    // handler is the only place m_emphasis changes.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_emphasis = value.toReal();
        update();
    });
}

QFont HoneycombProjectorTeamBadge::textFont() const
{
    return badgeFont(this, m_scale);
}

void HoneycombProjectorTeamBadge::setScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

QString HoneycombProjectorTeamBadge::text() const
{
    // For example, name "A" with 3 wins gives "A  3". Because the wins are part of the text, they
    // change the width.
    return m_name + u"  "_s + QString::number(m_wins);
}

void HoneycombProjectorTeamBadge::setWins(int wins)
{
    if (wins == m_wins)
        return;
    m_wins = wins;
    // The wins change the text width, so the geometry is updated as well as the painting.
    updateGeometry();
    update();
}

void HoneycombProjectorTeamBadge::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_animation->stop();
    // Starts from the current emphasis, not from 0 or 1, so a toggle during a transition reverses
    // from where it stands. Deactivating at 0.4 runs from 0.4 to 0 over the full 180 ms.
    m_animation->setStartValue(m_emphasis);
    m_animation->setEndValue(active ? 1.0 : 0.0);
    m_animation->start();
}

QSize HoneycombProjectorTeamBadge::sizeHint() const
{
    const QFont font = textFont();
    const qreal s = m_scale;
    // Same shape as the plain badge's hint, with a 13-pixel margin and the dot instead of the
    // icon.
    return QSize(2 * scaled(13, s) + scaled(dotSize, s) + scaled(gap, s) + textWidth(font, text()) + 1,
                 scaled(16, s) + std::max(scaled(dotSize, s), textHeight(font)));
}

void HoneycombProjectorTeamBadge::paintEvent(QPaintEvent *)
{
    const qreal e = m_emphasis;
    const qreal s = m_scale;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At e = 0 the wash alpha is 0.07, the border alpha 0.22 and the width 1 × scale. At e = 1
    // they reach 0.14, 0.70 and 1.6 × scale.
    paintPill(painter, rect(), withAlpha(m_color, 0.07 + 0.07 * e), withAlpha(m_color, 0.22 + 0.48 * e),
              (1.0 + 0.6 * e) * s, pillRadius * s);

    const int margin = scaled(13, s);
    const int dotSide = scaled(dotSize, s);
    const int textStart = margin + dotSide + scaled(gap, s);
    const QRect dot = QStyle::visualRect(layoutDirection(), rect(),
                                         QRect(margin, (height() - dotSide) / 2, dotSide, dotSide));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(dot);
    const QRect label = QStyle::visualRect(layoutDirection(), rect(),
                                           QRect(textStart, 0, width() - textStart - margin, height()));
    painter.setFont(textFont());
    painter.setPen(m_color);
    // Unlike the plain badge, the text here follows the widget's own direction.
    drawLine(painter, label, text(), layoutDirection());
}

void HoneycombProjectorTeamBadge::changeEvent(QEvent *event)
{
    // Same reason as the plain badge: the text metrics depend on the font.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
