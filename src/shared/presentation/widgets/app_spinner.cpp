/*
 * Drives and paints busy spinners. AppSpinnerTurn wraps a looping QVariantAnimation from 0 to 360
 * degrees, and each step repaints the owner widget; the owner reads angle() while painting and
 * passes it to paintSpinnerArc(). AppSpinner is one such owner: it starts its turn when shown,
 * stops it when hidden, and draws either a 270 degree arc or, when tracked, a faint full circle
 * under a 100 degree arc.
 */
#include "shared/presentation/widgets/app_spinner.h"

#include "shared/presentation/widgets/chrome_painting.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>

namespace {

constexpr int revolutionMilliseconds = 900;
constexpr int trackedSweepDegrees = 100;
constexpr qreal trackOpacity = 0.18;

} // namespace

AppSpinnerTurn::AppSpinnerTurn(QWidget *owner)
    : QObject(owner)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(360.0);
    m_animation.setDuration(revolutionMilliseconds);
    // A loop count of -1 repeats without end until setRunning(false) stops the animation.
    m_animation.setLoopCount(-1);
    // The owner is the connection's context object, so the connection goes away when the owner is
    // destroyed.
    connect(&m_animation, &QVariantAnimation::valueChanged, owner, [owner] { owner->update(); });
}

void AppSpinnerTurn::setRunning(bool running)
{
    // Without this check a repeated start would restart the animation from 0 and make the ring
    // jump back.
    if (running == isRunning())
        return;
    if (running)
        m_animation.start();
    else
        m_animation.stop();
}

bool AppSpinnerTurn::isRunning() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

qreal AppSpinnerTurn::angle() const
{
    return m_animation.currentValue().toReal();
}

void paintSpinnerArc(QPainter &painter, const QRectF &ring, const QColor &color, qreal lineWidth, qreal angle,
                     int sweepDegrees)
{
    painter.save();
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // QPainter measures arc angles in sixteenths of a degree, counted anticlockwise, so the angle
    // is negated to turn clockwise: 90 degrees becomes −1440.
    painter.drawArc(ring, int(-angle * 16), sweepDegrees * 16);
    painter.restore();
}

AppSpinner::AppSpinner(int size, qreal lineWidth, qreal inset, QWidget *parent)
    : QWidget(parent)
    , m_turn(this)
    , m_lineWidth(lineWidth)
    , m_inset(inset)
{
    setFixedSize(size, size);
}

void AppSpinner::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

void AppSpinner::setTracked(bool tracked)
{
    m_tracked = tracked;
    update();
}

void AppSpinner::paintEvent(QPaintEvent *)
{
    const QColor color = m_color.value_or(AppThemeTokens::fromPalette(palette()).primary);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset);
    if (m_tracked) {
        painter.setPen(QPen(withAlpha(color, trackOpacity), m_lineWidth));
        painter.drawEllipse(ring);
    }
    // When tracked, the arc shortens to 100 degrees over the faint circle; untracked, it is 270
    // degrees.
    paintSpinnerArc(painter, ring, color, m_lineWidth, m_turn.angle(), m_tracked ? trackedSweepDegrees : 270);
}

void AppSpinner::showEvent(QShowEvent *)
{
    m_turn.setRunning(true);
}

void AppSpinner::hideEvent(QHideEvent *)
{
    m_turn.setRunning(false);
}
