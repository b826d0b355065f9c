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
    QCoro::Task<QString> saveTerm(std::optional<QString> id, AdminAcademicTermInput input);

private:
    BackendClient &m_backend;
};
