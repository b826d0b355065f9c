/*
 * Builds the Arabic role name of an assignment and the text that names an account.
 */
#include "features/admin/domain/question_moderator_assignment.h"

#include "platform/text/isolated_text.h"

using namespace Qt::StringLiterals;

QString QuestionModeratorAssignment::roleLabel() const
{
    return isGeneral() ? u"مشرف عام"_s : u"مشرف مادة"_s;
}

QString AdminUserSummary::label() const
{
    if (!fullName.isEmpty() || !email.isEmpty())
        return nameAndEmail(fullName, email);
    // The id is shown only when both the name and the e-mail are empty.
    return id;
}
