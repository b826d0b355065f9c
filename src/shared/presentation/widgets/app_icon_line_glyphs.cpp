/*
 * Draws the line-style app icons. paintLineGlyph maps the target rect onto a 24-by-24 unit grid,
 * sets a 2-unit pen with round caps and joins in the given colour, and then picks a drawing
 * routine by icon. Shapes are built from painter primitives and from polyline, which turns a list
 * of points into an open or closed path. The larger glyphs live in helper functions that rely on
 * the pen, brush and transform paintLineGlyph has already set. The painter state is saved and
 * restored around the whole call, so the caller's painter comes back unchanged.
 */
#include "shared/presentation/widgets/app_icon_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <utility>

namespace {

using AppIconGlyphs::polyline;

// The outline is drawn first with the caller's stroke pen. Only then is the pen dropped and the
// brush set, so the five pips are solid dots with no outline. In the other order the square would
// not be drawn at all.
void paintDiceGlyph(QPainter &painter, const QColor &color)
{
    painter.setBrush(Qt::NoBrush);
    // An offset of 3.5 with a side of 17 centres the square: 3.5 + 17 = 20.5, which leaves 3.5
    // units on each side of the 24 grid.
    painter.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPointF &pip : {QPointF(8, 8), QPointF(16, 16), QPointF(12, 12), QPointF(16, 8), QPointF(8, 16)})
        painter.drawEllipse(pip, 1.7, 1.7);
}

// Two S-curves cross from left to right, each ending in an arrowhead. Everything is stroked with
// the caller's pen and its NoBrush, so the open curves are never filled.
void paintShuffleGlyph(QPainter &painter)
{
    QPainterPath path;
    path.moveTo(3, 7);
    path.lineTo(7, 7);
    // With both control points at x = 12, the curve swaps rows 7 and 17 symmetrically about the
    // grid centre.
    path.cubicTo(12, 7, 12, 17, 17, 17);
    path.lineTo(20, 17);
    path.moveTo(3, 17);
    path.lineTo(7, 17);
    path.cubicTo(12, 17, 12, 7, 17, 7);
    path.lineTo(20, 7);
    // addPath keeps each arrowhead as its own subpath, so it is not joined to the end of the
    // curve.
    path.addPath(polyline({{17.5, 4.5}, {20.5, 7}, {17.5, 9.5}}));
    path.addPath(polyline({{17.5, 14.5}, {20.5, 17}, {17.5, 19.5}}));
    painter.drawPath(path);
}

void paintSparkleGlyph(QPainter &painter, const QColor &color)
{
    // Each quadTo has its control point at the centre, which pulls the four edges inward between
    // tips that lie r away above, right, below and left. For example, c = (10, 13) with r = 8
    // gives tips at (10, 5), (18, 13), (10, 21) and (2, 13).
    const auto star = [](QPointF c, qreal r) {
        QPainterPath path(QPointF(c.x(), c.y() - r));
        path.quadTo(c, QPointF(c.x() + r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() + r));
        path.quadTo(c, QPointF(c.x() - r, c.y()));
        path.quadTo(c, QPointF(c.x(), c.y() - r));
        return path;
    };
    // The stars are filled with no pen, so the 2-unit round stroke does not blunt their points.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(star(QPointF(10, 13), 8));
    painter.drawPath(star(QPointF(18.5, 5.5), 3.5));
    painter.drawPath(star(QPointF(19, 18), 2.6));
}

} // namespace

