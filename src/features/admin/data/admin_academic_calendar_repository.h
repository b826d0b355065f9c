#pragma once

#include "features/admin/domain/admin_academic_term.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class BackendClient;

// The academic terms. Failures reach the caller.
class AdminAcademicCalendarRepository
{
public:
    explicit AdminAcademicCalendarRepository(BackendClient &backend);

    QCoro::Task<QList<AdminAcademicTerm>> getTerms();
    // id: none for a new term. The saved term's id.
    // The backend carries a request id out once and answers its repeat with the first call's result, so the call is
    // sent again when its answer was lost, and when every answer was, the backend's record of the id tells
    // (RepeatableWrite::OutcomeUnknown when that read fails too). A blank id takes a new one.
    QCoro::Task<QString> saveTerm(std::optional<QString> id, AdminAcademicTermInput input, QString requestId = {});
    // Whether the term is stored.
    QCoro::Task<bool> isStored(QString id);

private:
    BackendClient &m_backend;
};
