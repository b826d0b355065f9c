// /functions/v1/<name>: edge functions. On this machine every call of a signed-in user or the service is
// recorded with its caller and body (up to a cap); support-ticket-created and zvr-support-ticket-reply also do
// their work here (a mail to the local outbox), every other function is answered with a plain success.

#include "gateway_internal.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QUuid>

#include <iostream>
#include <map>

namespace {

// Where the new-ticket mail goes while the program settings hold no support address.
constexpr const char *fallbackSupportAddress = "support@zelvora.local";
// The largest body the log keeps; the application's own calls are a small fraction of it.
constexpr std::size_t recordedBodyLimit = 64 * 1024;

HttpError functionError(int status, const std::string &message)
{
    return HttpError{status, R"({"code":)" + std::to_string(status) + R"(,"message":")" + message + R"("})", {}};
}

HttpError functionDatabaseError(const SqlFailure &failure)
{
    const std::string state = failure.result.sqlState();
    if (failure.unavailable())
        return functionError(503, "Service unavailable: the database cannot be reached");
    if (state.rfind("22", 0) == 0)
        return functionError(400, "Request body is not valid JSON");
    std::cerr << "functions: " << state << " " << failure.result.message() << std::endl;
    return functionError(500, "Function call could not be recorded");
}

// A stored text as one line of the mail: a line break inside it would start a line of its own.
std::string oneLine(const std::string &text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n\\v\\f\\x{0085}\\x{2028}\\x{2029}]+"));
    return QString::fromStdString(text).replace(lineBreaks, QStringLiteral(" ")).toStdString();
}

std::string categoryLabel(const std::string &category)
{
    static const std::map<std::string, std::string> labels{
        {"technical", "مشكلة تقنية"}, {"account", "الحساب"}, {"content", "المحتوى والأسئلة"},
        {"suggestion", "اقتراح"},     {"other", "أخرى"},
    };
    const auto found = labels.find(category);
    return found == labels.end() ? category : found->second + " (" + category + ")";
}

// The support staff hear of a new ticket once, and only from the user who has just created it: the
// application sends nothing but the number, which anybody could otherwise send for any ticket.
HttpResponse supportTicketCreated(Db &db, const Caller &caller, const std::optional<std::string> &body)
{
    if (caller.role != "authenticated" || caller.userId.empty())
        throw functionError(401, "A signed-in user is required");
    const std::optional<QJsonObject> request = body ? parseJsonObject(*body) : std::nullopt;
    const QJsonValue number = request ? request->value(QStringLiteral("ticket_number")) : QJsonValue();
    if (!number.isString() || number.toString().trimmed().isEmpty() || containsNul(number.toString()))
        throw functionError(400, "ticket_number must be a non-empty text");

    const Caller service = serviceCaller();
    Transaction transaction(db, &service);
    const PgResult claim = transaction.run(
        Statement{"select outcome, ticket_number, product_name_ar, subject, category, requester_email, "
                  "requester_name, support_email from public.claim_support_ticket_created_mail($1, $2::uuid)",
                  {number.toString().trimmed().toStdString(), caller.userId}},
        Transaction::End::KeepOpen);
    const std::string outcome = claim.rows() == 1 ? claim.value(0, 0) : std::string();
    if (outcome == "not_found")
        throw functionError(404, "No ticket of yours carries this number");
    if (outcome == "already_notified")
        throw functionError(409, "The support staff were already told about this ticket");
    if (outcome == "expired")
        throw functionError(410, "The ticket is no longer new");
    if (outcome != "claimed")
        throw functionError(500, "Unexpected answer from the database");

    const std::string ticketNumber = claim.value(0, 1);
    const std::string to = claim.isNull(0, 7) ? std::string(fallbackSupportAddress) : claim.value(0, 7);
    const std::string requesterName = oneLine(claim.value(0, 6));
    const std::string requesterEmail = oneLine(claim.value(0, 5));
    const std::string requester = requesterName.empty() ? requesterEmail : requesterName + " <" + requesterEmail + ">";
    // One line of the mail per line.
    // clang-format off
    const std::string text = "تذكرة دعم جديدة\n"
                             "رقم التذكرة: " + ticketNumber + "\n"
                             "المنتج: " + claim.value(0, 2) + "\n"
                             "العنوان: " + oneLine(claim.value(0, 3)) + "\n"
                             "نوع الطلب: " + categoryLabel(claim.value(0, 4)) + "\n"
                             "مقدم الطلب: " + requester + "\n";
    // clang-format on
    // The outbox is the gateway's own table, out of the client roles' reach.
    transaction.run({Statement{"reset role", {}},
                     Statement{"insert into zelvora_local.mail_outbox (to_email, kind, subject, body) "
                               "values ($1, 'support_ticket_created', $2, $3)",
                               {to, "تذكرة دعم جديدة " + ticketNumber, text}}});
    return HttpResponse::json(200, R"({"ok":true})");
}

