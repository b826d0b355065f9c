#pragma once

#include "features/question_cards/domain/question_card.h"
#include "features/questions/domain/question.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the printable card and the review say about a card, its entries and their questions.
namespace QuestionCardContent {

// The printable card holds at most this many questions; a longer card prints as several slices.
inline constexpr int sliceSize = 12;

int sliceCount(int entries);
// The slice at the index, or the first when the index is not a slice of the card.
struct Slice {
    int index = 0;
    int first = 0; // the position of its first entry in the sorted entries
    int count = 0;
};
Slice slice(int entries, int index);

// The entries in ascending sort order (a stable sort: equal orders keep their stored order).
QList<QuestionCardEntry> sortedEntries(QList<QuestionCardEntry> entries);
// The first question of the list with the entry's question id.
std::optional<Question> questionFor(const QuestionCardEntry &entry, const QList<Question> &questions);

QString cardTypeLabel(const QString &cardType);
QString unitsLabel(const QStringList &units);
// The "الأسئلة" chip: the shown count of all while a card of several slices prints, else the number of entries.
QString questionCountLabel(int shown, int entries, bool printMode);
// The note under the rows when some entries do not fit on the card shown.
QString hiddenNote(int hidden);
inline const QString missingQuestionText = QStringLiteral("تعذر العثور على نص السؤال المرتبط بهذه البطاقة.");

// The review's answer: the entry's stored answer, else the question's correct answer (both trimmed), else
// "غير محددة".
QString reviewAnswer(const QuestionCardEntry &entry, const std::optional<Question> &question);
QString reviewTypeLabel(const std::optional<Question> &question);
// An option shown as correct once the answer is revealed: flagged correct, or its trimmed text equals the answer.
bool isMarkedCorrect(const QuestionOption &option, const QString &answer);

} // namespace QuestionCardContent
