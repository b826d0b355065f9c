#pragma once

#include <QPainterPath>
#include <QRectF>

// The flat hexagon of the round-end marks: points at mid-height on the left and right, the top and bottom edges
// inset by `inset` of the width at each end.
QPainterPath honeycombFlatHexagon(const QRectF &rect, qreal inset = 0.18);
