/*
 * Turns a board size into the fixed logical layout of its hexagons and maps logical points back to
 * cells. cellRect places each cell by row and column, and vertices, paths and centres all come
 * from it through hexagonVertices, so drawing and hit testing share one shape. hitTest first
 * narrows the candidate cells from the point's coordinates. It then tests each candidate against
 * its polygon with an edge tolerance and keeps the nearest centre. HoneycombBoardFit scales the
 * logical size into a given box and converts points between the two spaces.
 */
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Squared distances let hitTest compare centres without square roots; only the segment distance
// takes one.
qreal squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

// To the nearest point of the segment; a degenerate segment measures to its start.
qreal distanceToSegment(QPointF point, QPointF start, QPointF end)
{
    const QPointF along = end - start;
    const qreal lengthSquared = along.x() * along.x() + along.y() * along.y();
    if (lengthSquared == 0)
        return std::sqrt(squaredDistance(point, start));
    const QPointF fromStart = point - start;
    // t is the point's projection onto the segment as a fraction of its length, clamped so points
    // beyond an end measure to that end: with start (0,0) and end (10,0), the point (5,3) gives t
    // 0.5 and distance 3, while (15,0) clamps t from 1.5 to 1 and gives 5.
    const qreal t = std::clamp((fromStart.x() * along.x() + fromStart.y() * along.y()) / lengthSquared, 0.0, 1.0);
    return std::sqrt(squaredDistance(point, start + along * t));
}

// Even-odd rule with a ray to the right: an edge counts when exactly one end lies below the point's y and it crosses
// the ray's line strictly right of the point.
bool insidePolygon(QPointF point, const std::array<QPointF, 6> &corners)
{
    bool inside = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF a = corners[i];
        const QPointF b = corners[(i + 1) % corners.size()];
        // The strict comparison makes a vertex on the ray's line count for only one of its two
        // edges, and it skips horizontal edges, so the division below never divides by zero.
        if ((a.y() > point.y()) == (b.y() > point.y()))
            continue;
        const qreal crossingX = a.x() + (point.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (crossingX > point.x())
            inside = !inside;
    }
    return inside;
}

bool nearOrInside(QPointF point, const std::array<QPointF, 6> &corners)
{
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Edges are tried first, so a point just outside a cell but within the tolerance still
        // counts as on it.
        if (distanceToSegment(point, corners[i], corners[(i + 1) % corners.size()]) <= HoneycombGeometry::edgeTolerance)
            return true;
    }
    return insidePolygon(point, corners);
}

// floor(value) held inside low..high, safe for values far outside int's range.
int clampedFloor(qreal value, int low, int high)
{
    // The negated comparisons also send NaN to low, and values beyond int's range return before
    // the conversion.
    if (!(value > low))
        return low;
    if (!(value < high))
        return high;
    return int(std::floor(value));
}

} // namespace

HoneycombGeometry::HoneycombGeometry(int size)
    : m_size(std::max(size, 0))
{
}

qreal HoneycombGeometry::logicalWidth() const
{
    // Neighbouring columns overlap by the slant inset, so n columns span n − 1 column steps plus
    // one full cell width; a size of 1 gives exactly 150.
    return m_size < 1 ? 0 : (m_size - 1) * columnStep + cellWidth;
}

qreal HoneycombGeometry::logicalHeight() const
{
    // Odd columns hang half a cell lower, so the height adds that offset to n cell heights.
    return m_size < 1 ? 0 : m_size * cellHeight + oddColumnOffset;
}

QRectF HoneycombGeometry::cellRect(int row, int column) const
{
    // Row and column are not range-checked; any pair gives a rectangle.
    const qreal top = row * cellHeight + (column % 2 != 0 ? oddColumnOffset : 0);
    return QRectF(column * columnStep, top, cellWidth, cellHeight);
}

std::array<QPointF, 6> HoneycombGeometry::vertices(int row, int column) const
{
    return hexagonVertices(cellRect(row, column));
}

QPainterPath HoneycombGeometry::cellPath(int row, int column) const
{
    return hexagonPath(cellRect(row, column));
}

