/*
 * Builds published copies of a curated question and counts a question list's size and distinct
 * categories.
 */
#include "features/source_bank/domain/admin_source_question.h"

#include <QSet>

using namespace Qt::StringLiterals;

AdminSourceQuestion AdminSourceQuestion::copyWith(std::optional<QString> newId,
                                                  std::optional<QDateTime> newUpdatedAt) const
{
    // Fields whose optional is empty keep this record's value.
    AdminSourceQuestion copy = *this;
    if (newId)
        copy.id = *newId;
    if (newUpdatedAt)
        copy.updatedAt = *newUpdatedAt;
    copy.reviewStatus = u"published"_s;
    return copy;
}

// total counts every question, blank categories included. Categories are compared exactly after
// trimming, so " تاريخ", "تاريخ" and "" give total 3 and categoryCount 1.
AdminSourceQuestionStats AdminSourceQuestionStats::fromQuestions(const QList<AdminSourceQuestion> &questions)
{
    QSet<QString> categories;
    for (const AdminSourceQuestion &question : questions) {
        const QString category = question.category.trimmed();
        if (!category.isEmpty())
            categories.insert(category);
    }
    return {int(questions.size()), int(categories.size())};
}
