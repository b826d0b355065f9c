#pragma once

#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"

#include <functional>

class QWidget;

// Builds the page that opens a round of a match. Start-up hands the real round portal to the games hub; the hub
// passes it on to the honeycomb setup, which pushes what it builds. The portal hands the round's screen one for the
// next round, so that neither includes the other. An empty factory opens nothing.
using HoneycombRoundPortalFactory = std::function<QWidget *(HoneycombRoundInputs)>;
