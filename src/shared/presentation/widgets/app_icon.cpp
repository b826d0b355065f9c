/*
 * Draws kit glyphs as vectors and wraps them in QIcon. paintAppIcon sends line glyphs and layered
 * glyphs to separate painters in AppIconGlyphs. makeAppIcon builds a QIcon around a private
 * engine. The engine repaints the glyph at whatever size is requested, fading the colour for the
 * disabled mode.
 */
#include "shared/presentation/widgets/app_icon.h"

#include "shared/presentation/widgets/app_icon_glyphs.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

namespace {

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
        // Example: an opaque colour (alpha 1.0) becomes 0.38 when disabled; other modes keep the
        // colour as given.
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        paintAppIcon(*painter, QRectF(rect), m_icon, color, m_filled, m_mirrored);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // The pixmap starts transparent, so only the glyph itself covers what lies beneath.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon copies engines through clone; every field is passed on so the copy draws the same
    // glyph.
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
    // AppIcon::none or an empty rectangle draws nothing.
    if (icon == AppIcon::none || rect.isEmpty())
        return;
    // Line glyphs take only the colour; filled and mirrored apply to layered glyphs alone.
    if (AppIconGlyphs::isLineGlyph(icon))
        AppIconGlyphs::paintLineGlyph(painter, rect, icon, color);
    else
        AppIconGlyphs::paintLayeredGlyph(painter, rect, icon, color, filled, mirrored);
}

QIcon makeAppIcon(AppIcon icon, const QColor &color, bool filled, bool mirrored)
{
    return QIcon(new AppIconEngine(icon, color, filled, mirrored));
}
