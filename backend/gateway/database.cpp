#include "gateway_internal.h"

#include <memory>

PgResult::PgResult(PGresult *result)
    : m_result(result, PQclear)
{
}

bool PgResult::ok() const
{
    if (!m_result)
        return false;
    const auto status = PQresultStatus(m_result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int PgResult::rows() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgResult::columns() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

std::string PgResult::value(int row, int column) const
{
    if (!m_result || row < 0 || row >= rows() || column < 0 || column >= columns())
        return {};
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

bool PgResult::isNull(int row, int column) const
{
    if (!m_result || row < 0 || row >= rows() || column < 0 || column >= columns())
        return true;
    return PQgetisnull(m_result.get(), row, column) == 1;
}

std::string PgResult::columnName(int column) const
{
    if (!m_result || column < 0 || column >= columns())
        return {};
    return PQfname(m_result.get(), column);
}

namespace {

std::string field(PGresult *result, int code)
{
    if (!result)
        return {};
    const char *text = PQresultErrorField(result, code);
    return text ? std::string(text) : std::string();
}

} // namespace

std::string PgResult::sqlState() const
{
    return ok() ? std::string() : field(m_result.get(), PG_DIAG_SQLSTATE);
}

std::string PgResult::message() const
{
    if (ok())
        return {};
    std::string primary = field(m_result.get(), PG_DIAG_MESSAGE_PRIMARY);
    if (primary.empty() && m_result) {
        // Client-side failures (lost connection) carry no fields, only the whole message.
        primary = PQresultErrorMessage(m_result.get());
        while (!primary.empty() && (primary.back() == '\n' || primary.back() == ' '))
            primary.pop_back();
    }
    return primary.empty() ? std::string("database request failed") : primary;
}

std::string PgResult::detail() const
{
    return field(m_result.get(), PG_DIAG_MESSAGE_DETAIL);
}

std::string PgResult::hint() const
{
    return field(m_result.get(), PG_DIAG_MESSAGE_HINT);
}

Db::Db(const GatewayConfig &config)
    : m_config(config)
{
}

Db::~Db()
{
    if (m_connection)
        PQfinish(m_connection);
}

Db &Db::forThisThread(const GatewayConfig &config)
{
    thread_local std::unique_ptr<Db> db;
    if (!db)
        db.reset(new Db(config));
    return *db;
}

void Db::ensureConnected()
{
    if (m_connection && PQstatus(m_connection) == CONNECTION_OK)
        return;
    if (m_connection) {
        PQfinish(m_connection);
        m_connection = nullptr;
    }
    m_connection = PQconnectdb(m_config.databaseUrl.c_str());
    if (PQstatus(m_connection) == CONNECTION_OK)
        PQsetClientEncoding(m_connection, "UTF8");
}

PgResult Db::exec(const std::string &sql, const SqlParams &params)
{
    ensureConnected();
    const bool wasIdle = PQstatus(m_connection) == CONNECTION_OK && PQtransactionStatus(m_connection) == PQTRANS_IDLE;

    std::vector<const char *> values;
    values.reserve(params.size());
    for (const auto &param : params)
        values.push_back(param ? param->c_str() : nullptr);
    auto run = [&] {
        PGresult *result = PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        // Without a connection there may be no result at all; keep the connection's own message.
        if (!result)
            result = PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR);
        return PgResult(result);
    };
    PgResult result = run();
    // A connection that died while idle (database restarted) is found only when used. Starting a
    // transaction has no effect to repeat, so that one statement is retried on a fresh connection.
    if (!result.ok() && wasIdle && PQstatus(m_connection) == CONNECTION_BAD && sql == "BEGIN") {
        ensureConnected();
        result = run();
    }
    return result;
}

PgResult execChecked(Db &db, const std::string &sql, const SqlParams &params)
{
    PgResult result = db.exec(sql, params);
    if (!result.ok())
        throw SqlFailure{result};
    return result;
}

namespace {

void runTransaction(Db &db, const std::function<void()> &setUp, const std::function<void()> &body)
{
    execChecked(db, "BEGIN");
    try {
        setUp();
        body();
        execChecked(db, "COMMIT");
    } catch (...) {
        db.exec("ROLLBACK");
        throw;
    }
}

} // namespace

void runAsCaller(Db &db, const Caller &caller, const std::function<void()> &body)
{
    runTransaction(
        db,
        [&] {
            // set_config('role', …, true) is SET LOCAL ROLE with the role as a bound value.
            execChecked(db,
                        "select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)",
                        {caller.role, caller.claimsJson});
        },
        body);
}

void runAsGateway(Db &db, const std::function<void()> &body)
{
    runTransaction(db, [] {}, body);
}

bool withCallerTransaction(Db &db, const Caller &caller, httplib::Response &response,
                           const std::function<void()> &body)
{
    try {
        runAsCaller(db, caller, body);
        return true;
    } catch (const SqlFailure &failure) {
        sendPgError(response, caller, failure.result);
        return false;
    }
}
