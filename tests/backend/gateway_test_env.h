#pragma once

// What the gateway tests share: the test backend handed over by `./dev test` through the environment,
// HTTP helpers, superuser SQL for fixtures, and users made through the administrator endpoint.
//
// Typical use in a test slot:
//     GatewayTestEnv env;
//     QVERIFY2(env.ready(), qPrintable(env.missing()));
//     QString error;
//     const auto user = env.createUser(u"rest-owner"_s, &error);
//     QVERIFY2(user, qPrintable(error));
//     auto client = env.client();
//     auto result = client.Get("/rest/v1/things", env.userHeaders(user->accessToken));

#include <httplib.h>
#include <libpq-fe.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TestUser {
    std::string id;
    std::string email;
    std::string password;
    std::string accessToken;
    std::string refreshToken;
    QJsonObject session;
};

// Superuser SQL for fixtures (tables, policies, buckets) and for checking what the gateway wrote.
class TestSql
{
public:
    explicit TestSql(const std::string &conninfo)
        : m_connection(PQconnectdb(conninfo.c_str()))
    {
    }
    ~TestSql() { PQfinish(m_connection); }
    TestSql(const TestSql &) = delete;
    TestSql &operator=(const TestSql &) = delete;

    bool connected() const { return PQstatus(m_connection) == CONNECTION_OK; }

    // Runs one statement with bound text parameters; returns the rows (NULL reads as nullopt), or
    // nothing with *error set.
    using Rows = std::vector<std::vector<std::optional<std::string>>>;
    std::optional<Rows> query(const std::string &sql, const std::vector<std::optional<std::string>> &params = {},
                              QString *error = nullptr)
    {
        std::vector<const char *> values;
        for (const auto &param : params)
            values.push_back(param ? param->c_str() : nullptr);
        std::unique_ptr<PGresult, decltype(&PQclear)> result(
            PQexecParams(m_connection, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                         nullptr, 0),
            PQclear);
        const auto status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            if (error)
                *error = QString::fromUtf8(PQresultErrorMessage(result.get()));
            return std::nullopt;
        }
        Rows rows;
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            std::vector<std::optional<std::string>> values;
            for (int column = 0; column < PQnfields(result.get()); ++column) {
                if (PQgetisnull(result.get(), row, column))
                    values.emplace_back(std::nullopt);
                else
                    values.emplace_back(std::string(PQgetvalue(result.get(), row, column),
                                                    static_cast<std::size_t>(PQgetlength(result.get(), row, column))));
            }
            rows.push_back(std::move(values));
        }
        return rows;
    }

    // For fixture statements: true on success, else *error holds the database's message.
    bool run(const std::string &sql, QString *error = nullptr) { return query(sql, {}, error).has_value(); }

private:
    PGconn *m_connection;
};

class GatewayTestEnv
{
public:
    GatewayTestEnv()
    {
        m_url = QString::fromLocal8Bit(qgetenv("ZELVORA_TEST_URL"));
        m_anonKey = qgetenv("ZELVORA_TEST_ANON_KEY").toStdString();
        m_serviceKey = qgetenv("ZELVORA_TEST_SERVICE_KEY").toStdString();
        m_dbUrl = qgetenv("ZELVORA_TEST_DB_URL").toStdString();
        m_gateway = QString::fromLocal8Bit(qgetenv("ZELVORA_TEST_GATEWAY"));
        m_envFile = QString::fromLocal8Bit(qgetenv("ZELVORA_TEST_ENV_FILE"));
        const QUrl url(m_url);
        m_host = url.host().toStdString();
        m_port = url.port(80);
    }

    // The URL, keys and database are needed by every gateway test.
    bool ready() const { return missing().isEmpty(); }
    QString missing() const
    {
        QStringList names;
        if (m_url.isEmpty() || m_host.empty())
            names << QStringLiteral("ZELVORA_TEST_URL");
        if (m_anonKey.empty())
            names << QStringLiteral("ZELVORA_TEST_ANON_KEY");
        if (m_serviceKey.empty())
            names << QStringLiteral("ZELVORA_TEST_SERVICE_KEY");
        if (m_dbUrl.empty())
            names << QStringLiteral("ZELVORA_TEST_DB_URL");
        if (names.isEmpty())
            return {};
        return QStringLiteral("missing %1: run the tests through ./dev test").arg(names.join(QStringLiteral(", ")));
    }

    QString url() const { return m_url; }
    const std::string &anonKey() const { return m_anonKey; }
    const std::string &serviceKey() const { return m_serviceKey; }
    const std::string &dbUrl() const { return m_dbUrl; }
    QString gatewayBinary() const { return m_gateway; }   // for starting a second gateway
    QString envFile() const { return m_envFile; }         // its settings file (--env)

