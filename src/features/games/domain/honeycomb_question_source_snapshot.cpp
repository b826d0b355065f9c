#include "features/games/domain/honeycomb_question_source_snapshot.h"

#include <algorithm>

QStringList HoneycombQuestionSourceSnapshot::units() const
{
    if (source.lockUnits)
        return {};
    QSet<QString> seen;
    QStringList units;
    for (const Question &question : questions) {
        const QString unit = question.unit.trimmed();
        if (unit.isEmpty() || seen.contains(unit))
            continue;
        seen.insert(unit);
        units.append(unit);
    }
    // QString's operator< compares UTF-16 code units, which is the order wanted here.
    std::sort(units.begin(), units.end());
    return units;
}
