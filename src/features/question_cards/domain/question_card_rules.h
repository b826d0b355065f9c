#pragma once

#include "features/question_cards/domain/question_card.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The pure rules of question cards: units, titles, the letter match and the order of cards on screen.
namespace QuestionCardRules {

// A numbered card holds this many questions; the last card of a set holds the rest.
inline constexpr int questionsPerNumberCard = 12;

// The number of numbered cards that questionCount questions fill.
int numberCardCount(int questionCount);

// A whole number in decimal digits with an optional sign and surrounding spaces; nothing for anything else, a
// number beyond 64 bits included.
std::optional<qint64> wholeNumber(QStringView text);

// Units compare as numbers when both read as whole numbers, else as texts by character codes. Negative, zero or
// positive, as a before b.
int compareUnits(const QString &a, const QString &b);

// The comparison above may disagree with itself across three units ("2" < "10" < "1a" < "2"), which std::sort
// does not allow; these sorts stay stable and safe whatever it says.
QStringList sortedUnits(QStringList units);

// Trimmed, without empty texts and repeats (the first stays), then sorted as sortedUnits does.
QStringList sortUnits(const QStringList &units);

// "الوحدة 3" for one unit, "الوحدات 1، 3" for more.
QString formatUnitsLabel(const QStringList &sortedUnits);

QString numberCardTitle(int number, const QStringList &sortedUnits);
QString letterCardTitle(const QString &letter, const QStringList &sortedUnits);

// Whether an answer begins with the letter, ignoring letter case, a leading Arabic or English article, leading
// punctuation, the forms of alef, ya, ta marbuta, ha, waw and their hamza seats, tatweel and the vowel marks.
bool answerStartsWithLetter(const QString &answer, const QString &letter);
// Trimmed and lower-cased, without leading punctuation and then without a leading "ال" and a leading "al".
QString removeLeadingArticles(const QString &text);
// Trimmed and lower-cased, with the letter forms folded and the vowel marks removed.
QString normalizeComparableText(const QString &text);

// Whether a card stays in a list searched for this text: its trimmed, lower-cased form found in the title, the
// scope texts, the letter, the type, the target value or one of the units. A blank search keeps every card.
bool matchesSearch(const QuestionCard &card, const QString &search);
QList<QuestionCard> searched(QList<QuestionCard> cards, const QString &search);

// The order of cards on screen: the later createdAt first; a set of numbered cards made together by number.
QList<QuestionCard> inDisplayOrder(QList<QuestionCard> cards);

// What a card's chips say: its type, and its units.
QString cardTypeLabel(const QString &cardType);
QString unitsChipLabel(const QStringList &units);

// The letters a letter card may be made for, in the order offered: 28 Arabic letters, then A to Z.
const QStringList &cardLetterChoices();
// The units offered when creating cards: "1" to "10".
const QStringList &offeredUnits();

} // namespace QuestionCardRules
