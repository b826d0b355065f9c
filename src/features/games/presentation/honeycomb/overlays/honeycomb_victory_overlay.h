#pragma once

#include "features/games/domain/honeycomb/honeycomb_board.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_modal_overlay.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_texts.h"

#include <QColor>

#include <functional>

class HoneycombFilledButton;
class QLabel;
class QVariantAnimation;

// The card of a completed path: who won the round, along which axis, how long the path is, how the round or the
// match stands, and one button that hands control back to onContinue. Behind the card four hexagon rings breathe
// with a pulse (1250 ms each way, the "pulse" QVariantAnimation child, running while the card shows; tests step it
// with setCurrentTime). It serves the two teams and the single player alike.
class HoneycombVictoryOverlay : public HoneycombModalOverlay
{
    Q_OBJECT

public:
    static constexpr int pulseMilliseconds = 1250;
    static constexpr int maxPathMarks = 9;

    HoneycombVictoryOverlay(HoneycombCellOwner winner, HoneycombWinningPath winningPath, int roundNumber, int rounds,
                            int teamOneRoundWins, int teamTwoRoundWins, std::function<void()> onContinue,
                            QWidget *parent = nullptr);
    ~HoneycombVictoryOverlay() override;

    const HoneycombVictoryTexts &texts() const { return m_texts; }
    QColor winnerColor() const;
    qreal pulse() const { return m_pulse; }

    // Ring i (0 to 3) of the field behind the card at pulse p, centred on `center`.
    static QRectF ringRect(int ring, qreal pulse, QPointF center);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintBehindCard(QPainter &painter) override;

private:
    HoneycombCellOwner m_winner;
    HoneycombVictoryTexts m_texts;
    std::function<void()> m_onContinue;
    qreal m_pulse = 0;
    QVariantAnimation *m_animation;
    QLabel *m_winnerTitle = nullptr;
    HoneycombFilledButton *m_button;
};
