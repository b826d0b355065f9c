/*
 * Builds the HTTP side of gateway tests from the process environment. The constructor splits the
 * URL into host and port and keeps the keys as std::string for httplib. The header helpers pair
 * the apikey header with a bearer token, and createUser() makes a user with the service key and
 * then signs in through signIn(). Failures come back as an empty optional, with a message in the
 * optional error out-parameter.
 */
#include "support/gateway_test_env.h"

#include <QByteArray>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Writes the message only when the caller passed somewhere to put it, and returns nullopt so
// callers can return it straight from a function yielding std::optional.
std::nullopt_t fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

} // namespace

GatewayTestEnv::GatewayTestEnv()
    : m_environment(TestEnvironment::fromProcess())
    , m_host(m_environment.url.host().toStdString())
    , m_port(m_environment.url.port(80))
    , m_anonKey(m_environment.anonKey.toStdString())
    , m_serviceKey(m_environment.serviceKey.toStdString())
{
}

QString GatewayTestEnv::missing() const
{
    const QStringList names = m_environment.missing();
    if (names.isEmpty())
        return {};
    // Example: missing names x and y give "missing x, y: run the tests through ./dev test".
    return u"missing %1: run the tests through ./dev test"_s.arg(names.join(u", "_s));
}

httplib::Client GatewayTestEnv::client() const
{
    return client(m_host, m_port);
}

httplib::Client GatewayTestEnv::client(const std::string &host, int port)
{
    httplib::Client client(host, port);
    // Connecting gives up after 5 seconds, reading and writing after 30 each.
    client.set_connection_timeout(5);
    client.set_read_timeout(30);
    client.set_write_timeout(30);
    return client;
}

httplib::Headers GatewayTestEnv::apiKeyOnly() const
{
    return {{"apikey", m_anonKey}};
}

httplib::Headers GatewayTestEnv::anonHeaders() const
{
    return {{"apikey", m_anonKey}, {"Authorization", "Bearer " + m_anonKey}};
}

httplib::Headers GatewayTestEnv::serviceHeaders() const
{
    return {{"apikey", m_serviceKey}, {"Authorization", "Bearer " + m_serviceKey}};
}

httplib::Headers GatewayTestEnv::userHeaders(const std::string &accessToken) const
{
    // A signed-in user still sends the anon key as apikey; only the bearer token carries the user.
    return {{"apikey", m_anonKey}, {"Authorization", "Bearer " + accessToken}};
}

httplib::Headers GatewayTestEnv::userHeaders(const QString &accessToken) const
{
    return userHeaders(accessToken.toStdString());
}

QString GatewayTestEnv::uniqueEmail(const QString &tag)
{
    // The tag followed by the first 12 characters of a random UUID; with tag "owner" the address
    // reads owner-<12 hex digits>@example.test.
    return u"%1-%2@example.test"_s.arg(tag, QUuid::createUuid().toString(QUuid::Id128).left(12));
}

std::optional<TestUser> GatewayTestEnv::createUser(const QString &tag, QString *error, const QJsonObject &appMetadata,
                                                   const QJsonObject &userMetadata) const
{
    TestUser user;
    user.email = uniqueEmail(tag);
    // A random password per user, and the account is created already confirmed, so signing in can
    // follow at once.
    user.password = u"pw-"_s + QUuid::createUuid().toString(QUuid::Id128);
    const QJsonObject request{
        {u"email"_s, user.email},
        {u"password"_s, user.password},
        {u"email_confirm"_s, true},
        {u"app_metadata"_s, appMetadata},
        {u"user_metadata"_s, userMetadata},
    };
    auto http = client();
    const auto created = http.Post("/auth/v1/admin/users", serviceHeaders(), toBody(request), "application/json");
    // No response, or any status other than 200, fails with the status and the start of the body
    // from describe().
    if (!created || created->status != 200)
        return fail(error, u"creating a user failed: %1"_s.arg(describe(created)));
    const std::optional<QJsonObject> session = signIn(user.email, user.password, error);
    if (!session)
        return std::nullopt;
    user.session = *session;
    // The session object holds both tokens and, under user.id, the account id; a missing key gives
    // an empty string.
    user.accessToken = session->value(u"access_token"_s).toString();
    user.refreshToken = session->value(u"refresh_token"_s).toString();
    user.id = session->value(u"user"_s).toObject().value(u"id"_s).toString();
    return user;
}

std::optional<QJsonObject> GatewayTestEnv::signIn(const QString &email, const QString &password, QString *error) const
{
    const QJsonObject request{{u"email"_s, email}, {u"password"_s, password}};
    auto http = client();
    const auto result = http.Post("/auth/v1/token?grant_type=password", apiKeyOnly(), toBody(request),
                                  "application/json");
    if (!result || result->status != 200)
        return fail(error, u"signing in failed: %1"_s.arg(describe(result)));
    return jsonObject(result);
}

std::string GatewayTestEnv::toBody(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string GatewayTestEnv::toBody(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

QJsonDocument GatewayTestEnv::json(const httplib::Result &result)
{
    // No response, or a body that is not JSON, gives a null document, whose object() and array()
    // are empty.
    return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)) : QJsonDocument();
}

QJsonObject GatewayTestEnv::jsonObject(const httplib::Result &result)
{
    return json(result).object();
}

QJsonArray GatewayTestEnv::jsonArray(const httplib::Result &result)
{
    return json(result).array();
}

QString GatewayTestEnv::describe(const httplib::Result &result)
{
    if (!result)
        return u"no response (%1)"_s.arg(QString::fromStdString(httplib::to_string(result.error())));
    return u"%1 %2"_s.arg(result->status).arg(QString::fromStdString(result->body).left(500));
}

QJsonObject GatewayTestEnv::claimsOf(const QString &token)
{
    // A JWT is a header, a payload and a signature joined by dots; any other number of parts
    // yields an empty object.
    const QList<QByteArray> parts = token.toUtf8().split('.');
    if (parts.size() != 3)
        return {};
    // Only the payload is base64url-decoded and parsed; the signature is not checked.
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
}
