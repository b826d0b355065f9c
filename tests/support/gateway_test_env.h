#pragma once

// What the gateway tests share: the test backend that `./dev test` hands over through the environment, plain HTTP
// helpers over cpp-httplib, and users made through the administrator endpoint and signed in over HTTP. SQL for
// fixtures goes through TestDatabase, a second gateway with other settings through SecondGateway.
//
//     GatewayTestEnv env;
//     QVERIFY2(env.ready(), qPrintable(env.missing()));
//     QString error;
//     const auto user = env.createUser(u"rest-owner"_s, &error);
//     QVERIFY2(user, qPrintable(error));
//     auto client = env.client();
//     auto result = client.Get("/rest/v1/things", env.userHeaders(user->accessToken));

#include "support/test_environment.h"
#include "support/test_user.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string>

class GatewayTestEnv
{
public:
    GatewayTestEnv();

    // The URL, keys and database are needed by every gateway test.
    bool ready() const { return m_environment.isComplete(); }
    QString missing() const;

    const TestEnvironment &environment() const { return m_environment; }
    QString url() const { return m_environment.url.toString(); }
    const std::string &anonKey() const { return m_anonKey; }
    const std::string &serviceKey() const { return m_serviceKey; }
    const QString &databaseUrl() const { return m_environment.databaseUrl; }

    httplib::Client client() const;
    static httplib::Client client(const std::string &host, int port);

    httplib::Headers apiKeyOnly() const;
    httplib::Headers anonHeaders() const;
    httplib::Headers serviceHeaders() const;
    httplib::Headers userHeaders(const std::string &accessToken) const;
    httplib::Headers userHeaders(const QString &accessToken) const;

    // A fresh address per call, so tests never collide with earlier runs or each other.
    static QString uniqueEmail(const QString &tag);

    // Creates a confirmed user through /auth/v1/admin/users with the service key, then signs in with the password
    // grant. appMetadata is server-controlled (e.g. {"role":"admin"}).
    std::optional<TestUser> createUser(const QString &tag, QString *error = nullptr,
                                       const QJsonObject &appMetadata = {}, const QJsonObject &userMetadata = {}) const;
    // The password grant; returns the session object.
    std::optional<QJsonObject> signIn(const QString &email, const QString &password, QString *error = nullptr) const;

    static std::string toBody(const QJsonObject &object);
    static std::string toBody(const QJsonArray &array);
    static QJsonDocument json(const httplib::Result &result);
    static QJsonObject jsonObject(const httplib::Result &result);
    static QJsonArray jsonArray(const httplib::Result &result);
    // "status body" or the transport error, for failure messages.
    static QString describe(const httplib::Result &result);
    // Claims of a token (unverified; tests only read them).
    static QJsonObject claimsOf(const QString &token);
    static QJsonObject claimsOf(const std::string &token) { return claimsOf(QString::fromStdString(token)); }

private:
    TestEnvironment m_environment;
    std::string m_host;
    int m_port = 80;
    std::string m_anonKey;
    std::string m_serviceKey;
};
