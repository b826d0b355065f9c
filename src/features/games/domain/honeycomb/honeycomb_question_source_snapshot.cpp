/*
 * Lists the snapshot's question units through the shared setup rules, passing the source's unit
 * lock.
 */
#include "features/games/domain/honeycomb/honeycomb_question_source_snapshot.h"

#include "features/games/domain/shared/game_setup_rules.h"

QStringList HoneycombQuestionSourceSnapshot::units() const
{
    return GameSetupRules::questionUnits(questions, source.lockUnits);
}
