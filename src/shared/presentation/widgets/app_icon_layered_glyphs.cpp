/*
 * Draws every glyph that is not a line glyph, in an outlined or a solid variant, on the 24-unit
 * grid. paintLayeredGlyph() makes a transparent image the size of the target rect at the device's
 * pixel ratio, scales a painter on it to the grid (mirroring it where asked), wraps that painter
 * in GlyphPainter and hands it to drawGlyph(). drawGlyph() builds each glyph from the small path
 * helpers and marks each part as a body, a detail or a mark, so one description gives both
 * variants. The finished layer is then drawn onto the caller's painter in one step, so details cut
 * out of the glyph erase only the glyph's own paint.
 */
#include "shared/presentation/widgets/app_icon_glyphs.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cmath>
#include <numbers>

namespace {

using AppIconGlyphs::polyline;

// Every coordinate in drawGlyph() lies on this grid; paintLayeredGlyph() scales it to the target
// rect, so a 48-px rect makes one grid unit 2 px.
constexpr qreal gridSize = 24.0;
// The default stroke width in grid units; it scales with the icon, e.g. 1.8 units become 3.6 px in
// a 48-px rect.
constexpr qreal lineWidth = 1.8;

// Draws on a transparent layer so that the solid variants can punch their details out of the body.
class GlyphPainter
{
public:
    // Holds a painter that is already set up in grid coordinates, plus one colour and one variant
    // for the whole glyph; it keeps only a reference, so the painter must outlive it.
    GlyphPainter(QPainter &painter, const QColor &color, bool filled)
        : m_painter(painter)
        , m_color(color)
        , m_filled(filled)
    {
    }

    // Read by drawGlyph() where a glyph needs more than body/detail/mark to tell the variants
    // apart, such as the thicker checklist strokes.
    bool filled() const { return m_filled; }

    void stroke(const QPainterPath &path, qreal width = lineWidth)
    {
        // Each drawing method sets its own composition mode, pen and brush, because the previous
        // call may have left the painter in Clear mode or with a brush that would fill an outline.
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // No brush, so a closed path such as a circle comes out as a ring rather than a disc.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(m_color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.drawPath(path);
    }

