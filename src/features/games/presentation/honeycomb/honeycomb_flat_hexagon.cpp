/*
 * Builds a six-point hexagon path inside a rectangle, with the side points at mid-height.
 */
#include "features/games/presentation/honeycomb/honeycomb_flat_hexagon.h"

QPainterPath honeycombFlatHexagon(const QRectF &rect, qreal inset)
{
    // The corner inset is a fraction of the width: for example, a width of 100 and the default
    // 0.18 give an 18 px step at each end.
    const qreal step = rect.width() * inset;
    QPainterPath path(QPointF(rect.left(), rect.center().y()));
    path.lineTo(rect.left() + step, rect.top());
    path.lineTo(rect.right() - step, rect.top());
    path.lineTo(rect.right(), rect.center().y());
    path.lineTo(rect.right() - step, rect.bottom());
    path.lineTo(rect.left() + step, rect.bottom());
    path.closeSubpath();
    return path;
}
