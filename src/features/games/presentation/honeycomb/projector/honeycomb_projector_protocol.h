#pragma once

#include "features/games/presentation/honeycomb/projector/honeycomb_projector_state.h"

#include <QLatin1StringView>
#include <QString>

#include <optional>

// How a projector window is started and fed. The launch argument is JSON text:
// {"window_type":"honeycomb_projector","state":{…the state's map form…}}. Each later state arrives as the method
// call stateMethod whose argument is the map form itself, so integers arrive as integers. Nothing here throws.
namespace HoneycombProjectorProtocol {

inline constexpr QLatin1StringView windowType{"honeycomb_projector"};
inline constexpr QLatin1StringView stateMethod{"honeycomb_projector_state"};

// The question goes in as far as the state's own flags allow.
QString encodeLaunchArguments(const HoneycombProjectorState &state);

// True for a JSON object whose "window_type" is the projector's, with or without a readable state.
bool isProjectorArguments(const QString &text);

// Nothing for anything but projector arguments whose "state" is an object that can be read.
std::optional<HoneycombProjectorState> decodeLaunchState(const QString &text);

} // namespace HoneycombProjectorProtocol
