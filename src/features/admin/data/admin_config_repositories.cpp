/*
 * Reads the rows of the academic-calendar, program-settings, audit-log and support-desk
 * procedures, and implements the four repositories that call them. Each repository method forwards
 * the BackendClient reference and its moved arguments to a free coroutine in run. That coroutine
 * builds the procedure's parameters, awaits BackendClient::rpc (rpcRaw for the audit log), and
 * converts the answer with an AdminConfigRows reader. The readers differ in strictness: id-less
 * terms and audit entries are dropped, an unreadable term date or a ticket or message element that
 * is not a record throws RowFormatError, and settings fall back to built-in defaults.
 */
#include "features/admin/data/admin_config_repositories.h"

#include "build_settings.h"
#include "features/admin/data/admin_raw_json.h"
#include "platform/backend/backend_client.h"
#include "platform/json/lenient_json.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>

#include <exception>

using namespace Qt::StringLiterals;

namespace AdminConfigRows {

namespace {

// Keeps only the date part of what LenientJson::dateTime reads. The error carries the key, so a
// caller can tell a bad starts_on from a bad ends_on.
QDate termDate(const QJsonObject &row, const QString &key)
{
    const std::optional<QDateTime> moment = LenientJson::dateTime(row.value(key));
    if (!moment)
        throw RowFormatError(key, u"Invalid academic term date: "_s + key);
    return moment->date();
}

// Unlike the term and audit readers, one element that is not an object throws and discards every
// record read so far. what names the procedure in the error, and read runs once per element, in
// the backend's order.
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

// The texts are taken as read, without trimming. Both dates are read before the flags, so a throw
// from termDate returns no partial term.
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

// Elements that are not records are skipped, but a record whose date fails to read throws out of
// the whole call. So [{valid term "t1"}, "x"] gives one term, while one record with a bad ends_on
// fails the list.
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

// The support address comes from BuildSettings::defaultSupportEmail, decoded as UTF-8. updatedAt
// is empty and the three updater texts are blank.
AdminProgramSettings defaultSettings()
{
    return AdminProgramSettings{QString::fromUtf8(BuildSettings::defaultSupportEmail), std::nullopt, {}, {}, {}};
}

// The reader starts from the defaults, so a missing or null support_email keeps the built-in
// address. Any other value, even an empty string, replaces it with its trimmed text.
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

// Only the first element is read and later rows are ignored. A first element that is not a record
// gives the defaults rather than a search of later elements.
AdminProgramSettings settingsFromResult(const QJsonValue &result)
{
    if (result.isArray() && !result.toArray().isEmpty() && result.toArray().first().isObject())
        return settingsFromMap(result.toArray().first().toObject());
    return defaultSettings();
}

// Category and action are trimmed and lower-cased, so "Terms " and "terms" read the same.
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

// A result that is not a list, or an empty list, gives the default-constructed page. The first
// element must be a record; later elements that are not records are skipped, and entries without
// an id are dropped. total_count is read from the raw bytes of the first record through
// AdminRawJson, not from the decoded value, and is 0 when firstRecordTexts finds nothing.
AdminAuditLogPageResult auditPageFromResult(const QByteArray &json)
{
    AdminAuditLogPageResult page;
    const QJsonValue result = AdminRawJson::decode(json);
    if (!result.isArray() || result.toArray().isEmpty())
        return page;
    const QJsonArray elements = result.toArray();
    if (!elements.first().isObject())
        throw RowFormatError(u"admin_list_audit_log_v2"_s, u"the first row is not a record"_s);
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            continue;
        AdminAuditLogEntry entry = auditEntryFromMap(element.toObject());
        if (!entry.id.isEmpty())
            page.entries.append(std::move(entry));
    }
    const std::optional<QHash<QString, QString>> first = AdminRawJson::firstRecordTexts(json);
    page.totalCount = first ? AdminRawJson::wholeDecimalOrZero(*first, u"total_count"_s) : 0;
    return page;
}

// The fields fill the aggregate in declaration order, untrimmed; a reordering of
// AdminSupportTicket's members must be matched here.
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

AdminSupportMessage messageFromMap(const QJsonObject &row)
{
    using LenientJson::text;
    return AdminSupportMessage{text(row.value(u"direction")), text(row.value(u"sender_type")),
                               text(row.value(u"sender_email")), text(row.value(u"body"))};
}

// A non-record element throws, and the error names admin_list_support_tickets.
QList<AdminSupportTicket> ticketsFromResult(const QJsonValue &result)
{
    return strictList<AdminSupportTicket>(result, u"admin_list_support_tickets"_s, ticketFromMap);
}

QList<AdminSupportMessage> messagesFromResult(const QJsonValue &result)
{
    return strictList<AdminSupportMessage>(result, u"admin_get_support_ticket_messages"_s, messageFromMap);
}

} // namespace AdminConfigRows

