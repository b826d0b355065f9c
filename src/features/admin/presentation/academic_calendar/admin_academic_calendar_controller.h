#pragma once

#include "features/admin/data/admin_academic_calendar_repository.h"
#include "features/admin/domain/admin_academic_term.h"
#include "features/admin/presentation/shared/admin_message.h"
#include "platform/backend/creation_request_id.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The academic calendar's state: every term, the loading and saving flags and the load's failure.
class AdminAcademicCalendarController : public QObject
{
    Q_OBJECT

public:
    explicit AdminAcademicCalendarController(BackendClient &backend, QObject *parent = nullptr);

    const QList<AdminAcademicTerm> &terms() const { return m_terms; }
    std::optional<AdminAcademicTerm> currentTerm() const;
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_errorText; }

    // Nothing is thrown.
    QCoro::Task<> load();
    // Adds (no term) or changes a term, then reloads. False when the input was refused or the save failed: the
    // message has been given and the administrator may edit the input again. A term another administrator deleted
    // meanwhile is said to be gone and the list is read again; the edit is then over (true).
    QCoro::Task<bool> saveTerm(std::optional<AdminAcademicTerm> term, AdminAcademicTermInput input);

Q_SIGNALS:
    void changed();
    void message(const QString &text, AdminMessageKind kind);

private:
    AdminAcademicCalendarRepository m_repository;
    // The same write pressed again after an answer that never came keeps its request id, also from the section
    // opened anew: it is found, not made twice.
    CreationRequests &m_creations;
    QList<AdminAcademicTerm> m_terms;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_errorText;
};
