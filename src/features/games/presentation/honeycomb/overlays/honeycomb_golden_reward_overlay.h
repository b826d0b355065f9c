#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_modal_overlay.h"

#include <QPixmap>
#include <QTransform>

#include <functional>

class QAbstractButton;
class QVariantAnimation;

// Lets the team that won a golden cell choose its reward. A golden card turns over about its vertical centre line
// (820 ms, the "flip" QVariantAnimation child, started when first shown; tests step it with setCurrentTime) and shows
// the three rewards; a tap on an available one hands it to onSelected. Which rewards are available is given: the
// overlay decides nothing about the board. Without a handler (the projector window) the same card turns over and
// takes no choice.
class HoneycombGoldenRewardOverlay : public HoneycombModalOverlay
{
    Q_OBJECT

public:
    using RewardHandler = std::function<void(HoneycombGoldenReward reward)>;

    static constexpr int flipMilliseconds = 820;
    // Up to this flip value the golden face shows; nothing can be chosen before it.
    static constexpr qreal backFrom = 0.48;
    static constexpr qreal perspective = 0.0015;

    HoneycombGoldenRewardOverlay(HoneycombCellOwner team, bool canRemoveOpponent, bool canShieldOwnCell,
                                 bool fastestMode, RewardHandler onSelected, QWidget *parent = nullptr);
    ~HoneycombGoldenRewardOverlay() override;

    // The flip after its curve, 0 to 1.
    qreal flipValue() const { return m_flip; }
    bool backShows() const { return m_flip >= backFrom; }
    QAbstractButton *rewardTile(HoneycombGoldenReward reward) const;

    // The turn of the face shown at flip value v, in degrees about the vertical axis (90 is edge-on).
    static qreal turnDegrees(qreal v);
    // The card turned by `degrees` about the vertical line through `center`, with the perspective above.
    static QTransform turnTransform(qreal degrees, QPointF center);
    // Where the turning card lies in the overlay at the current flip value.
    QTransform currentTurn() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintBehindCard(QPainter &painter) override;

private:
    void choose(HoneycombGoldenReward reward);
    void onFlip(qreal value);
    QRectF faceRect() const;
    QPointF cardCenter() const;

    RewardHandler m_onSelected;
    QVariantAnimation *m_animation;
    qreal m_flip = 0;
    QPixmap m_backSnapshot;
    QList<QAbstractButton *> m_tiles;
};
