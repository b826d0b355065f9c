#pragma once

#include "shared/presentation/widgets/app_icon.h"

#include <QPainterPath>
#include <QPointF>

#include <initializer_list>

class QPainter;
class QRectF;

// The two glyph dialects behind paintAppIcon(), one file each.
namespace AppIconGlyphs {

// The game's line glyphs: AppIcon::dice and every glyph after it.
inline bool isLineGlyph(AppIcon icon)
{
    return icon >= AppIcon::dice;
}

// The points joined by straight lines, closed back to the first where asked.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false);

// A line glyph: 2-px round strokes straight onto the painter, on the 24-unit grid; no filled or mirrored variant.
void paintLineGlyph(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color);

// Any other glyph, outlined or solid, on a transparent layer so that the solid variant can cut its details out of
// the body; mirrored: flipped for right-to-left.
void paintLayeredGlyph(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, bool filled,
                       bool mirrored);

} // namespace AppIconGlyphs
