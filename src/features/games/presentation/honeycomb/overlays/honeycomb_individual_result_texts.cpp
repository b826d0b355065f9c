/*
 * Turns the round and cell counts into the card's strings and its isFinal flag; it keeps no state.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_individual_result_texts.h"

using namespace Qt::StringLiterals;

HoneycombIndividualResultTexts HoneycombIndividualResultTexts::of(int roundNumber, int rounds, int correctCells,
                                                                  int closedCells)
{
    HoneycombIndividualResultTexts texts;
    texts.correctChip = u"خلايا صحيحة: "_s + QString::number(correctCells);
    texts.closedChip = u"خلايا مغلقة: "_s + QString::number(closedCells);
    // With one round or fewer the chip shows fixed first-round text whatever roundNumber is;
    // isFinal uses >=, so round 3 of 3 ends the game.
    texts.roundChip = rounds > 1 ? u"الجولة "_s + QString::number(roundNumber) + u" من "_s + QString::number(rounds)
                                 : u"الجولة 1"_s;
    texts.isFinal = roundNumber >= rounds;
    texts.continueLabel = texts.isFinal ? u"إنهاء التحدي"_s : u"الانتقال للجولة التالية"_s;
    return texts;
}
