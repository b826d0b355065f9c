#pragma once

#include "core/user/active_user_subject.h"
#include "features/games/domain/shared/game_question_source.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The choices and checks both games' setup screens make alike: the source a saved code opens on, the units offered
// and kept, the questions they select, what the source section says and the checks before a start. Units compare in
// UTF-16 code-unit order, with no language collation.
namespace GameSetupRules {

// The saved source when offered, else "bank" when offered, else the first. The list must not be empty.
GameQuestionSource resolveSavedSource(const QList<GameQuestionSource> &sources, const QString &savedCode);

// The first offered source with the code, else the source loaded, else none.
std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources, const QString &code,
                                                 const std::optional<GameQuestionSource> &loaded);

// A game's settings as they open on a resolved source: its code, and no units when it locks them.
template <typename Settings>
Settings withSource(Settings settings, const GameQuestionSource &source)
{
    settings.questionSource = source.code;
    if (source.lockUnits)
        settings.selectedUnits.clear();
    return settings;
}

// The distinct trimmed unit texts of the questions, empty ones left out, in code-unit order; none when the source
// locks its units.
QStringList questionUnits(const QList<Question> &questions, bool lockUnits);

// The selected units that the loaded units still hold, in their current order; none when the source locks them.
QStringList keptUnits(const QStringList &selectedUnits, const QStringList &loadedUnits, bool lockUnits);

// The unit taken out when selected, else added; the selection in code-unit order, each unit once.
QStringList toggledUnit(QStringList selectedUnits, const QString &unit);

// The questions whose trimmed unit is selected (all of them when none is), in their order: the units offered are
// trimmed, so a unit typed with blanks around it is still found.
QList<Question> filteredQuestions(const QList<Question> &questions, const QStringList &selectedUnits);

// What the source section says above the source cards.
enum class SourceNote {
    none,
    activeSubject, // the active subject the source reads (or would read)
    generalSource, // the chosen source does not depend on the active subject
};
SourceNote sourceNote(const std::optional<GameQuestionSource> &selected, bool hasActiveSubject);

// The active subject's subject, stage, grade and period, joined by " • ".
QString activeSubjectLine(const ActiveUserSubject &subject);

// The first of the checks both games make before a start that refuses it: a source loaded, the active subject it
// reads, a question in the selected units. None when all pass.
std::optional<QString> sourceStartRefusal(const std::optional<GameQuestionSource> &loaded, bool hasActiveSubject,
                                          bool hasQuestions);

// What a game's setup says when the account is offered no question source at all.
QString noSourcesMessage();

} // namespace GameSetupRules
