#pragma once

// The gateway's side of PostgreSQL: results, a small pool of connections shared by all HTTP
// connections, and the one transaction wrapper, which sends a request's statements in a single
// pipelined round trip.

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using SqlParams = std::vector<std::optional<std::string>>;

class PgResult
{
public:
    PgResult() = default;
    explicit PgResult(PGresult *result);
    bool ok() const;                        // command or tuples OK
    int rows() const;
    int columns() const;
    std::string value(int row, int column) const;
    bool isNull(int row, int column) const;
    std::string columnName(int column) const;
    long long affectedRows() const;         // from the command status (INSERT 0 3 → 3)
    std::string sqlState() const;           // e.g. "23505"; empty on success and when the database was not reached
    std::string message() const;            // primary message
    std::string detail() const;
    std::string hint() const;

private:
    std::shared_ptr<PGresult> m_result;
};

// A statement the database refused, thrown by Transaction. role is the client role the transaction
// acted as ("" for the gateway's own role); REST words a permission refusal by it.
struct SqlFailure {
    PgResult result;
    std::string role;
    // The database could not be reached, or is going away: answered 503 on every route.
    bool unavailable() const;
};

struct Statement {
    std::string sql;
    SqlParams params;
};

// Who a transaction acts as, taken from the request's verified token.
struct Caller {
    std::string role;        // "anon", "authenticated" or "service_role"
    std::string claimsJson;  // the verified JWT payload, handed to SQL as request.jwt.claims
    std::string userId;      // the JWT's sub; empty for anon and service_role
    std::string sessionId;   // the JWT's session_id, for signing out one session
};

class Db
{
public:
    explicit Db(std::string conninfo);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // Sends the statements as one pipeline ending in one Sync: one round trip. Without an explicit
    // BEGIN they form one implicit transaction, committed at the Sync unless a statement fails.
    // One result per statement; those after a failure read as aborted (not ok, no SQLSTATE).
    // Each text is parsed and planned once per connection and then reused (see Prepared).
    std::vector<PgResult> pipeline(const std::vector<Statement> &statements);

    // The statement that makes the rest of a transaction run as caller: its role, its claims for
    // auth.uid() and friends, and the statement timeout set on that role (ALTER ROLE … SET), as the
    // hosted service applies it. Role settings are read when the connection opens, as PostgreSQL
    // itself reads them at login.
    Statement actAs(const Caller &caller, bool readOnly = false);

private:
    using Clock = std::chrono::steady_clock;

    // A statement prepared on this connection under name. Parsing and planning cost the database
    // more than running a small query does, so texts seen before are only bound and run; the
    // database itself replans one whose tables, functions, role or row rules changed.
    struct Prepared {
        std::string name;
        Clock::time_point preparedAt;
        std::list<std::string>::iterator recency;
    };

    bool ensureConnected();
    void closeConnection();
    void readRoleTimeouts();
    void dropIfClosedWhileIdle();
    std::vector<PgResult> connectionFailure(std::size_t count) const;
    void forgetPrepared(std::unordered_map<std::string, Prepared>::iterator found);
    void rememberPrepared(const std::string &key, const std::string &name);

    std::string m_conninfo;
    PGconn *m_connection = nullptr;
    std::map<std::string, std::string> m_roleTimeouts;
    Clock::time_point m_lastUsed;
    std::unordered_map<std::string, Prepared> m_prepared;   // by parameter count and text
    std::list<std::string> m_recency;                       // keys of m_prepared, most recently used first
    std::vector<std::string> m_retired;                     // names still to deallocate on the server
    unsigned long long m_preparedCount = 0;
};

// A few connections for any number of HTTP connections: a request holds one only while it runs.
class DbPool
{
public:
    DbPool(std::string conninfo, int size);
    ~DbPool();

    class Lease
    {
    public:
        Lease(DbPool &pool, Db *db);
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        Db &operator*() const { return *m_db; }
        Db *operator->() const { return m_db; }

    private:
        DbPool &m_pool;
        Db *m_db;
    };

    // Waits for a free connection; throws SqlFailure (unavailable) when none frees up in time.
    Lease acquire();

private:
    void release(Db *db);

    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<std::unique_ptr<Db>> m_all;
    std::vector<Db *> m_free;
};

// The one transaction wrapper. A request that knows all its statements up front runs them with one
// run() (one round trip, committed with them). A flow that must look at a result before deciding the
// next statement uses End::KeepOpen and a later run(); whatever is not committed is rolled back.
class Transaction
{
public:
    enum class End { Commit, KeepOpen };

    // With a caller, the first round trip starts with db.actAs(caller, readOnly).
    explicit Transaction(Db &db, const Caller *caller = nullptr, bool readOnly = false);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // One result per statement given. Throws SqlFailure for the first statement that failed, after
    // the transaction was rolled back.
    std::vector<PgResult> run(const std::vector<Statement> &statements, End end = End::Commit);
    PgResult run(const Statement &statement, End end = End::Commit);

private:
    Db &m_db;
    std::optional<Caller> m_caller;
    bool m_readOnly = false;
    bool m_open = false;     // an explicit BEGIN has been sent and not yet ended
    bool m_done = false;
};
