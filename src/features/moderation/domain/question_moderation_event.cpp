/*
 * Maps a history action key to the label the history list shows. Matching is exact, so a key that
 * differs in case or spacing falls through to the last return and is shown raw.
 */
#include "features/moderation/domain/question_moderation_event.h"

using namespace Qt::StringLiterals;

QString questionModerationActionLabel(const QString &action)
{
    if (action == u"reported")
        return u"تم إنشاء البلاغ"_s;
    if (action == u"owner_correction_submitted")
        return u"أرسل صاحب السؤال تصحيحًا"_s;
    if (action == u"correction_approved")
        return u"تم اعتماد التصحيح"_s;
    if (action == u"changes_requested")
        return u"طُلب تعديل إضافي"_s;
    if (action == u"report_dismissed")
        return u"تم رفض البلاغ وإعادة النشر"_s;
    if (action == u"reviewer_message")
        return u"رسالة من المراجع"_s;
    return action;
}
