#pragma once

#include "support/test_client.h"
#include "support/test_environment.h"
#include "support/test_scope.h"
#include "support/test_user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <memory>

// The throwaway backend that `./dev test` started, read from the ZELVORA_TEST_* environment. Each test makes its own
// users, so tests never share state.
//
//   void initTestCase() { m_backend = TestBackend::fromEnvironment(); if (!m_backend) QFAIL(TestBackend::notStarted); }
class TestBackend
{
public:
    static constexpr const char *notStarted = TestEnvironment::notStarted;

    // Nothing when the environment does not name a backend.
    static std::unique_ptr<TestBackend> fromEnvironment();
    ~TestBackend();

    const TestEnvironment &environment() const { return m_environment; }
    const QUrl &url() const { return m_environment.url; }
    const QString &anonKey() const { return m_environment.anonKey; }
    const QString &serviceKey() const { return m_environment.serviceKey; }
    const QString &databaseUrl() const { return m_environment.databaseUrl; }
    const QString &gatewayProgram() const { return m_environment.gatewayProgram; }
    const QString &environmentFile() const { return m_environment.environmentFile; }

    // A confirmed user; app metadata is what the service alone may set (e.g. {"role":"admin"}).
    QCoro::Task<TestUser> createUser(QJsonObject appMetadata = {}, QJsonObject userMetadata = {});
    QCoro::Task<TestUser> createAdmin();
    // A subject catalog entry (clients cannot write the catalog); its id. A teacher's subject row must name one.
    QCoro::Task<QString> createCatalogEntry(QString stage, QString grade, QString period, QString subject,
                                            bool active = true);
    // The scope becomes the user's one active subject, a catalog entry of its texts (the one given, or a new one); the
    // entry's id.
    QCoro::Task<QString> chooseActiveSubject(QString userId, TestScope scope, QString catalogId = {});
    // A client opened on the backend (or on another gateway of it), nobody signed in.
    QCoro::Task<std::unique_ptr<TestClient>> openClient(QUrl url = {});
    QCoro::Task<std::unique_ptr<TestClient>> signIn(TestUser user, QUrl url = {});
    // A client that acts as the service role, which row rules do not bind: for seeding rows no user may write.
    BackendClient &service() { return m_service->client(); }

    static QString uniqueEmail();

private:
    TestBackend() = default;

    TestEnvironment m_environment;
    std::unique_ptr<TestClient> m_service;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// An address on this machine where nothing listens: connections are refused at once.
QUrl closedPortUrl();
