#pragma once

#include "features/admin/domain/admin_academic_term.h"
#include "features/admin/domain/admin_audit_log_entry.h"
#include "features/admin/domain/admin_program_settings.h"
#include "features/admin/domain/admin_support_ticket.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtGlobal>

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
