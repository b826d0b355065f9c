/*
 * Turns the outcome of a round into the Arabic strings of the victory card. The single player and
 * the teams get different wordings, and only a team win can clinch the match, which changes the
 * headline and progress line and makes the card final. The path label counts the path's cells in
 * agreeing Arabic forms.
 */
#include "features/games/presentation/honeycomb/overlays/honeycomb_victory_texts.h"

#include "features/games/domain/honeycomb/honeycomb_board_rules.h"
#include "platform/text/arabic_count.h"

using namespace Qt::StringLiterals;

namespace {

// Forms of the adjective that follows the counted cells; arabicCount chooses among them by the
// count.
const ArabicWord connectedWord{u"متصلة"_s, u"متصلتان"_s, u"متصلتين"_s, u"متصلة"_s, u"متصلة"_s};

} // namespace

HoneycombVictoryTexts HoneycombVictoryTexts::of(HoneycombCellOwner winner, const HoneycombWinningPath &path,
                                                int roundNumber, int rounds, int teamOneRoundWins,
                                                int teamTwoRoundWins)
{
    const bool individual = winner == HoneycombCellOwner::individual;
    const QString round = QString::number(roundNumber);
    const QString total = QString::number(rounds);

    HoneycombVictoryTexts texts;
    // The single player never clinches, whatever the win counts.
    texts.matchClinched = !individual && HoneycombMatchRules::isClinched(teamOneRoundWins, teamTwoRoundWins, rounds);
    texts.headline = texts.matchClinched ? u"حُسمت المباراة"_s : u"اكتمل المسار"_s;
    texts.winnerTitle = individual ? u"أحسنت"_s : honeycombTeamName(winner);
    texts.axisTitle = path.axis == HoneycombConnectionAxis::horizontal ? u"مسار مكتمل من اليمين إلى اليسار"_s
                                                                       : u"مسار مكتمل من الأعلى إلى الأسفل"_s;
    if (individual)
        texts.roundProgress = rounds <= 1 ? u"اكتمل التحدي في الجولة"_s : u"نجحت في الجولة "_s + round + u" من "_s + total;
    else if (texts.matchClinched)
        texts.roundProgress = u"تم الوصول إلى عدد الانتصارات المطلوب لحسم المباراة"_s;
    else
        texts.roundProgress = rounds <= 1 ? u"الجولة "_s + round : u"الجولة "_s + round + u" من "_s + total;
    if (!individual) {
        texts.score = u"الأحمر "_s + QString::number(teamOneRoundWins) + u"  •  الأخضر "_s +
                      QString::number(teamTwoRoundWins);
    }
    texts.pathLabel = u"المسار الفائز يتكون من "_s
        + arabicCount(path.cellIndexes.size(), ArabicNouns::cell(), connectedWord, ArabicCase::genitive);
    // Final when the last round is reached or the match is clinched: round 3 of 3 is final even
    // without a clinch, and a clinch in round 2 of 5 ends the match early.
    texts.isFinal = roundNumber >= rounds || texts.matchClinched;
    texts.continueLabel = !texts.isFinal ? u"الانتقال للجولة التالية"_s
                          : individual   ? u"إنهاء التحدي"_s
                                         : u"إنهاء المباراة"_s;
    return texts;
}
