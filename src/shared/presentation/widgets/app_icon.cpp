#include "shared/presentation/widgets/app_icon.h"

#include <QIconEngine>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>

#include <cmath>

namespace {

constexpr qreal gridSize = 24.0;
constexpr qreal lineWidth = 1.8;

// Draws on a transparent layer so that the solid variants can punch their details out of the body.
class GlyphPainter
{
public:
    GlyphPainter(QPainter &painter, const QColor &color, bool filled)
        : m_painter(painter)
        , m_color(color)
        , m_filled(filled)
    {
    }

    bool filled() const { return m_filled; }

    void stroke(const QPainterPath &path, qreal width = lineWidth)
    {
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(m_color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.drawPath(path);
    }

    void fill(const QPainterPath &path)
    {
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_painter.setPen(QPen(m_color, 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(m_color);
        m_painter.drawPath(path);
    }

    void cut(const QPainterPath &path)
    {
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        m_painter.drawPath(path);
    }

    void cutStroke(const QPainterPath &path, qreal width = lineWidth)
    {
        m_painter.setCompositionMode(QPainter::CompositionMode_Clear);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.drawPath(path);
    }

    // The outline in the outlined variant, the solid shape in the filled one.
    void body(const QPainterPath &path, qreal width = lineWidth)
    {
        if (m_filled)
            fill(path);
        else
            stroke(path, width);
    }

    // A line drawn over the body: in the filled variant it is cut out of the body instead.
    void detail(const QPainterPath &path, qreal width = lineWidth)
    {
        if (m_filled)
            cutStroke(path, width);
        else
            stroke(path, width);
    }

    // A small solid mark (a dot): cut out of a filled body, drawn solid over an outline.
    void mark(const QPainterPath &path)
    {
        if (m_filled)
            cut(path);
        else
            fill(path);
    }

private:
    QPainter &m_painter;
    QColor m_color;
    bool m_filled;
};

QPainterPath polyline(std::initializer_list<QPointF> points)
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
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedRect(qreal x, qreal y, qreal width, qreal height, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
    return path;
}

void questionMark(GlyphPainter &glyph, QPointF centre, qreal scale)
{
    const qreal radius = 2.4 * scale;
    const QPointF arcCentre(centre.x(), centre.y() - 1.6 * scale);
    QPainterPath hook;
    hook.arcMoveTo(QRectF(arcCentre.x() - radius, arcCentre.y() - radius, 2 * radius, 2 * radius), 155);
    hook.arcTo(QRectF(arcCentre.x() - radius, arcCentre.y() - radius, 2 * radius, 2 * radius), 155, -235);
    hook.lineTo(centre.x(), centre.y() + 1.9 * scale);
    glyph.detail(hook, 1.8 * scale);
    glyph.mark(circle(QPointF(centre.x(), centre.y() + 4.4 * scale), 1.05 * scale));
}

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
    constexpr int teeth = 8;
    constexpr qreal outer = 10.2;
    constexpr qreal inner = 7.9;
    const qreal degree = M_PI / 180.0;
    QPainterPath path;
    for (int tooth = 0; tooth < teeth; ++tooth) {
        const qreal centre = tooth * 360.0 / teeth;
        const qreal angles[] = {centre - 22.5 + 6, centre - 10, centre + 10, centre + 22.5 - 6};
        const qreal radii[] = {inner, outer, outer, inner};
        for (int corner = 0; corner < 4; ++corner) {
            const QPointF point(12 + radii[corner] * std::cos(angles[corner] * degree),
                                12 + radii[corner] * std::sin(angles[corner] * degree));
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
    switch (icon) {
    case AppIcon::none:
        return;
    case AppIcon::home:
        glyph.body(polyline({{4, 10.2}, {12, 3.8}, {20, 10.2}, {20, 20}, {14.5, 20}, {14.5, 14.2}, {9.5, 14.2},
                             {9.5, 20}, {4, 20}, {4, 10.2}}));
        return;
    case AppIcon::quiz:
        glyph.stroke(polyline({{3.5, 7}, {3.5, 20.5}, {17, 20.5}}));
        glyph.body(roundedRect(7.5, 3, 13.5, 13.5, 2.5));
        questionMark(glyph, QPointF(14.25, 8.6), 0.78);
        return;
    case AppIcon::stackedCards: {
        QTransform tilt;
        tilt.translate(9.5, 12.5);
        tilt.rotate(-14);
        tilt.translate(-9.5, -12.5);
        glyph.stroke(tilt.map(roundedRect(3.5, 5, 11, 15, 2)));
        const QPainterPath front = roundedRect(9.5, 3.5, 11, 16, 2);
        glyph.cut(front);
        glyph.body(front);
        return;
    }
    case AppIcon::gameController:
        glyph.body(roundedRect(2.2, 6.8, 19.6, 11.4, 5.7));
        glyph.detail(polyline({{5.3, 12.5}, {9.7, 12.5}}), 1.6);
        glyph.detail(polyline({{7.5, 10.3}, {7.5, 14.7}}), 1.6);
        glyph.mark(circle(QPointF(15.4, 11.2), 1.15));
        glyph.mark(circle(QPointF(17.9, 13.8), 1.15));
        return;
    case AppIcon::chart:
        glyph.stroke(polyline({{3, 20.5}, {21, 20.5}}));
        glyph.body(roundedRect(5, 12, 3.5, 6.5, 1));
        glyph.body(roundedRect(10.25, 5, 3.5, 13.5, 1));
        glyph.body(roundedRect(15.5, 9, 3.5, 9.5, 1));
        return;
    case AppIcon::bell: {
        QPainterPath bell;
        bell.moveTo(6, 16.3);
        bell.lineTo(6, 11);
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
        clapper.arcTo(QRectF(9.8, 17.8, 4.4, 4.4), 180, 180);
        glyph.body(clapper);
        return;
    }
    case AppIcon::help:
        glyph.body(circle(QPointF(12, 12), 9));
        questionMark(glyph, QPointF(12, 11.2), 0.85);
        return;
    case AppIcon::checklist: {
        const qreal width = glyph.filled() ? 2.5 : lineWidth;
        for (const qreal y : {6.0, 12.0, 18.0}) {
            glyph.stroke(polyline({{3, y}, {4.8, y + 1.8}, {8.3, y - 1.8}}), width);
            glyph.stroke(polyline({{11.5, y}, {21, y}}), width);
        }
        return;
    }
    case AppIcon::settings:
        glyph.body(gearPath(), 1.6);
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
    case AppIcon::error:
        glyph.body(circle(QPointF(12, 12), 9));
        glyph.detail(polyline({{12, 7}, {12, 13}}), 2);
        glyph.mark(circle(QPointF(12, 16.6), 1.2));
        return;
    case AppIcon::refresh: {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(4.5, 4.5, 15, 15), 60);
        arc.arcTo(QRectF(4.5, 4.5, 15, 15), 60, 280);
        glyph.stroke(arc, 2);
        glyph.stroke(polyline({{16.2, 2.8}, {15.75, 5.5}, {18.6, 6.6}}), 2);
        return;
    }
    case AppIcon::add:
        glyph.stroke(polyline({{12, 4.5}, {12, 19.5}}), 2.2);
        glyph.stroke(polyline({{4.5, 12}, {19.5, 12}}), 2.2);
        return;
    case AppIcon::person: {
        glyph.body(circle(QPointF(12, 8), 3.8));
        QPainterPath shoulders;
        shoulders.moveTo(4.5, 20.5);
        shoulders.cubicTo(5.2, 15.8, 8.2, 13.6, 12, 13.6);
        shoulders.cubicTo(15.8, 13.6, 18.8, 15.8, 19.5, 20.5);
        shoulders.closeSubpath();
        glyph.body(shoulders);
        return;
    }
    case AppIcon::flag:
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
    case AppIcon::info:
        glyph.body(circle(QPointF(12, 12), 9));
        glyph.detail(polyline({{12, 11}, {12, 16.5}}), 2);
        glyph.mark(circle(QPointF(12, 7.6), 1.2));
        return;
    }
}

class AppIconEngine : public QIconEngine
{
public:
    AppIconEngine(AppIcon icon, const QColor &color, bool filled, bool mirrored)
        : m_icon(icon)
        , m_color(color)
        , m_filled(filled)
        , m_mirrored(mirrored)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        paintAppIcon(*painter, QRectF(rect), m_icon, color, m_filled, m_mirrored);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new AppIconEngine(m_icon, m_color, m_filled, m_mirrored); }

private:
    AppIcon m_icon;
    QColor m_color;
    bool m_filled;
    bool m_mirrored;
};

} // namespace

void paintAppIcon(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, bool filled, bool mirrored)
{
    if (icon == AppIcon::none || rect.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage layer(qCeil(rect.width() * ratio), qCeil(rect.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing);
        layerPainter.scale(rect.width() / gridSize, rect.height() / gridSize);
        if (mirrored) {
            layerPainter.translate(gridSize, 0);
            layerPainter.scale(-1, 1);
        }
        GlyphPainter glyph(layerPainter, color, filled);
        drawGlyph(glyph, icon);
    }
    painter.drawImage(rect.topLeft(), layer);
}

QIcon makeAppIcon(AppIcon icon, const QColor &color, bool filled, bool mirrored)
{
    return QIcon(new AppIconEngine(icon, color, filled, mirrored));
}
