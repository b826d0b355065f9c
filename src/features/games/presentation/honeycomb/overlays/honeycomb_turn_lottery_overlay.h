#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/games/domain/shared/game_random.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_modal_overlay.h"

#include <QColor>

#include <functional>
#include <memory>
#include <optional>

class HoneycombFilledButton;
class QLabel;
class QVariantAnimation;

// Decides by a draw which team starts a round in turns mode. The teacher starts the draw, the box alternates red
// and green for a moment, then shows the drawn team, and "بدء الجولة" hands that team to onStart.
// Time runs on two QVariantAnimation children that tests step with setCurrentTime: "lotteryTicks" (one tick per
// 110 ms, the draw on the 14th) and "boxColor" (the box's 100 ms colour change). Nothing runs once the overlay is
// hidden or gone; hidden mid-draw, it is idle again when shown.
class HoneycombTurnLotteryOverlay : public HoneycombModalOverlay
{
    Q_OBJECT

public:
    using StartHandler = std::function<void(HoneycombCellOwner team)>;

    static constexpr int tickMilliseconds = 110;
    static constexpr int drawTick = 14;

    // With no generator, one seeded from the clock.
    explicit HoneycombTurnLotteryOverlay(StartHandler onStart, QWidget *parent = nullptr,
                                         std::unique_ptr<GameRandom> random = nullptr);
    ~HoneycombTurnLotteryOverlay() override;

    std::optional<HoneycombCellOwner> shownTeam() const { return m_shownTeam; }
    std::optional<HoneycombCellOwner> result() const { return m_result; }
    bool isRolling() const { return m_rolling; }
    int ticks() const { return m_ticks; }
    // What the box reads: "؟" before the draw starts, else the shown team's name.
    QString boxText() const;
    QColor boxColor() const { return m_boxColor; }

    // Does nothing while a draw runs or once there is a result.
    void startLottery();

protected:
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void advanceTo(int tick);
    void tick();
    void showTeam(std::optional<HoneycombCellOwner> team);
    void refresh();
    void applyColors();

    StartHandler m_onStart;
    std::unique_ptr<GameRandom> m_random;
    std::optional<HoneycombCellOwner> m_shownTeam;
    std::optional<HoneycombCellOwner> m_result;
    bool m_rolling = false;
    int m_ticks = 0;
    QColor m_boxColor;
    QVariantAnimation *m_ticker;
    QVariantAnimation *m_boxColorAnimation;
    QWidget *m_box;
    QLabel *m_title;
    QLabel *m_note;
    QLabel *m_resultLabel;
    HoneycombFilledButton *m_drawButton;
    HoneycombFilledButton *m_startButton;
};
