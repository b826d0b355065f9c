// /functions/v1/<name>: edge functions. On this machine a call is recorded with its caller and body
// and answered with a plain success until a function gets its own behaviour.

#include "gateway_internal.h"

#include <iostream>

namespace {

void handleFunctionCall(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response)
{
    const CallerDecision decision = decideCaller(config, request);
    if (!decision.caller) {
        if (decision.failure == CallerDecision::Failure::NoKey)
            sendJson(response, 401, R"({"code":401,"message":"Missing authorization header"})");
        else
            sendJson(response, 401, R"({"code":401,"message":"Invalid JWT"})");
        return;
    }
    const Caller &caller = *decision.caller;
    const std::string name = request.matches[1];
    if (jsonBodyTooLarge(request)) {
        sendJson(response, 413, R"({"code":413,"message":"Request body is too large"})");
        return;
    }
    // An empty body is logged as null; anything else must be JSON (PostgreSQL checks it).
    std::optional<std::string> body;
    if (request.body.find_first_not_of(" \t\r\n") != std::string::npos)
        body = request.body;

    Db &db = Db::forThisThread(config);
    try {
        runAsGateway(db, [&] {
            execChecked(db,
                        "insert into zelvora_local.function_calls (name, caller_role, caller_id, body) "
                        "values ($1, $2, nullif($3, '')::uuid, $4::jsonb)",
                        {name, caller.role, caller.userId, body});
        });
    } catch (const SqlFailure &failure) {
        const std::string state = failure.result.sqlState();
        if (state.rfind("22", 0) == 0) {
            sendJson(response, 400, R"({"code":400,"message":"Request body is not valid JSON"})");
            return;
        }
        std::cerr << "functions: " << state << " " << failure.result.message() << std::endl;
        sendJson(response, 500, R"({"code":500,"message":"Function call could not be recorded"})");
        return;
    }
    sendJson(response, 200, R"({"ok":true})");
}

} // namespace

void registerFunctionRoutes(httplib::Server &server, const GatewayConfig &config)
{
    const GatewayConfig *settings = &config;
    server.Post(R"(/functions/v1/([A-Za-z0-9_-]{1,100}))",
                [settings](const httplib::Request &request, httplib::Response &response) {
                    handleFunctionCall(*settings, request, response);
                });
}
