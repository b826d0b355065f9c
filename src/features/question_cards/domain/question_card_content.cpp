/*
 * Pure helpers behind the printed card and its review. They split a card's entries into print
 * slices of sliceSize, put entries in order and pair each with its question. They also turn card
 * types, units, counts and answers into the Arabic labels the screen shows.
 */
#include "features/question_cards/domain/question_card_content.h"

#include "platform/text/arabic_count.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace QuestionCardContent {

int sliceCount(int entries)
{
    // Ceiling division: 13 entries make (13 + 11) / 12 = 2 slices, 12 make 1, and none make 0.
    return entries <= 0 ? 0 : (entries + sliceSize - 1) / sliceSize;
}

Slice slice(int entries, int index)
{
    if (entries <= 0)
        return {};
    // An index outside the card falls back to slice 0 instead of failing.
    if (index < 0 || index >= sliceCount(entries))
        index = 0;
    const int first = index * sliceSize;
    // Slice 1 of 13 entries starts at 12 and counts min(24, 13) - 12 = 1 entry; slice 0 counts 12.
    return Slice{index, first, std::min(first + sliceSize, entries) - first};
}

QList<QuestionCardEntry> sortedEntries(QList<QuestionCardEntry> entries)
{
    // A stable sort is needed so entries with equal sortOrder keep the order in which they were
    // read.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QuestionCardEntry &a, const QuestionCardEntry &b) { return a.sortOrder < b.sortOrder; });
    return entries;
}

std::optional<Question> questionFor(const QuestionCardEntry &entry, const QList<Question> &questions)
{
    // A linear search: the first question with a matching id wins, and a deleted question gives
    // nothing.
    for (const Question &question : questions) {
        if (question.id == entry.questionId)
            return question;
    }
    return std::nullopt;
}

QString cardTypeLabel(const QString &cardType)
{
    if (cardType == u"letter")
        return u"بطاقة حرف"_s;
    if (cardType == u"number")
        return u"بطاقة رقم"_s;
    if (cardType == u"unit")
        return u"بطاقة وحدة"_s;
    return u"بطاقة أسئلة"_s;
}

QString unitsLabel(const QStringList &units)
{
    if (units.isEmpty())
        return u"غير محددة"_s;
    if (units.size() == 1)
        return u"الوحدة "_s + units.first();
    return u"الوحدات "_s + units.join(u"، "_s);
}

QString questionCountLabel(int shown, int entries, bool printMode)
{
    // With 13 entries, printing 12 gives "12 من 13". A card of one slice, or one not printing,
    // shows only its total.
    if (printMode && sliceCount(entries) > 1)
        return QString::number(shown) + u" من "_s + QString::number(entries);
    return QString::number(entries);
}

QString hiddenNote(int hidden)
{
    static const ArabicWord extra{u"إضافي"_s, u"إضافيان"_s, u"إضافيين"_s, u"إضافية"_s, u"إضافيًا"_s};
    // The pronoun suffix follows the count: one form for 1, another for 2, and a third for every
    // other count.
    const QString them = hidden == 1 ? u"توزيعه"_s : hidden == 2 ? u"توزيعهما"_s : u"توزيعها"_s;
    return u"يوجد "_s + arabicCount(hidden, ArabicNouns::question(), extra) + u" — سيتم "_s + them
        + u" على بطاقة أخرى عند الطباعة."_s;
}

QString reviewAnswer(const QuestionCardEntry &entry, const std::optional<Question> &question)
{
    const QString stored = entry.answer.trimmed();
    if (!stored.isEmpty())
        return stored;
    // A question without a correct answer gives an empty string here, not the fallback text below.
    if (question)
        return question->correct.value_or(QString()).trimmed();
    return u"غير محددة"_s;
}

QString reviewTypeLabel(const std::optional<Question> &question)
{
    if (!question)
        return u"سؤال"_s;
    switch (question->type) {
    case QuestionType::multipleChoice:
        return u"اختيار من متعدد"_s;
    case QuestionType::trueFalse:
        return u"صح أو خطأ"_s;
    case QuestionType::fillBlank:
        return u"أكمل الفراغ"_s;
    }
    return u"سؤال"_s;
}

bool isMarkedCorrect(const QuestionOption &option, const QString &answer)
{
    // An empty answer never matches by text, so in that case only an option flagged correct is
    // marked.
    return option.isCorrect || (!answer.isEmpty() && option.text.trimmed() == answer);
}

} // namespace QuestionCardContent
