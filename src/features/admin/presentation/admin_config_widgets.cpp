/*
 * Supplies two small building blocks for the admin sections: label() makes a plain label in a
 * chrome font of a given pixel size and weight, and tintedBox() makes a widget that paints itself
 * as a filled rounded rectangle with an optional one-pixel outline.
 */
#include "features/admin/presentation/admin_config_widgets.h"

#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace {

class TintedBox : public QWidget
{
public:
    TintedBox(QColor fill, QColor border, int radius, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A fully transparent border means no pen at all, so the fill runs to the edge with no
        // outline.
        painter.setPen(m_border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(m_border, 1));
        painter.setBrush(m_fill);
        // Insetting by half a pixel centres the one-pixel stroke on the outermost pixels, so the
        // widget's rect does not clip it.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    int m_radius;
};

} // namespace

namespace AdminConfigWidgets {

QLabel *label(QWidget *parent, int pixelSize, int weight, const QColor &color, const QString &text)
{
    // The int weight is cast straight to QFont::Weight, so callers pass QFont weight values.
    QLabel *result = createPlainLabel(chromeFont(parent, pixelSize, static_cast<QFont::Weight>(weight)), color, parent);
    result->setText(text);
    return result;
}

QWidget *tintedBox(const QColor &fill, const QColor &border, int radius, QWidget *parent)
{
    return new TintedBox(fill, border, radius, parent);
}

} // namespace AdminConfigWidgets
