#pragma once

#include "features/games/domain/cards/card_game_question_source_snapshot.h"
#include "features/games/domain/cards/card_game_settings.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/games/domain/shared/game_setup_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The card games' setup choices and checks, apart from the screen that shows them.
namespace CardGameSetupRules {

using SourceNote = GameSetupRules::SourceNote;

// The settings as they open on a resolved source: its code, and no units when it locks them.
CardGameSettings settingsForSource(CardGameSettings settings, const GameQuestionSource &source);

// The first offered source with the settings' code, else the snapshot's source, else none.
std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources,
                                                 const CardGameSettings &settings,
                                                 const std::optional<CardGameQuestionSourceSnapshot> &snapshot);

// The snapshot's units; none without a snapshot.
QStringList availableUnits(const std::optional<CardGameQuestionSourceSnapshot> &snapshot);

// The snapshot's questions whose trimmed unit is selected (all of them when none is), in snapshot order.
QList<Question> filteredQuestions(const std::optional<CardGameQuestionSourceSnapshot> &snapshot,
                                  const QStringList &selectedUnits);

SourceNote sourceNote(const std::optional<GameQuestionSource> &selected,
                      const std::optional<CardGameQuestionSourceSnapshot> &snapshot);

// A question count can be chosen unless it is more than the questions available; with none available, any can.
bool questionCountSelectable(int count, int availableQuestions);

// The questions a sequential round will hold: the count, but no more than are available.
int roundQuestionCount(const CardGameSettings &settings, int availableQuestions);

// The message of the first check that refuses a start, in the screen's order; none when a game may start.
std::optional<QString> startRefusal(const std::optional<CardGameQuestionSourceSnapshot> &snapshot,
                                    const QStringList &selectedUnits);

// "دقيقة", "دقيقة ونصف", "دقيقتان", "3 دقائق", else the seconds counted ("45 ثانية").
QString durationLabel(int seconds);

using GameSetupRules::activeSubjectLine;

// "المتاح حاليًا: N سؤال".
QString availabilityLine(int availableQuestions);

// "الجولة: N سؤالًا خلال <duration>".
QString roundSummaryLine(const CardGameSettings &settings, int availableQuestions);

} // namespace CardGameSetupRules
