/*
 * Adapts the shared setup rules to the card games. Each function unwraps the optional snapshot and
 * passes GameSetupRules its source, its questions, or whether it has an active subject. A missing
 * snapshot counts as no source and no questions. The rest builds the Arabic count and duration
 * lines of the setup screen.
 */
#include "features/games/domain/cards/card_game_setup_rules.h"

#include "features/games/domain/shared/game_setup_rules.h"
#include "platform/text/arabic_count.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CardGameSetupRules {

CardGameSettings settingsForSource(CardGameSettings settings, const GameQuestionSource &source)
{
    return GameSetupRules::withSource(std::move(settings), source);
}

std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources,
                                                 const CardGameSettings &settings,
                                                 const std::optional<CardGameQuestionSourceSnapshot> &snapshot)
{
    // The settings' code is matched against the offered sources first; the loaded snapshot's
    // source is used only when none matches.
    return GameSetupRules::selectedSource(sources, settings.questionSource,
                                          snapshot ? std::optional(snapshot->source) : std::nullopt);
}

QStringList availableUnits(const std::optional<CardGameQuestionSourceSnapshot> &snapshot)
{
    return snapshot ? snapshot->units() : QStringList();
}

QList<Question> filteredQuestions(const std::optional<CardGameQuestionSourceSnapshot> &snapshot,
                                  const QStringList &selectedUnits)
{
    return snapshot ? GameSetupRules::filteredQuestions(snapshot->questions, selectedUnits) : QList<Question>();
}

SourceNote sourceNote(const std::optional<GameQuestionSource> &selected,
                      const std::optional<CardGameQuestionSourceSnapshot> &snapshot)
{
    // Only whether an active subject exists is passed on, not the subject itself.
    return GameSetupRules::sourceNote(selected, snapshot && snapshot->activeSubject);
}

bool questionCountSelectable(int count, int availableQuestions)
{
    // For example, a count of 20 is not selectable with 15 available, but with 0 available every
    // count stays selectable.
    return availableQuestions <= 0 || count <= availableQuestions;
}

int roundQuestionCount(const CardGameSettings &settings, int availableQuestions)
{
    // For example, a count of 10 with 7 available gives 7, and a negative availability gives 0.
    return std::max(0, std::min(settings.sequentialQuestionCount, availableQuestions));
}

std::optional<QString> startRefusal(const std::optional<CardGameQuestionSourceSnapshot> &snapshot,
                                    const QStringList &selectedUnits)
{
    // The filtered list is built only to learn whether any question survives the unit filter.
    return GameSetupRules::sourceStartRefusal(snapshot ? std::optional(snapshot->source) : std::nullopt,
                                              snapshot && snapshot->activeSubject,
                                              !filteredQuestions(snapshot, selectedUnits).isEmpty());
}

QString durationLabel(int seconds)
{
    // Only these exact values get fixed phrases. For example, 45 is not one of them, so it is
    // counted through arabicCount.
    switch (seconds) {
    case 60:
        return u"دقيقة"_s;
    case 90:
        return u"دقيقة ونصف"_s;
    case 120:
        return u"دقيقتان"_s;
    case 180:
        return u"3 دقائق"_s;
    default:
        return arabicCount(seconds, ArabicNouns::second());
    }
}

QString availabilityLine(int availableQuestions)
{
    return u"المتاح حاليًا: "_s + arabicCount(availableQuestions, ArabicNouns::question());
}

QString roundSummaryLine(const CardGameSettings &settings, int availableQuestions)
{
    // The count is the capped roundQuestionCount, not the raw setting, so the line matches the
    // questions the round will actually draw.
    return u"الجولة: "_s + arabicCount(roundQuestionCount(settings, availableQuestions), ArabicNouns::question())
        + u" خلال "_s + durationLabel(settings.sequentialRoundTimeSeconds);
}

} // namespace CardGameSetupRules
