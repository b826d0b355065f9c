/*
 * Turns a term sync result into the notice shown after the subjects were emptied.
 */
#include "core/academic_calendar/academic_term_sync_result.h"

using namespace Qt::StringLiterals;

std::optional<QString> AcademicTermSyncResult::resetNotice() const
{
    if (!subjectsWereReset)
        return std::nullopt;
    // No current term gives the fixed text; otherwise termName is spliced in.
    if (currentTermId.isEmpty())
        return u"انتهى الفصل الدراسي وتم تفريغ المواد السابقة. يمكنك اختيار مواد الفصل التالي عند الحاجة."_s;
    return u"بدأ فصل دراسي جديد وتم تفريغ المواد السابقة. اختر مواد "_s + termName + u" من الإعدادات."_s;
}
