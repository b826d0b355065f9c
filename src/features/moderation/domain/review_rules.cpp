/*
 * Implements the queue rules the controller applies to its loaded reports. Filtering works in two
 * steps: reviewSearchText is built once per report and passesReviewFilter tests it, while
 * filterReports rebuilds that text on every call. reviewSubjects feeds keptSubjectFilter after
 * each reload, and reviewCounters ignores the filters. availableActions decides which buttons a
 * card shows. reviewNoteRequest decides what each note dialog asks, and acceptedReviewNote decides
 * what it lets through.
 */
#include "features/moderation/domain/review_rules.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

QString reviewDecisionKey(ReviewDecision decision)
{
    switch (decision) {
    case ReviewDecision::approveCorrection:
        return u"approve_correction"_s;
    case ReviewDecision::requestChanges:
        return u"request_changes"_s;
    case ReviewDecision::dismissReport:
        return u"dismiss_report"_s;
    }
    // Each enum value returns inside the switch; only a value outside the enum reaches this empty
    // fallback.
    return {};
}

QString reviewDecisionStatus(ReviewDecision decision)
{
    switch (decision) {
    case ReviewDecision::approveCorrection:
        return u"resolved"_s;
    case ReviewDecision::requestChanges:
        return u"needs_changes"_s;
    case ReviewDecision::dismissReport:
        return u"dismissed"_s;
    }
    return {};
}

const QList<ReviewStatusFilterEntry> &reviewStatusFilterEntries()
{
    // Built once on the first call and shared afterwards. The list order is the order of the
    // status menu.
    static const QList<ReviewStatusFilterEntry> entries{
        {u"open"_s, u"البلاغات المفتوحة"_s},     {u"all"_s, u"جميع البلاغات"_s},
        {u"reported"_s, u"بانتظار تصحيح"_s},     {u"awaiting_review"_s, u"بانتظار مراجعة"_s},
        {u"needs_changes"_s, u"يحتاج تعديلًا"_s}, {u"closed"_s, u"البلاغات المغلقة"_s},
        {u"resolved"_s, u"تمت المعالجة"_s},      {u"dismissed"_s, u"مرفوض"_s},
    };
    return entries;
}

QString reviewSearchText(const QuestionReport &report)
{
    // The reason is searched by its key but the status by its label. Everything is lower-cased
    // once, so matching ignores case.
    return QStringList{report.questionText(), report.subject, report.reason, report.details, report.statusLabel()}
        .join(u' ')
        .toLower();
}

bool passesReviewFilter(const QuestionReport &report, const QString &searchText, const ReviewFilter &filter)
{
    // open and closed are groups decided by isOpen, and all passes everything. Any other value
    // must equal the status exactly, so an unknown value passes no report.
    if (filter.status == u"open") {
        if (!report.isOpen())
            return false;
    } else if (filter.status == u"closed") {
        if (report.isOpen())
            return false;
    } else if (filter.status != u"all" && report.status != filter.status) {
        return false;
    }
    // The report's subject is trimmed before the comparison, matching the trimmed names that
    // reviewSubjects lists.
    if (filter.subject != reviewAllSubjects && report.subject.trimmed() != filter.subject)
        return false;
    // For example, a typed " Math " becomes "math" and matches any report whose search text
    // contains it. A blank search passes every report.
    const QString needle = filter.search.trimmed().toLower();
    return needle.isEmpty() || searchText.contains(needle);
}

QList<QuestionReport> filterReports(const QList<QuestionReport> &reports, const ReviewFilter &filter)
{
    QList<QuestionReport> passing;
    for (const QuestionReport &report : reports) {
        if (passesReviewFilter(report, reviewSearchText(report), filter))
            passing.append(report);
    }
    return passing;
}

QStringList reviewSubjects(const QList<QuestionReport> &reports)
{
    // The set keeps only the first appearance. For example, " Math", "Math" and "" give the single
    // entry "Math".
    QSet<QString> seen;
    QStringList subjects;
    for (const QuestionReport &report : reports) {
        const QString subject = report.subject.trimmed();
        if (subject.isEmpty() || seen.contains(subject))
            continue;
        seen.insert(subject);
        subjects.append(subject);
    }
    std::sort(subjects.begin(), subjects.end()); // QString's operator< compares UTF-16 code units
    return subjects;
}

QString keptSubjectFilter(const QString &subject, const QStringList &subjects)
{
    return subjects.contains(subject) ? subject : reviewAllSubjects;
}

ReviewCounters reviewCounters(const QList<QuestionReport> &reports)
{
    ReviewCounters counters;
    for (const QuestionReport &report : reports) {
        // awaitingReview and needsChanges count subsets of the open reports; a reported report
        // adds only to open.
        if (report.isOpen())
            ++counters.open;
        if (report.status == u"awaiting_review")
            ++counters.awaitingReview;
        else if (report.status == u"needs_changes")
            ++counters.needsChanges;
    }
    // Closed is whatever is not open. With 10 reports of which 4 are open, closed is 6, and that
    // includes any report with an unknown status.
    counters.closed = int(reports.size()) - counters.open;
    return counters;
}

