/*
 * Lists the snapshot's units through GameSetupRules::questionUnits, honouring the source's unit
 * lock.
 */
#include "features/games/domain/honeycomb_question_source_snapshot.h"

#include "features/games/domain/game_setup_rules.h"

QStringList HoneycombQuestionSourceSnapshot::units() const
{
    return GameSetupRules::questionUnits(questions, source.lockUnits);
}
