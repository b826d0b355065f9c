/*
 * Reads the rows returned by the academic-calendar, program-settings, audit-log and support-desk
 * procedures into domain records. Terms and settings are read as the readers beside the
 * repositories do. An audit page is built from what RpcResult::page extracts from the decoded
 * answer and its raw bytes. Ticket and message lists still throw RowFormatError on any non-record
 * element, and each message also carries its client request id.
 */
#include "features/admin/data/admin_config_rows.h"

#include "build_settings.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"
#include "platform/json/rpc_result.h"

#include <QJsonArray>

#include <exception>

using namespace Qt::StringLiterals;

namespace AdminConfigRows {

namespace {

// Keeps only the date part of the parsed moment; the thrown error names the key that failed.
QDate termDate(const QJsonObject &row, const QString &key)
{
    const std::optional<QDateTime> moment = LenientJson::dateTime(row.value(key));
    if (!moment)
        throw RowFormatError(key, u"Invalid academic term date: "_s + key);
    return moment->date();
}

// One non-object element throws and discards the records read so far; a non-array result gives an
// empty list.
template <typename Record, typename Read>
QList<Record> strictList(const QJsonValue &result, const QString &what, Read read)
{
    QList<Record> records;
    if (!result.isArray())
        return records;
    for (const QJsonValue &element : result.toArray()) {
        if (!element.isObject())
            throw RowFormatError(what, u"an element is not a record"_s);
        records.append(read(element.toObject()));
    }
    return records;
}

} // namespace

// Both dates are read before the flags, so a bad date throws before any flag is read.
AdminAcademicTerm termFromMap(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminAcademicTerm term;
    term.id = text(row.value(u"id"));
    term.academicYearLabel = text(row.value(u"academic_year_label"));
    term.termName = text(row.value(u"term_name"));
    term.startsOn = termDate(row, u"starts_on"_s);
    term.endsOn = termDate(row, u"ends_on"_s);
    term.isEnabled = exactTrue(row.value(u"is_enabled"));
    term.isCurrent = exactTrue(row.value(u"is_current"));
    return term;
}

// Non-record elements are skipped, but a term with an unreadable date throws out of the whole
// list.
QList<AdminAcademicTerm> termsFromResult(const QJsonValue &result)
{
    QList<AdminAcademicTerm> terms;
    if (!result.isArray())
        return terms;
    for (const QJsonValue &element : result.toArray()) {
        if (!element.isObject())
            continue;
        AdminAcademicTerm term = termFromMap(element.toObject());
        if (!term.id.isEmpty())
            terms.append(std::move(term));
    }
    return terms;
}

AdminProgramSettings defaultSettings()
{
    return AdminProgramSettings{QString::fromUtf8(BuildSettings::defaultSupportEmail), std::nullopt, {}, {}, {}};
}

// Null or missing support_email keeps the built-in address; any other value replaces it, trimmed.
AdminProgramSettings settingsFromMap(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminProgramSettings settings = defaultSettings();
    const QJsonValue email = row.value(u"support_email");
    if (!email.isUndefined() && !email.isNull())
        settings.supportEmail = text(email).trimmed();
    settings.updatedAt = dateTime(row.value(u"updated_at"));
    settings.updatedBy = text(row.value(u"updated_by"));
    settings.updatedByEmail = text(row.value(u"updated_by_email")).trimmed();
    settings.updatedByName = text(row.value(u"updated_by_name")).trimmed();
    return settings;
}

// Only the first row counts; a non-record first element yields the defaults.
AdminProgramSettings settingsFromResult(const QJsonValue &result)
{
    if (result.isArray() && !result.toArray().isEmpty() && result.toArray().first().isObject())
        return settingsFromMap(result.toArray().first().toObject());
    return defaultSettings();
}

// Category and action are lower-cased after trimming, so entries compare without regard to case.
AdminAuditLogEntry auditEntryFromMap(const QJsonObject &row)
{
    using namespace LenientJson;
    AdminAuditLogEntry entry;
    entry.id = text(row.value(u"id"));
    entry.actorEmail = text(row.value(u"actor_email")).trimmed();
    entry.actorName = text(row.value(u"actor_name")).trimmed();
    entry.category = text(row.value(u"category")).trimmed().toLower();
    entry.action = text(row.value(u"action")).trimmed().toLower();
    entry.entityType = text(row.value(u"entity_type")).trimmed();
    entry.entityId = text(row.value(u"entity_id")).trimmed();
    entry.summary = text(row.value(u"summary")).trimmed();
    entry.details = object(row.value(u"details"));
    entry.createdAt = dateTime(row.value(u"created_at"));
    return entry;
}

// BackendClient::decodeRpcAnswer decodes the bytes, and RpcResult::page gets both the decoded
// value and the raw bytes, with the procedure's name. Every row in list.rows becomes an entry with
// no id filter here, and the total count is copied from the list.
AdminAuditLogPageResult auditPageFromResult(const QByteArray &json)
{
    const RpcList list
        = RpcResult::page(BackendClient::decodeRpcAnswer(json), json, u"admin_list_audit_log_v2"_s);
    AdminAuditLogPageResult page;
    for (const QJsonObject &row : list.rows)
        page.entries.append(auditEntryFromMap(row));
    page.totalCount = list.totalCount;
    return page;
}

AdminSupportTicket ticketFromMap(const QJsonObject &row)
{
    using LenientJson::text;
    return AdminSupportTicket{text(row.value(u"id")),
                              text(row.value(u"ticket_number")),
                              text(row.value(u"requester_email")),
                              text(row.value(u"requester_name")),
                              text(row.value(u"subject")),
                              text(row.value(u"priority")),
                              text(row.value(u"status")),
                              text(row.value(u"app_version"))};
}

// The fifth field is client_request_id, read as text like the others.
AdminSupportMessage messageFromMap(const QJsonObject &row)
{
    using LenientJson::text;
    return AdminSupportMessage{text(row.value(u"direction")), text(row.value(u"sender_type")),
                               text(row.value(u"sender_email")), text(row.value(u"body")),
                               text(row.value(u"client_request_id"))};
}

QList<AdminSupportTicket> ticketsFromResult(const QJsonValue &result)
{
    return strictList<AdminSupportTicket>(result, u"admin_list_support_tickets"_s, ticketFromMap);
}

// The error names admin_get_support_ticket_messages when an element is not a record.
QList<AdminSupportMessage> messagesFromResult(const QJsonValue &result)
{
    return strictList<AdminSupportMessage>(result, u"admin_get_support_ticket_messages"_s, messageFromMap);
}

} // namespace AdminConfigRows
