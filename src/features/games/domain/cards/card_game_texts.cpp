/*
 * Builds the Arabic strings of the flip-grid and sequential screens from plain numbers. Bare
 * figures are written with QString::number, while counted nouns go through arabicCount so the noun
 * agrees with the number. Each function is a pure mapping from its arguments to one line and keeps
 * no state.
 */
#include "features/games/domain/cards/card_game_texts.h"

#include "platform/text/arabic_count.h"

using namespace Qt::StringLiterals;

namespace {

QString number(int value)
{
    return QString::number(value);
}

// Five agreeing forms of the word placed after the count, passed to arabicCount only for the
// running seconds-left pill.
const ArabicWord leftWord{u"متبقية"_s, u"متبقيتان"_s, u"متبقيتين"_s, u"متبقية"_s, u"متبقية"_s};

} // namespace

namespace CardGameTexts {

QString timerChip(int secondsLeft)
{
    // Zero or negative seconds show the time-up text instead of a number.
    return secondsLeft > 0 ? number(secondsLeft) + u" ث"_s : u"انتهى الوقت"_s;
}

QString batchPill(int batchNumber)
{
    return u"المجموعة "_s + number(batchNumber);
}

QString batchCardsPill(int cards)
{
    return arabicCount(cards, ArabicNouns::card());
}

QString answerTimePill(int seconds)
{
    return arabicCount(seconds, ArabicNouns::second()) + u" لكل بطاقة"_s;
}

QString judgedPill(int judgedInBatch, int correct, int wrong)
{
    // Mixes counts: the first is the current batch's judged cards, the other two are whole-game
    // totals.
    return u"تم "_s + number(judgedInBatch) + u" • صحيح "_s + number(correct) + u" • خطأ "_s + number(wrong);
}

QString batchCompleteTitle(int batchNumber)
{
    return u"اكتملت بطاقات المجموعة "_s + number(batchNumber);
}

QString batchCompleteLine(int remainingQuestions)
{
    // For example, 12 remaining questions give the "12 questions left, ask for another batch"
    // line. At 0 the all-used line is shown and no further batch is offered.
    if (remainingQuestions > 0)
        return u"تبقى "_s + arabicCount(remainingQuestions, ArabicNouns::question())
            + u" في المصدر الحالي. يمكنك طلب مجموعة بطاقات إضافية."_s;
    return u"تم استخدام جميع الأسئلة المتاحة في هذه الجلسة وفق المصدر والوحدات المختارة."_s;
}

QString sequentialProgressPill(bool running, int position, int questionCount)
{
    if (running)
        return u"السؤال "_s + number(position) + u" من "_s + number(questionCount);
    return arabicCount(questionCount, ArabicNouns::question()) + u" في الجولة"_s;
}

QString sequentialTimePill(bool started, int secondsLeft, int roundSeconds)
{
    // Once started, the seconds left are counted with the agreeing word; before that, the whole
    // round's length.
    if (started)
        return arabicCount(secondsLeft, ArabicNouns::second(), leftWord);
    return arabicCount(roundSeconds, ArabicNouns::second()) + u" للجولة"_s;
}

QString correctPill(int correct)
{
    return u"صحيح "_s + number(correct);
}

QString wrongPill(int wrong)
{
    return u"خطأ "_s + number(wrong);
}

QString sequentialSubtitle(bool started, bool finished)
{
    // The finished state is checked before started, because a finished round is also started.
    if (finished)
        return u"انتهت الجولة. راجع النتيجة أو ابدأ جولة جديدة."_s;
    if (started)
        return u"الوقت مستمر؛ أجب عن أكبر عدد ممكن من الأسئلة."_s;
    return u"السؤال الأول مخفي حتى تبدأ الجولة."_s;
}

QString sequentialStartLine(int questionCount, int roundSeconds)
{
    // one or two questions are masculine and take a masculine verb
    return (questionCount == 1 || questionCount == 2 ? u"سيظهر "_s : u"ستظهر "_s)
        + arabicCount(questionCount, ArabicNouns::question())
        + u" بترتيب عشوائي. يبدأ الوقت عند الضغط على الزر، والهدف إنهاء أكبر عدد ممكن قبل انتهاء "_s
        + arabicCount(roundSeconds, ArabicNouns::second(), ArabicCase::genitive) + u"."_s;
}

QString sequentialResultTitle(bool timedOut)
{
    return timedOut ? u"انتهى وقت الجولة"_s : u"اكتملت أسئلة الجولة"_s;
}

QString sequentialResultLine(int answered, int questionCount, int correct, int wrong)
{
    QString line = u"تمت الإجابة عن "_s + number(answered) + u" من "_s + number(questionCount) + u" • صحيح "_s
        + number(correct) + u" • خطأ "_s + number(wrong);
    // For example, 7 answered of 10 appends 3. When every question was answered, nothing is
    // appended.
    const int unjudged = questionCount - answered;
    if (unjudged >= 1)
        line += u" • لم يُعرض/يُجب عن "_s + number(unjudged);
    return line;
}

} // namespace CardGameTexts
