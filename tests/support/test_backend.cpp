/*
 * Reads the backend's address and keys from the environment, opens a service-role client on them,
 * and keeps a QNetworkAccessManager of its own for the admin users endpoint. Test users get a
 * fresh address and a random password and are created through that endpoint; catalog and subject
 * rows are inserted through the service client, which row rules do not bind. Clients for users are
 * opened with the anon key, on the backend or on another given address, and signed in by password.
 * closedPortUrl() gives a loopback port that was free a moment before.
 */
#include "support/test_backend.h"

#include "platform/async/delete_later.h"
#include "support/test_await.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QUuid>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QString shortId()
{
    // Id128 gives 32 hex digits with no braces or dashes; the first 16 are kept, enough to make
    // each call's text differ in practice.
    return QUuid::createUuid().toString(QUuid::Id128).left(16);
}

QByteArray newUserBody(const TestUser &user, const QJsonObject &appMetadata, const QJsonObject &userMetadata)
{
    QJsonObject body;
    body.insert(u"email"_s, user.email);
    body.insert(u"password"_s, user.password);
    // The user is created already confirmed, so a password sign-in can follow at once.
    body.insert(u"email_confirm"_s, true);
    body.insert(u"app_metadata"_s, appMetadata);
    body.insert(u"user_metadata"_s, userMetadata);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QNetworkRequest adminRequest(const QUrl &backend, const QString &serviceKey)
{
    QNetworkRequest request(QUrl(backend.toString() + u"/auth/v1/admin/users"_s));
    request.setRawHeader("apikey", serviceKey.toUtf8());
    // The service key goes both as apikey and as bearer token.
    request.setRawHeader("Authorization", "Bearer " + serviceKey.toUtf8());
    request.setRawHeader("Content-Type", "application/json");
    // A stalled admin call ends with an error after 30 s instead of running into the awaitTask
    // deadline.
    request.setTransferTimeout(30'000);
    return request;
}

} // namespace

std::unique_ptr<TestBackend> TestBackend::fromEnvironment()
{
    const TestEnvironment environment = TestEnvironment::fromProcess();
    // Only the address and the two keys are checked here; a missing one gives nullptr, not an
    // exception.
    if (environment.url.isEmpty() || environment.anonKey.isEmpty() || environment.serviceKey.isEmpty())
        return nullptr;

    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<TestBackend> backend(new TestBackend);
    backend->m_environment = environment;
    backend->m_network = std::make_unique<QNetworkAccessManager>();
    backend->m_service = std::make_unique<TestClient>();
    // Blocks in a nested event loop; a failure to open throws out of fromEnvironment().
    awaitTask(backend->m_service->client().open(environment.url, environment.serviceKey));
    return backend;
}

TestBackend::~TestBackend() = default;

QString TestBackend::uniqueEmail()
{
    return u"teacher-%1@zelvora-test.example.com"_s.arg(shortId());
}

QCoro::Task<TestUser> TestBackend::createUser(QJsonObject appMetadata, QJsonObject userMetadata)
{
    TestUser user;
    user.email = uniqueEmail();
    // For example "Pw-" followed by 16 hex digits.
    user.password = u"Pw-%1"_s.arg(shortId());
    const QByteArray body = newUserBody(user, appMetadata, userMetadata);
    const QNetworkRequest request = adminRequest(m_environment.url, m_environment.serviceKey);
    const DeleteLaterPointer<QNetworkReply> reply(m_network->post(request, body));
    // Resumes once the reply has finished, whether it succeeded or failed.
    co_await reply.get();

    // With no HTTP answer at all, such as a refused connection, the attribute is empty and toInt()
    // gives 0, which falls into the throw below with the reply's error text.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    if (status < 200 || status >= 300) {
        throw std::runtime_error("creating a test user failed: HTTP " + std::to_string(status) + ' '
                                 + answer.toStdString() + ' ' + reply->errorString().toStdString());
    }
    // The id is taken from the top level or, failing that, from a nested "user" object; when
    // neither holds one, user.id stays empty and nothing throws.
    const QJsonObject created = QJsonDocument::fromJson(answer).object();
    user.id = created.value(u"id"_s).toString();
    if (user.id.isEmpty())
        user.id = created.value(u"user"_s).toObject().value(u"id"_s).toString();
    co_return user;
}

QCoro::Task<TestUser> TestBackend::createAdmin()
{
    QJsonObject appMetadata;
    appMetadata.insert(u"role"_s, u"admin"_s);
    const TestUser admin = co_await createUser(appMetadata);
    co_return admin;
}

QCoro::Task<QString> TestBackend::createCatalogEntry(QString stage, QString grade, QString period, QString subject,
                                                     bool active)
{
    QJsonObject row;
    row.insert(u"stage"_s, stage);
    row.insert(u"grade"_s, grade);
    row.insert(u"period"_s, period);
    row.insert(u"subject"_s, subject);
    row.insert(u"is_active"_s, active);
    RestQuery target(u"subjects_catalog"_s);
    // Selecting id makes the insert return the new row's id.
    target.select(u"id"_s);
    const QJsonArray written = co_await service().insert(std::move(target), row);
    const QString id = written.first().toObject().value(u"id"_s).toString();
    if (id.isEmpty())
        throw std::runtime_error("creating a catalog entry returned no id");
    co_return id;
}

QCoro::Task<QString> TestBackend::chooseActiveSubject(QString userId, TestScope scope, QString catalogId)
{
    // Only an empty id makes a new catalog entry from the scope's texts; a given id is used as it
    // stands, and the scope's texts are written to the row either way.
    if (catalogId.isEmpty())
        catalogId = co_await createCatalogEntry(scope.stage, scope.grade, scope.period, scope.subject);
    QJsonObject row;
    row.insert(u"user_id"_s, userId);
    row.insert(u"subject_catalog_id"_s, catalogId);
    row.insert(u"stage"_s, scope.stage);
    row.insert(u"grade"_s, scope.grade);
    row.insert(u"period"_s, scope.period);
    row.insert(u"subject"_s, scope.subject);
    row.insert(u"is_active"_s, true);
    RestQuery target(u"user_subjects"_s);
    co_await service().insert(std::move(target), row);
    co_return catalogId;
}

QCoro::Task<std::unique_ptr<TestClient>> TestBackend::openClient(QUrl url)
{
    auto client = std::make_unique<TestClient>();
    // An empty url means the environment's address; the anon key is used in both cases, so nobody
    // is signed in.
    co_await client->client().open(url.isEmpty() ? m_environment.url : url, m_environment.anonKey);
    co_return client;
}

QCoro::Task<std::unique_ptr<TestClient>> TestBackend::signIn(TestUser user, QUrl url)
{
    std::unique_ptr<TestClient> client = co_await openClient(url);
    co_await client->client().signInWithPassword(user.email, user.password);
    co_return client;
}

QUrl closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // The system-chosen port is closed again before returning, so nothing listens there unless
    // another program takes it meanwhile.
    probe.close();
    return QUrl(u"http://127.0.0.1:%1"_s.arg(port));
}
