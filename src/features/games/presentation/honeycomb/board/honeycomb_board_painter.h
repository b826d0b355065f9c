#pragma once

#include "features/games/presentation/honeycomb/board/honeycomb_board_inputs.h"
#include "features/games/presentation/honeycomb/board/honeycomb_cell_palette.h"
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"
#include "theme/app_theme_tokens.h"

#include <QFont>
#include <QString>

#include <memory>

class HoneycombBoardPaintCache;
class QPainter;

// The three animation values, each already passed through its curve (0 to 1).
struct HoneycombBoardProgress {
    qreal selectionPulse = 0;
    qreal goldenTransit = 0;
    qreal shieldBreak = 0;

    friend bool operator==(const HoneycombBoardProgress &, const HoneycombBoardProgress &) = default;
};

// One frame of the board: the inputs, the animation values and the theme colours, painted in the board's logical
// space scaled to fit the target. Building one is cheap; the view keeps the last and repaints only when a new one
// differs.
class HoneycombBoardPainter
{
public:
    // The cache may be shared by the frames of one view; none paints without reuse between frames.
    HoneycombBoardPainter(HoneycombBoardInputs inputs, HoneycombBoardProgress progress, AppThemeTokens tokens,
                          QFont font, std::shared_ptr<HoneycombBoardPaintCache> cache = {});
    ~HoneycombBoardPainter();
    HoneycombBoardPainter(const HoneycombBoardPainter &);
    HoneycombBoardPainter &operator=(const HoneycombBoardPainter &);

    const HoneycombBoardInputs &inputs() const { return m_inputs; }
    const HoneycombBoardProgress &progress() const { return m_progress; }

    // Fills nothing outside the cells: the owner's background shows between and around them.
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const HoneycombBoardPainter &previous) const;

    // A cell in its place (the flying copy of a golden cell has its own look).
    HoneycombCellPalette paletteFor(int index) const;
    bool showsGoldenLook(int index) const;
    // What an unclaimed cell shows; empty for a claimed cell.
    QString cellText(int index) const;
    // 27 for a text of one character, 23 for a longer one.
    static qreal textPixelSize(const QString &text);

    // The hexagon on the rectangle shrunk by `inset` on every side, with the cells' slant factor.
    static QPainterPath insetHexPath(const QRectF &rect, qreal inset);

private:
    void paintCell(QPainter &painter, const HoneycombGeometry &geometry, int index) const;
    void paintCellText(QPainter &painter, int index, const QRectF &rect) const;
    void paintText(QPainter &painter, const QString &text, QPointF center, qreal pixelSize, qreal maxWidth,
                   const QColor &color) const;
    // The shield layer of a cell at the origin; a is the break progress, b the pulse.
    static void paintShield(QPainter &painter, bool breaking, qreal a, qreal b);
    void paintGoldenTransitCell(QPainter &painter, const HoneycombGeometry &geometry, int index) const;
    void paintGoldenTransitBody(QPainter &painter) const;

    HoneycombBoardInputs m_inputs;
    HoneycombBoardProgress m_progress;
    AppThemeTokens m_tokens;
    QFont m_font;
    std::shared_ptr<HoneycombBoardPaintCache> m_cache;
};
