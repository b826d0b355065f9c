#pragma once

#include "features/admin/domain/admin_academic_term.h"
#include "features/admin/domain/admin_audit_log_entry.h"
#include "features/admin/domain/admin_program_settings.h"
#include "features/admin/domain/admin_support_ticket.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class BackendClient;

// The rows of the calendar, settings, audit-log and support-desk procedures, read leniently.
namespace AdminConfigRows {
// Throws RowFormatError naming starts_on or ends_on when a date is missing or does not read.
AdminAcademicTerm termFromMap(const QJsonObject &row);
// A list that is not a list is empty; entries that are not records and terms without an id are left out.
QList<AdminAcademicTerm> termsFromResult(const QJsonValue &result);

AdminProgramSettings settingsFromMap(const QJsonObject &row);
// The first row of a list; the default record for anything else.
AdminProgramSettings settingsFromResult(const QJsonValue &result);
AdminProgramSettings defaultSettings();

AdminAuditLogEntry auditEntryFromMap(const QJsonObject &row);
// Throws RowFormatError when the first element is not a record.
AdminAuditLogPageResult auditPageFromResult(const QByteArray &json);

AdminSupportTicket ticketFromMap(const QJsonObject &row);
AdminSupportMessage messageFromMap(const QJsonObject &row);
// Throws RowFormatError for an element that is not a record; a result that is not a list is empty.
QList<AdminSupportTicket> ticketsFromResult(const QJsonValue &result);
QList<AdminSupportMessage> messagesFromResult(const QJsonValue &result);
} // namespace AdminConfigRows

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

// The program settings' one record. Failures reach the caller.
class AdminProgramSettingsRepository
{
public:
    explicit AdminProgramSettingsRepository(BackendClient &backend);

    QCoro::Task<AdminProgramSettings> getSettings();
    QCoro::Task<> saveSettings(QString supportEmail);

private:
    BackendClient &m_backend;
};

// One page of 25 entries of the audit log. Failures reach the caller.
class AdminAuditLogRepository
{
public:
    explicit AdminAuditLogRepository(BackendClient &backend);

    QCoro::Task<AdminAuditLogPageResult> getEntries(AdminAuditLogFilters filters, qint64 offset);

    // The procedure's parameters for these filters.
    static QJsonObject parameters(const AdminAuditLogFilters &filters, qint64 offset);

private:
    BackendClient &m_backend;
};

// The support desk: this product's tickets, a ticket's messages and its update with a reply.
class AdminSupportRepository
{
public:
    explicit AdminSupportRepository(BackendClient &backend);

    // At most 100 tickets; search as given (the section trims it). Failures reach the caller.
    QCoro::Task<QList<AdminSupportTicket>> listTickets(QString search, QString status);
    QCoro::Task<QList<AdminSupportMessage>> listMessages(QString ticketId);
    // Status, priority and the reply (trimmed; none when blank). The requester's mail about a reply is asked for
    // afterwards and its failure ignored; a failure of the update reaches the caller.
    QCoro::Task<> updateTicket(QString ticketId, QString status, QString priority, QString reply);

private:
    BackendClient &m_backend;
};
