#pragma once

#include "features/admin/domain/admin_question_source.h"
#include "features/admin/domain/question_moderator_assignment.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class BackendClient;

namespace QuestionModeratorRows {
// A moderator row with its user's subject ids; a null role reads as "subject", only JSON true as enabled.
QuestionModeratorAssignment assignmentFromMap(const QJsonObject &row, QStringList subjectIds);
// The moderator rows in the order read, each with its user's subject rows (rows with an empty user or subject id
// and rows of users without a moderator row are left out; a pair read twice is listed twice).
QList<QuestionModeratorAssignment> assignments(const QJsonArray &moderators, const QJsonArray &subjects);
// Records without an id are dropped; the full name is trimmed.
QList<AdminUserSummary> users(const QJsonArray &profiles);
} // namespace QuestionModeratorRows

// Moderator assignments in question_moderators and question_moderator_subjects, written with plain table writes
// that the backend's row rules allow to administrators only, and the accounts and subjects the editor offers.
// Every list is read whole, past the service's row cap. Backend failures reach the caller unchanged.
class QuestionModeratorsAdminRepository
{
public:
    explicit QuestionModeratorsAdminRepository(BackendClient &backend);

    // Newest assignment first.
    QCoro::Task<QList<QuestionModeratorAssignment>> getAssignments();
    // Every profile, administrators and suspended accounts included.
    QCoro::Task<QList<AdminUserSummary>> getUsers();
    QCoro::Task<QList<AdminSubjectCatalogItem>> getSubjects();
    // Creates or replaces the user's assignment. Subjects are added before the ones no longer listed are removed,
    // so a failure part-way keeps the subjects held before; a general moderator ends with none.
    QCoro::Task<> saveAssignment(QString userId, QString role, bool enabled, QString note, QStringList subjectIds);
    // The user's subject rows go with the assignment on the backend. Both throw an AppError that says nothing changed
    // when the write reached no row (the assignment is gone, or the rights are).
    QCoro::Task<> removeAssignment(QString userId);
    // Whether the user is no longer a moderator (a removal's read-back).
    QCoro::Task<bool> isAssignmentGone(QString userId);
    // Whether the user's assignment is stored switched on (enabled) or off: a switch's read-back.
    QCoro::Task<bool> isStoredEnabled(QString userId, bool enabled);
    QCoro::Task<> setEnabled(QString userId, bool enabled);

private:
    BackendClient &m_backend; // owned by AppServices, outlives every repository
};
