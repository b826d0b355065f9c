#pragma once

#include "core/moderation/moderation_access_snapshot.h"
#include "features/moderation/domain/question_report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the review queue: what passes the filters, what is counted, which actions a viewer is offered and how
// the notes of those actions are taken. Pure functions over the loaded reports.

enum class ReviewDecision { approveCorrection, requestChanges, dismissReport };

// approve_correction, request_changes, dismiss_report.
QString reviewDecisionKey(ReviewDecision decision);
// The status the decision leaves the report in: resolved, needs_changes, dismissed.
QString reviewDecisionStatus(ReviewDecision decision);

struct ReviewStatusFilterEntry {
    QString value;
    QString text;
};

// The status menu, in its order; "open" is the default.
const QList<ReviewStatusFilterEntry> &reviewStatusFilterEntries();

inline const QString reviewAllSubjects = QStringLiteral("all");

struct ReviewFilter {
    QString status = QStringLiteral("open"); // open, closed, all, or a status key
    QString subject = reviewAllSubjects; // all, or a subject as listed by reviewSubjects()
    QString search; // as typed
    friend bool operator==(const ReviewFilter &, const ReviewFilter &) = default;
};

// The lower-cased text a search looks in: the question, the subject, the reason key, the details and the status
// label, joined with single spaces.
QString reviewSearchText(const QuestionReport &report);

// searchText: reviewSearchText(report), computed once per loaded report.
bool passesReviewFilter(const QuestionReport &report, const QString &searchText, const ReviewFilter &filter);

// The reports that pass every filter, in the loaded order.
QList<QuestionReport> filterReports(const QList<QuestionReport> &reports, const ReviewFilter &filter);

// Every report's subject, trimmed, without blanks and duplicates, in code-unit order.
QStringList reviewSubjects(const QList<QuestionReport> &reports);

// The subject filter to keep after a reload: the chosen subject while it is listed, else all subjects.
QString keptSubjectFilter(const QString &subject, const QStringList &subjects);

// Counted over every loaded report, whatever the filters.
struct ReviewCounters {
    int open = 0;
    int awaitingReview = 0;
    int needsChanges = 0;
    int closed = 0;
    friend bool operator==(const ReviewCounters &, const ReviewCounters &) = default;
};

ReviewCounters reviewCounters(const QList<QuestionReport> &reports);

// "المعروض 3 من 10"
QString reviewCountText(qsizetype shown, qsizetype loaded);

// What a report card offers this viewer. The backend checks every right again.
struct ReviewActions {
    bool ownQuestion = false; // the report is on the viewer's own question: the card says so
    // A curated question of a source has no owner: approving the report takes it out of the games.
    bool curatedQuestion = false;
    bool approveCorrection = false;
    bool requestChanges = false;
    bool dismissReport = false;
    bool selfOverride = false;
    bool messageOwner = false;
    bool history = true;
    friend bool operator==(const ReviewActions &, const ReviewActions &) = default;
};

ReviewActions availableActions(const QuestionReport &report, const ModerationAccessSnapshot &access);

enum class ReviewStatusTone { primary, warning, danger, success, muted };

ReviewStatusTone reviewStatusTone(const QString &status);

// What the note dialog of an action asks.
struct ReviewNoteRequest {
    QString title;
    QString hint;
    bool optional = false;
    // Said under the field when "متابعة" finds a required note blank.
    QString missing;
};

// The approval of a report on a curated question: its button and its note dialog.
inline const QString curatedApprovalTitle = QStringLiteral("اعتماد البلاغ وإيقاف السؤال");

ReviewNoteRequest reviewNoteRequest(ReviewDecision decision, bool curatedQuestion = false);
ReviewNoteRequest reviewerMessageRequest();
ReviewNoteRequest selfOverrideReasonRequest();

// What "متابعة" takes from the typed text: the trimmed note, or nothing when a required note is blank (the dialog
// then stays open).
std::optional<QString> acceptedReviewNote(const QString &typed, bool optional);

// dd/MM/yyyy of the local time; empty without a time.
QString formatReviewDate(const std::optional<QDateTime> &time);
