#pragma once

#include "features/moderation/domain/question_moderation_event.h"
#include "features/moderation/domain/question_report.h"
#include "features/moderation/domain/review_rules.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class BackendClient;

// Reports on questions and their review. A teacher files a report here; the backend fills in the rest of the report,
// withdraws the question and refuses a second open report on it. Reviewers read the queue and a report's history and
// send their decisions and messages; the backend's row rules and procedures decide who may do what. Failures reach
// the caller as the backend client's errors; nothing is retried or cached.
class QuestionModerationRepository
{
public:
    explicit QuestionModerationRepository(BackendClient &backend);

    // reason: one of "wrong_answer", "wording", "options", "duplicate", "other". Reason and details are sent trimmed.
    // Throws AppError("لم يتم العثور على المستخدم الحالي") with nobody signed in, and the backend's error when the
    // report is refused. reportId (QUuid text; a new one when empty) is the report's own id: a report whose answer
    // was lost is found by it (isOwnReportStored), and a repeat of it is refused, never stored twice.
    QCoro::Task<> reportQuestion(QString questionId, QString reason, QString details, QString reportId = {});
    // Whether the signed-in user's report with this id is stored.
    QCoro::Task<bool> isOwnReportStored(QString reportId);
    // The status of the signed-in user's report with this id (see QuestionReport::status); nothing when none is
    // stored.
    QCoro::Task<std::optional<QString>> ownReportStatus(QString reportId);

    // Every report in the signed-in user's review scope (the row rules decide it), newest first. Read page by page
    // to the end, each page after the last report of the one before, so that the service's row cap cannot cut the
    // queue short and a report filed meanwhile cannot repeat or hide another.
    QCoro::Task<QList<QuestionReport>> getReviewQueue();
    // The report's history, newest first.
    QCoro::Task<QList<QuestionModerationEvent>> getEvents(QString reportId);

    // The note is sent trimmed and may be empty.
    QCoro::Task<> review(ReviewDecision decision, QString note, QString reportId);
    // Whether the report holds this decision of the signed-in user, made after the one it held at reviewedAtBefore
    // (the queue's reviewedAt; empty when it held none): a decision whose answer was lost is found so. Throws
    // RowOutOfSight when the user can no longer read the report.
    QCoro::Task<bool> isOwnDecisionStored(QString reportId, ReviewDecision decision, QString reviewedAtBefore);
    // requestId (QUuid text; a new one when empty) names this message: the backend records and tells one message per
    // id, so sending the same message again after a lost answer finds the first. When every answer was lost, the
    // backend's record of the id tells (RepeatableWrite::OutcomeUnknown when that read fails too).
    QCoro::Task<> sendReviewerMessage(QString note, QString reportId, QString requestId = {});
    // Only the boolean true answers yes.
    QCoro::Task<bool> canSelfOverride(QString reportId);
    QCoro::Task<> selfOverride(QString reason, QString reportId);
    // Whether the signed-in account is suspended: a refusal for want of rights does not say why.
    QCoro::Task<bool> isMyAccountSuspended();

private:
    BackendClient &m_backend; // owned by AppServices, outlives every repository
};
