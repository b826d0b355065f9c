/*
 * Implements a report's status rules and the labels the queue shows. isOpen defers to the free
 * function, so the filters, the counters and availableActions all share one set of open statuses.
 */
#include "features/moderation/domain/question_report.h"

#include "features/moderation/domain/review_snapshot.h"

#include <QJsonValue>

using namespace Qt::StringLiterals;

bool isOpenQuestionReportStatus(const QString &status)
{
    return status == u"reported" || status == u"awaiting_review" || status == u"needs_changes";
}

bool QuestionReport::isOpen() const
{
    return isOpenQuestionReportStatus(status);
}

bool QuestionReport::canApproveCorrection() const
{
    // Both conditions are needed. An awaiting report without a stored proposal cannot be approved,
    // and neither can a proposal in any other status.
    return status == u"awaiting_review" && proposedSnapshot.has_value();
}

QString QuestionReport::statusLabel() const
{
    if (status == u"reported")
        return u"بانتظار تصحيح صاحب السؤال"_s;
    if (status == u"awaiting_review")
        // A source's question has no owner's correction: its report itself waits for the review.
        return ownerId.isEmpty() ? u"بانتظار مراجعة البلاغ"_s : u"بانتظار مراجعة التصحيح"_s;
    if (status == u"needs_changes")
        return u"يحتاج تعديلًا إضافيًا"_s;
    if (status == u"resolved")
        return u"تمت المعالجة"_s;
    if (status == u"dismissed")
        return u"تم رفض البلاغ"_s;
    return status;
}

QString QuestionReport::questionText() const
{
    // The proposed text wins only when it is present and not null. Otherwise the reported text is
    // used, so a proposal that leaves the text out still shows the question.
    if (proposedSnapshot) {
        const QJsonValue proposed = proposedSnapshot->value(u"text");
        if (!proposed.isUndefined() && !proposed.isNull())
            return snapshotValueText(proposed);
    }
    // A missing text key gives an empty string from snapshotValueText.
    return snapshotValueText(originalSnapshot.value(u"text"));
}

QString questionReportReasonLabel(const QString &reason)
{
    if (reason == u"wrong_answer")
        return u"الإجابة غير صحيحة"_s;
    if (reason == u"wording")
        return u"صياغة السؤال تحتاج مراجعة"_s;
    if (reason == u"options")
        return u"الخيارات غير صحيحة"_s;
    if (reason == u"duplicate")
        return u"السؤال مكرر"_s;
    if (reason == u"other")
        return u"سبب آخر"_s;
    return reason;
}