QPointF HoneycombGeometry::cellCenter(int row, int column) const
{
    return cellRect(row, column).center();
}

std::optional<int> HoneycombGeometry::hitTest(QPointF point) const
{
    if (m_size < 1 || !std::isfinite(point.x()) || !std::isfinite(point.y()))
        return std::nullopt;

    // Only cells whose box, widened by the tolerance, can hold the point are examined; visiting them rows first
    // and columns ascending keeps the order of a scan over the whole board.
    const int last = m_size - 1;
    // Column c spans x from c·columnStep to c·columnStep + cellWidth, so only columns starting
    // between x − cellWidth − tolerance and x + tolerance can hold the point; the row bounds also
    // allow for the odd-column offset.
    const int firstColumn = clampedFloor((point.x() - cellWidth - edgeTolerance) / columnStep, 0, last);
    const int lastColumn = clampedFloor((point.x() + edgeTolerance) / columnStep, 0, last);
    const int firstRow = clampedFloor((point.y() - cellHeight - oddColumnOffset - edgeTolerance) / cellHeight, 0, last);
    const int lastRow = clampedFloor((point.y() + edgeTolerance) / cellHeight, 0, last);

    // Squared distances this close count as equal: a point exactly between two centres must not be decided by
    // rounding.
    constexpr qreal tie = 1e-7;
    std::optional<int> best;
    qreal bestDistance = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (!nearOrInside(point, vertices(row, column)))
                continue;
            const qreal distance = squaredDistance(point, cellCenter(row, column));
            // A later cell replaces the best only when it is nearer by more than the tie margin,
            // so the first one found stays.
            if (!best || distance < bestDistance - tie) {
                best = row * m_size + column;
                bestDistance = distance;
            }
        }
    }
    return best;
}

std::array<QPointF, 6> HoneycombGeometry::hexagonVertices(const QRectF &rect)
{
    // The inset scales with the rectangle's width, so a scaled rectangle keeps the board's hexagon
    // proportions.
    const qreal inset = slantFactor * rect.width();
    const qreal middle = rect.center().y();
    return {
        QPointF(rect.left(), middle),
        QPointF(rect.left() + inset, rect.top()),
        QPointF(rect.right() - inset, rect.top()),
        QPointF(rect.right(), middle),
        QPointF(rect.right() - inset, rect.bottom()),
        QPointF(rect.left() + inset, rect.bottom()),
    };
}

QPainterPath HoneycombGeometry::hexagonPath(const QRectF &rect)
{
    const std::array<QPointF, 6> corners = hexagonVertices(rect);
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners.begin(), corners.end())));
    // The first corner is not repeated in the array, so closing the subpath adds the edge from
    // bottom-left back to left.
    path.closeSubpath();
    return path;
}

HoneycombBoardFit HoneycombBoardFit::fit(std::optional<qreal> availableWidth, std::optional<qreal> availableHeight,
                                         QSizeF logicalSize)
{
    HoneycombBoardFit result;
    result.box = QSizeF(availableWidth.value_or(logicalSize.width()), availableHeight.value_or(logicalSize.height()));
    // Any size of zero or less leaves scale 0 and a zero offset, which toLogical then refuses.
    if (logicalSize.width() <= 0 || logicalSize.height() <= 0 || result.box.width() <= 0 || result.box.height() <= 0)
        return result;
    // The smaller ratio wins, so the whole board fits: a 300×100 board in a 600×300 box gets scale
    // min(2, 3) = 2 and offset (0, 50).
    result.scale = std::min(result.box.width() / logicalSize.width(), result.box.height() / logicalSize.height());
    result.offset = QPointF((result.box.width() - logicalSize.width() * result.scale) / 2,
                            (result.box.height() - logicalSize.height() * result.scale) / 2);
    return result;
}

std::optional<QPointF> HoneycombBoardFit::toLogical(QPointF boxPoint) const
{
    if (scale <= 0)
        return std::nullopt;
    return (boxPoint - offset) / scale;
}
