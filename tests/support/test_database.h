#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Direct SQL on the test database (ZELVORA_TEST_DB_URL) as its owner: for setting up tables and procedures a test
// needs and for looking at what the service stored. Failures throw std::runtime_error with the server's message.
class TestDatabase
{
public:
    explicit TestDatabase(const QString &connectionUrl);
    ~TestDatabase();

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Runs one or more statements.
    void execute(const QString &sql);
    // Rows of one query, every value as text (nothing for SQL null); parameters bound as $1, $2, ...
    QList<QList<std::optional<QString>>> query(const QString &sql, const QStringList &parameters = {});

    // A fresh identifier for objects one test run creates: prefix + "_" + random hex.
    static QString uniqueName(const QString &prefix);

private:
    struct Connection;
    Connection *m_connection;
};
