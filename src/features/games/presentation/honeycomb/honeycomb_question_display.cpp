/*
 * Formatting helpers that the question panel and the header share: clock text, the urgency test,
 * option markers, type labels, and the option and badge lists drawn from a Question. All are free
 * functions without state. The panel calls panelBadges and panelOptions on every refresh and
 * compares the results with its previous ones to decide whether to rebuild.
 */
#include "features/games/presentation/honeycomb/honeycomb_question_display.h"

#include "features/questions/domain/question.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace HoneycombQuestionDisplay {

QString formattedTime(int remainingSeconds)
{
    // Clamping stops a minus sign from ever showing. Minutes are not folded into hours: 75 gives
    // "01:15" and 3600 gives "60:00".
    const int seconds = std::max(remainingSeconds, 0);
    return u"%1:%2"_s.arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool isUrgent(int remainingSeconds, bool timerRunning)
{
    // The boundary is inclusive: 10 and 0 are urgent while running, 11 is not, and nothing is
    // urgent while paused.
    return timerRunning && remainingSeconds <= 10;
}

QString optionMarker(int position)
{
    static const std::array<QString, 6> markers{u"أ"_s, u"ب"_s, u"ج"_s, u"د"_s, u"هـ"_s, u"و"_s};
    // Out-of-range positions fall back to position + 1: 6 gives "7", and a negative position such
    // as -1 gives "0".
    if (position >= 0 && position < int(markers.size()))
        return markers[std::size_t(position)];
    return QString::number(position + 1);
}

QString typeLabel(QuestionType type)
{
    switch (type) {
    case QuestionType::multipleChoice:
        return u"اختيار من متعدد"_s;
    case QuestionType::trueFalse:
        return u"صح أو خطأ"_s;
    case QuestionType::fillBlank:
        return u"أكمل الفراغ"_s;
    }
    // Reached only for a value outside the three listed types.
    return u"اختيار من متعدد"_s;
}

QStringList panelOptions(const Question &question)
{
    // A true/false question with no stored options gets two default texts; any other type gets
    // none, and the panel then hides its options toggle.
    if (question.options.isEmpty())
        return question.type == QuestionType::trueFalse ? QStringList{u"صح"_s, u"خطأ"_s} : QStringList();
    QStringList options;
    for (const QuestionOption &option : question.options) {
        const QString text = option.text.trimmed();
        // Blank options are dropped, so the markers count only the options that are kept.
        if (!text.isEmpty())
            options.append(text);
    }
    return options;
}

QList<Badge> panelBadges(const Question &question, const QString &cellLabel,
                         const std::optional<QString> &requiredLetter)
{
    QList<Badge> badges;
    // Blankness is tested on the trimmed category, but the category is shown as stored.
    if (!question.sourceCategory.trimmed().isEmpty())
        badges.append({u"المجال: "_s + question.sourceCategory, true});
    badges.append({typeLabel(question.type), false});
    if (!question.unit.trimmed().isEmpty())
        badges.append({u"الوحدة "_s + question.unit, false});
    // There is always a type badge and always either a letter or a cell badge, the letter taking
    // precedence; the list therefore holds two to four badges.
    if (requiredLetter)
        badges.append({u"الحرف "_s + *requiredLetter, true});
    else
        badges.append({u"الخلية "_s + cellLabel, true});
    return badges;
}

} // namespace HoneycombQuestionDisplay
