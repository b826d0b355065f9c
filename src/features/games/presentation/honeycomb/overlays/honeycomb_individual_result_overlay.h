#pragma once

#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_texts.h"
#include "features/games/presentation/honeycomb/overlays/honeycomb_modal_overlay.h"

#include <functional>

// The card shown when the single player's round clock ran out before a path was complete: the player's counts,
// the round, and one button that hands control back to onContinue.
class HoneycombIndividualResultOverlay : public HoneycombModalOverlay
{
    Q_OBJECT

public:
    HoneycombIndividualResultOverlay(int roundNumber, int rounds, int correctCells, int closedCells,
                                     std::function<void()> onContinue, QWidget *parent = nullptr);
    ~HoneycombIndividualResultOverlay() override;

    const HoneycombIndividualResultTexts &texts() const { return m_texts; }

private:
    HoneycombIndividualResultTexts m_texts;
    std::function<void()> m_onContinue;
};
