#pragma once

#include <QWidget>

class HoneycombProjectorBadge;
class HoneycombProjectorTeamBadge;
class QSpacerItem;
struct HoneycombProjectorState;

// The projector's top row: the round, the countdown, and the teams' round wins (or the single player's mode).
class HoneycombProjectorStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit HoneycombProjectorStatusBar(QWidget *parent = nullptr);

    void setState(const HoneycombProjectorState &state);
    // Multiplies every size (a large projector window).
    void setScale(qreal scale);

    HoneycombProjectorBadge *roundBadge() const { return m_round; }
    HoneycombProjectorBadge *timerBadge() const { return m_timer; }
    HoneycombProjectorBadge *individualBadge() const { return m_individual; }
    HoneycombProjectorTeamBadge *teamOneBadge() const { return m_teamOne; }
    HoneycombProjectorTeamBadge *teamTwoBadge() const { return m_teamTwo; }

private:
    HoneycombProjectorBadge *m_round;
    HoneycombProjectorBadge *m_timer;
    HoneycombProjectorBadge *m_individual;
    HoneycombProjectorTeamBadge *m_teamOne;
    HoneycombProjectorTeamBadge *m_teamTwo;
    QSpacerItem *m_afterRound;
    QSpacerItem *m_betweenTeams;
};
