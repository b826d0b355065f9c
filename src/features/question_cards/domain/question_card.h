#pragma once

#include "features/question_cards/domain/precise_date_time.h"

#include <QString>
#include <QStringList>

#include <optional>

// The card types the program writes; a card read from the backend may carry any other text.
namespace QuestionCardType {
inline const QString letter = QStringLiteral("letter");
inline const QString number = QStringLiteral("number");
} // namespace QuestionCardType

// A printable sheet of a handful of the teacher's own questions of one subject: a numbered card (card 3 of a set)
// or a letter card (the questions whose answers begin with one letter). Cards are only inserted and deleted.
struct QuestionCard {
    QString id; // made by the program when it creates the card
    QString ownerId;
    QString stage;
    QString grade;
    QString period;
    QString subject;
    QString letter; // the letter, or the card's number as text
    QString cardType = QuestionCardType::letter;
    std::optional<QString> targetValue; // the letter, or the card's number as text
    QStringList units; // the units the card was built from, sorted
    bool isPublic = false;
    QString title;
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt; // equals createdAt: nothing updates a card

    friend bool operator==(const QuestionCard &, const QuestionCard &) = default;

    // What the card's badge shows: the target value, else the letter.
    QString displayValue() const { return targetValue.value_or(letter); }
};

// One question slot of a card. It keeps the question's subject and answer as they were when the card was made.
struct QuestionCardEntry {
    QString id;
    QString cardId;
    QString questionId;
    QString subject;
    QString answer; // "" when the question had no correct answer
    int sortOrder = 0; // 1 for the first question of the card

    friend bool operator==(const QuestionCardEntry &, const QuestionCardEntry &) = default;
};

// The two lists of the question cards screen: the teacher's own cards and the public cards of the active subject.
enum class QuestionCardsTab { mine, publicCards };
