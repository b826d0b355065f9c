/*
 * Checks a new ticket's subject and then its description against the minimum lengths after
 * trimming. It returns the message for the first check that fails.
 */
#include "features/support/domain/support_ticket_form.h"

using namespace Qt::StringLiterals;

namespace SupportTicketForm {

std::optional<QString> problem(const QString &subject, const QString &description)
{
    // Example: subject "ab " trims to 2 characters, which is under 3, so the subject message
    // returns and the description is never checked.
    if (subject.trimmed().size() < subjectMinLength)
        return u"اكتب عنوانًا واضحًا للمشكلة."_s;
    if (description.trimmed().size() < descriptionMinLength)
        return u"اكتب وصفًا أوضح للمشكلة قبل الإرسال."_s;
    return std::nullopt;
}

} // namespace SupportTicketForm
