/*
 * Turns errors into HTTP replies in the REST error shape, a JSON body of code, message, details
 * and hint. restDatabaseError maps a failed statement's SQLSTATE to a status through
 * statusForSqlState and decides how much of the database's text reaches the client. restErrorStyle
 * pairs that mapper with a fixed internal-error reply.
 */
#include "gateway_internal.h"
#include "rest_sql.h"

#include <QJsonValue>

#include <cctype>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

HttpError restError(int status, const std::string &code, const std::string &message, const std::string &details,
                    const std::string &hint)
{
    // Empty details or hint become JSON null rather than an empty string, so the body always
    // carries all four keys.
    auto textOrNull = [](const std::string &text) {
        return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(text));
    };
    const QJsonObject body{
        {u"code"_s, QString::fromStdString(code)},
        {u"message"_s, QString::fromStdString(message)},
        {u"details"_s, textOrNull(details)},
        {u"hint"_s, textOrNull(hint)},
    };
    return HttpError{status, compactJson(body), {}};
}

namespace {

// The hosted REST service's table of SQLSTATE classes and codes to HTTP statuses.
int statusForSqlState(const std::string &state, const std::string &role)
{
    // RAISE … USING ERRCODE = 'PT4xx' picks the status itself.
    if (state.size() == 5 && state.rfind("PT", 0) == 0 && std::isdigit(static_cast<unsigned char>(state[2]))
        && std::isdigit(static_cast<unsigned char>(state[3])) && std::isdigit(static_cast<unsigned char>(state[4])))
    {
        // Three digits after PT become the status: PT404 gives 404, while PT000 or PT999 fall
        // outside 100–599 and give 500.
        const int status = std::stoi(state.substr(2));
        return status >= 100 && status <= 599 ? status : 500;
    }
    // Exact codes are tried before the two-character classes below. 42501 splits by role: anon
    // gets 401 and any other role gets 403.
    if (state == "42501")
        return role == "anon" ? 401 : 403;
    if (state == "23503" || state == "23505")
        return 409;
    if (state == "25006")
        return 405;
    if (state == "P0001")
        return 400;
    if (state == "42883" || state == "42P01")
        return 404;
    if (state == "42P17" || state == "53400")
        return 500;
    // Otherwise the first two characters pick the class. For example, 23502 matches no exact code
    // and its class 23 is not listed, so it ends at 400, as does a state shorter than two
    // characters.
    const std::string family = state.substr(0, 2);
    if (family == "08" || family == "53")
        return 503;
    if (family == "0L" || family == "0P" || family == "28")
        return 403;
    if (family == "09" || family == "25" || family == "2D" || family == "38" || family == "39" || family == "3B"
        || family == "40" || family == "54" || family == "55" || family == "57" || family == "58" || family == "F0"
        || family == "HV" || family == "P0" || family == "XX")
        return 500;
    return 400;
}

} // namespace

HttpError restDatabaseError(const SqlFailure &failure)
{
    const PgResult &result = failure.result;
    // An unreachable database is logged with its message, but the client gets only a fixed 503
    // that names no server detail.
    if (failure.unavailable()) {
        std::cerr << "rest: database unavailable: " << result.message() << std::endl;
        return restError(503, "PGRST001", "Could not connect to the database");
    }
    // The not-single-row state answers 406 with its message and detail, before the SQLSTATE table
    // is consulted.
    if (result.sqlState() == rest::notSingleState)
        return restError(406, "PGRST116", result.message(), result.detail());
    const int status = statusForSqlState(result.sqlState(), failure.role);
    if (status >= 500) {
        // The details of a server-side failure name other sessions' locks and processes: the log keeps them,
        // the client hears the code and the message.
        std::cerr << "rest: " << result.sqlState() << " " << result.message() << " | " << result.detail() << " | "
                  << result.hint() << std::endl;
        return restError(status, result.sqlState(), result.message());
    }
    // Below 500 the failure is the client's own, so detail and hint pass through unchanged.
    return restError(status, result.sqlState(), result.message(), result.detail(), result.hint());
}

ErrorStyle restErrorStyle()
{
    // The second member takes no arguments and always answers 500 with PGRSTX00.
    return ErrorStyle{
        restDatabaseError,
        [] { return restError(500, "PGRSTX00", "Internal error"); },
    };
}
