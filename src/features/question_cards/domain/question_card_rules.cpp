/*
 * Implements the card rules as free functions. Unit lists are trimmed, de-duplicated and ordered
 * numerically where both sides read as numbers, then joined into titles. Answers are folded by
 * stripping articles and normalising letters before the letter test. Card lists are filtered by a
 * search text and put in display order. Both sorts use a local insertion sort that moves an
 * element only past those the comparison puts after it, so an inconsistent comparison cannot break
 * them. The letter and unit choice lists are built once, on their first call.
 */
#include "features/question_cards/domain/question_card_rules.h"

#include <QSet>

#include <algorithm>

#include <functional>

using namespace Qt::StringLiterals;

namespace QuestionCardRules {

namespace {

// Stable, and safe with a comparison that is not a strict weak order: each element only moves past those that
// `before` puts after it.
template <typename T>
void insertionSort(QList<T> &items, const std::function<bool(const T &, const T &)> &before)
{
    for (qsizetype i = 1; i < items.size(); ++i) {
        // The item is taken out, and each earlier element it comes before shifts one place right.
        // A tie stops the shift, which keeps the sort stable.
        T item = std::move(items[i]);
        qsizetype j = i;
        while (j > 0 && before(item, items[j - 1])) {
            items[j] = std::move(items[j - 1]);
            --j;
        }
        items[j] = std::move(item);
    }
}

bool isLeadingPunctuation(QChar c)
{
    // Spaces and these marks are skipped before an article is looked for, so "- الكتاب" still
    // loses its article.
    static const QString marks = u".،,:؛-_"_s;
    return c.isSpace() || marks.contains(c);
}

} // namespace

int numberCardCount(int questionCount)
{
    if (questionCount <= 0)
        return 0;
    // Ceiling division: 25 questions make (25 + 11) / 12 = 3 cards, the last holding 1.
    return (questionCount + questionsPerNumberCard - 1) / questionsPerNumberCard;
}

std::optional<qint64> wholeNumber(QStringView text)
{
    bool ok = false;
    // toLongLong reports failure for any text that is not a decimal number and for a value outside
    // qint64's range; both give nothing.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

int compareUnits(const QString &a, const QString &b)
{
    const std::optional<qint64> first = wholeNumber(a);
    const std::optional<qint64> second = wholeNumber(b);
    // "2" and "10" compare as 2 < 10. "2" and "1a" fall to text order, where "1a" comes first.
    if (first && second)
        return *first < *second ? -1 : (*first > *second ? 1 : 0);
    return QString::compare(a, b, Qt::CaseSensitive);
}

QStringList sortedUnits(QStringList units)
{
    insertionSort<QString>(units, [](const QString &a, const QString &b) { return compareUnits(a, b) < 0; });
    return units;
}

QStringList sortUnits(const QStringList &units)
{
    QStringList cleaned;
    QSet<QString> seen;
    for (const QString &unit : units) {
        const QString trimmed = unit.trimmed();
        // Repeats are found after trimming, so " 3" and "3" count as one unit, and the first
        // position is kept.
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        cleaned.append(trimmed);
    }
    return sortedUnits(std::move(cleaned));
}

QString formatUnitsLabel(const QStringList &sortedUnits)
{
    if (sortedUnits.size() == 1)
        return u"الوحدة "_s + sortedUnits.first();
    // An empty list gives the plural prefix with nothing after it; unitsChipLabel checks for that
    // case first.
    return u"الوحدات "_s + sortedUnits.join(u"، "_s);
}

QString numberCardTitle(int number, const QStringList &sortedUnits)
{
    return u"بطاقة رقم "_s + QString::number(number) + u" - "_s + formatUnitsLabel(sortedUnits);
}

QString letterCardTitle(const QString &letter, const QStringList &sortedUnits)
{
    return u"بطاقة حرف "_s + letter + u" - "_s + formatUnitsLabel(sortedUnits);
}

QString removeLeadingArticles(const QString &text)
{
    // Lower-casing first lets "Al" and "AL" match the English article below.
    QString result = text.trimmed().toLower();
    qsizetype start = 0;
    while (start < result.size() && isLeadingPunctuation(result.at(start)))
        ++start;
    result.remove(0, start);
    // Each article is stripped at most once, and only when more text follows it, so an answer of
    // just "ال" or "al" stays as it is.
    if (result.startsWith(u"ال"_s) && result.size() > 2)
        result = result.mid(2).trimmed();
    if (result.startsWith(u"al"_s) && result.size() > 2)
        result = result.mid(2).trimmed();
    return result;
}

QString normalizeComparableText(const QString &text)
{
    QString result = text.trimmed().toLower();
    // Both the answer and the letter are folded this way, so an answer beginning with any alef
    // form matches the plain alef choice, and the choice "هـ" matches "ه".
    for (const QString &alef : {u"أ"_s, u"إ"_s, u"آ"_s, u"ٱ"_s})
        result.replace(alef, u"ا"_s);
    result.replace(u"ى"_s, u"ي"_s);
    result.replace(u"ة"_s, u"ه"_s);
    result.replace(u"هـ"_s, u"ه"_s);
    result.replace(u"ؤ"_s, u"و"_s);
    result.replace(u"ئ"_s, u"ي"_s);
    result.remove(QChar(0x0640)); // tatweel
    // Removes the vowel marks of U+064B to U+065F and U+0670, so a voweled answer still starts
    // with its bare letter.
    result.removeIf([](QChar c) {
        const char16_t code = c.unicode();
        return (code >= 0x064B && code <= 0x065F) || code == 0x0670;
    });
    return result;
}

bool answerStartsWithLetter(const QString &answer, const QString &letter)
{
    const QString folded = normalizeComparableText(removeLeadingArticles(answer));
    const QString wanted = normalizeComparableText(letter);
    // An empty letter, or an answer that is empty after stripping, never matches; without that
    // check startsWith("") would accept every answer.
    return !folded.isEmpty() && !wanted.isEmpty() && folded.startsWith(wanted);
}

bool matchesSearch(const QuestionCard &card, const QString &search)
{
    // Both sides are lower-cased, so the match ignores letter case; the search text is trimmed,
    // but the fields are not.
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    const auto holds = [&needle](const QString &field) { return field.toLower().contains(needle); };
    if (holds(card.title) || holds(card.stage) || holds(card.grade) || holds(card.period) || holds(card.subject)
        || holds(card.letter) || holds(card.cardType) || holds(card.targetValue.value_or(QString()))) {
        return true;
    }
    // Units are searched one at a time, so a search text that spans two units does not match.
    return std::any_of(card.units.cbegin(), card.units.cend(), holds);
}

QList<QuestionCard> searched(QList<QuestionCard> cards, const QString &search)
{
    cards.removeIf([&search](const QuestionCard &card) { return !matchesSearch(card, search); });
    return cards;
}

QList<QuestionCard> inDisplayOrder(QList<QuestionCard> cards)
{
    const auto before = [](const QuestionCard &a, const QuestionCard &b) {
        // createdAt decides first, newest first, to the microsecond. Only two numbered cards
        // stamped at the same instant compare any further.
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        // Returning false for any other pair leaves it in stored order, because the insertion sort
        // never moves an element past one it does not come before.
        if (a.cardType != QuestionCardType::number || b.cardType != QuestionCardType::number)
            return false;
        const std::optional<qint64> first = wholeNumber(a.displayValue());
        const std::optional<qint64> second = wholeNumber(b.displayValue());
        // Numbered cards of one set go up by number; a value that is not a whole number gives
        // false and keeps stored order.
        return first && second && *first < *second;
    };
    insertionSort<QuestionCard>(cards, before);
    return cards;
}

QString cardTypeLabel(const QString &cardType)
{
    if (cardType == u"letter")
        return u"بطاقة حرف"_s;
    if (cardType == u"number")
        return u"بطاقة رقم"_s;
    if (cardType == u"unit")
        return u"بطاقة وحدة"_s;
    // Any other type, such as text read from the backend, falls to the general label.
    return u"بطاقة أسئلة"_s;
}

QString unitsChipLabel(const QStringList &units)
{
    if (units.isEmpty())
        return u"الوحدات غير محددة"_s;
    return formatUnitsLabel(units);
}

const QStringList &cardLetterChoices()
{
    // Built on the first call and kept for the program's life, so callers may hold the returned
    // reference.
    static const QStringList letters = [] {
        QStringList list{u"أ"_s, u"ب"_s, u"ت"_s, u"ث"_s, u"ج"_s, u"ح"_s,  u"خ"_s, u"د"_s, u"ذ"_s, u"ر"_s,
                         u"ز"_s, u"س"_s, u"ش"_s, u"ص"_s, u"ض"_s, u"ط"_s,  u"ظ"_s, u"ع"_s, u"غ"_s, u"ف"_s,
                         u"ق"_s, u"ك"_s, u"ل"_s, u"م"_s, u"ن"_s, u"هـ"_s, u"و"_s, u"ي"_s};
        // The 26 Latin capitals follow the Arabic letters.
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            list.append(QString(QChar(c)));
        return list;
    }();
    return letters;
}

const QStringList &offeredUnits()
{
    static const QStringList units = [] {
        QStringList list;
        for (int unit = 1; unit <= 10; ++unit)
            list.append(QString::number(unit));
        return list;
    }();
    return units;
}

} // namespace QuestionCardRules
