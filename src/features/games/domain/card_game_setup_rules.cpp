/*
 * Pure rules for the card game's setup page: which source is selected, which units and questions
 * it offers, which note to show, how many questions a round takes, why a start is refused, and the
 * Arabic text of the summary lines. They read the settings and the loaded snapshot and change
 * neither.
 */
#include "features/games/domain/card_game_setup_rules.h"

#include "features/games/domain/game_setup_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CardGameSetupRules {

CardGameSettings settingsForSource(CardGameSettings settings, const GameQuestionSource &source)
{
    settings.questionSource = source.code;
    // A source that locks units drops any saved unit choice, so its whole question set is used.
    if (source.lockUnits)
        settings.selectedUnits.clear();
    return settings;
}

std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources,
                                                 const CardGameSettings &settings,
                                                 const std::optional<CardGameQuestionSourceSnapshot> &snapshot)
{
    for (const GameQuestionSource &source : sources) {
        if (source.code == settings.questionSource)
            return source;
    }
    // A code missing from the list still resolves to the snapshot's source when one is loaded.
    if (snapshot)
        return snapshot->source;
    return std::nullopt;
}

QStringList availableUnits(const std::optional<CardGameQuestionSourceSnapshot> &snapshot)
{
    return snapshot ? snapshot->units() : QStringList();
}

QList<Question> filteredQuestions(const std::optional<CardGameQuestionSourceSnapshot> &snapshot,
                                  const QStringList &selectedUnits)
{
    if (!snapshot)
        return {};
    // No selected unit means every question.
    if (selectedUnits.isEmpty())
        return snapshot->questions;
    QList<Question> filtered;
    for (const Question &question : snapshot->questions) {
        // Only the question's unit is trimmed; the selected names must match it exactly.
        if (selectedUnits.contains(question.unit.trimmed()))
            filtered.append(question);
    }
    return filtered;
}

SourceNote sourceNote(const std::optional<GameQuestionSource> &selected,
                      const std::optional<CardGameQuestionSourceSnapshot> &snapshot)
{
    // A general source wins over an active subject.
    if (selected && !selected->requiresActiveSubject())
        return SourceNote::generalSource;
    if (snapshot && snapshot->activeSubject)
        return SourceNote::activeSubject;
    return SourceNote::none;
}

bool questionCountSelectable(int count, int availableQuestions)
{
    // An available count of zero or less means no limit is known: 20 with 15 available is refused,
    // while 20 with 0 available is allowed.
    return availableQuestions <= 0 || count <= availableQuestions;
}

int roundQuestionCount(const CardGameSettings &settings, int availableQuestions)
{
    // Clamped to the range 0 to available: 20 asked of 15 gives 15, and a negative count gives 0.
    return std::max(0, std::min(settings.sequentialQuestionCount, availableQuestions));
}

std::optional<QString> startRefusal(const std::optional<CardGameQuestionSourceSnapshot> &snapshot,
                                    const QStringList &selectedUnits)
{
    // Checked in order: no snapshot, then a missing required subject, then no question left after
    // the unit filter.
    if (!snapshot)
        return u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
    if (snapshot->source.requiresActiveSubject() && !snapshot->activeSubject)
        return u"اختر مادة نشطة من الإعدادات قبل استخدام هذا المصدر."_s;
    if (filteredQuestions(snapshot, selectedUnits).isEmpty())
        return u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s;
    return std::nullopt;
}

QString durationLabel(int seconds)
{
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
        // Any other value reads as the number followed by the word for seconds.
        return QString::number(seconds) + u" ثانية"_s;
    }
}

QString activeSubjectLine(const ActiveUserSubject &subject)
{
    // Empty parts still leave their separator in the line.
    return QStringList{subject.subject, subject.stage, subject.grade, subject.period}.join(u" • "_s);
}

QString availabilityLine(int availableQuestions)
{
    return u"المتاح حاليًا: "_s + QString::number(availableQuestions) + u" سؤال"_s;
}

QString roundSummaryLine(const CardGameSettings &settings, int availableQuestions)
{
    return u"الجولة: "_s + QString::number(roundQuestionCount(settings, availableQuestions)) + u" سؤالًا خلال "_s
        + durationLabel(settings.sequentialRoundTimeSeconds);
}

} // namespace CardGameSetupRules
