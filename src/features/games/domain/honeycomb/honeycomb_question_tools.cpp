/*
 * Turns bank questions into board-ready ones. correctAnswer picks the answer text, prepare drops
 * unusable questions and attaches an initial through meaningfulInitial, and groupByLetter buckets
 * the result by that letter. The initial comes from a chain of small text passes in the anonymous
 * namespace: trim, strip diacritics, skip leading punctuation, drop the article, find the first
 * letter of the script, and fold variant forms. Mixed boards compare where each script first
 * appears to choose which chain runs.
 */
#include "features/games/domain/honeycomb/honeycomb_question_tools.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isArabicDiacritic(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x064B && u <= 0x065F) || u == 0x0670 || u == 0x0640;
}

bool isArabicLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x0621 && u <= 0x064A;
}

// Only ASCII letters count here; accented Latin letters do not.
bool isEnglishLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Applied after toUpper, so only A to Z are matched.
bool isUpperEnglishLetter(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}

// Characters outside this set, such as digits or quotation marks, stop the skip. They also keep
// withoutArticle from seeing an article behind them; firstIndex later passes over them.
bool isLeadingPunctuation(QChar c)
{
    if (c.isSpace())
        return true;
    switch (c.unicode()) {
    case u'-':
    case u'\u2013':
    case u'\u2014':
    case u':':
    case u'\u060C':
    case u',':
    case u'.':
    case u'!':
    case u'?':
    case u'\u061F':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}':
        return true;
    default:
        return false;
    }
}

// Only the diacritic code points are removed; every other character keeps its place.
QString withoutDiacritics(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!isArabicDiacritic(c))
            result.append(c);
    }
    return result;
}

// Returns the suffix that starts at the first character not dropped, or an empty string when every
// character is dropped.
template <typename Predicate>
QString withoutLeading(const QString &text, Predicate drop)
{
    qsizetype start = 0;
    while (start < text.size() && drop(text.at(start)))
        ++start;
    return text.mid(start);
}

// A text longer than the article alone loses it, and the space after it.
QString withoutArticle(const QString &text, QStringView article)
{
    // A plain prefix test, with no word boundary. For example, "ALBUM" becomes "BUM", while "AL"
    // alone stays as it is because it is not longer than the article.
    if (text.size() > article.size() && text.startsWith(article))
        return withoutLeading(text.mid(article.size()), [](QChar c) { return c.isSpace(); });
    return text;
}

template <typename Predicate>
std::optional<qsizetype> firstIndex(const QString &text, Predicate matches)
{
    // Returns none for empty text or text with no matching character.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (matches(text.at(i)))
            return i;
    }
    return std::nullopt;
}

// Characters outside these cases come back unchanged.
QString foldArabic(QChar letter)
{
    switch (letter.unicode()) {
    case u'\u0623': // أ
    case u'\u0625': // إ
    case u'\u0622': // آ
        return u"\u0627"_s;
    case u'\u0649': // ى
        return u"\u064A"_s;
    default:
        return QString(letter);
    }
}

std::optional<QString> arabicInitial(const QString &text)
{
    // Diacritics go before the article test, so a vowel mark between the article's letters cannot
    // hide the article.
    QString rest = withoutDiacritics(text.trimmed());
    rest = withoutLeading(rest, isLeadingPunctuation);
    rest = withoutArticle(rest, u"\u0627\u0644");
    // Any characters still in front, such as Latin letters or digits, are skipped to the first
    // Arabic letter.
    const std::optional<qsizetype> at = firstIndex(rest, isArabicLetter);
    if (!at)
        return std::nullopt;
    return foldArabic(rest.at(*at));
}

std::optional<QString> englishInitial(const QString &text)
{
    // Everything before the first A to Z is dropped, not only punctuation. For example, "Album"
    // becomes "ALBUM", then "BUM", and gives B.
    QString rest = text.trimmed().toUpper();
    rest = withoutLeading(rest, [](QChar c) { return !isUpperEnglishLetter(c); });
    rest = withoutArticle(rest, u"AL");
    const std::optional<qsizetype> at = firstIndex(rest, isUpperEnglishLetter);
    if (!at)
        return std::nullopt;
    return QString(rest.at(*at));
}