    httplib::Client client() const { return client(m_host, m_port); }
    static httplib::Client client(const std::string &host, int port)
    {
        httplib::Client client(host, port);
        client.set_connection_timeout(5);
        client.set_read_timeout(30);
        client.set_write_timeout(30);
        return client;
    }

    httplib::Headers apiKeyOnly() const { return {{"apikey", m_anonKey}}; }
    httplib::Headers anonHeaders() const { return {{"apikey", m_anonKey}, {"Authorization", "Bearer " + m_anonKey}}; }
    httplib::Headers serviceHeaders() const
    {
        return {{"apikey", m_serviceKey}, {"Authorization", "Bearer " + m_serviceKey}};
    }
    httplib::Headers userHeaders(const std::string &accessToken) const
    {
        return {{"apikey", m_anonKey}, {"Authorization", "Bearer " + accessToken}};
    }

    // A fresh address per call, so tests never collide with earlier runs or each other.
    static QString uniqueEmail(const QString &tag)
    {
        return QStringLiteral("%1-%2@example.test").arg(tag, QUuid::createUuid().toString(QUuid::Id128).left(12));
    }

    // Creates a confirmed user through /auth/v1/admin/users with the service key, then signs in with
    // the password grant. appMetadata is server-controlled (e.g. {"role":"admin"}).
    std::optional<TestUser> createUser(const QString &tag, QString *error = nullptr,
                                       const QJsonObject &appMetadata = {}, const QJsonObject &userMetadata = {}) const
    {
        TestUser user;
        user.email = uniqueEmail(tag).toStdString();
        user.password = "pw-" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
        const QJsonObject request{
            {QStringLiteral("email"), QString::fromStdString(user.email)},
            {QStringLiteral("password"), QString::fromStdString(user.password)},
            {QStringLiteral("email_confirm"), true},
            {QStringLiteral("app_metadata"), appMetadata},
            {QStringLiteral("user_metadata"), userMetadata},
        };
        auto http = client();
        const auto created = http.Post("/auth/v1/admin/users", serviceHeaders(), toBody(request), "application/json");
        if (!created || created->status != 200)
            return fail(error, QStringLiteral("creating a user failed: %1").arg(describe(created)));
        const auto signedIn = signIn(user.email, user.password, error);
        if (!signedIn)
            return std::nullopt;
        user.session = *signedIn;
        user.accessToken = signedIn->value(QStringLiteral("access_token")).toString().toStdString();
        user.refreshToken = signedIn->value(QStringLiteral("refresh_token")).toString().toStdString();
        user.id = signedIn->value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString().toStdString();
        return user;
    }

    // The password grant; returns the session object.
    std::optional<QJsonObject> signIn(const std::string &email, const std::string &password,
                                      QString *error = nullptr) const
    {
        const QJsonObject request{{QStringLiteral("email"), QString::fromStdString(email)},
                                  {QStringLiteral("password"), QString::fromStdString(password)}};
        auto http = client();
        const auto result = http.Post("/auth/v1/token?grant_type=password", apiKeyOnly(), toBody(request),
                                      "application/json");
        if (!result || result->status != 200)
            return fail(error, QStringLiteral("signing in failed: %1").arg(describe(result)));
        return jsonObject(result);
    }

    // JSON helpers.
    static std::string toBody(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    }
    static std::string toBody(const QJsonArray &array)
    {
        return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
    }
    static QJsonDocument json(const httplib::Result &result)
    {
        return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)) : QJsonDocument();
    }
    static QJsonObject jsonObject(const httplib::Result &result) { return json(result).object(); }
    static QJsonArray jsonArray(const httplib::Result &result) { return json(result).array(); }
    // "status body" or the transport error, for failure messages.
    static QString describe(const httplib::Result &result)
    {
        if (!result)
            return QStringLiteral("no response (%1)").arg(QString::fromStdString(httplib::to_string(result.error())));
        return QStringLiteral("%1 %2").arg(result->status).arg(QString::fromStdString(result->body).left(500));
    }

    // Claims of a token (unverified; tests only read them).
    static QJsonObject claimsOf(const std::string &token)
    {
        const auto parts = QByteArray::fromStdString(token).split('.');
        if (parts.size() != 3)
            return {};
        return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
    }

private:
    static std::nullopt_t fail(QString *error, const QString &message)
    {
        if (error)
            *error = message;
        return std::nullopt;
    }

    QString m_url;
    std::string m_host;
    int m_port = 80;
    std::string m_anonKey;
    std::string m_serviceKey;
    std::string m_dbUrl;
    QString m_gateway;
    QString m_envFile;
};