AdminAcademicCalendarRepository::AdminAcademicCalendarRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// Each call runs as a free coroutine over what this object was given (process-wide, outliving every page), so that
// the page owning the object may delete it while a request is out.
namespace {
namespace run {

// Goes through termsFromResult, so a single bad term date makes this task throw RowFormatError.
QCoro::Task<QList<AdminAcademicTerm>> getTerms(BackendClient &backend)
{
    const QJsonValue result = co_await backend.rpc(u"admin_list_academic_terms"_s);
    co_return AdminConfigRows::termsFromResult(result);
}

// A missing id is sent as JSON null. Labels are trimmed, and both dates are reduced by
// AdminAcademicCalendar::dateOnly. A null answer returns an empty string instead of LenientJson's
// reading of null.
QCoro::Task<QString> saveTerm(BackendClient &backend, std::optional<QString> id, AdminAcademicTermInput input)
{
    QJsonObject parameters;
    QJsonValue idValue(QJsonValue::Null);
    if (id)
        idValue = *id;
    parameters.insert(u"p_id"_s, idValue);
    parameters.insert(u"p_academic_year_label"_s, input.academicYearLabel.trimmed());
    parameters.insert(u"p_term_name"_s, input.termName.trimmed());
    parameters.insert(u"p_starts_on"_s, AdminAcademicCalendar::dateOnly(input.startsOn));
    parameters.insert(u"p_ends_on"_s, AdminAcademicCalendar::dateOnly(input.endsOn));
    parameters.insert(u"p_is_enabled"_s, input.isEnabled);
    const QJsonValue result = co_await backend.rpc(u"admin_save_academic_term"_s, std::move(parameters));
    QString saved;
    if (!result.isNull())
        saved = LenientJson::text(result);
    co_return saved;
}

QCoro::Task<AdminProgramSettings> getSettings(BackendClient &backend)
{
    // settingsFromResult never throws for shape, so only a failing call makes this task fail.
    const QJsonValue result = co_await backend.rpc(u"admin_get_program_settings_v3"_s);
    co_return AdminConfigRows::settingsFromResult(result);
}

QCoro::Task<> saveSettings(BackendClient &backend, QString supportEmail)
{
    QJsonObject parameters;
    // The address is trimmed before it is sent; an empty one is still sent.
    parameters.insert(u"p_support_email"_s, supportEmail.trimmed());
    co_await backend.rpc(u"admin_save_program_settings_v3"_s, std::move(parameters));
}

// rpcRaw is used because auditPageFromResult needs the undecoded bytes to read total_count.
QCoro::Task<AdminAuditLogPageResult> getEntries(BackendClient &backend, AdminAuditLogFilters filters, qint64 offset)
{
    const QByteArray json = co_await backend.rpcRaw(u"admin_list_audit_log_v2"_s,
                                                    AdminAuditLogRepository::parameters(filters, offset));
    co_return AdminConfigRows::auditPageFromResult(json);
}

// Search and status go out untrimmed. The product key is fixed by the build, and the offset is
// always 0, so only the first AdminSupport::listLimit tickets are ever asked for.
QCoro::Task<QList<AdminSupportTicket>> listTickets(BackendClient &backend, QString search, QString status)
{
    QJsonObject parameters;
    parameters.insert(u"p_status"_s, status);
    parameters.insert(u"p_product_key"_s, QString::fromUtf8(BuildSettings::supportProductKey));
    parameters.insert(u"p_search"_s, search);
    parameters.insert(u"p_limit"_s, AdminSupport::listLimit);
    parameters.insert(u"p_offset"_s, 0);
    const QJsonValue result = co_await backend.rpc(u"admin_list_support_tickets"_s, std::move(parameters));
    co_return AdminConfigRows::ticketsFromResult(result);
}

QCoro::Task<QList<AdminSupportMessage>> listMessages(BackendClient &backend, QString ticketId)
{
    QJsonObject parameters;
    parameters.insert(u"p_ticket_id"_s, ticketId);
    const QJsonValue result = co_await backend.rpc(u"admin_get_support_ticket_messages"_s, std::move(parameters));
    co_return AdminConfigRows::messagesFromResult(result);
}

// The update is sent first, and a failure there throws before any mail is tried. A blank reply is
// sent as null and ends the call right after the update. Otherwise the same trimmed text goes to
// the zvr-support-ticket-reply function.
QCoro::Task<> updateTicket(BackendClient &backend, QString ticketId, QString status, QString priority, QString reply)
{
    const QString message = reply.trimmed();
    QJsonObject parameters;
    parameters.insert(u"p_ticket_id"_s, ticketId);
    parameters.insert(u"p_status"_s, status);
    parameters.insert(u"p_priority"_s, priority);
    QJsonValue messageValue(QJsonValue::Null);
    if (!message.isEmpty())
        messageValue = message;
    parameters.insert(u"p_message"_s, messageValue);
    co_await backend.rpc(u"admin_update_support_ticket"_s, std::move(parameters));
    if (message.isEmpty())
        co_return;
    // Only std::exception and its subclasses are swallowed; anything else thrown by invokeFunction
    // still reaches the caller.
    try {
        QJsonObject body;
        body.insert(u"ticket_id"_s, ticketId);
        body.insert(u"message"_s, message);
        co_await backend.invokeFunction(u"zvr-support-ticket-reply"_s, std::move(body));
    } catch (const std::exception &) {
        // The reply is stored and shown to the requester; the mail about it is a courtesy.
    }
}

} // namespace run
} // namespace

