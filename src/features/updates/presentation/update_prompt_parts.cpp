/*
 * Draws the two pieces of the update prompts. The first is a tinted rounded box that lays its
 * children out in one column. The second is a thin bar that fills to a known fraction, or sweeps a
 * stretch across while the amount is unknown. The sweep animation runs only while no fraction is
 * set and the bar is visible. setFraction, showEvent and hideEvent each check this again through
 * updateAnimation, and every animation step repaints the bar.
 */
#include "features/updates/presentation/update_prompt_parts.h"

#include "shared/presentation/widgets/app_scale.h"
#include "theme/app_theme_tokens.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

UpdateTintedBox::UpdateTintedBox(QColor fill, QColor outline, QWidget *parent)
    : AppSurface(AppRadius::control, std::move(fill), AppTint(std::move(outline)), 1.0, parent)
    , m_column(new QVBoxLayout(this))
{
    // The margins are plain pixels, and callers may replace them through column(); the settings
    // card does so.
    m_column->setContentsMargins(14, 12, 14, 12);
    m_column->setSpacing(6);
}

UpdateProgressBar::UpdateProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sweep.setStartValue(0.0);
    m_sweep.setEndValue(1.0);
    // One sweep takes 1400 ms, and a loop count of -1 repeats it until updateAnimation stops it.
    m_sweep.setDuration(1400);
    m_sweep.setLoopCount(-1);
    connect(&m_sweep, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void UpdateProgressBar::setFraction(std::optional<double> fraction)
{
    // Clamping comes before the comparison, so 1.4 and 1.0 count as equal and cause no repaint.
    if (fraction)
        fraction = std::clamp(*fraction, 0.0, 1.0);
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    updateAnimation();
    update();
}

bool UpdateProgressBar::isMoving() const
{
    return m_sweep.state() == QAbstractAnimation::Running;
}

QSize UpdateProgressBar::sizeHint() const
{
    return {200, barHeight};
}

void UpdateProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void UpdateProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

void UpdateProgressBar::updateAnimation()
{
    // Only an amount nobody knows moves, and only while it can be seen.
    const bool moving = !m_fraction && isVisible();
    // The animation is started only when it is not running, so a repeated call does not restart
    // the sweep from the left.
    if (moving && m_sweep.state() != QAbstractAnimation::Running)
        m_sweep.start();
    else if (!moving)
        m_sweep.stop();
}

void UpdateProgressBar::paintEvent(QPaintEvent *)
{
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(rect());
    const qreal radius = track.height() / 2;
    painter.setBrush(tokens.primarySubtle);
    painter.drawRoundedRect(track, radius, radius);

    QRectF filled = track;
    if (m_fraction) {
        // A fraction of 0.25 on a 200 px track fills 50 px, from the left edge or, right to left,
        // from the right edge.
        filled.setWidth(track.width() * *m_fraction);
        // Right to left the bar fills from the right edge.
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(track.right());
    } else {
        const qreal stretch = track.width() * 0.3;
        // On a 200 px track the stretch is 60 px long. It starts at -60 when the animation value
        // is 0 and at 200 when it is 1, so it enters and leaves the track fully; the intersection
        // cuts off what lies outside.
        const qreal travelled = m_sweep.currentValue().toDouble() * (track.width() + stretch) - stretch;
        const qreal start = layoutDirection() == Qt::RightToLeft ? track.right() - travelled - stretch : travelled;
        filled = QRectF(start, track.top(), stretch, track.height()).intersected(track);
    }
    // An empty fraction, or a stretch wholly outside the track, leaves only the background.
    if (filled.width() <= 0)
        return;
    // The fill is the whole rounded track clipped to the filled part, so its ends follow the
    // track's rounding.
    painter.setClipRect(filled);
    painter.setBrush(tokens.primary);
    painter.drawRoundedRect(track, radius, radius);
}