// The requester hears of a staff reply once, and only when an administrator asks for the ticket's latest
// reply: the ticket id and text come from the caller, so anything else could mail any user any text.
HttpResponse supportTicketReply(Db &db, const Caller &caller, const std::optional<std::string> &body)
{
    if (caller.role != "authenticated" || caller.userId.empty())
        throw functionError(401, "A signed-in administrator is required");
    const std::optional<QJsonObject> request = body ? parseJsonObject(*body) : std::nullopt;
    const QJsonValue ticketId = request ? request->value(QStringLiteral("ticket_id")) : QJsonValue();
    const QJsonValue message = request ? request->value(QStringLiteral("message")) : QJsonValue();
    if (!ticketId.isString() || QUuid::fromString(ticketId.toString()).isNull())
        throw functionError(400, "ticket_id must be a ticket's id");
    if (!message.isString() || message.toString().trimmed().isEmpty() || containsNul(message.toString()))
        throw functionError(400, "message must be a non-empty text");

    const Caller service = serviceCaller();
    Transaction transaction(db, &service);
    const PgResult claim = transaction.run(
        Statement{"select outcome, ticket_number, subject, requester_email, requester_name, body "
                  "from public.claim_support_ticket_reply_mail($1::uuid, $2, $3::uuid)",
                  {ticketId.toString().toStdString(), message.toString().toStdString(), caller.userId}},
        Transaction::End::KeepOpen);
    const std::string outcome = claim.rows() == 1 ? claim.value(0, 0) : std::string();
    if (outcome == "not_admin")
        throw functionError(403, "Administrator rights required");
    if (outcome == "not_found")
        throw functionError(404, "No ticket with this id");
    if (outcome == "not_latest")
        throw functionError(409, "The text is not the ticket's latest reply");
    if (outcome == "already_notified")
        throw functionError(409, "The requester was already told about this reply");
    if (outcome != "claimed")
        throw functionError(500, "Unexpected answer from the database");
    const std::string to = oneLine(claim.value(0, 3));
    if (to.empty())
        throw functionError(422, "The ticket has no requester address");

    const std::string ticketNumber = claim.value(0, 1);
    // clang-format off
    const std::string text = "رد فريق الدعم على تذكرتك\n"
                             "رقم التذكرة: " + ticketNumber + "\n"
                             "العنوان: " + oneLine(claim.value(0, 2)) + "\n"
                             "\n" + claim.value(0, 5) + "\n";
    // clang-format on
    transaction.run({Statement{"reset role", {}},
                     Statement{"insert into zelvora_local.mail_outbox (to_email, kind, subject, body) "
                               "values ($1, 'support_ticket_reply', $2, $3)",
                               {to, "رد على تذكرتك " + ticketNumber, text}}});
    return HttpResponse::json(200, R"({"ok":true})");
}

HttpResponse handleFunctionCall(const GatewayContext &context, const HttpRequest &request)
{
    const CallerDecision decision = decideCaller(context, request);
    if (!decision.caller)
        throw functionError(
            401, decision.failure == CallerDecision::Failure::NoKey ? "Missing authorization header" : "Invalid JWT");
    const Caller &caller = *decision.caller;
    const std::string &name = request.matches.at(1);
    if (jsonBodyTooLarge(request))
        throw functionError(413, "Request body is too large");
    // The publishable key is in every copy of the application: only a signed-in user or the service may
    // have a call recorded (and the application calls its functions signed in only).
    if (caller.role != "authenticated" && caller.role != "service_role")
        throw functionError(401, "A signed-in user is required");
    // An empty body is logged as null; anything else must be JSON (PostgreSQL checks it).
    std::optional<std::string> body;
    if (request.body.find_first_not_of(" \t\r\n") != std::string::npos)
        body = request.body;
    if (body && body->find('\0') != std::string::npos)
        throw functionError(400, "Request body is not valid JSON");
    if (body && jsonNestedDeeperThan(*body, jsonNestingLimit))
        throw functionError(400, "Request body is nested too deeply");

    DbPool::Lease db = context.databases.acquire();
    {
        // Committed on its own: a call the function then refuses stays in the log. A body over the cap is
        // checked as JSON but not kept; its size is.
        const bool keepBody = body && body->size() <= recordedBodyLimit;
        Transaction log(*db);
        log.run(Statement{"insert into zelvora_local.function_calls (name, caller_role, caller_id, body, body_bytes) "
                          "select $1, $2, nullif($3, '')::uuid, case when $5 = 'keep' then sent.body end, $6::integer "
                          "from (select $4::jsonb as body) sent",
                          {name, caller.role, caller.userId, body, std::string(keepBody ? "keep" : "drop"),
                           std::to_string(body ? body->size() : 0)}});
    }
    if (name == "support-ticket-created")
        return supportTicketCreated(*db, caller, body);
    if (name == "zvr-support-ticket-reply")
        return supportTicketReply(*db, caller, body);
    return HttpResponse::json(200, R"({"ok":true})");
}

} // namespace

void registerFunctionRoutes(Router &router, const GatewayContext &context)
{
    const ErrorStyle style{functionDatabaseError, [] { return functionError(500, "Internal server error"); }};
    router.add("POST", R"(/functions/v1/([A-Za-z0-9_-]{1,100}))", style,
               [&context](const HttpRequest &request) { return handleFunctionCall(context, request); });
}
