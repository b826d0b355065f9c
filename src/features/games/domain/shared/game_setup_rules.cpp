/*
 * Screen-free setup logic shared by both games. It picks the source to open on from a saved code,
 * derives and keeps the offered units, toggles a unit, filters questions by the selected units,
 * and makes the checks and messages before a start. questionUnits and toggledUnit sort with
 * QString's operator< and hold each unit once. Filtering trims each question's unit, the same form
 * questionUnits offers, so both sides of the comparison match.
 */
#include "features/games/domain/shared/game_setup_rules.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace GameSetupRules {

GameQuestionSource resolveSavedSource(const QList<GameQuestionSource> &sources, const QString &savedCode)
{
    // The saved code is tried before "bank", both by exact match. With neither offered, the first
    // source is returned, which is why the list must hold at least one.
    for (const QString &code : {savedCode, u"bank"_s}) {
        const auto found = std::find_if(sources.cbegin(), sources.cend(),
                                        [&code](const GameQuestionSource &source) { return source.code == code; });
        if (found != sources.cend())
            return *found;
    }
    return sources.first();
}

std::optional<GameQuestionSource> selectedSource(const QList<GameQuestionSource> &sources, const QString &code,
                                                 const std::optional<GameQuestionSource> &loaded)
{
    // The first match wins when codes repeat. With no match, the loaded source is returned, and it
    // may itself be none.
    for (const GameQuestionSource &source : sources) {
        if (source.code == code)
            return source;
    }
    return loaded;
}

QStringList questionUnits(const QList<Question> &questions, bool lockUnits)
{
    // A locked source offers no units, so none can be selected and filtering keeps every question.
    if (lockUnits)
        return {};
    QSet<QString> seen;
    QStringList units;
    for (const Question &question : questions) {
        // Trimming before the duplicate check makes "Unit 1" and " Unit 1 " a single entry.
        const QString unit = question.unit.trimmed();
        if (unit.isEmpty() || seen.contains(unit))
            continue;
        seen.insert(unit);
        units.append(unit);
    }
    // QString's operator< compares UTF-16 code units.
    std::sort(units.begin(), units.end());
    return units;
}

QStringList keptUnits(const QStringList &selectedUnits, const QStringList &loadedUnits, bool lockUnits)
{
    if (lockUnits)
        return {};
    QStringList kept;
    for (const QString &unit : selectedUnits) {
        // The selection keeps its own order, and a unit missing from the newly loaded list is
        // dropped.
        if (loadedUnits.contains(unit))
            kept.append(unit);
    }
    return kept;
}

QStringList toggledUnit(QStringList selectedUnits, const QString &unit)
{
    // removeAll drops every copy, and the sort and unique pass leaves one copy of each in
    // code-unit order. For example, toggling "B" into ["C", "A"] gives ["A", "B", "C"].
    if (selectedUnits.contains(unit))
        selectedUnits.removeAll(unit);
    else
        selectedUnits.append(unit);
    std::sort(selectedUnits.begin(), selectedUnits.end());
    selectedUnits.erase(std::unique(selectedUnits.begin(), selectedUnits.end()), selectedUnits.end());
    return selectedUnits;
}

QList<Question> filteredQuestions(const QList<Question> &questions, const QStringList &selectedUnits)
{
    if (selectedUnits.isEmpty())
        return questions;
    QList<Question> filtered;
    for (const Question &question : questions) {
        // Only the question's unit is trimmed, and the selected units are compared as given.
        if (selectedUnits.contains(question.unit.trimmed()))
            filtered.append(question);
    }
    return filtered;
}

SourceNote sourceNote(const std::optional<GameQuestionSource> &selected, bool hasActiveSubject)
{
    // A chosen source that needs no active subject gets the general note even when a subject is
    // active. Otherwise the note depends only on whether a subject is active.
    if (selected && !selected->requiresActiveSubject())
        return SourceNote::generalSource;
    return hasActiveSubject ? SourceNote::activeSubject : SourceNote::none;
}

QString activeSubjectLine(const ActiveUserSubject &subject)
{
    return QStringList{subject.subject, subject.stage, subject.grade, subject.period}.join(u" • "_s);
}

std::optional<QString> sourceStartRefusal(const std::optional<GameQuestionSource> &loaded, bool hasActiveSubject,
                                          bool hasQuestions)
{
    // The order decides which message shows when several checks fail: no source, then a missing
    // subject, then no questions.
    if (!loaded)
        return u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
    if (loaded->requiresActiveSubject() && !hasActiveSubject)
        return u"اختر مادة نشطة من الإعدادات قبل استخدام هذا المصدر."_s;
    if (!hasQuestions)
        return u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s;
    return std::nullopt;
}

QString noSourcesMessage()
{
    return u"لا توجد مصادر أسئلة مفعلة لهذا الحساب حاليًا. راجع إعدادات مصادر الأسئلة من لوحة المدير."_s;
}

} // namespace GameSetupRules
