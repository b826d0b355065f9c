#pragma once

// The sounds of the honeycomb game, by what happened rather than by file.
enum class HoneycombSoundEvent { portal, cellTap, question, correct, wrong, timeUp, goldenSequence, shieldBreak, win };
