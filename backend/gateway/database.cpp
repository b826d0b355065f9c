#include "database.h"

#include <poll.h>

#include <algorithm>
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
    closeConnection();
    m_connection = PQconnectdb(m_conninfo.c_str());
    if (PQstatus(m_connection) != CONNECTION_OK)
        return false;
    PQsetClientEncoding(m_connection, "UTF8");
    readRoleTimeouts();
    return true;
}

// Prepared statements live and die with their connection.
void Db::closeConnection()
{
    if (m_connection)
        PQfinish(m_connection);
    m_connection = nullptr;
    m_prepared.clear();
    m_recency.clear();
    m_retired.clear();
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
    if (PQconsumeInput(m_connection) == 0 || PQstatus(m_connection) != CONNECTION_OK)
        closeConnection();
}

std::vector<PgResult> Db::connectionFailure(std::size_t count) const
{
    std::vector<PgResult> results;
    for (std::size_t i = 0; i < count; ++i)
        results.emplace_back(PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
    return results;
}

namespace {

// Per connection: enough for every query shape the app sends, and a bound on what the server keeps.
constexpr std::size_t maxPreparedStatements = 100;
// A statement keeps the parameter types it was first parsed with. Parsed afresh this often, a
// column whose type changed is read as the catalog reads it: within a few seconds.
constexpr auto preparedLifetime = std::chrono::seconds(5);

// Transaction control costs nothing to parse, and must work in an aborted transaction.
bool worthPreparing(const Statement &statement)
{
    return statement.sql != "BEGIN" && statement.sql != "COMMIT" && statement.sql != "ROLLBACK";
}

// What a statement prepared while its objects were different may be refused for: a type that no
// longer fits its parameters or result (class 42 without the privilege refusal, 0A000). A fresh
// parse decides whether the request itself is at fault.
bool mayBeStale(const PgResult &result)
{
    const std::string state = result.sqlState();
    return state == "0A000" || (state.rfind("42", 0) == 0 && state != "42501");
}

// How one statement of a batch is sent.
struct StatementUse {
    enum class Kind { Unnamed, Reused, Prepared, PreparedEarlier } kind = Kind::Unnamed;
    std::string key;
    std::string name;
    bool prepareOk = false;
};

// Reads what one pipelined command answered: its first result, then up to the null that ends it.
PGresult *commandResult(PGconn *connection)
{
    PGresult *result = PQgetResult(connection);
    if (result) {
        while (PGresult *extra = PQgetResult(connection))
            PQclear(extra);
    }
    return result;
}

} // namespace

void Db::forgetPrepared(std::unordered_map<std::string, Prepared>::iterator found)
{
    m_retired.push_back(found->second.name);
    m_recency.erase(found->second.recency);
    m_prepared.erase(found);
}

void Db::rememberPrepared(const std::string &key, const std::string &name)
{
    if (const auto found = m_prepared.find(key); found != m_prepared.end())
        forgetPrepared(found);
    while (m_prepared.size() >= maxPreparedStatements)
        forgetPrepared(m_prepared.find(m_recency.back()));
    m_recency.push_front(key);
    m_prepared.emplace(key, Prepared{name, Clock::now(), m_recency.begin()});
}

std::vector<PgResult> Db::pipeline(const std::vector<Statement> &statements)
{
    dropIfClosedWhileIdle();
    bool retried = false;
    while (true) {
        if (!ensureConnected())
            return connectionFailure(statements.size());
        // Only a batch that starts its own transaction may be sent again: the rest of an open
        // transaction died with a lost connection, and a failed one waits for its ROLLBACK.
        const bool idle = PQtransactionStatus(m_connection) == PQTRANS_IDLE;
        const bool mayRetry = idle && !retried;
        bool sent = PQenterPipelineMode(m_connection) == 1;

        // Statements dropped from the cache are deallocated ahead of the batch, in a segment of
        // their own so that nothing there can touch the batch's transaction.
        std::size_t retiredSent = 0;
        if (sent && idle && !m_retired.empty()) {
            for (const std::string &name : m_retired) {
                const std::string sql = "DEALLOCATE " + name;
                sent = sent && PQsendQueryParams(m_connection, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
            }
            sent = sent && PQpipelineSync(m_connection) == 1;
            retiredSent = m_retired.size();
        }

        std::vector<StatementUse> uses(statements.size());
        std::unordered_map<std::string, std::string> preparedHere;
        const auto now = Clock::now();
        for (std::size_t i = 0; i < statements.size() && sent; ++i) {
            const Statement &statement = statements[i];
            StatementUse &use = uses[i];
            std::vector<const char *> values;
            values.reserve(statement.params.size());
            for (const auto &param : statement.params)
                values.push_back(param ? param->c_str() : nullptr);
            const int count = static_cast<int>(values.size());
            if (!worthPreparing(statement)) {
                sent = PQsendQueryParams(m_connection, statement.sql.c_str(), count, nullptr, values.data(), nullptr,
                                         nullptr, 0)
                       == 1;
                continue;
            }
            use.key = std::to_string(count) + ' ' + statement.sql;
            if (const auto earlier = preparedHere.find(use.key); earlier != preparedHere.end()) {
                use.kind = StatementUse::Kind::PreparedEarlier;
                use.name = earlier->second;
            } else if (const auto found = m_prepared.find(use.key);
                       found != m_prepared.end() && now - found->second.preparedAt < preparedLifetime) {
                use.kind = StatementUse::Kind::Reused;
                use.name = found->second.name;
                m_recency.splice(m_recency.begin(), m_recency, found->second.recency);
            } else {
                if (found != m_prepared.end())
                    forgetPrepared(found);
                use.kind = StatementUse::Kind::Prepared;
                use.name = "zelvora_" + std::to_string(++m_preparedCount);
                preparedHere.emplace(use.key, use.name);
                sent = PQsendPrepare(m_connection, use.name.c_str(), statement.sql.c_str(), count, nullptr) == 1;
            }
            sent = sent
                   && PQsendQueryPrepared(m_connection, use.name.c_str(), count, values.data(), nullptr, nullptr, 0)
                          == 1;
        }
        sent = sent && PQpipelineSync(m_connection) == 1;
        if (!sent) {
            // Nothing reached a Sync, so nothing can have been committed: one more try on a new connection.
            std::vector<PgResult> failed = connectionFailure(statements.size());
            closeConnection();
            if (mayRetry) {
                retried = true;
                continue;
            }
            return failed;
        }

        for (std::size_t i = 0; i < retiredSent; ++i)
            PQclear(commandResult(m_connection));
        if (retiredSent > 0) {
            if (PGresult *sync = PQgetResult(m_connection))
                PQclear(sync);
            m_retired.erase(m_retired.begin(), m_retired.begin() + static_cast<std::ptrdiff_t>(retiredSent));
        }

        std::vector<PgResult> results;
        results.reserve(statements.size());
        for (StatementUse &use : uses) {
            std::optional<PgResult> prepareFailure;
            if (use.kind == StatementUse::Kind::Prepared) {
                PGresult *prepared = commandResult(m_connection);
                use.prepareOk = prepared && PQresultStatus(prepared) == PGRES_COMMAND_OK;
                if (!use.prepareOk) {
                    // The statement's own error (a syntax error, an unknown column...), not the abort it causes.
                    prepareFailure = prepared ? PgResult(prepared)
                                              : PgResult(PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
                } else {
                    PQclear(prepared);
                }
            }
            PGresult *result = commandResult(m_connection);
            if (prepareFailure) {
                PQclear(result);
                results.push_back(*prepareFailure);
            } else {
                results.emplace_back(result ? result : PQmakeEmptyPGresult(m_connection, PGRES_FATAL_ERROR));
            }
        }
        if (PGresult *sync = PQgetResult(m_connection))
            PQclear(sync);
        if (PQstatus(m_connection) != CONNECTION_OK || PQexitPipelineMode(m_connection) != 1) {
            closeConnection();
            // The server ended the session before running anything of ours (it was shutting down or
            // restarting): nothing was committed.
            const std::string state = results.empty() ? std::string() : results.front().sqlState();
            if (mayRetry && (state == "57P01" || state == "57P02" || state == "57P03")) {
                retried = true;
                continue;
            }
            return results;
        }

        // A prepared statement outlives a failed transaction: keep what the server accepted.
        for (const StatementUse &use : uses) {
            if (use.kind == StatementUse::Kind::Prepared && use.prepareOk)
                rememberPrepared(use.key, use.name);
        }
        const auto failed = std::find_if(results.begin(), results.end(), [](const PgResult &r) { return !r.ok(); });
        if (failed != results.end()) {
            const StatementUse &use = uses[static_cast<std::size_t>(failed - results.begin())];
            if (use.kind == StatementUse::Kind::Reused && mayBeStale(*failed)) {
                if (const auto found = m_prepared.find(use.key); found != m_prepared.end())
                    forgetPrepared(found);
                // Rolled back whole at the Sync: the same batch runs again, parsed afresh.
                if (mayRetry && PQtransactionStatus(m_connection) == PQTRANS_IDLE) {
                    retried = true;
                    continue;
                }
            }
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
