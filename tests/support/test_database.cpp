/*
 * Talks to PostgreSQL through libpq, keeping the handle in a private Connection struct so the
 * header needs no libpq types. execute() runs text without parameters and only checks the status;
 * query() binds text parameters and copies each result value into a QString, SQL null becoming
 * nullopt. Every failure throws a runtime_error with the server's message, and copying is deleted
 * because the destructor finishes the one handle.
 */
#include "support/test_database.h"

#include <QUuid>

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

struct TestDatabase::Connection {
    PGconn *handle = nullptr;
};

namespace {

std::runtime_error failure(PGconn *connection, const char *what)
{
    return std::runtime_error(std::string(what) + ": " + PQerrorMessage(connection));
}

} // namespace

TestDatabase::TestDatabase(const QString &connectionUrl)
    : m_connection(new Connection)
{
    if (connectionUrl.isEmpty())
        throw std::runtime_error("ZELVORA_TEST_DB_URL is not set: run through ./dev test");
    // Deadlines of its own, so a database that does not answer (or a statement stuck behind a lock) fails the test
    // with its reason instead of holding it to CTest's limit; settings in the connection string win.
    const QByteArray url = connectionUrl.toUtf8();
    // dbname comes last and, with expand_dbname set to 1, is parsed as a connection string, so
    // keywords in the URL replace the two defaults listed before it: a 10 s connect limit and a
    // 120000 ms (two minute) statement limit.
    const char *const keywords[] = {"connect_timeout", "options", "dbname", nullptr};
    const char *const values[] = {"10", "-c statement_timeout=120000", url.constData(), nullptr};
    m_connection->handle = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_connection->handle) != CONNECTION_OK) {
        // The message is read before PQfinish, since it comes from the connection; the struct is
        // deleted here because a throwing constructor runs no destructor.
        const std::runtime_error error = failure(m_connection->handle, "connecting to the test database failed");
        PQfinish(m_connection->handle);
        delete m_connection;
        throw error;
    }
}

TestDatabase::~TestDatabase()
{
    PQfinish(m_connection->handle);
    delete m_connection;
}

void TestDatabase::execute(const QString &sql)
{
    // PQexec accepts several statements separated by semicolons and reports the status of the last
    // one; the error text is read from the connection, so clearing the result first loses nothing.
    PGresult *result = PQexec(m_connection->handle, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(m_connection->handle, "SQL failed");
}

QList<QList<std::optional<QString>>> TestDatabase::query(const QString &sql, const QStringList &parameters)
{
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    // Reserving keeps the vector from reallocating while pointers into its elements are being
    // collected.
    values.reserve(parameters.size());
    for (const QString &parameter : parameters) {
        values.push_back(parameter.toUtf8());
        pointers.push_back(values.back().constData());
    }
    // Null types let the server infer them, null lengths and formats mean text parameters, and the
    // final 0 asks for text results.
    PGresult *result = PQexecParams(m_connection->handle, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                                    pointers.data(), nullptr, nullptr, 0);
    // COMMAND_OK also passes, so a statement that returns no rows gives an empty list rather than
    // an error.
    if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK) {
        PQclear(result);
        throw failure(m_connection->handle, "SQL query failed");
    }
    QList<QList<std::optional<QString>>> rows;
    for (int row = 0; row < PQntuples(result); ++row) {
        QList<std::optional<QString>> values;
        for (int column = 0; column < PQnfields(result); ++column) {
            if (PQgetisnull(result, row, column))
                values.append(std::nullopt);
            else
                values.append(QString::fromUtf8(PQgetvalue(result, row, column)));
        }
        rows.append(values);
    }
    PQclear(result);
    return rows;
}

QString TestDatabase::uniqueName(const QString &prefix)
{
    // For example uniqueName("t") gives "t_" followed by 12 hex digits.
    return prefix + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
