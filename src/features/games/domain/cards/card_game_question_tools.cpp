/*
 * Decides what a card shows for a question and judges a tapped option, reading only the question's
 * type, options and correct-answer text. For true/false, the Arabic and English true and false
 * words are folded to one form before comparing. The answer text comes from the honeycomb game's
 * reader, with only the empty case replaced.
 */
#include "features/games/domain/cards/card_game_question_tools.h"

#include "features/games/domain/honeycomb/honeycomb_question_tools.h"

using namespace Qt::StringLiterals;

namespace {

// Shown by cardGameCorrectAnswer when the reader finds no answer.
const QString noAnswer = u"لا توجد إجابة محددة."_s;

bool isTrueWord(const QString &word)
{
    return word == u"صح" || word == u"صحيح" || word == u"true" || word == u"yes" || word == u"1";
}

bool isFalseWord(const QString &word)
{
    return word == u"خطأ" || word == u"خطا" || word == u"false" || word == u"no" || word == u"0";
}

QString normalizeTrueFalse(const QString &text)
{
    // Trimmed and lowercased first, so "True ", "TRUE" and "true" all fold to "true".
    const QString word = text.trimmed().toLower();
    if (isTrueWord(word))
        return u"true"_s;
    if (isFalseWord(word))
        return u"false"_s;
    // An unrecognised word comes back folded, so two equal unrecognised texts still compare equal.
    return word;
}

} // namespace

bool cardGameQuestionHasOptions(const Question &question)
{
    return question.type == QuestionType::multipleChoice || question.type == QuestionType::trueFalse;
}

QStringList cardGameVisibleOptions(const Question &question)
{
    QStringList texts;
    for (const QuestionOption &option : question.options) {
        const QString text = option.text.trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Only a true/false question with no non-blank option gets a made-up pair; any other type may
    // return an empty list.
    if (question.type != QuestionType::trueFalse || !texts.isEmpty())
        return texts;
    // An English stored answer gets English labels, which fold back to the same word when tapped.
    const QString answer = question.correct.value_or(QString()).trimmed().toLower();
    if (answer == u"true" || answer == u"false")
        return {u"True"_s, u"False"_s};
    return {u"صح"_s, u"خطأ"_s};
}

bool cardGameOptionIsCorrect(const Question &question, const QString &selected)
{
    const QString choice = selected.trimmed();
    if (choice.isEmpty())
        return false;
    // A marked option wins first; the stored correct text is only a fallback.
    for (const QuestionOption &option : question.options) {
        if (option.isCorrect && option.text.trimmed() == choice)
            return true;
    }
    const QString correct = question.correct.value_or(QString()).trimmed();
    if (correct.isEmpty())
        return false;
    // Multiple choice and fill-in compare exactly, case included.
    if (question.type != QuestionType::trueFalse)
        return correct == choice;
    // For example, a stored answer "صح" and a tapped "True" both fold to "true", so the tap is
    // judged right.
    return normalizeTrueFalse(correct) == normalizeTrueFalse(choice);
}

QString cardGameCorrectAnswer(const Question &question)
{
    // The same answer the honeycomb game reads; only the text shown when there is none is the card games' own.
    const QString answer = HoneycombQuestionTools::correctAnswer(question);
    return answer.isEmpty() ? noAnswer : answer;
}