    void fill(const QPainterPath &path)
    {
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The thin pen in the fill colour widens the solid shape by 0.3 units on every side, e.g.
        // a circle of radius 2.1 covers radius 2.4.
        m_painter.setPen(QPen(m_color, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(m_color);
        m_painter.drawPath(path);
    }

    void cut(const QPainterPath &path)
    {
        // Clear makes every pixel the path covers transparent whatever the source colour, so the
        // black brush only supplies coverage; on the private layer this erases the glyph's own
        // paint and nothing behind the icon.
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        m_painter.drawPath(path);
    }

    void cutStroke(const QPainterPath &path, qreal width = lineWidth)
    {
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        m_painter.setBrush(Qt::NoBrush);
        // Like cut(), but erases only along the outline at the given width, e.g. a 1.8-unit line
        // through a solid body.
        m_painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.drawPath(path);
    }

    // The outline in the outlined variant, the solid shape in the filled one.
    void body(const QPainterPath &path, qreal width = lineWidth)
    {
        // The width matters only for the outline; a filled body ignores it.
        if (m_filled)
            fill(path);
        else
            stroke(path, width);
    }

    // A line drawn over the body: in the filled variant it is cut out of the body instead.
    void detail(const QPainterPath &path, qreal width = lineWidth)
    {
        // In the filled variant the detail becomes a transparent gap through the body, so it has
        // to be drawn after the body it cuts into.
        if (m_filled)
            cutStroke(path, width);
        else
            stroke(path, width);
    }

    // A small solid mark (a dot): cut out of a filled body, drawn solid over an outline.
    void mark(const QPainterPath &path)
    {
        // Like detail(), a mark has to come after the body it sits on, or the body would paint
        // over the hole.
        if (m_filled)
            cut(path);
        else
            fill(path);
    }

private:
    // A reference only; the painter and its device belong to paintLayeredGlyph().
    QPainter &m_painter;
    QColor m_color;
    bool m_filled;
};

// Equal radii around the centre, e.g. centre (12, 12) with radius 9 spans 3 to 21 on both axes.
QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(qreal x, qreal y, qreal width, qreal height, qreal radius)
{
    QPainterPath path;
    // Equal x and y corner radii in grid units.
    path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    return path;
}

// A pointy-topped hexagon around a centre.
QPainterPath hexagon(QPointF centre, qreal radius)
{
    QPainterPath path;
    for (int corner = 0; corner < 6; ++corner) {
        // Corner 0 is at -90 degrees, which with y growing downward is straight above the centre;
        // each further corner is 60 degrees on. Example: centre (12, 14.5) and radius 3.6 put
        // corner 0 at (12, 10.9).
        const qreal angle = (60.0 * corner - 90.0) * std::numbers::pi / 180.0;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (corner == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    // Closing makes the sixth-to-first join a real corner instead of two line ends.
    path.closeSubpath();
    return path;
}

// A four-pointed star with curved sides.
QPainterPath sparkle(QPointF centre, qreal radius)
{
    const qreal x = centre.x();
    const qreal y = centre.y();
    QPainterPath path;
    path.moveTo(x, y - radius);
    // Each side is a quadratic curve whose control point is the centre, pulling the side inward;
    // the four tips lie on the axes, e.g. centre (10, 13) and radius 7 give tips at (10, 6), (17,
    // 13), (10, 20) and (3, 13).
    path.quadTo(x, y, x + radius, y);
    path.quadTo(x, y, x, y + radius);
    path.quadTo(x, y, x - radius, y);
    path.quadTo(x, y, x, y - radius);
    return path;
}

// Hook and stem are drawn as one detail and the dot as a mark, all sized by scale around centre.
// For help (centre (12, 11.2), scale 0.85): arc radius 2.04 around (12, 9.84), stem ending at y
// 12.815, dot of radius 0.89 at y 14.94, stroke 1.53.
void questionMark(GlyphPainter &glyph, QPointF centre, qreal scale)
{
    const qreal radius = 2.4 * scale;
    const QPointF arcCentre(centre.x(), centre.y() - 1.6 * scale);
    QPainterPath hook;
    // arcMoveTo puts the current point on the arc's start, so arcTo adds no line from the path's
    // origin.
    hook.arcMoveTo(QRectF(arcCentre.x() - radius, arcCentre.y() - radius, 2 * radius, 2 * radius), 155);
    // From 155 degrees (upper left) a sweep of -235 runs clockwise over the top and ends at -80
    // degrees, just right of the circle's bottom, where the stem begins.
    hook.arcTo(QRectF(arcCentre.x() - radius, arcCentre.y() - radius, 2 * radius, 2 * radius), 155, -235);
    hook.lineTo(centre.x(), centre.y() + 1.9 * scale);
    glyph.detail(hook, 1.8 * scale);
    glyph.mark(circle(QPointF(centre.x(), centre.y() + 4.4 * scale), 1.05 * scale));
}

// Symmetric about x 12: a peak at (12, 2.8), sides at x 4.5 and 19.5 down to y 11.5, and curves
// meeting in the point (12, 21.3).
QPainterPath shieldPath()
{
    QPainterPath path;
    path.moveTo(12, 2.8);
    path.lineTo(19.5, 5.8);
    path.lineTo(19.5, 11.5);
    path.cubicTo(19.5, 16.2, 16.3, 19.8, 12, 21.3);
    path.cubicTo(7.7, 19.8, 4.5, 16.2, 4.5, 11.5);
    path.lineTo(4.5, 5.8);
    path.closeSubpath();
    return path;
}

QPainterPath gearPath()
{
    // Each of the 8 teeth spans 45 degrees around (12, 12): its corners at -16.5 and +16.5 degrees
    // sit on the inner radius, those at -10 and +10 on the outer one, and the straight line to the
    // next tooth's first corner forms the gap. Tooth 0 points right; its +10-degree corner lands
    // near (22.05, 13.77).
    constexpr int teeth = 8;
    constexpr qreal outer = 10.2;
    constexpr qreal inner = 7.9;
    const qreal degree = std::numbers::pi / 180.0;
    QPainterPath path;
    for (int tooth = 0; tooth < teeth; ++tooth) {
        const qreal centre = tooth * 360.0 / teeth;
        const qreal angles[] = {centre - 22.5 + 6, centre - 10, centre + 10, centre + 22.5 - 6};
        const qreal radii[] = {inner, outer, outer, inner};
        for (int corner = 0; corner < 4; ++corner) {
            const QPointF point(12 + radii[corner] * std::cos(angles[corner] * degree),
                                12 + radii[corner] * std::sin(angles[corner] * degree));
            // Only the very first corner starts the path, so all 32 corners form one outline.
            if (tooth == 0 && corner == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
    }
    path.closeSubpath();
    return path;
}

void drawGlyph(GlyphPainter &glyph, AppIcon icon)
{
    // Within a case the calls run in order, and the order matters wherever a later call cuts into
    // earlier paint.
    switch (icon) {
    case AppIcon::none:
        return;
    case AppIcon::home:
        // One outline from the left eave over the peak and round the walls, with the door as a
        // notch in the bottom edge, so the solid house keeps an open doorway.
        glyph.body(polyline({{4, 10.2},
                             {12, 3.8},
                             {20, 10.2},
                             {20, 20},
                             {14.5, 20},
                             {14.5, 14.2},
                             {9.5, 14.2},
                             {9.5, 20},
                             {4, 20},
                             {4, 10.2}}));
        return;
    case AppIcon::quiz:
        // The back sheet's corner is always a stroke, so it stays a line behind the front card in
        // both variants.
        glyph.stroke(polyline({{3.5, 7}, {3.5, 20.5}, {17, 20.5}}));
        glyph.body(roundedRect(7.5, 3, 13.5, 13.5, 2.5));
        questionMark(glyph, QPointF(14.25, 8.6), 0.78);
        return;
    case AppIcon::stackedCards: {
        // The back card turns -14 degrees about (9.5, 12.5), its own centre: that point is moved
        // to the origin, rotated and moved back.
        QTransform tilt;
        tilt.translate(9.5, 12.5);
        tilt.rotate(-14);
        tilt.translate(-9.5, -12.5);
        glyph.stroke(tilt.map(roundedRect(3.5, 5, 11, 15, 2)));
        const QPainterPath front = roundedRect(9.5, 3.5, 11, 16, 2);
        // Clearing the front card's area first removes the part of the back card's outline that
        // would otherwise show through it, in either variant.
        glyph.cut(front);
        glyph.body(front);
        return;
    }
    case AppIcon::gameController:
        // A corner radius of 5.7, half the 11.4 height, makes both ends full semicircles.
        glyph.body(roundedRect(2.2, 6.8, 19.6, 11.4, 5.7));
        // The two crossing lines form the direction pad, the two marks the buttons.
        glyph.detail(polyline({{5.3, 12.5}, {9.7, 12.5}}), 1.6);
        glyph.detail(polyline({{7.5, 10.3}, {7.5, 14.7}}), 1.6);
        glyph.mark(circle(QPointF(15.4, 11.2), 1.15));
        glyph.mark(circle(QPointF(17.9, 13.8), 1.15));
        return;
    case AppIcon::chart:
        // The baseline is always a stroke; only the three bars follow the variant.
        glyph.stroke(polyline({{3, 20.5}, {21, 20.5}}));
        glyph.body(roundedRect(5, 12, 3.5, 6.5, 1));
        glyph.body(roundedRect(10.25, 5, 3.5, 13.5, 1));
        glyph.body(roundedRect(15.5, 9, 3.5, 9.5, 1));
        return;
    case AppIcon::bell: {
        QPainterPath bell;
        bell.moveTo(6, 16.3);
        bell.lineTo(6, 11);
        // The dome is two cubic curves meeting at the top centre (12, 5), where the stroke from y
        // 3 adds the hanger.
        bell.cubicTo(6, 7.5, 8.7, 5, 12, 5);
        bell.cubicTo(15.3, 5, 18, 7.5, 18, 11);
        bell.lineTo(18, 16.3);
        bell.lineTo(19.6, 17.9);
        bell.lineTo(4.4, 17.9);
        bell.closeSubpath();
        glyph.body(bell);
        glyph.stroke(polyline({{12, 3}, {12, 5}}));
        QPainterPath clapper;
        clapper.moveTo(9.8, 20);
        // The rect is centred on (12, 20) with radius 2.2; starting at 180 degrees and sweeping
        // +180 (counter-clockwise on screen) gives the lower half, a cup under the rim at y 17.9,
        // and the moveTo matches the arc's start so no extra line appears.
        clapper.arcTo(QRectF(9.8, 17.8, 4.4, 4.4), 180, 180);
        glyph.body(clapper);
        return;
    }
    case AppIcon::help:
        glyph.body(circle(QPointF(12, 12), 9));
        questionMark(glyph, QPointF(12, 11.2), 0.85);
        return;
    case AppIcon::checklist: {
        // The checklist has no body to fill, so its solid variant only thickens every stroke from
        // 1.8 to 2.5 units.
        const qreal width = glyph.filled() ? 2.5 : lineWidth;
        for (const qreal y : {6.0, 12.0, 18.0}) {
            // For y 6 the tick runs (3, 6), (4.8, 7.8), (8.3, 4.2), and the line beside it from x
            // 11.5 to 21.
            glyph.stroke(polyline({{3, y}, {4.8, y + 1.8}, {8.3, y - 1.8}}), width);
            glyph.stroke(polyline({{11.5, y}, {21, y}}), width);
        }
        return;
    }
    case AppIcon::settings:
        // The gear takes width 1.6 instead of the default.
        glyph.body(gearPath(), 1.6);
        // In the solid gear the hub is a hole punched through it; in the outlined gear it is a
        // second ring.
        if (glyph.filled())
            glyph.cut(circle(QPointF(12, 12), 3.1));
        else
            glyph.stroke(circle(QPointF(12, 12), 3.1), 1.6);
        return;
    case AppIcon::adminShield: {
        glyph.body(shieldPath());
        QPainterPath shoulders;
        shoulders.moveTo(8.4, 16.6);
        shoulders.cubicTo(8.9, 14.4, 10.2, 13.5, 12, 13.5);
        shoulders.cubicTo(13.8, 13.5, 15.1, 14.4, 15.6, 16.6);
        // The head is a hole of radius 2.3 in the solid shield but a ring of radius 2.1 on the
        // outline; the shoulders follow as a detail in both.
        if (glyph.filled())
            glyph.cut(circle(QPointF(12, 9.8), 2.3));
        else
            glyph.stroke(circle(QPointF(12, 9.8), 2.1), 1.6);
        glyph.detail(shoulders, 1.6);
        return;
    }
    case AppIcon::shield:
        glyph.body(shieldPath());
        glyph.detail(polyline({{8.8, 12}, {11.1, 14.3}, {15.3, 9.8}}));
        return;
    case AppIcon::arrowLeft:
        // Arrows, chevrons, the sign-out mark and the check are strokes only, so filled changes
        // nothing for them.
        glyph.stroke(polyline({{20, 12}, {4.5, 12}}), 2);
        glyph.stroke(polyline({{10.5, 6}, {4.5, 12}, {10.5, 18}}), 2);
        return;
    case AppIcon::arrowRight:
        glyph.stroke(polyline({{4, 12}, {19.5, 12}}), 2);
        glyph.stroke(polyline({{13.5, 6}, {19.5, 12}, {13.5, 18}}), 2);
        return;
    case AppIcon::doubleArrowLeft:
        glyph.stroke(polyline({{12, 6}, {6, 12}, {12, 18}}), 2);
        glyph.stroke(polyline({{18, 6}, {12, 12}, {18, 18}}), 2);
        return;
    case AppIcon::doubleArrowRight:
        glyph.stroke(polyline({{12, 6}, {18, 12}, {12, 18}}), 2);
        glyph.stroke(polyline({{6, 6}, {12, 12}, {6, 18}}), 2);
        return;
    case AppIcon::logout:
        glyph.stroke(polyline({{10, 4}, {5, 4}, {5, 20}, {10, 20}}), 2);
        glyph.stroke(polyline({{10, 12}, {20, 12}}), 2);
        glyph.stroke(polyline({{16, 8}, {20, 12}, {16, 16}}), 2);
        return;
    case AppIcon::check:
        glyph.stroke(polyline({{5, 12.5}, {10, 17.5}, {19.5, 7}}), 2.4);
        return;
    case AppIcon::person: {
        // Head and shoulders are two separate bodies; the shoulder path closes along its flat
        // bottom at y 20.5.
        glyph.body(circle(QPointF(12, 8), 3.8));
        QPainterPath shoulders;
        shoulders.moveTo(4.5, 20.5);
        shoulders.cubicTo(4.5, 16, 8, 13.6, 12, 13.6);
        shoulders.cubicTo(16, 13.6, 19.5, 16, 19.5, 20.5);
        shoulders.closeSubpath();
        glyph.body(shoulders);
        return;
    }
    case AppIcon::school: {
        // The cap is a closed diamond body; the gown and the tassel line at x 22.2 are strokes in
        // both variants.
        glyph.body(polyline({{1.8, 9.5}, {12, 4.5}, {22.2, 9.5}, {12, 14.5}, {1.8, 9.5}}));
        QPainterPath gown;
        gown.moveTo(6, 11.6);
        gown.lineTo(6, 16);
        gown.cubicTo(8, 18.3, 16, 18.3, 18, 16);
        gown.lineTo(18, 11.6);
        glyph.stroke(gown);
        glyph.stroke(polyline({{22.2, 9.5}, {22.2, 15}}));
        return;
    }
    case AppIcon::storage:
        // Three 17 x 5 slabs at y 3.5, 9.5 and 15.5; the dots at y 6, 12 and 18 are the slab
        // centres, cut out of a solid slab or drawn solid on an outlined one.
        for (const qreal y : {3.5, 9.5, 15.5})
            glyph.body(roundedRect(3.5, y, 17, 5, 1.5));
        glyph.mark(circle(QPointF(7, 6), 0.9));
        glyph.mark(circle(QPointF(7, 12), 0.9));
        glyph.mark(circle(QPointF(7, 18), 0.9));
        return;
    case AppIcon::tune:
        glyph.stroke(polyline({{3.5, 6}, {20.5, 6}}));
        glyph.stroke(polyline({{3.5, 12}, {20.5, 12}}));
        glyph.stroke(polyline({{3.5, 18}, {20.5, 18}}));
        for (const QPointF knob : {QPointF(15, 6), QPointF(8.5, 12), QPointF(13, 18)}) {
            // Clearing radius 2.6 around each knob removes the line beneath it. Outlined: the ring
            // of radius 2.1 with its 1.8 pen covers 1.2 to 3.0, hiding the cleared line and
            // leaving the inside empty. Filled: the disc with its 0.6 pen reaches 2.4, leaving a
            // 0.2-unit gap between knob and line.
            glyph.cut(circle(knob, 2.6));
            glyph.body(circle(knob, 2.1));
        }
        return;
    case AppIcon::palette: {
        QPainterPath board;
        board.moveTo(12, 3);
        // One closed outline; near the bottom it dips in toward (12.8, 18.3) and runs right along
        // y 15.6 before curving back up, and the four colour dots are marks.
        board.cubicTo(6.5, 3, 3, 7, 3, 12);
        board.cubicTo(3, 17, 7, 21, 11.5, 21);
        board.cubicTo(13.3, 21, 13.6, 19.4, 12.8, 18.3);
        board.cubicTo(12, 17.2, 12.6, 15.6, 14.2, 15.6);
        board.lineTo(16.5, 15.6);
        board.cubicTo(19.3, 15.6, 21, 13.6, 21, 11);
        board.cubicTo(21, 6.5, 17, 3, 12, 3);
        board.closeSubpath();
        glyph.body(board);
        for (const QPointF dot : {QPointF(7.6, 11.6), QPointF(9.6, 7.4), QPointF(14.4, 7.4), QPointF(17, 11)})
            glyph.mark(circle(dot, 1.25));
        return;
    }
    case AppIcon::speaker: {
        glyph.body(polyline({{3.5, 9.5}, {7.5, 9.5}, {12.5, 5}, {12.5, 19}, {7.5, 14.5}, {3.5, 14.5}, {3.5, 9.5}}));
        // Not "near" and "far": <windows.h> defines both as empty macros.
        QPainterPath innerWave;
        // Both waves run from 60 to -60 degrees (sweep -120, clockwise), the right-hand sides of
        // their ellipses: the inner around (14.5, 12) with radius 3.5, the outer around (15.5, 12)
        // with radii 6 and 7.
        innerWave.arcMoveTo(QRectF(11, 8.5, 7, 7), 60);
        innerWave.arcTo(QRectF(11, 8.5, 7, 7), 60, -120);
        glyph.stroke(innerWave);
        QPainterPath outerWave;
        outerWave.arcMoveTo(QRectF(9.5, 5, 12, 14), 60);
        outerWave.arcTo(QRectF(9.5, 5, 12, 14), 60, -120);
        glyph.stroke(outerWave);
        return;
    }
    case AppIcon::book: {
        // Each page is its own closed path, the two sharing the spine edge at x 12 from y 6.5 to
        // 19.8, so the solid book is two pages with no gap between them.
        QPainterPath left;
        left.moveTo(12, 6.5);
        left.cubicTo(9.5, 4.8, 6, 4.6, 2.8, 5.5);
        left.lineTo(2.8, 18.8);
        left.cubicTo(6, 17.9, 9.5, 18.1, 12, 19.8);
        left.closeSubpath();
        QPainterPath right;
        right.moveTo(12, 6.5);
        right.cubicTo(14.5, 4.8, 18, 4.6, 21.2, 5.5);
        right.lineTo(21.2, 18.8);
        right.cubicTo(18, 17.9, 14.5, 18.1, 12, 19.8);
        right.closeSubpath();
        glyph.body(left);
        glyph.body(right);
        return;
    }
    case AppIcon::importExport:
        // Strokes only: an up arrow at x 8 and a down arrow at x 16.
        glyph.stroke(polyline({{8, 19}, {8, 5}}), 2);
        glyph.stroke(polyline({{4, 9}, {8, 5}, {12, 9}}), 2);
        glyph.stroke(polyline({{16, 5}, {16, 19}}), 2);
        glyph.stroke(polyline({{12, 15}, {16, 19}, {20, 15}}), 2);
        return;
    case AppIcon::backup: {
        QPainterPath cloud;
        // The cloud is six cubic curves closed along the bottom at y 19; the upward arrow inside
        // is a detail.
        cloud.moveTo(7, 19);
        cloud.cubicTo(4, 19, 2.5, 17, 2.5, 14.8);
        cloud.cubicTo(2.5, 12.5, 4.3, 10.9, 6.4, 10.8);
        cloud.cubicTo(7.2, 7.4, 9.6, 5.5, 12.5, 5.5);
        cloud.cubicTo(15.9, 5.5, 18.3, 8, 18.6, 11);
        cloud.cubicTo(20.4, 11.3, 21.6, 12.9, 21.6, 14.9);
        cloud.cubicTo(21.6, 17.2, 19.9, 19, 17.5, 19);
        cloud.closeSubpath();
        glyph.body(cloud);
        glyph.detail(polyline({{12, 16.5}, {12, 10.5}}));
        glyph.detail(polyline({{9.5, 13}, {12, 10.5}, {14.5, 13}}));
        return;
    }
    case AppIcon::systemUpdate:
        glyph.body(roundedRect(6, 2.5, 12, 19, 2.2));
        glyph.detail(polyline({{12, 7}, {12, 15}}));
        glyph.detail(polyline({{9, 12}, {12, 15}, {15, 12}}));
        return;
    case AppIcon::save:
        // The body has its top-right corner clipped from (16.5, 4) to (20, 7.5); the shutter and
        // label are details, cut out when solid.
        glyph.body(polyline({{4, 4}, {16.5, 4}, {20, 7.5}, {20, 20}, {4, 20}, {4, 4}}));
        glyph.detail(polyline({{8, 4}, {8, 8.5}, {15, 8.5}, {15, 4}}));
        glyph.detail(roundedRect(7.5, 13, 9, 7, 1));
        return;
    case AppIcon::checkCircle:
        glyph.body(circle(QPointF(12, 12), 9));
        glyph.detail(polyline({{7.8, 12.2}, {10.7, 15.1}, {16.3, 9.2}}), 2);
        return;
    case AppIcon::refresh: {
        QPainterPath arc;
        // The arc around (12, 12) with radius 7.5 starts at 60 degrees, i.e. at (15.75, 5.5), and
        // sweeps 280 degrees counter-clockwise; the arrowhead's vertex is that same start point.
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 280);
        glyph.stroke(arc, 2);
        glyph.stroke(polyline({{16.2, 2.8}, {15.75, 5.5}, {18.6, 6.6}}), 2);
        return;
    }
    case AppIcon::sync: {
        QPainterPath upper;
        // Two 150-degree arcs on one circle, from 20 and from 200 degrees, each with its own
        // arrowhead; all strokes, so both variants look alike.
        upper.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 20);
        upper.arcTo(QRectF(4.5, 4.5, 15, 15), 20, 150);
        glyph.stroke(upper, 2);
        glyph.stroke(polyline({{2.8, 8.6}, {5, 12.3}, {8.4, 10}}), 2);
        QPainterPath lower;
        lower.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 200);
        lower.arcTo(QRectF(4.5, 4.5, 15, 15), 200, 150);
        glyph.stroke(lower, 2);
        glyph.stroke(polyline({{21.2, 15.4}, {19, 11.7}, {15.6, 14}}), 2);
        return;
    }
    case AppIcon::editNote:
        // The page and its two text lines are always strokes; only the pencil follows the variant.
        glyph.stroke(polyline({{13, 20}, {4, 20}, {4, 4}, {16, 4}, {16, 9}}));
        glyph.stroke(polyline({{7.5, 8.5}, {12.5, 8.5}}));
        glyph.stroke(polyline({{7.5, 12.5}, {11, 12.5}}));
        glyph.body(polyline({{14.5, 19.8}, {14.8, 17}, {19.3, 12.5}, {21.8, 15}, {17.3, 19.5}, {14.5, 19.8}}));
        return;
    case AppIcon::error:
        glyph.body(circle(QPointF(12, 12), 9));
        // The bar from y 7 to 13 and the dot at y 16.6 form an exclamation mark, cut out of a
        // solid disc.
        glyph.detail(polyline({{12, 7}, {12, 13}}), 2);
        glyph.mark(circle(QPointF(12, 16.6), 1.2));
        return;
    case AppIcon::info:
        glyph.body(circle(QPointF(12, 12), 9));
        // The same parts in reverse: the dot on top at y 7.6, the bar below.
        glyph.detail(polyline({{12, 11}, {12, 16.8}}), 2.2);
        glyph.mark(circle(QPointF(12, 7.6), 1.2));
        return;
    case AppIcon::folder:
        // The outline goes round the tab, from (3, 5.5) to (9.5, 5.5), then down to the body's top
        // edge at y 8.5.
        glyph.body(polyline({{3, 6.5}, {3, 18.5}, {21, 18.5}, {21, 8.5}, {11.5, 8.5}, {9.5, 5.5}, {3, 5.5}, {3, 6.5}}));
        return;
    case AppIcon::download:
        glyph.stroke(polyline({{12, 3.5}, {12, 15}}), 2);
        glyph.stroke(polyline({{7, 10.5}, {12, 15.5}, {17, 10.5}}), 2);
        // The tray is an open three-sided stroke.
        glyph.stroke(polyline({{4, 17}, {4, 20.5}, {20, 20.5}, {20, 17}}), 2);
        return;
    case AppIcon::history: {
        QPainterPath arc;
        // Sweeping -310 clockwise from 200 degrees ends at 250, leaving a 50-degree opening on the
        // lower left where the arrowhead sits; the hands are strokes.
        arc.arcMoveTo(QRectF(4, 3.5, 17, 17), 200);
        arc.arcTo(QRectF(4, 3.5, 17, 17), 200, -310);
        glyph.stroke(arc);
        glyph.stroke(polyline({{2.2, 9}, {4.6, 12.9}, {8, 10.4}}));
        glyph.stroke(polyline({{12.5, 7.5}, {12.5, 12}, {15.5, 14}}));
        return;
    }
    case AppIcon::play:
        glyph.body(polyline({{7.5, 4.5}, {19.5, 12}, {7.5, 19.5}, {7.5, 4.5}}));
        return;
    case AppIcon::timer:
        // The dial is centred at (12, 13.5), below the grid centre, leaving room for the button at
        // y 2.5; only the hand is a detail, the button and side stem stay strokes.
        glyph.body(circle(QPointF(12, 13.5), 8));
        glyph.stroke(polyline({{9.5, 2.5}, {14.5, 2.5}}), 2);
        glyph.detail(polyline({{12, 9}, {12, 13.8}}), 2);
        glyph.stroke(polyline({{18.2, 6.2}, {19.6, 4.8}}), 2);
        return;
    case AppIcon::equalizer:
        glyph.body(roundedRect(4, 11, 3, 9, 1));
        glyph.body(roundedRect(10.5, 4, 3, 16, 1));
        glyph.body(roundedRect(17, 8, 3, 12, 1));
        return;
    case AppIcon::radioEmpty:
        // Always a ring, never filled.
        glyph.stroke(circle(QPointF(12, 12), 8.5), 2);
        return;
    case AppIcon::menu:
        for (const qreal y : {6.5, 12.0, 17.5})
            glyph.stroke(polyline({{4, y}, {20, y}}), 2);
        return;
    case AppIcon::warning: {
        QPainterPath triangle;
        // The triangle is the body; bar and dot form an exclamation mark cut out of the solid
        // variant.
        triangle.moveTo(12, 3.5);
        triangle.lineTo(21.5, 20);
        triangle.lineTo(2.5, 20);
        triangle.closeSubpath();
        glyph.body(triangle);
        glyph.detail(polyline({{12, 9.5}, {12, 14}}), 2);
        glyph.mark(circle(QPointF(12, 17), 1.15));
        return;
    }
    case AppIcon::swap:
        glyph.stroke(polyline({{4.5, 8}, {19, 8}}), 2);
        glyph.stroke(polyline({{15, 4}, {19, 8}, {15, 12}}), 2);
        glyph.stroke(polyline({{19.5, 16}, {5, 16}}), 2);
        glyph.stroke(polyline({{9, 12}, {5, 16}, {9, 20}}), 2);
        return;
    case AppIcon::hexagonGrid:
        for (const QPointF centre :
             {QPointF(8, 7.5), QPointF(16, 7.5), QPointF(12, 14.5), QPointF(4, 14.5), QPointF(20, 14.5)}) {
            // The two centres at x 4 and 20 are the outer cells, always thin strokes of radius
            // 3.2; the three inner cells at x 8, 12 and 16 are bodies of radius 3.6.
            if (centre.x() < 5 || centre.x() > 19) {
                glyph.stroke(hexagon(centre, 3.2), 1.4);
                continue;
            }
            glyph.body(hexagon(centre, 3.6), 1.5);
        }
        return;
    case AppIcon::signIn:
        glyph.stroke(polyline({{14, 4}, {19, 4}, {19, 20}, {14, 20}}), 2);
        glyph.stroke(polyline({{4, 12}, {14, 12}}), 2);
        glyph.stroke(polyline({{10, 8}, {14, 12}, {10, 16}}), 2);
        return;
    case AppIcon::groups:
        // The nearer figure's head takes the default width, the smaller one behind it width 1.5;
        // both shoulder lines are open strokes.
        glyph.body(circle(QPointF(9, 8), 3));
        glyph.body(circle(QPointF(16.5, 9), 2.4), 1.5);
        glyph.stroke(
            polyline({{3.5, 19.5}, {3.8, 16.5}, {6, 14.2}, {9, 13.8}, {12, 14.2}, {14.2, 16.5}, {14.5, 19.5}}));
        glyph.stroke(polyline({{15.5, 14}, {18.5, 14.5}, {20.5, 17}, {20.7, 19.5}}), 1.5);
        return;
    case AppIcon::sparkles:
        glyph.body(sparkle(QPointF(10, 13), 7));
        glyph.body(sparkle(QPointF(18, 6), 3.5), 1.4);
        return;
    case AppIcon::swapArrows:
        // The same two arrows as swap, with each tail 0.5 units longer.
        glyph.stroke(polyline({{4, 8}, {19, 8}}), 2);
        glyph.stroke(polyline({{15, 4}, {19, 8}, {15, 12}}), 2);
        glyph.stroke(polyline({{20, 16}, {5, 16}}), 2);
        glyph.stroke(polyline({{9, 12}, {5, 16}, {9, 20}}), 2);
        return;
    case AppIcon::eye: {
        QPainterPath lids;
        // Two quadratic curves through control points (12, 2.5) and (12, 21.5) meet in points at x
        // 2.5 and 21.5.
        lids.moveTo(2.5, 12);
        lids.quadTo(12, 2.5, 21.5, 12);
        lids.quadTo(12, 21.5, 2.5, 12);
        glyph.body(lids);
        // In the solid eye the iris is cut as a 1.8-wide ring, clearing radius 2.1 to 3.9 and
        // leaving a solid pupil of radius 2.1 inside.
        glyph.detail(circle(QPointF(12, 12), 3));
        return;
    }
    case AppIcon::institution:
        glyph.body(polyline({{3, 9}, {12, 3.5}, {21, 9}, {3, 9}}));
        for (const qreal x : {6.0, 10.0, 14.0, 18.0})
            glyph.stroke(polyline({{x, 11}, {x, 17}}));
        glyph.stroke(polyline({{3, 20}, {21, 20}}), 2);
        return;
    case AppIcon::heartOutline: {
        // Always stroked, whatever the variant, and left open, ending back at its start (12, 20).
        QPainterPath heart;
        heart.moveTo(12, 20);
        heart.cubicTo(4, 14.5, 2.5, 11, 3.5, 7.8);
        heart.cubicTo(4.8, 4, 9.8, 3.5, 12, 7.3);
        heart.cubicTo(14.2, 3.5, 19.2, 4, 20.5, 7.8);
        heart.cubicTo(21.5, 11, 20, 14.5, 12, 20);
        glyph.stroke(heart);
        return;
    }
    case AppIcon::globe: {
        glyph.body(circle(QPointF(12, 12), 9));
        glyph.detail(polyline({{3, 12}, {21, 12}}), 1.5);
        QPainterPath meridian;
        // The meridian ellipse, 8 wide and 18 tall, touches the disc's top and bottom at y 3 and
        // 21.
        meridian.addEllipse(QRectF(8, 3, 8, 18));
        glyph.detail(meridian, 1.5);
        return;
    }
    case AppIcon::source:
        glyph.body(roundedRect(5, 3, 14, 18, 2));
        glyph.detail(polyline({{8.5, 8}, {15.5, 8}}), 1.6);
        glyph.detail(polyline({{8.5, 12}, {15.5, 12}}), 1.6);
        glyph.detail(polyline({{8.5, 16}, {12.5, 16}}), 1.6);
        return;
    case AppIcon::speakerOff:
        // The same cone as speaker but 1 unit taller, with a stroked cross in place of the waves.
        glyph.body(polyline({{3.5, 9}, {7.5, 9}, {12.5, 4.5}, {12.5, 19.5}, {7.5, 15}, {3.5, 15}, {3.5, 9}}));
        glyph.stroke(polyline({{15.5, 9}, {21, 15}}), 2);
        glyph.stroke(polyline({{21, 9}, {15.5, 15}}), 2);
        return;
    case AppIcon::add:
        glyph.stroke(polyline({{12, 4.5}, {12, 19.5}}), 2.2);
        glyph.stroke(polyline({{4.5, 12}, {19.5, 12}}), 2.2);
        return;
    case AppIcon::flag:
        // The pole is always a stroke reaching down to y 21; the flag with its notch at x 15.5
        // follows the variant.
        glyph.stroke(polyline({{5.5, 21}, {5.5, 3.5}}), 2);
        glyph.body(polyline({{5.5, 4}, {18.5, 4}, {15.5, 8.5}, {18.5, 13}, {5.5, 13}, {5.5, 4}}));
        return;
    case AppIcon::heart:
    case AppIcon::heartFilled: {
        QPainterPath heart;
        heart.moveTo(12, 20);
        heart.cubicTo(6.5, 16.2, 3, 12.8, 3, 8.8);
        heart.cubicTo(3, 6, 5.1, 4, 7.7, 4);
        heart.cubicTo(9.5, 4, 11, 5, 12, 6.6);
        heart.cubicTo(13, 5, 14.5, 4, 16.3, 4);
        heart.cubicTo(18.9, 4, 21, 6, 21, 8.8);
        heart.cubicTo(21, 12.8, 17.5, 16.2, 12, 20);
        heart.closeSubpath();
        // heartFilled is solid whatever filled says; heart follows the variant.
        if (icon == AppIcon::heartFilled)
            glyph.fill(heart);
        else
            glyph.body(heart);
        return;
    }
    case AppIcon::edit:
        glyph.body(polyline({{4, 20}, {4.8, 15.6}, {15.6, 4.8}, {19.2, 8.4}, {8.4, 19.2}, {4, 20}}));
        glyph.detail(polyline({{13.2, 7.2}, {16.8, 10.8}}));
        return;
    case AppIcon::search:
        glyph.stroke(circle(QPointF(10.5, 10.5), 6), 2);
        glyph.stroke(polyline({{15, 15}, {20, 20}}), 2.4);
        return;
    case AppIcon::mail:
        glyph.body(roundedRect(3, 5.5, 18, 13, 2));
        // The flap's V starts 0.8 units inside the envelope's sides, at x 3.8 and 20.2.
        glyph.detail(polyline({{3.8, 7}, {12, 12.8}, {20.2, 7}}));
        return;
    case AppIcon::send: {
        // The paper plane flies toward the end of a right-to-left line, to the left.
        QPainterPath plane;
        plane.moveTo(21, 12);
        plane.lineTo(3, 4);
        plane.lineTo(7, 20);
        plane.lineTo(12.5, 14.5);
        plane.closeSubpath();
        glyph.body(plane);
        // The fold from (12.5, 14.5) back to the corner (3, 4) is a detail, cut through a solid
        // plane.
        glyph.detail(polyline({{12.5, 14.5}, {3, 4}}));
        return;
    }
    case AppIcon::addComment: {
        QPainterPath bubble = roundedRect(3, 3.5, 18, 13.5, 2.5);
        // The tail is a second, open subpath in the same path, hanging from the bubble's bottom
        // edge at y 17, so body() fills or strokes both at once.
        bubble.moveTo(7, 17);
        bubble.lineTo(7, 21);
        bubble.lineTo(11, 17);
        glyph.body(bubble);
        glyph.detail(polyline({{12, 7}, {12, 13.5}}));
        glyph.detail(polyline({{8.75, 10.25}, {15.25, 10.25}}));
        return;
    }
    case AppIcon::ticket: {
        QPainterPath stub;
        stub.moveTo(3, 6);
        stub.lineTo(21, 6);
        stub.lineTo(21, 9.6);
        // On the right an arc of radius 2.4 around (21, 12) runs from 90 degrees counter-clockwise
        // through (18.6, 12) to 270; on the left one around (3, 12) runs from 270 through (5.4,
        // 12) to 90. Both bow into the ticket as notches.
        stub.arcTo(QRectF(18.6, 9.6, 4.8, 4.8), 90, 180);
        stub.lineTo(21, 18);
        stub.lineTo(3, 18);
        stub.lineTo(3, 14.4);
        stub.arcTo(QRectF(0.6, 9.6, 4.8, 4.8), 270, 180);
        stub.closeSubpath();
        glyph.body(stub);
        glyph.detail(polyline({{9, 9.5}, {15, 9.5}}));
        glyph.detail(polyline({{9, 14.5}, {15, 14.5}}));
        return;
    }
    case AppIcon::chatUnread: {
        QPainterPath bubble = roundedRect(3, 5, 15, 12, 2.5);
        bubble.moveTo(6.5, 17);
        bubble.lineTo(6.5, 20.5);
        bubble.lineTo(10, 17);
        glyph.body(bubble);
        // A mark of radius 2.6 at (19.2, 5.2), over the bubble's top-right corner.
        glyph.mark(circle(QPointF(19.2, 5.2), 2.6));
        return;
    }
    case AppIcon::supportAgent: {
        glyph.body(circle(QPointF(12, 10), 4.2));
        QPainterPath headset;
        headset.arcMoveTo(QRectF(4.5, 3, 15, 15), 180);
        // From 180 degrees a sweep of -180 runs clockwise over the top, giving the upper half of a
        // circle of radius 7.5 around (12, 10.5) as the headband.
        headset.arcTo(QRectF(4.5, 3, 15, 15), 180, -180);
        glyph.stroke(headset);
        glyph.body(roundedRect(3.6, 9.5, 2.6, 4.5, 1.1));
        glyph.body(roundedRect(17.8, 9.5, 2.6, 4.5, 1.1));
        glyph.stroke(polyline({{19.1, 14}, {19.1, 15.5}, {15, 17}}));
        QPainterPath shoulders;
        shoulders.moveTo(5, 21);
        shoulders.cubicTo(5.5, 17.5, 8.5, 16, 12, 16);
        shoulders.cubicTo(15.5, 16, 18.5, 17.5, 19, 21);
        glyph.stroke(shoulders);
        return;
    }
    case AppIcon::factCheck: {
        glyph.body(roundedRect(2.5, 4, 19, 16, 2));
        glyph.detail(polyline({{6, 9}, {11, 9}}));
        glyph.detail(polyline({{6, 12.5}, {11, 12.5}}));
        glyph.detail(polyline({{6, 16}, {11, 16}}));
        glyph.detail(polyline({{13.3, 12.2}, {15, 13.9}, {18.4, 10.4}}));
        return;
    }
    case AppIcon::print:
        // The paper top is an open path; outlined it is three strokes, solid the fill closes it
        // along y 8.
        glyph.body(polyline({{7, 8}, {7, 3.5}, {17, 3.5}, {17, 8}}));
        glyph.body(roundedRect(3, 8, 18, 9, 2));
        glyph.detail(roundedRect(7, 13.5, 10, 7, 1));
        glyph.mark(circle(QPointF(17.5, 11), 0.9));
        return;
    case AppIcon::inbox:
        glyph.body(polyline({{3, 13}, {6, 4.5}, {18, 4.5}, {21, 13}, {21, 19.5}, {3, 19.5}, {3, 13}}));
        // The tray's rim, with its dip between x 9.5 and 14.5, is a detail cut through a solid
        // body.
        glyph.detail(polyline({{3, 13}, {8.5, 13}, {9.5, 15.5}, {14.5, 15.5}, {15.5, 13}, {21, 13}}));
        return;
    case AppIcon::pagePortrait:
        glyph.body(roundedRect(5.5, 2.5, 13, 19, 1.5));
        glyph.detail(roundedRect(8, 5, 8, 14, 1));
        return;
    case AppIcon::pageColumns:
        glyph.body(roundedRect(2.5, 5.5, 19, 13, 1.5));
        glyph.detail(roundedRect(4.8, 7.8, 6.4, 8.4, 1));
        glyph.detail(roundedRect(12.8, 7.8, 6.4, 8.4, 1));
        return;
    case AppIcon::pageGrid:
        glyph.body(roundedRect(5, 2.5, 14, 19, 1.5));
        glyph.detail(roundedRect(7, 4.5, 4.3, 7, 0.8));
        glyph.detail(roundedRect(12.7, 4.5, 4.3, 7, 0.8));
        glyph.detail(roundedRect(7, 12.5, 4.3, 7, 0.8));
        glyph.detail(roundedRect(12.7, 12.5, 4.3, 7, 0.8));
        return;
    case AppIcon::calendar:
        glyph.body(roundedRect(3.5, 5, 17, 15.5, 2));
        glyph.detail(polyline({{3.5, 9.8}, {20.5, 9.8}}));
        glyph.stroke(polyline({{8, 2.8}, {8, 6.8}}), 2);
        glyph.stroke(polyline({{16, 2.8}, {16, 6.8}}), 2);
        // Two rows at y 13.4 and 17 by three columns at x 8, 12 and 16 give six marks.
        for (const qreal y : {13.4, 17.0}) {
            for (const qreal x : {8.0, 12.0, 16.0})
                glyph.mark(circle(QPointF(x, y), 1.1));
        }
        return;
    // The blocking mark a note opens with: a disc crossed by a bar, the bar cut out of the solid variant.
    case AppIcon::noEntry:
        glyph.body(circle(QPointF(12, 12), 9));
        // A bar 2.6 units wide, from x 7.5 to 16.5.
        glyph.detail(polyline({{7.5, 12}, {16.5, 12}}), 2.6);
        return;
    default:
        return; // the game's line glyphs, drawn by paintLineGlyph()
    }
}

} // namespace

namespace AppIconGlyphs {

void paintLayeredGlyph(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, bool filled,
                       bool mirrored)
{
    // Falls back to a ratio of 1 where the painter has no device. The ratio matches the layer to
    // the target's physical pixels: a 20 x 20 rect at ratio 2 gives a 40 x 40 image.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // qCeil rounds up, so a size such as 20.5 at ratio 1.5, i.e. 30.75, becomes 31 pixels rather
    // than clipping the glyph's edge.
    QImage layer(qCeil(rect.width() * ratio), qCeil(rect.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the layer's painter and drawImage() work in logical units, so the 40 x
    // 40 image covers 20 x 20 on the target.
    layer.setDevicePixelRatio(ratio);
    // Starting fully transparent means the areas cleared by cuts match the parts the glyph never
    // touched.
    layer.fill(Qt::transparent);
    {
        // The inner block ends layerPainter before the image is drawn; a QImage should not be used
        // while a painter is still active on it.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        // Grid to logical units: a 20-wide rect scales by 20/24, so the grid's x 12 lands at 10.
        layerPainter.scale(rect.width() / gridSize, rect.height() / gridSize);
        if (mirrored) {
            // Applied after the scale, these map grid x to 24 - x, e.g. a point at x 20 moves to
            // 4, flipping the glyph within its own square.
            layerPainter.translate(gridSize, 0);
            layerPainter.scale(-1, 1);
        }
        GlyphPainter glyph(layerPainter, color, filled);
        drawGlyph(glyph, icon);
    }
    // Only here does the glyph reach the caller's painter, with that painter's own composition
    // mode and transform, so wherever the cuts left the layer transparent, what is already there
    // shows through.
    painter.drawImage(rect.topLeft(), layer);
}

} // namespace AppIconGlyphs
