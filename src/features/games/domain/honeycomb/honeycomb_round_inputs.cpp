/*
 * Builds the Arabic round heading; a match of one round or fewer always reads round 1.
 */
#include "features/games/domain/honeycomb/honeycomb_round_inputs.h"

using namespace Qt::StringLiterals;

QString honeycombRoundLabel(int roundNumber, int rounds)
{
    if (rounds <= 1)
        return u"الجولة 1"_s;
    return u"الجولة "_s + QString::number(roundNumber) + u" من "_s + QString::number(rounds);
}
