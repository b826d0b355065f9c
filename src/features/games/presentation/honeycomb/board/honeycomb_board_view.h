#pragma once

#include "features/games/presentation/honeycomb/board/honeycomb_board_inputs.h"
#include "features/games/presentation/honeycomb/board/honeycomb_board_painter.h"
#include "features/games/presentation/honeycomb/board/honeycomb_geometry.h"

#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class HoneycombBoardPaintCache;
class QVariantAnimation;

// The hexagon board of one round. It holds no game state: its owner sets everything it draws and hears about taps
// through the tap handler. The game screen and the projector window show the same inputs the same way; each view
// runs its own three animations (QVariantAnimation children named "selectionPulse", "goldenTransit" and
// "shieldBreak", which tests step with setCurrentTime).
class HoneycombBoardView : public QWidget
{
    Q_OBJECT

public:
    using CellTapHandler = std::function<void(const HoneycombBoardCell &cell)>;

    explicit HoneycombBoardView(QWidget *parent = nullptr);
    ~HoneycombBoardView() override;

    const HoneycombBoardInputs &inputs() const { return m_inputs; }
    // Repaints only when something drawn changed; a new selected, transit or break index restarts its animation.
    void setInputs(HoneycombBoardInputs inputs);

    // Called on the release of a tap on a cell; without one the board is read-only and shows the default cursor.
    void setOnCellTap(CellTapHandler onCellTap);
    bool hasCellTapHandler() const { return bool(m_onCellTap); }

    const HoneycombBoardProgress &progress() const { return m_progress; }
    // Where the logical board lies in this widget.
    HoneycombBoardFit boardFit() const;
    // The frame last scheduled for painting.
    const HoneycombBoardPainter &currentPainter() const { return m_painter; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshAnimations(const HoneycombBoardInputs &previous);
    void restartOrStop(QVariantAnimation *animation, qreal &progress, std::optional<int> index);
    void refreshPainter();

    HoneycombBoardInputs m_inputs;
    HoneycombBoardProgress m_progress;
    AppThemeTokens m_tokens;
    std::shared_ptr<HoneycombBoardPaintCache> m_cache;
    HoneycombBoardPainter m_painter;
    CellTapHandler m_onCellTap;
    std::optional<QPoint> m_pressPosition;
    QVariantAnimation *m_selectionPulse;
    QVariantAnimation *m_goldenTransit;
    QVariantAnimation *m_shieldBreak;
};