QCoro::Task<QList<AdminAcademicTerm>> AdminAcademicCalendarRepository::getTerms()
{
    return run::getTerms(m_backend);
}

QCoro::Task<QString> AdminAcademicCalendarRepository::saveTerm(std::optional<QString> id, AdminAcademicTermInput input)
{
    // The id and input are moved into the coroutine, so the frame owns them after this object is
    // gone.
    return run::saveTerm(m_backend, std::move(id), std::move(input));
}

AdminProgramSettingsRepository::AdminProgramSettingsRepository(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<AdminProgramSettings> AdminProgramSettingsRepository::getSettings()
{
    return run::getSettings(m_backend);
}

QCoro::Task<> AdminProgramSettingsRepository::saveSettings(QString supportEmail)
{
    return run::saveSettings(m_backend, std::move(supportEmail));
}

AdminAuditLogRepository::AdminAuditLogRepository(BackendClient &backend)
    : m_backend(backend)
{
}

// The filters' texts are trimmed. With no range, p_from and p_to are JSON null; with one,
// AdminAuditLog::rangeMoments gives its two ends, each written by utcIsoText. For example, search
// " ana " and no range send p_search "ana", p_from null and p_limit AdminAuditLog::pageSize.
QJsonObject parameters(const AdminAuditLogFilters &filters, qint64 offset)
{
    QJsonValue from(QJsonValue::Null);
    QJsonValue to(QJsonValue::Null);
    if (filters.range) {
        const auto [first, last] = AdminAuditLog::rangeMoments(*filters.range);
        from = AdminAuditLog::utcIsoText(first);
        to = AdminAuditLog::utcIsoText(last);
    }
    return QJsonObject{{u"p_search"_s, filters.search.trimmed()},
                       {u"p_category"_s, filters.category.trimmed()},
                       {u"p_action"_s, filters.action.trimmed()},
                       {u"p_actor"_s, filters.actor.trimmed()},
                       {u"p_from"_s, from},
                       {u"p_to"_s, to},
                       {u"p_limit"_s, AdminAuditLog::pageSize},
                       {u"p_offset"_s, offset}};
}

// The filters are moved in, and offset counts entries: the second page is asked for with offset
// pageSize.
QCoro::Task<AdminAuditLogPageResult> AdminAuditLogRepository::getEntries(AdminAuditLogFilters filters, qint64 offset)
{
    return run::getEntries(m_backend, std::move(filters), offset);
}

AdminSupportRepository::AdminSupportRepository(BackendClient &backend)
    : m_backend(backend)
{
}

QCoro::Task<QList<AdminSupportTicket>> AdminSupportRepository::listTickets(QString search, QString status)
{
    // Search and status are moved into the coroutine unchanged.
    return run::listTickets(m_backend, std::move(search), std::move(status));
}

QCoro::Task<QList<AdminSupportMessage>> AdminSupportRepository::listMessages(QString ticketId)
{
    return run::listMessages(m_backend, std::move(ticketId));
}

QCoro::Task<> AdminSupportRepository::updateTicket(QString ticketId, QString status, QString priority, QString reply)
{
    // All four strings are moved into the coroutine, which owns them across both awaits.
    return run::updateTicket(m_backend, std::move(ticketId), std::move(status), std::move(priority), std::move(reply));
}
