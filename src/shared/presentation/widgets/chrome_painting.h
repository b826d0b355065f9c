#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

class QPainter;
class QRectF;
class QWidget;

// Painting shared by the page chrome.

// A soft drop shadow under a rounded box, painted as a few widening translucent rings.
void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal spread = 10,
                     qreal offsetY = 4);
// The same shadow over a device already filled with one opaque `backdrop` colour (an image about to be captured):
// each ring is laid over the backdrop beforehand and painted opaque, which spares blending every pixel of the box
// six times, and the rings leave out `covered`, a rectangle well inside the box that the caller paints over opaquely.
// What shows matches paintSoftShadow's but for the rounding of a few edge pixels.
void paintSoftShadowOnBackdrop(QPainter &painter, const QRectF &box, qreal radius, const QColor &shadow, qreal spread,
                               qreal offsetY, const QColor &backdrop, const QRectF &covered);

// `color` at the given opacity laid over `base`, opaque.
QColor blendOver(const QColor &color, qreal opacity, const QColor &base);

// Linear mix of two colours, alpha included; t = 0 gives `from`.
QColor mixColors(const QColor &from, const QColor &to, qreal t);

QColor withAlpha(QColor color, qreal alpha);
// The font at a fixed pixel size, ignoring the system's scaling.
QFont pixelFont(QFont font, int pixelSize, QFont::Weight weight);

// The text as it fits in the width: whole when it fits, else elided at its end.
QString fittedText(const QFont &font, const QString &text, qreal width);

// The widget's font at a pixel size and weight, so the theme's family carries through.
QFont chromeFont(const QWidget *widget, int pixelSize, QFont::Weight weight = QFont::Normal);

// The product's mark in a square of `size` logical pixels at the device pixel ratio, decoded once per size.
QPixmap brandMark(int size, qreal devicePixelRatio);
// Starts decoding the mark on a helper thread, for a first screen that shows it: brandMark() then takes the decoded
// image from there (waiting for it if need be) instead of decoding it itself.
void startDecodingBrandMark();
