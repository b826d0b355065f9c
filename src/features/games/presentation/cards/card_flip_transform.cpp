#include "features/games/presentation/cards/card_flip_transform.h"

#include <QEasingCurve>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CardFlipTransform {

double eased(double progress)
{
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

Pose poseAt(double easedValue)
{
    const double value = std::clamp(easedValue, 0.0, 1.0);
    if (value < 0.5)
        return {false, value * std::numbers::pi};
    return {true, (1.0 - value) * std::numbers::pi};
}

QTransform faceTransform(QPointF centre, double angle)
{
    // A point (x, y, 0) of the face turns to (x cos a, y, x sin a); the depth then divides by 1 + 0.001 × depth.
    // As a projective 2-D map: x' = x cos a, y' = y, w = 1 + 0.001 x sin a.
    const QTransform turn(std::cos(angle), 0, perspective * std::sin(angle), 0, 1, 0, 0, 0, 1);
    return turn * QTransform::fromTranslate(centre.x(), centre.y());
}

void paintFace(QPainter &painter, const QImage &face, QPointF centre, double angle)
{
    if (std::abs(std::cos(angle)) < 1e-3)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(faceTransform(centre, angle), true);
    const QSizeF size = face.deviceIndependentSize();
    painter.drawImage(QPointF(-size.width() / 2.0, -size.height() / 2.0), face);
    painter.restore();
}

} // namespace CardFlipTransform
