/*
 * Lists the snapshot's unit choices through the shared rules, honouring the source's unit lock.
 */
#include "features/games/domain/cards/card_game_question_source_snapshot.h"

#include "features/games/domain/shared/game_setup_rules.h"

QStringList CardGameQuestionSourceSnapshot::units() const
{
    return GameSetupRules::questionUnits(questions, source.lockUnits);
}
