#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

// The board's fixed logical coordinate space: cells 150 units wide whose slanted edges interlock with the next
// column, odd columns half a cell lower. Column 0 is at the left and row 0 at the top in every reading direction.
class HoneycombGeometry
{
public:
    static constexpr qreal cellWidth = 150.0;
    static constexpr qreal cellHeight = cellWidth * 244.0 / 567.0;
    static constexpr qreal slantFactor = 106.0 / 567.0;
    static constexpr qreal slantInset = cellWidth * slantFactor;
    static constexpr qreal columnStep = cellWidth - slantInset;
    static constexpr qreal oddColumnOffset = cellHeight / 2.0;
    // A point this close to an edge counts as on the cell.
    static constexpr qreal edgeTolerance = 0.9;

    // A size below 1 is an empty board.
    explicit HoneycombGeometry(int size);

    int size() const { return m_size; }
    qreal logicalWidth() const;
    qreal logicalHeight() const;

    QRectF cellRect(int row, int column) const;
    // Clockwise from the left point: left, top-left, top-right, right, bottom-right, bottom-left.
    std::array<QPointF, 6> vertices(int row, int column) const;
    QPainterPath cellPath(int row, int column) const;
    QPointF cellCenter(int row, int column) const;

    // The index (row × size + column) of the cell under a logical point; near a shared edge the cell whose centre
    // is nearer, and on a tie the lower index.
    std::optional<int> hitTest(QPointF point) const;

    // The same hexagon on any rectangle, with the same slant factor.
    static std::array<QPointF, 6> hexagonVertices(const QRectF &rect);
    static QPainterPath hexagonPath(const QRectF &rect);

private:
    int m_size;
};

// How the logical board sits in the box its owner gives it: scaled uniformly to fit whole, centred on both axes.
struct HoneycombBoardFit {
    QSizeF box;
    qreal scale = 0;
    QPointF offset;                     // where logical (0, 0) lands in the box

    // A box dimension that is unbounded takes the board's own logical size.
    static HoneycombBoardFit fit(std::optional<qreal> availableWidth, std::optional<qreal> availableHeight,
                                 QSizeF logicalSize);

    // None when the box has no room for the board.
    std::optional<QPointF> toLogical(QPointF boxPoint) const;
    QPointF toBox(QPointF logicalPoint) const { return offset + logicalPoint * scale; }
};
