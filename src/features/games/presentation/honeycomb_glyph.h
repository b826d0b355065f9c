#pragma once

#include <QColor>

class QPainter;
class QRectF;

// The small line icons of the game's cards, drawn on a 24-unit grid in any colour and size.
enum class HoneycombGlyph {
    none,
    dice,
    shuffle,
    play,
    sparkle,
    hexagon,
    minusCircle,
    shield,
    chevronLeft,
    route,
    arrowLeft,
    arrowRight,
    timerOff,
    check,
    doubleCheck,
    block,
    flag,
    // the question panel and the game screen's header and side panel
    quiz,
    list,
    eye,
    eyeOff,
    checkCircle,
    cancel,
    renew,
    skipNext,
    timer,
    pause,
    replay,
    cast,
    grid,
    bolt,
    group,
    person,
    touch,
    tune,
    expand,
    collapse,
};

void paintHoneycombGlyph(QPainter &painter, const QRectF &rect, HoneycombGlyph glyph, const QColor &color);
