// /functions/v1/<name>: edge functions. On this machine a call is recorded with its caller and body
// and answered with a plain success until a function gets its own behaviour.

#include "gateway_internal.h"

#include <iostream>

namespace {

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

HttpResponse handleFunctionCall(const GatewayContext &context, const HttpRequest &request)
{
    const CallerDecision decision = decideCaller(context, request);
    if (!decision.caller)
        throw functionError(401, decision.failure == CallerDecision::Failure::NoKey ? "Missing authorization header"
                                                                                    : "Invalid JWT");
    const Caller &caller = *decision.caller;
    const std::string &name = request.matches.at(1);
    if (jsonBodyTooLarge(request))
        throw functionError(413, "Request body is too large");
    // An empty body is logged as null; anything else must be JSON (PostgreSQL checks it).
    std::optional<std::string> body;
    if (request.body.find_first_not_of(" \t\r\n") != std::string::npos)
        body = request.body;
    if (body && body->find('\0') != std::string::npos)
        throw functionError(400, "Request body is not valid JSON");

    DbPool::Lease db = context.databases.acquire();
    Transaction transaction(*db);
    transaction.run(Statement{"insert into zelvora_local.function_calls (name, caller_role, caller_id, body) "
                              "values ($1, $2, nullif($3, '')::uuid, $4::jsonb)",
                              {name, caller.role, caller.userId, body}});
    return HttpResponse::json(200, R"({"ok":true})");
}

} // namespace

void registerFunctionRoutes(Router &router, const GatewayContext &context)
{
    const ErrorStyle style{functionDatabaseError, [] { return functionError(500, "Internal server error"); }};
    router.add("POST", R"(/functions/v1/([A-Za-z0-9_-]{1,100}))", style,
               [&context](const HttpRequest &request) { return handleFunctionCall(context, request); });
}