QString reviewCountText(qsizetype shown, qsizetype loaded)
{
    return u"المعروض "_s + QString::number(shown) + u" من "_s + QString::number(loaded);
}

ReviewActions availableActions(const QuestionReport &report, const ModerationAccessSnapshot &access)
{
    ReviewActions actions;
    // An ownerless report offers only approve and dismiss, and only while it is open. It never
    // offers request changes or a message, and it returns before the own-question check.
    if (report.ownerId.isEmpty()) {
        // Nobody to correct it or to write to: the report is upheld or dismissed.
        actions.curatedQuestion = true;
        actions.approveCorrection = report.isOpen();
        actions.dismissReport = report.isOpen();
        return actions;
    }
    actions.ownQuestion = report.ownerId == access.userId;
    // On the viewer's own question no regular decision is offered. The exceptional approval needs
    // a super admin and a report awaiting review with a proposal.
    if (actions.ownQuestion) {
        actions.selfOverride = access.isSuperAdmin && report.canApproveCorrection();
        return actions;
    }
    actions.approveCorrection = report.canApproveCorrection();
    actions.requestChanges = report.isOpen();
    actions.dismissReport = report.isOpen();
    // Messaging the owner stays offered on closed reports too, unlike the decisions.
    actions.messageOwner = true;
    return actions;
}

ReviewStatusTone reviewStatusTone(const QString &status)
{
    if (status == u"awaiting_review")
        return ReviewStatusTone::warning;
    if (status == u"needs_changes")
        return ReviewStatusTone::danger;
    if (status == u"resolved")
        return ReviewStatusTone::success;
    if (status == u"dismissed")
        return ReviewStatusTone::muted;
    // reported and any unknown status fall through to the primary tone.
    return ReviewStatusTone::primary;
}

ReviewNoteRequest reviewNoteRequest(ReviewDecision decision, bool curatedQuestion)
{
    const QString missingNote = u"الملاحظة مطلوبة لهذا القرار"_s;
    // The curated cases are checked before the switch because they reuse the same decisions with
    // different dialogs. The curated approval is optional, and the curated dismissal stays
    // required but has its own hint.
    if (curatedQuestion && decision == ReviewDecision::approveCorrection)
        return {curatedApprovalTitle,
                u"يتوقف السؤال في الألعاب حتى يعدّله المسؤولون ويحفظوه. ملاحظة للسجل - اختياري"_s,
                true,
                {}};
    if (curatedQuestion && decision == ReviewDecision::dismissReport)
        return {u"رفض البلاغ وإعادة النشر"_s, u"اكتب ملاحظة توضح سبب القرار"_s, false, missingNote};
    const QString requiredHint = u"اكتب ملاحظة توضح سبب القرار لصاحب السؤال"_s;
    switch (decision) {
    case ReviewDecision::approveCorrection:
        return {u"اعتماد التصحيح"_s, u"يمكن كتابة رسالة شكر أو ملاحظة لصاحب السؤال - اختياري"_s, true, {}};
    case ReviewDecision::requestChanges:
        return {u"طلب تعديل إضافي"_s, requiredHint, false, missingNote};
    case ReviewDecision::dismissReport:
        return {u"رفض البلاغ وإعادة النشر"_s, requiredHint, false, missingNote};
    }
    // Reached only for a value outside the enum. The empty request has optional set to false and
    // all its texts empty.
    return {};
}

ReviewNoteRequest reviewerMessageRequest()
{
    return {u"إرسال رسالة لصاحب السؤال"_s, u"اكتب رسالة شكر أو ملاحظة مراجعة"_s, false, u"الرسالة مطلوبة"_s};
}

ReviewNoteRequest selfOverrideReasonRequest()
{
    return {u"اعتماد ذاتي استثنائي"_s, u"اكتب سببًا واضحًا لاستخدام الاستثناء. سيتم تسجيل العملية في سجل المراجعة."_s,
            false, u"سبب الاعتماد الاستثنائي مطلوب"_s};
}

std::optional<QString> acceptedReviewNote(const QString &typed, bool optional)
{
    const QString note = typed.trimmed();
    // Only a required note can be refused. An optional blank note is accepted as an empty string,
    // not as nothing, so the action still runs.
    if (note.isEmpty() && !optional)
        return std::nullopt;
    return note;
}

QString formatReviewDate(const std::optional<QDateTime> &time)
{
    if (!time)
        return {};
    // The time is converted to local time again here, so a value held in another zone prints the
    // local date.
    return time->toLocalTime().toString(u"dd/MM/yyyy");
}
