/*
 * Lays out a horizontal row of projector badges (round, countdown, then a stretch, then the
 * single-player badge or the two team badges) and keeps it in step with the projector state.
 * setState fills every badge from one HoneycombProjectorState; setScale resizes the badges and the
 * two fixed gaps together, so the row keeps its proportions on a large window. The gaps are spacer
 * items held as members because their width has to change with the scale.
 */
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_status_bar.h"

#include "features/games/presentation/honeycomb/honeycomb_team_colors.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_badges.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_display.h"
#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"

#include <QHBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Unscaled width in pixels of both fixed gaps, after the round badge and between the team badges;
// setScale multiplies it.
constexpr int badgeGap = 8;

} // namespace

HoneycombProjectorStatusBar::HoneycombProjectorStatusBar(QWidget *parent)
    : QWidget(parent)
    , m_round(new HoneycombProjectorBadge(paintProjectorFlagIcon, false, this))
    , m_timer(new HoneycombProjectorBadge(paintProjectorTimerIcon, true, this))
    , m_individual(new HoneycombProjectorBadge(paintProjectorPersonIcon, false, this))
    , m_teamOne(new HoneycombProjectorTeamBadge(u"الأحمر"_s, HoneycombTeamColors::red, this))
    , m_teamTwo(new HoneycombProjectorTeamBadge(u"الأخضر"_s, HoneycombTeamColors::green, this))
    , m_afterRound(new QSpacerItem(badgeGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
    , m_betweenTeams(new QSpacerItem(badgeGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
{
    m_round->setObjectName(u"roundBadge"_s);
    m_timer->setObjectName(u"timerBadge"_s);
    m_individual->setObjectName(u"individualBadge"_s);
    m_individual->setText(u"الوضع الفردي"_s);
    m_teamOne->setObjectName(u"teamOneBadge"_s);
    m_teamTwo->setObjectName(u"teamTwoBadge"_s);

    auto *layout = new QHBoxLayout(this);
    // No margins and no spacing: the only gaps in the row are the two spacers and the stretch, so
    // only they need scaling.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_round);
    layout->addItem(m_afterRound);
    layout->addWidget(m_timer);
    // The stretch takes all spare width, pushing the mode badges to the far end of the row away
    // from the round and timer.
    layout->addStretch(1);
    layout->addWidget(m_individual);
    layout->addWidget(m_teamOne);
    layout->addItem(m_betweenTeams);
    layout->addWidget(m_teamTwo);
}

void HoneycombProjectorStatusBar::setScale(qreal scale)
{
    m_round->setScale(scale);
    m_timer->setScale(scale);
    m_individual->setScale(scale);
    m_teamOne->setScale(scale);
    m_teamTwo->setScale(scale);
    // Rounds the scaled gap to whole pixels: scale 1.5 gives 8 × 1.5 = 12, scale 1.3 gives 10.4,
    // which becomes 10.
    const int gap = int(std::lround(badgeGap * scale));
    m_afterRound->changeSize(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_betweenTeams->changeSize(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer resized after it is in a layout takes effect only once the layout is invalidated.
    layout()->invalidate();
}

void HoneycombProjectorStatusBar::setState(const HoneycombProjectorState &state)
{
    m_round->setText(state.roundLabel);
    m_timer->setText(HoneycombProjectorDisplay::formattedTime(state.remainingSeconds));
    // The urgent colour is passed only while timeIsUrgent holds; otherwise no colour is passed at
    // all.
    m_timer->setColor(HoneycombProjectorDisplay::timeIsUrgent(state)
                          ? std::optional<QColor>(HoneycombProjectorDisplay::urgentTime)
                          : std::nullopt);

    // Team wins are set even while the team badges are hidden, so they are already current if the
    // mode changes back.
    const bool individual = state.playMode == HoneycombPlayMode::individual;
    m_individual->setVisible(individual);
    m_teamOne->setVisible(!individual);
    m_teamTwo->setVisible(!individual);
    m_teamOne->setWins(state.teamOneRoundWins);
    m_teamTwo->setWins(state.teamTwoRoundWins);
    // activeTeam is optional; an empty value equals neither team, so both badges show as inactive.
    m_teamOne->setActive(state.activeTeam == HoneycombCellOwner::teamOne);
    m_teamTwo->setActive(state.activeTeam == HoneycombCellOwner::teamTwo);
}