// The two positions are counted on slightly different texts and compared as they are.
std::optional<qsizetype> firstArabicIndex(const QString &text)
{
    // Diacritics are removed before the search here, so the positions compared below can differ
    // from the raw text by the number of marks.
    return firstIndex(withoutDiacritics(text).trimmed(), isArabicLetter);
}

std::optional<qsizetype> firstEnglishIndex(const QString &text)
{
    return firstIndex(text.trimmed(), isEnglishLetter);
}

} // namespace

namespace HoneycombQuestionTools {

QString correctAnswer(const Question &question)
{
    // A whitespace-only `correct` counts as missing and falls through to the options.
    const QString correct = question.correct.value_or(QString()).trimmed();
    if (!correct.isEmpty())
        return correct;
    for (const QuestionOption &option : question.options) {
        const QString text = option.text.trimmed();
        if (option.isCorrect && !text.isEmpty())
            return text;
    }
    return {};
}

QList<HoneycombPreparedQuestion> prepare(const QList<Question> &questions, HoneycombBoardType boardType)
{
    QList<HoneycombPreparedQuestion> prepared;
    for (const Question &question : questions) {
        // An empty answer drops the question on every board type, including numbers boards.
        QString answer = correctAnswer(question);
        if (answer.isEmpty())
            continue;
        // Numbers boards keep true/false questions and give no letter.
        if (boardType == HoneycombBoardType::numbers) {
            prepared.append({question, std::move(answer), std::nullopt});
            continue;
        }
        // A true/false answer cannot start with the letter of a cell.
        if (question.type == QuestionType::trueFalse)
            continue;
        // The answer is already trimmed, so the initial is taken from its first meaningful
        // character.
        std::optional<QString> letter = meaningfulInitial(answer, boardType);
        if (!letter || letter->isEmpty())
            continue;
        prepared.append({question, std::move(answer), std::move(letter)});
    }
    return prepared;
}

QList<HoneycombQuestionGroup> groupByLetter(const QList<HoneycombPreparedQuestion> &questions)
{
    QList<HoneycombQuestionGroup> groups;
    for (const HoneycombPreparedQuestion &question : questions) {
        // Letters are compared as exact strings, so folding and uppercasing must already have
        // happened. For example, answers starting with أ and with ا both land in the ا group.
        if (!question.letter || question.letter->isEmpty())
            continue;
        // A linear search over the groups found so far keeps the groups in first-appearance order.
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const HoneycombQuestionGroup &candidate) {
            return candidate.letter == *question.letter;
        });
        if (group != groups.end())
            group->questions.append(question);
        else
            groups.append({*question.letter, {question}});
    }
    return groups;
}

std::optional<QString> meaningfulInitial(const QString &answer, HoneycombBoardType boardType)
{
    switch (boardType) {
    case HoneycombBoardType::numbers:
        return std::nullopt;
    case HoneycombBoardType::arabicLetters:
        return arabicInitial(answer);
    case HoneycombBoardType::englishLetters:
        return englishInitial(answer);
    case HoneycombBoardType::mixedLetters: {
        // For example, in "DNA" followed by Arabic text, the English index is 0 and the Arabic
        // index is 4, so englishInitial gives D.
        const std::optional<qsizetype> arabic = firstArabicIndex(answer);
        const std::optional<qsizetype> english = firstEnglishIndex(answer);
        if (!arabic && !english)
            return std::nullopt;
        if (english && (!arabic || *english < *arabic))
            return englishInitial(answer);
        return arabicInitial(answer);
    }
    }
    // Reached only for a board type outside the listed values.
    return std::nullopt;
}

} // namespace HoneycombQuestionTools
