/*
 * Makes a changed copy of a question, taking each field the update sets and keeping the rest from
 * this question.
 */
#include "features/questions/domain/question.h"

Question Question::copyWith(const QuestionUpdate &changes, const QDateTime &updatedAt) const
{
    Question copy = *this;
    copy.id = changes.id.value_or(id);
    copy.ownerId = changes.ownerId.value_or(ownerId);
    copy.sourceType = changes.sourceType.value_or(sourceType);
    copy.isPublic = changes.isPublic.value_or(isPublic);
    copy.unit = changes.unit.value_or(unit);
    copy.text = changes.text.value_or(text);
    copy.type = changes.type.value_or(type);
    copy.options = changes.options.value_or(options);
    // correct is itself optional, so it is assigned only when the update sets it; otherwise the
    // old answer stays.
    if (changes.correct)
        copy.correct = changes.correct;
    copy.isFavorite = changes.isFavorite.value_or(isFavorite);
    copy.createdAt = changes.createdAt.value_or(createdAt);
    copy.updatedAt = updatedAt;
    return copy;
}
