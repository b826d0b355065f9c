#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QStaticText>
#include <QString>

#include <functional>

class QPainter;

// What the frames of one board view reuse. A cell is drawn as a stack of layers, and every layer but the text looks
// the same on every cell it appears on (the gradient of a palette, the path outline, a shield at one pulse step…),
// so each is drawn once per scale into an image and then copied into place: filling and stroking translucent
// hexagons costs far more than a frame may, copying finished ones does not. Painting stays correct without a
// cache, only slower.
class HoneycombBoardPaintCache
{
public:
    struct Text {
        QStaticText layout;
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };

    // A layer of one cell at one scale: the image, and where its top-left lies from the cell's top-left, in device
    // pixels (all layers of one scale share it, so they stack exactly).
    struct Sprite {
        QImage image;
        QPoint origin;
    };
    // Draws a layer in logical units onto a cell whose top-left is at the origin.
    using LayerPainter = std::function<void(QPainter &painter)>;

    // The text in this font, elided at its end when it is wider than maxWidth, laid out right to left.
    const Text &text(const QString &content, const QFont &font, qreal maxWidth);

    // The layer known by `key` at `deviceScale` device pixels per logical unit, drawn by `paint` the first time it
    // is asked for; with `elevation`, over the cell's soft shadow of that colour. `reach` is how far the layer
    // extends beyond the cell, in logical units.
    const Sprite &sprite(const QString &key, qreal deviceScale, qreal reach, const LayerPainter &paint,
                         qreal elevation = 0, const QColor &shadow = QColor());

private:
    QHash<QString, Text> m_texts;
    QHash<QString, Sprite> m_sprites;
    qsizetype m_spriteBytes = 0;
};
