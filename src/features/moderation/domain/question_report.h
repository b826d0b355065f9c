#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One report on a question, as the review queue shows it. The backend owns every field; the program never changes a
// report itself, it sends decisions and reads the queue again.
struct QuestionReport {
    QString id;
    QString ownerId; // the reported question's owner
    QString reason; // a reason key: wrong_answer, wording, options, duplicate, other
    QString details; // the reporter's own words, as stored
    QString status = QStringLiteral("reported"); // a status key, see statusLabel()
    QString stage;
    QString grade;
    QString period;
    QString subject;
    QJsonObject originalSnapshot; // the question as it was reported
    std::optional<QJsonObject> proposedSnapshot; // the owner's proposed correction
    QString reviewedAt; // the time of the last decision, as the backend renders it; empty before the first
    friend bool operator==(const QuestionReport &, const QuestionReport &) = default;

    // reported, awaiting_review or needs_changes (exact comparison).
    bool isOpen() const;
    bool canApproveCorrection() const;
    // The Arabic label of a known status; any other status is shown as it is.
    QString statusLabel() const;
    // The proposed text when the proposal has one, else the reported text, else empty.
    QString questionText() const;
};

// reported, awaiting_review or needs_changes (exact comparison): a report a reviewer has not closed.
bool isOpenQuestionReportStatus(const QString &status);

// The Arabic label of a reason key; an unknown key is shown as it is.
QString questionReportReasonLabel(const QString &reason);
