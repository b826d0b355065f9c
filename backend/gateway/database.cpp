#include "database.h"

#include <poll.h>

#include <cstdlib>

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

long long PgResult::affectedRows() const
{
    return m_result ? std::atoll(PQcmdTuples(m_result.get())) : 0;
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
    return primary.empty() ? std::string("the database could not be reached") : primary;
}

std::string PgResult::detail() const
{
    return field(m_result.get(), PG_DIAG_MESSAGE_DETAIL);
}

std::string PgResult::hint() const
{
    return field(m_result.get(), PG_DIAG_MESSAGE_HINT);
}

bool SqlFailure::unavailable() const
{
    const std::string state = result.sqlState();
    return state.empty() || state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" || state == "57P03";
}

Db::Db(std::string conninfo)
    : m_conninfo(std::move(conninfo))
{
}

Db::~Db()
{
    if (m_connection)
        PQfinish(m_connection);
}

bool Db::ensureConnected()
{
    if (m_connection && PQstatus(m_connection) == CONNECTION_OK)
        return true;
    if (m_connection)
        PQfinish(m_connection);
    m_connection = PQconnectdb(m_conninfo.c_str());
    if (PQstatus(m_connection) != CONNECTION_OK)
        return false;
    PQsetClientEncoding(m_connection, "UTF8");
    readRoleTimeouts();
    return true;
}

void Db::readRoleTimeouts()
{
    m_roleTimeouts.clear();
    // Settings for this database come after those for every database, and so win.
    PgResult result(PQexec(m_connection,
                           "select r.rolname, substr(c, 19) from pg_catalog.pg_db_role_setting s "
                           "join pg_catalog.pg_roles r on r.oid = s.setrole cross join unnest(s.setconfig) c "
                           "where s.setdatabase in (0, (select oid from pg_catalog.pg_database "
                           "where datname = current_database())) and c like 'statement\\_timeout=%' "
                           "order by s.setdatabase"));
    for (int row = 0; row < result.rows(); ++row)
        m_roleTimeouts[result.value(row, 0)] = result.value(row, 1);
}

Statement Db::actAs(const Caller &caller, bool readOnly)
{
    ensureConnected();
    const auto timeout = m_roleTimeouts.find(caller.role);
    // The timeout first: it must hold before the role's first statement. A role without its own
    // setting keeps the session's.
    std::string sql = timeout == m_roleTimeouts.end()
        ? "select set_config('request.jwt.claims', $2, true), set_config('role', $1, true)"
        : "select set_config('statement_timeout', $3, true), set_config('request.jwt.claims', $2, true), "
          "set_config('role', $1, true)";
    if (readOnly)
        sql += ", set_config('transaction_read_only', 'on', true)";
    Statement statement{sql, {caller.role, caller.claimsJson}};
    if (timeout != m_roleTimeouts.end())
        statement.params.push_back(timeout->second);
    return statement;
}

// A server that restarted while this connection sat idle has closed it (and said so): that is seen
// here, before anything is sent, so the request goes to a fresh connection instead of failing.
void Db::dropIfClosedWhileIdle()
{
    // A connection in steady use is not checked: the check costs a system call per request.
    constexpr auto checkAfter = std::chrono::seconds(1);
    const auto now = std::chrono::steady_clock::now();
    const bool rested = now - m_lastUsed >= checkAfter;
    m_lastUsed = now;
    if (!rested || !m_connection || PQstatus(m_connection) != CONNECTION_OK)
        return;
    pollfd socket{PQsocket(m_connection), POLLIN, 0};
    if (poll(&socket, 1, 0) <= 0)
        return;
    if (PQconsumeInput(m_connection) == 0 || PQstatus(m_connection) != CONNECTION_OK) {
        PQfinish(m_connection);
        m_connection = nullptr;
    }
}

