#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_golden_reward_overlay.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <tuple>

class HoneycombBoardView;
class HoneycombProjectorQuestionCard;
class HoneycombProjectorStatusBar;
class QGraphicsOpacityEffect;
class QVariantAnimation;
struct HoneycombProjectorState;

// The projector's white card: the status bar, the read-only board filling the rest, the question below it while
// the teacher shows one (cross-faded over 220 ms, the "questionFade" QVariantAnimation child), and the golden
// reward chooser over everything while it is open, turning over as the teacher's does but taking no choice.
//
// Its sizes hold for a 1366 × 768 window; a larger window enlarges the bar and the question with the board, up to
// twice, so the class reads them from the back of the room as well as the board.
class HoneycombProjectorPage : public QWidget
{
    Q_OBJECT

public:
    explicit HoneycombProjectorPage(QWidget *parent = nullptr);
    ~HoneycombProjectorPage() override;

    void setState(const HoneycombProjectorState &state);

    HoneycombProjectorStatusBar *statusBar() const { return m_statusBar; }
    HoneycombBoardView *boardView() const { return m_board; }
    HoneycombProjectorQuestionCard *questionCard() const { return m_question; }
    // Nothing while the chooser is closed.
    HoneycombGoldenRewardOverlay *goldenReward() const { return m_golden; }
    // Whether the latest state shows the question (the card may still be fading).
    bool showsQuestion() const { return m_questionWanted; }
    qreal scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    using GoldenKey = std::tuple<HoneycombCellOwner, bool, bool, bool>;

    void showQuestion(bool shown);
    void showGoldenReward(std::optional<GoldenKey> key);
    void relayout();

    HoneycombProjectorStatusBar *m_statusBar;
    HoneycombBoardView *m_board;
    HoneycombProjectorQuestionCard *m_question;
    QGraphicsOpacityEffect *m_questionOpacity;
    QVariantAnimation *m_questionFade;
    bool m_questionWanted = false;
    qreal m_scale = 1.0;
    QPointer<HoneycombGoldenRewardOverlay> m_golden;
    std::optional<GoldenKey> m_goldenKey;
};
