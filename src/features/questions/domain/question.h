#pragma once

#include "features/questions/domain/question_type.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One answer option of a multiple-choice question.
struct QuestionOption {
    QString id;
    QString text;
    bool isCorrect = false;
    friend bool operator==(const QuestionOption &, const QuestionOption &) = default;
};

// The fields a copy may replace; a field left empty keeps its value, and none can be cleared this way.
struct QuestionUpdate {
    std::optional<QString> id;
    std::optional<QString> ownerId;
    std::optional<QString> sourceType;
    std::optional<bool> isPublic;
    std::optional<QString> unit;
    std::optional<QString> text;
    std::optional<QuestionType> type;
    std::optional<QList<QuestionOption>> options;
    std::optional<QString> correct;
    std::optional<bool> isFavorite;
    std::optional<QDateTime> createdAt;
};

// One question of the bank, as one row of the questions table holds it.
//
// The correct answer by kind: multiple choice keeps up to four options, the right one flagged, and `correct` holds
// that option's text; true/false keeps no options and `correct` is "صح"/"خطأ" ("True"/"False" when imported for an
// English subject); fill in the blank keeps no options and `correct` is the expected text.
struct Question {
    QString id;                    // empty until stored
    QString ownerId;
    QString sourceType = QStringLiteral("my");
    bool isPublic = false;
    QString stage;
    QString grade;
    QString period;
    QString subject;
    QString sourceCategory;
    QString unit;
    QString text;
    QuestionType type = QuestionType::multipleChoice;
    QList<QuestionOption> options;
    std::optional<QString> correct;
    QString author;
    std::optional<QString> imagePath;
    bool isFavorite = false;       // the row's own flag, not the per-user favourites
    bool isActive = true;
    QString moderationStatus = QStringLiteral("published");
    QDateTime createdAt;
    QDateTime updatedAt;

    friend bool operator==(const Question &, const Question &) = default;

    bool isPublished() const { return moderationStatus == u"published"; }

    // The scope texts, the category, author, image, active flag and moderation status always stay; updatedAt is
    // always the time given.
    Question copyWith(const QuestionUpdate &changes, const QDateTime &updatedAt) const;
};
