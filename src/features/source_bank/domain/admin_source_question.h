#pragma once

#include "features/questions/domain/question.h"
#include "features/questions/domain/question_type.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One curated question of a managed question source: a row of questions whose source_type is the source's code.
// Records read from the backend are taken as stored; the quality validator reports what is wrong with them.
struct AdminSourceQuestion {
    QString id; // empty for a question not saved yet
    QString sourceType; // the owning source's code
    QString category;
    QString difficulty = QStringLiteral("medium"); // "easy", "medium" or "hard"; other stored texts stay as read
    QString unit;
    QString text;
    QuestionType type = QuestionType::multipleChoice;
    QList<QuestionOption> options;
    QString correct;
    QString reviewStatus = QStringLiteral("published");
    QDateTime createdAt;
    QDateTime updatedAt;

    // A copy with the given id and/or update time; every copy is published, whatever this record held.
    AdminSourceQuestion copyWith(std::optional<QString> newId = std::nullopt,
                                 std::optional<QDateTime> newUpdatedAt = std::nullopt) const;

    friend bool operator==(const AdminSourceQuestion &, const AdminSourceQuestion &) = default;
};

struct AdminSourceQuestionStats {
    int total = 0;
    int categoryCount = 0; // distinct trimmed categories, empty ones not counted

    static AdminSourceQuestionStats fromQuestions(const QList<AdminSourceQuestion> &questions);
    friend bool operator==(const AdminSourceQuestionStats &, const AdminSourceQuestionStats &) = default;
};

struct AdminSourceBulkDeleteResult {
    int deletedCount = 0;
    int failedCount = 0;
    QStringList errors; // one line per failed deletion
    friend bool operator==(const AdminSourceBulkDeleteResult &, const AdminSourceBulkDeleteResult &) = default;
};

struct AdminSourceImportResult {
    int importedCount = 0;
    int replacedCount = 0; // updated by id, or duplicates replaced
    int skippedCount = 0; // duplicates skipped
    QStringList errors;
    friend bool operator==(const AdminSourceImportResult &, const AdminSourceImportResult &) = default;
};

namespace AdminSourceDifficulty {
inline constexpr QStringView easy = u"easy";
inline constexpr QStringView medium = u"medium";
inline constexpr QStringView hard = u"hard";
} // namespace AdminSourceDifficulty
