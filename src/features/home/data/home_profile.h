#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class BackendClient;

// The teacher's active `user_subjects` row as the home screen reads it: texts as stored, untrimmed.
struct HomeActiveSubject {
    QString id;
    QString subjectCatalogId;
    QString stage;
    QString grade;
    QString period;
    QString subject;

    static HomeActiveSubject fromRow(const QJsonObject &row);
    // What the card shows as chosen: the four texts, trimmed; the ids are not looked at.
    bool isSetForCard() const;
    // What opens a protected area: both ids and the four trimmed texts.
    bool isValidForGate() const;
    friend bool operator==(const HomeActiveSubject &, const HomeActiveSubject &) = default;
};

// What the home screen shows and routes by: the profile's name and status, the rights and the active subject.
struct HomeProfileRecord {
    QString fullName;
    QString status;
    bool isAdmin = false;
    bool canReviewQuestions = false;
    std::optional<HomeActiveSubject> activeSubject;

    // Exactly "active": a status in another letter case or with spaces does not count.
    bool isActive() const;
};

// Reads the home profile record of the signed-in user: the profile row, the rights and the active subject. Nothing
// without a signed-in user or without a profile row; a failed read throws. Everything it awaits lives in its own
// frame or is process-wide, so a screen may go away while it runs.
QCoro::Task<std::optional<HomeProfileRecord>> loadHomeProfileRecord(BackendClient &backend);

// The user's active subject row, at most one; nothing without one. A failed read throws.
QCoro::Task<std::optional<HomeActiveSubject>> readHomeActiveSubject(BackendClient &backend, QString userId);