namespace AppIconGlyphs {

// The first point opens the subpath with moveTo, and each later point adds a straight segment.
// When closed is set, a segment back to the first point is added. An empty list gives an empty
// path, and a single point gives only a moveTo, which draws nothing.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// The game's glyphs: 2-px round strokes straight onto the painter, on the same 24-unit grid.
void paintLineGlyph(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color)
{
    // The save here and the restore at the end enclose the translate, the scale and every pen and
    // brush change the cases below make.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft());
    // The scale maps grid units to pixels. A 48-by-48 rect gives a factor of 2, so the 2-unit pen
    // strokes 4 px. A rect that is not square stretches the glyph.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);

    // An icon with no case here takes the default branch and draws nothing before the restore.
    switch (icon) {
    default:
        break;
    case AppIcon::dice:
        paintDiceGlyph(painter, color);
        break;
    case AppIcon::shuffle:
        paintShuffleGlyph(painter);
        break;
    case AppIcon::playFilled:
        // With the brush set and the pen still active, the triangle is both filled and stroked,
        // and the round join softens its corners.
        painter.setBrush(color);
        painter.drawPath(polyline({{8, 5}, {19, 12}, {8, 19}}, true));
        break;
    case AppIcon::sparkle:
        paintSparkleGlyph(painter, color);
        break;
    case AppIcon::hexagon:
        painter.drawPath(polyline({{3, 12}, {7.5, 4}, {16.5, 4}, {21, 12}, {16.5, 20}, {7.5, 20}}, true));
        break;
    case AppIcon::minusCircle:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
        break;
    case AppIcon::shieldPlain: {
        QPainterPath path(QPointF(12, 3));
        path.lineTo(19.5, 6);
        path.cubicTo(19.5, 13, 17, 18, 12, 21);
        path.cubicTo(7, 18, 4.5, 13, 4.5, 6);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case AppIcon::chevronLeft:
        painter.drawPath(polyline({{15, 5}, {8, 12}, {15, 19}}));
        break;
    case AppIcon::route: {
        painter.drawEllipse(QPointF(6, 18), 2.5, 2.5);
        painter.drawEllipse(QPointF(18, 6), 2.5, 2.5);
        QPainterPath path(QPointF(8.5, 18));
        path.lineTo(15, 18);
        path.cubicTo(19, 18, 19, 12, 15, 12);
        path.lineTo(9, 12);
        path.cubicTo(5, 12, 5, 6, 9, 6);
        path.lineTo(15.5, 6);
        painter.drawPath(path);
        break;
    }
    case AppIcon::arrowLeftShort:
        painter.drawLine(QPointF(19, 12), QPointF(5, 12));
        painter.drawPath(polyline({{11, 6}, {5, 12}, {11, 18}}));
        break;
    case AppIcon::arrowRightShort:
        painter.drawLine(QPointF(5, 12), QPointF(19, 12));
        painter.drawPath(polyline({{13, 6}, {19, 12}, {13, 18}}));
        break;
    case AppIcon::timerOff:
        // Arc angles are in sixteenths of a degree, counter-clockwise from 3 o'clock. Starting at
        // 60° and spanning 300° ends at 360°, which leaves the gap between 0° and 60°. The last
        // line is the diagonal slash across the dial.
        painter.drawArc(QRectF(4, 5, 16, 16), 60 * 16, 300 * 16);
        painter.drawLine(QPointF(10, 2.5), QPointF(14, 2.5));
        painter.drawLine(QPointF(12, 13), QPointF(12, 9));
        painter.drawLine(QPointF(3, 3.5), QPointF(21, 21.5));
        break;
    case AppIcon::checkThin:
        painter.drawPath(polyline({{5, 12.5}, {10, 17.5}, {19, 7}}));
        break;
    case AppIcon::doubleCheck:
        painter.drawPath(polyline({{2, 12.5}, {7, 17.5}, {16, 7}}));
        painter.drawPath(polyline({{11.5, 16}, {13, 17.5}, {22, 7}}));
        break;
    case AppIcon::block:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(5.6, 18.4), QPointF(18.4, 5.6));
        break;
    case AppIcon::flagFilled:
        painter.drawLine(QPointF(5, 21), QPointF(5, 3.5));
        painter.setBrush(color);
        painter.drawPath(polyline({{5, 4}, {19, 4}, {15.5, 8.5}, {19, 13}, {5, 13}}, true));
        break;
    case AppIcon::quizBox:
        painter.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 3, 3);
        // The arc starts at -90° (6 o'clock) and spans 270° counter-clockwise to 180°, forming the
        // curl above the stem. drawPoint with the round-capped pen gives a round dot one pen width
        // across.
        painter.drawArc(QRectF(9, 6.5, 6, 6), -90 * 16, 270 * 16);
        painter.drawLine(QPointF(12, 12.5), QPointF(12, 14));
        painter.drawPoint(QPointF(12, 17.2));
        break;
    case AppIcon::list:
        // Each bullet is a drawPoint, which the round cap makes into a dot of pen width.
        for (const qreal y : {6.0, 12.0, 18.0}) {
            painter.drawPoint(QPointF(4.5, y));
            painter.drawLine(QPointF(8.5, y), QPointF(20, y));
        }
        break;
    case AppIcon::eyeOpen:
    // Both eye icons share the lid and pupil; eyeOff adds only the diagonal slash.
    case AppIcon::eyeOff: {
        QPainterPath lid(QPointF(2.5, 12));
        lid.quadTo(12, 2, 21.5, 12);
        lid.quadTo(12, 22, 2.5, 12);
        painter.drawPath(lid);
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        if (icon == AppIcon::eyeOff)
            painter.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case AppIcon::circleCheck:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawPath(polyline({{8, 12.5}, {11, 15.5}, {16.5, 9}}));
        break;
    case AppIcon::cancel:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(9, 9), QPointF(15, 15));
        painter.drawLine(QPointF(15, 9), QPointF(9, 15));
        break;
    case AppIcon::renew:
    case AppIcon::replay:
        // The arc runs from 100° through 390° (30°), leaving a gap at the upper right. The small
        // chevron near the top of the circle is the arrowhead. replay also fills a pen-less
        // triangle inside the ring, and the pen change lasts until the restore.
        painter.drawArc(QRectF(4.5, 4.5, 15, 15), 100 * 16, 290 * 16);
        painter.drawPath(polyline({{9, 2.5}, {11.5, 4.8}, {9, 7.3}}));
        if (icon == AppIcon::replay) {
            painter.setBrush(color);
            painter.setPen(Qt::NoPen);
            painter.drawPath(polyline({{10.5, 9.5}, {15, 12}, {10.5, 14.5}}, true));
        }
        break;
    case AppIcon::skipNext:
        // The triangle is filled and outlined, and the bar after it is a plain stroke.
        painter.setBrush(color);
        painter.drawPath(polyline({{6, 6}, {14, 12}, {6, 18}}, true));
        painter.drawLine(QPointF(18, 6), QPointF(18, 18));
        break;
    case AppIcon::stopwatch:
        painter.drawEllipse(QPointF(12, 13.5), 8, 8);
        painter.drawLine(QPointF(10, 2.5), QPointF(14, 2.5));
        painter.drawLine(QPointF(12, 13.5), QPointF(12, 9));
        break;
    case AppIcon::pause:
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(6.5, 5, 3.5, 14), 1, 1);
        painter.drawRoundedRect(QRectF(14, 5, 3.5, 14), 1, 1);
        break;
    case AppIcon::cast:
        painter.drawPath(polyline({{3, 8}, {3, 5}, {21, 5}, {21, 19}, {14, 19}}));
        // Both quarter arcs are centred on (3, 19), with radii 8 and 4. The first rect starts at x
        // = -5, so only the upper-right quarter, which lies inside the grid, is drawn. The point
        // at (3.5, 19) marks the source.
        painter.drawArc(QRectF(-5, 11, 16, 16), 0, 90 * 16);
        painter.drawArc(QRectF(-1, 15, 8, 8), 0, 90 * 16);
        painter.drawPoint(QPointF(3.5, 19));
        break;
    case AppIcon::grid:
        for (const qreal x : {4.0, 13.0}) {
            for (const qreal y : {4.0, 13.0})
                painter.drawRoundedRect(QRectF(x, y, 7, 7), 1.5, 1.5);
        }
        break;
    case AppIcon::bolt:
        painter.setBrush(color);
        painter.drawPath(
            polyline({{13.5, 2.5}, {5, 13.5}, {11.5, 13.5}, {10.5, 21.5}, {19, 10.5}, {12.5, 10.5}}, true));
        break;
    case AppIcon::group:
        painter.drawEllipse(QPointF(9, 8), 3.2, 3.2);
        painter.drawEllipse(QPointF(17, 9), 2.6, 2.6);
        // Arcs spanning 0° to 180° are the upper half-circles, drawn as shoulders beneath each
        // head.
        painter.drawArc(QRectF(3, 13.5, 12, 12), 0, 180 * 16);
        painter.drawArc(QRectF(13, 14.5, 9, 9), 0, 180 * 16);
        break;
    case AppIcon::personOutline:
        painter.drawEllipse(QPointF(12, 8), 4, 4);
        // The arc's rect reaches y = 28, below the grid, but only its upper half (y 14 to 21) is
        // drawn.
        painter.drawArc(QRectF(4.5, 14, 15, 14), 0, 180 * 16);
        break;
    case AppIcon::touch: {
        QPainterPath finger(QPointF(10, 20.5));
        finger.lineTo(6.5, 15);
        finger.lineTo(9.5, 13.5);
        finger.lineTo(9.5, 7);
        finger.quadTo(11, 5.5, 12.5, 7);
        finger.lineTo(12.5, 11.5);
        finger.lineTo(18, 12.5);
        finger.lineTo(17, 20.5);
        painter.drawPath(finger);
        // The 20° to 140° arc above the fingertip forms the touch ripple.
        painter.drawArc(QRectF(7, 2, 8, 8), 20 * 16, 140 * 16);
        break;
    }
    case AppIcon::tuneKnobs:
        // Each pair gives a row y and a knob x. The knob is filled, and the brush goes back to
        // NoBrush after each one.
        for (const auto &[y, knob] : {std::pair{6.0, 15.0}, std::pair{12.0, 8.0}, std::pair{18.0, 13.0}}) {
            painter.drawLine(QPointF(3.5, y), QPointF(20.5, y));
            painter.setBrush(color);
            painter.drawEllipse(QPointF(knob, y), 2, 2);
            painter.setBrush(Qt::NoBrush);
        }
        break;
    // The corner elbows sit at the outer corners, so the brackets point outward.
    case AppIcon::expand:
        painter.drawPath(polyline({{4, 9}, {4, 4}, {9, 4}}));
        painter.drawPath(polyline({{15, 4}, {20, 4}, {20, 9}}));
        painter.drawPath(polyline({{20, 15}, {20, 20}, {15, 20}}));
        painter.drawPath(polyline({{9, 20}, {4, 20}, {4, 15}}));
        break;
    // The elbows sit inward at (9, 9), (15, 9), (15, 15) and (9, 15), so the brackets point to the
    // centre.
    case AppIcon::collapse:
        painter.drawPath(polyline({{4, 9}, {9, 9}, {9, 4}}));
        painter.drawPath(polyline({{15, 4}, {15, 9}, {20, 9}}));
        painter.drawPath(polyline({{20, 15}, {15, 15}, {15, 20}}));
        painter.drawPath(polyline({{9, 20}, {9, 15}, {4, 15}}));
        break;
    }
    painter.restore();
}

} // namespace AppIconGlyphs
