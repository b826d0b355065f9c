#pragma once

#include "features/games/domain/honeycomb/honeycomb_enums.h"
#include "features/games/domain/honeycomb/honeycomb_game_settings.h"
#include "features/games/domain/honeycomb/honeycomb_game_state.h"
#include "shared/presentation/widgets/app_icon.h"

#include <QColor>
#include <QString>

#include <optional>

// What the game screen's header and side panel, and the round portal, say about a round.
namespace HoneycombGameTexts {

// "الأحمر" or "الأخضر"; the single player has no short name.
QString teamShortName(HoneycombCellOwner team);
// "وقت الإجابة" in the team modes, "وقت الجولة" alone, each followed by " • يعمل" while the clock runs.
QString timerCaption(HoneycombPlayMode mode, bool running);
// Dark red while the clock runs with ten seconds or less, else the theme's primary colour.
QColor timerColor(int remainingSeconds, bool running, const QColor &primary);
// "5×5 • أرقام".
QString boardChip(const HoneycombGameSettings &settings);
// "نظام الأدوار  •  أرقام  •  5×5".
QString portalModeLine(const HoneycombGameSettings &settings);
// The fastest-answer chip: who answers now, or what the teacher is to do.
QString fastestChip(std::optional<HoneycombCellOwner> activeTeam, HoneycombFastestStage stage);
// The mode's mark in the header and the side panel: a group, a bolt or one person.
AppIcon modeIcon(HoneycombPlayMode mode);
// The side panel's hint while no question is open.
QString modeSummary(HoneycombPlayMode mode, const HoneycombGameState &state);
// The amber card of the race's second chance: its title and its line.
QString transferTitle(std::optional<HoneycombCellOwner> teamWithTheRight);
QString transferLine(std::optional<HoneycombCellOwner> fastestTeam);

} // namespace HoneycombGameTexts