std::vector<PgResult> Db::connectionFailure(std::size_t count) const
{
    std::vector<PgResult> results;
    for (std::size_t i = 0; i < count; ++i)
        results.emplace_back(PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
    return results;
}

std::vector<PgResult> Db::pipeline(const std::vector<Statement> &statements)
{
    dropIfClosedWhileIdle();
    for (int attempt = 0;; ++attempt) {
        if (!ensureConnected())
            return connectionFailure(statements.size());
        // Only a batch that starts its own transaction may be sent again on a new connection: the
        // rest of an open transaction died with the old one.
        const bool mayRetry = attempt == 0 && PQtransactionStatus(m_connection) == PQTRANS_IDLE;
        bool sent = PQenterPipelineMode(m_connection) == 1;
        for (const Statement &statement : statements) {
            if (!sent)
                break;
            std::vector<const char *> values;
            values.reserve(statement.params.size());
            for (const auto &param : statement.params)
                values.push_back(param ? param->c_str() : nullptr);
            sent = PQsendQueryParams(m_connection, statement.sql.c_str(), static_cast<int>(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0)
                   == 1;
        }
        sent = sent && PQpipelineSync(m_connection) == 1;
        if (!sent) {
            // Nothing reached a Sync, so nothing can have been committed: one more try on a new connection.
            std::vector<PgResult> failed = connectionFailure(statements.size());
            PQfinish(m_connection);
            m_connection = nullptr;
            if (mayRetry)
                continue;
            return failed;
        }

        std::vector<PgResult> results;
        results.reserve(statements.size());
        for (std::size_t i = 0; i < statements.size(); ++i) {
            PGresult *result = PQgetResult(m_connection);
            if (!result) {
                results.emplace_back(PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
                continue;
            }
            results.emplace_back(result);
            // Each statement's results end with a null.
            while (PGresult *extra = PQgetResult(m_connection))
                PQclear(extra);
        }
        if (PGresult *sync = PQgetResult(m_connection))
            PQclear(sync);
        if (PQstatus(m_connection) != CONNECTION_OK || PQexitPipelineMode(m_connection) != 1) {
            PQfinish(m_connection);
            m_connection = nullptr;
            // The server ended the session before running anything of ours (it was shutting down or
            // restarting): nothing was committed.
            const std::string state = results.empty() ? std::string() : results.front().sqlState();
            if (mayRetry && (state == "57P01" || state == "57P02" || state == "57P03"))
                continue;
        }
        return results;
    }
}

DbPool::DbPool(std::string conninfo, int size)
{
    for (int i = 0; i < size; ++i) {
        m_all.push_back(std::make_unique<Db>(conninfo));
        m_free.push_back(m_all.back().get());
    }
}

DbPool::~DbPool() = default;

DbPool::Lease::Lease(DbPool &pool, Db *db)
    : m_pool(pool)
    , m_db(db)
{
}

DbPool::Lease::~Lease()
{
    m_pool.release(m_db);
}

DbPool::Lease DbPool::acquire()
{
    // Longer than any client role's statement timeout, so a wait ends only when the pool is stuck.
    constexpr auto longestWait = std::chrono::seconds(30);
    std::unique_lock lock(m_mutex);
    if (!m_freed.wait_for(lock, longestWait, [this] { return !m_free.empty(); }))
        throw SqlFailure{PgResult(PQmakeEmptyPGresult(nullptr, PGRES_FATAL_ERROR)), {}};
    Db *db = m_free.back();
    m_free.pop_back();
    return Lease(*this, db);
}

void DbPool::release(Db *db)
{
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(db);
    }
    m_freed.notify_one();
}

Transaction::Transaction(Db &db, const Caller *caller, bool readOnly)
    : m_db(db)
    , m_readOnly(readOnly)
{
    if (caller)
        m_caller = *caller;
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.pipeline({Statement{"ROLLBACK", {}}});
}

std::vector<PgResult> Transaction::run(const std::vector<Statement> &statements, End end)
{
    std::vector<Statement> batch;
    std::size_t leading = 0;
    const bool explicitBlock = m_open || end == End::KeepOpen;
    if (!m_open) {
        if (end == End::KeepOpen) {
            batch.push_back(Statement{"BEGIN", {}});
            ++leading;
        }
        if (m_caller) {
            batch.push_back(m_db.actAs(*m_caller, m_readOnly));
            ++leading;
        }
    }
    batch.insert(batch.end(), statements.begin(), statements.end());
    if (m_open && end == End::Commit)
        batch.push_back(Statement{"COMMIT", {}});

    std::vector<PgResult> results = m_db.pipeline(batch);
    for (const PgResult &result : results) {
        if (result.ok())
            continue;
        // An implicit transaction was rolled back at the Sync; an explicit one waits in its failed state.
        if (explicitBlock)
            m_db.pipeline({Statement{"ROLLBACK", {}}});
        m_open = false;
        throw SqlFailure{result, m_caller ? m_caller->role : std::string()};
    }
    m_open = end == End::KeepOpen;
    return std::vector<PgResult>(results.begin() + static_cast<std::ptrdiff_t>(leading),
                                 results.begin() + static_cast<std::ptrdiff_t>(leading + statements.size()));
}

PgResult Transaction::run(const Statement &statement, End end)
{
    return run(std::vector<Statement>{statement}, end).front();
}
