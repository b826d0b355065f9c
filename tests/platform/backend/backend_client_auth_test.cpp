/*
 * Integration tests of BackendClient's sign-in, sign-up, password reset, session restore, token
 * refresh and sign-out against a live test backend found through the environment. initTestCase
 * installs a SQL function that returns auth.uid(), so a test can see which identity a request
 * carries. Each test opens its own TestClient with its own secure store and watches auth events
 * through AuthEventLog. requestsInFlight counts unfinished network replies, and HeldSecureStore
 * can pause one store operation, which lets the tests destroy the client mid-operation.
 * withoutResult lets tasks of different result types share one variable.
 */
#include "platform/backend/backend_client.h"
#include "platform/async/abandoned_error.h"
#include "platform/async/pending_result.h"
#include "platform/backend/backend_errors.h"
#include "platform/secure_store/secure_store.h"

#include "support/auth_event_log.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QDirIterator>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for waiting on background events such as a token refresh or a forced sign-out.
constexpr int eventWaitMs = 20'000;
// The key under which the client keeps the whole session in the secure store; tests read and
// overwrite it directly.
const QString sessionKey = u"backend_session"_s;
// Answers with the caller's user id as the service sees it (null for the publishable key alone).
const QString whoAmI = u"client_auth_probe_whoami"_s;

int requestsInFlight(const BackendClient &client)
{
    // findChildren searches recursively, so this counts every QNetworkReply parented anywhere
    // under the client, and then keeps only those not yet finished.
    const QList<QNetworkReply *> replies = client.findChildren<QNetworkReply *>();
    return int(std::count_if(replies.begin(), replies.end(),
                             [](const QNetworkReply *reply) { return !reply->isFinished(); }));
}

// A credential store whose next operation waits until the test lets it go on, as a slow system keyring would.
class HeldSecureStore : public SecureStore
{
public:
    // Arms a hold: the next read, write or remove waits in passTheHold until release(). Only that
    // one operation waits; later ones pass straight through.
    void holdNext() { m_next.emplace(); }
    // True from the moment an operation has taken the hold until release() completes it.
    bool isHolding() const { return m_held && !m_held->isCompleted(); }
    // Completing the held result with true resumes the waiting operation. This needs an operation
    // to have taken the hold first, so tests wait for isHolding() before calling it.
    void release() { m_held->complete(true); }
    const QHash<QString, QString> &entries() const { return m_entries; }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await passTheHold();
        const auto entry = m_entries.constFind(key);
        // An unknown key yields nullopt, which the client sees as no stored session.
        co_return entry == m_entries.cend() ? std::nullopt : std::optional<QString>(*entry);
    }
    QCoro::Task<> write(QString key, QString secret) override
    {
        co_await passTheHold();
        m_entries.insert(key, secret);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await passTheHold();
        m_entries.remove(key);
    }

private:
    QCoro::Task<> passTheHold()
    {
        // With no hold armed, the operation runs at once.
        if (!m_next)
            co_return;
        // The armed hold moves into m_held and m_next is cleared, so only this operation waits.
        // The local copy is awaited, so it stays the one this operation waits on even if a later
        // hold replaces m_held.
        m_held = *std::exchange(m_next, std::nullopt);
        const PendingResult<bool> held = *m_held;
        co_await held;
    }

    QHash<QString, QString> m_entries;
    std::optional<PendingResult<bool>> m_next;
    std::optional<PendingResult<bool>> m_held;
};

template <typename T>
QCoro::Task<> withoutResult(QCoro::Task<T> task)
{
    // Drops T, so that sign-in, which returns a session, fits the same optional<QCoro::Task<>> as
    // the other flows.
    co_await std::move(task);
}

} // namespace

class BackendClientAuthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void signsInWithTheEmailTrimmedAndLowerCased();
    void refusesWrongPasswordsInTheServicesWords();
    void readsRightsOnlyFromAppMetadata();
    void signsUpWithUserMetadata();
    void refusesASecondSignUpAndAWeakPassword();
    void sendsThePasswordResetEmail();
    void replaysTheLatestEventToEachNewListener();

    void restoresTheSessionOnTheNextOpen();
    void restoresTheSessionOfflineWithStaleTokens();
    void refreshesTheTokensBeforeTheyExpire();
    void sharesOneRefreshBetweenConcurrentCallers();
    void signsOutWhenTheServiceRefusesTheRefreshToken();
    void keepsTheSessionWhenTheRefreshCannotReachTheService();

    void signsOutOfflineAndForgetsTheStoredSession();
    void signOutRevokesTheSessionOnTheServer();
    void reportsASecureStoreFailureWithoutWritingAPlainFile();
    void closingTheClientWhileTheStoreIsBusyLetsTheStoreFinish_data();
    void closingTheClientWhileTheStoreIsBusyLetsTheStoreFinish();

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
};

void BackendClientAuthTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Without a running backend QFAIL here fails initTestCase, and QtTest then skips every test in
    // the class.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // "create or replace" lets reruns against the same database succeed. Granting execute to both
    // anon and authenticated lets a signed-out call reach the function and get null, while a
    // signed-in call gets the user id.
    m_database->execute(u"create or replace function public.%1() returns text language sql stable "
                        "as $$ select auth.uid()::text $$; "
                        "grant execute on function public.%1() to anon, authenticated;"_s.arg(whoAmI));
}

void BackendClientAuthTest::signsInWithTheEmailTrimmedAndLowerCased()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());
    BackendClient &client = test->client();
    AuthEventLog log(client);

    // The email is padded with spaces and a tab and upper-cased, yet the session user's email must
    // equal the stored lower-case one. This shows the client trims and lower-cases it before
    // sending.
    const AuthSession session =
        awaitTask(client.signInWithPassword(u"  "_s + user.email.toUpper() + u" \t"_s, user.password));

    QCOMPARE(session.user.id, user.id);
    QCOMPARE(session.user.email, user.email);
    QVERIFY(!session.accessToken.isEmpty());
    QVERIFY(session.expiresAt > QDateTime::currentDateTimeUtc());
    QVERIFY(client.currentSession());
    QCOMPARE(client.currentSession()->accessToken, session.accessToken);
    QCOMPARE(client.currentUser()->id, user.id);
    // Exactly one event, signedIn, is emitted, and it carries the new session.
    QCOMPARE(log.kinds(), QList<AuthChangeEvent>{AuthChangeEvent::signedIn});
    QCOMPARE(log.events().first().session->user.id, user.id);
    // The probe returns this user's id only if the request carried the new access token.
    QCOMPARE(awaitTask(client.rpc(whoAmI)).toString(), user.id);
    // The whole session is kept in the secure store, and only there.
    QVERIFY(test->secureStore().entries().value(sessionKey).contains(session.refreshToken));
}

void BackendClientAuthTest::refusesWrongPasswordsInTheServicesWords()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());

    try {
        awaitTask(test->client().signInWithPassword(user.email, user.password + u"x"_s));
        QFAIL("a wrong password signed in");
    } catch (const AuthError &error) {
        // The service's own status 400 and message reach the caller through AuthError.
        QCOMPARE(error.status(), 400);
        QVERIFY2(error.text().contains(u"Invalid login credentials"), qPrintable(error.text()));
    }
    // A refused sign-in leaves the client without a session.
    QVERIFY(!test->client().currentSession());
}

void BackendClientAuthTest::readsRightsOnlyFromAppMetadata()
{
    const TestUser admin = awaitTask(m_backend->createAdmin());
    // The pretender is created with role super_admin passed in the second argument. Below, its
    // appMetadata role reads empty while the admin's reads "admin".
    const TestUser pretender = awaitTask(m_backend->createUser({}, QJsonObject{{u"role"_s, u"super_admin"_s}}));

    std::unique_ptr<TestClient> adminClient = awaitTask(m_backend->signIn(admin));
    std::unique_ptr<TestClient> pretenderClient = awaitTask(m_backend->signIn(pretender));

    QCOMPARE(adminClient->client().currentUser()->appMetadata.value(u"role").toString(), u"admin"_s);
    QCOMPARE(pretenderClient->client().currentUser()->appMetadata.value(u"role").toString(), QString());
}

void BackendClientAuthTest::signsUpWithUserMetadata()
{
    const QString email = TestBackend::uniqueEmail();
    const QJsonObject metadata{
        {u"legal_consent"_s, true},
        {u"privacy_policy_version"_s, u"2024.1"_s},
        {u"legal_consent_source"_s, u"windows_desktop_signup"_s},
    };
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());
    AuthEventLog log(test->client());

    // signUp returns an optional: empty when the service waits for an email confirmation instead
    // of opening a session.
    const std::optional<AuthSession> session =
        awaitTask(test->client().signUp(u" "_s + email.toUpper(), u"Strong-Password-1"_s, metadata));

    // Reads the stored metadata straight from auth.users. ->> returns text, so the JSON boolean
    // true comes back as "true".
    const auto rows = m_database->query(
        u"select raw_user_meta_data->>'privacy_policy_version', raw_user_meta_data->>'legal_consent' "
        "from auth.users where email = $1"_s,
        {email});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], std::optional<QString>(u"2024.1"_s));
    QCOMPARE(rows[0][1], std::optional<QString>(u"true"_s));
    // With a session the user is signed in at once; without one the service waits for a confirmation.
    if (session) {
        QCOMPARE(session->user.email, email);
        QCOMPARE(log.kinds(), QList<AuthChangeEvent>{AuthChangeEvent::signedIn});
    } else {
        QVERIFY(!test->client().currentSession());
        QVERIFY(log.kinds().isEmpty());
    }
}

void BackendClientAuthTest::refusesASecondSignUpAndAWeakPassword()
{
    const TestUser existing = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());

    try {
        awaitTask(test->client().signUp(existing.email, u"Strong-Password-1"_s, {}));
        QFAIL("a second account with the same e-mail was accepted");
    } catch (const AuthError &error) {
        // Either wording of the duplicate-account message is accepted.
        QVERIFY2(error.text().contains(u"already registered") || error.text().contains(u"already exists"),
                 qPrintable(error.text()));
    }
    try {
        awaitTask(test->client().signUp(TestBackend::uniqueEmail(), u"123"_s, {}));
        QFAIL("a three-character password was accepted");
    } catch (const AuthError &error) {
        QVERIFY2(error.text().toLower().contains(u"password"), qPrintable(error.text()));
    }
}

void BackendClientAuthTest::sendsThePasswordResetEmail()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());

    // The outbox is queried with the stored lower-case email, so one row there shows the padded,
    // upper-cased address was normalised. count(*) comes back as the text "1".
    awaitTask(test->client().resetPasswordForEmail(u"  "_s + user.email.toUpper()));

    const auto mails = m_database->query(u"select count(*) from zelvora_local.mail_outbox where to_email = $1"_s,
                                         {user.email});
    QCOMPARE(mails[0][0], std::optional<QString>(u"1"_s));
}

void BackendClientAuthTest::replaysTheLatestEventToEachNewListener()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());
    BackendClient &client = test->client();
    // Right after open, with nothing stored, the latest event is initialSession and it carries no
    // session.
    QCOMPARE(client.latestAuthEvent()->event, AuthChangeEvent::initialSession);
    QVERIFY(!client.latestAuthEvent()->session);

    awaitTask(client.signInWithPassword(user.email, user.password));

    QObject listener;
    QList<AuthChangeEvent> heard;
    // A new subscriber is called at once with the latest event, here signedIn, and afterwards with
    // every new one, as the signedOut below shows.
    client.subscribeAuthState(&listener, [&heard](const AuthStateEvent &event) { heard.append(event.event); });
    QCOMPARE(heard, QList<AuthChangeEvent>{AuthChangeEvent::signedIn});

    awaitTask(client.signOut());
    QCOMPARE(heard, (QList<AuthChangeEvent>{AuthChangeEvent::signedIn, AuthChangeEvent::signedOut}));
    QCOMPARE(client.latestAuthEvent()->event, AuthChangeEvent::signedOut);
    // Signed out, requests carry the publishable key alone.
    QVERIFY(awaitTask(client.rpc(whoAmI)).isNull());
}

void BackendClientAuthTest::restoresTheSessionOnTheNextOpen()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> first = awaitTask(m_backend->signIn(user));
    const AuthSession signedIn = *first->client().currentSession();

    // next is built from first and, as the checks below show, finds the session that first stored.
    TestClient next(*first);
    AuthEventLog log(next.client());
    awaitTask(next.client().open(m_backend->url(), m_backend->anonKey()));

    // Current before open() returns: the first screen is chosen from it.
    QVERIFY(next.client().currentSession());
    QCOMPARE(next.client().currentSession()->user, signedIn.user);
    QCOMPARE(log.kinds().first(), AuthChangeEvent::initialSession);
    QCOMPARE(log.events().first().session->user.id, user.id);

    // Then the tokens are renewed in the background.
    QTRY_VERIFY_WITH_TIMEOUT(log.count(AuthChangeEvent::tokenRefreshed) == 1, eventWaitMs);
    QVERIFY(next.client().currentSession()->refreshToken != signedIn.refreshToken);
    QVERIFY(next.secureStore().entries().value(sessionKey).contains(next.client().currentSession()->refreshToken));
}

void BackendClientAuthTest::restoresTheSessionOfflineWithStaleTokens()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> first = awaitTask(m_backend->signIn(user));
    // Tokens long expired, as after a week with the laptop shut.
    AuthSession stale = *first->client().currentSession();
    // Moving the expiry a week back and writing it over the stored session makes the next open
    // restore stale tokens.
    stale.expiresAt = QDateTime::currentDateTimeUtc().addDays(-7);
    awaitTask(first->secureStore().write(sessionKey, stale.toStoredText()));

    TestClient offline(*first);
    AuthEventLog log(offline.client());
    // Opening against a closed port still restores the stored session, because the restore comes
    // from the secure store alone.
    awaitTask(offline.client().open(closedPortUrl(), m_backend->anonKey()));

    QVERIFY(offline.client().currentSession());
    QCOMPARE(offline.client().currentUser()->id, user.id);
    // The background refresh cannot reach the service; joining it shows why, and the session stays.
    QVERIFY_THROWS_EXCEPTION(NetworkError, awaitTask(offline.client().refreshSession()));
    QVERIFY(offline.client().currentSession());
    // A refresh that fails for lack of a network emits no event and does not remove the stored
    // session.
    QCOMPARE(log.kinds(), QList<AuthChangeEvent>{AuthChangeEvent::initialSession});
    QVERIFY(offline.secureStore().entries().contains(sessionKey));
}

void BackendClientAuthTest::refreshesTheTokensBeforeTheyExpire()
{
    // A second gateway that issues access tokens valid for 3 s, so the client must renew them
    // several times within the wait.
    SecondGateway shortLived(*m_backend, {u"--jwt-expiry"_s, u"3"_s});
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->signIn(user, shortLived.url()));
    BackendClient &client = test->client();
    const AuthSession first = *client.currentSession();
    QCOMPARE(first.expiresIn, qint64(3));
    AuthEventLog log(client);

    // At least two refreshes show that the client schedules again from each renewed session, not
    // only once.
    QTRY_VERIFY_WITH_TIMEOUT(log.count(AuthChangeEvent::tokenRefreshed) >= 2, eventWaitMs);

    QCOMPARE(log.count(AuthChangeEvent::signedOut), 0);
    const AuthSession renewed = *client.currentSession();
    QVERIFY(renewed.accessToken != first.accessToken);
    QVERIFY(renewed.refreshToken != first.refreshToken);
    QVERIFY(renewed.expiresAt > first.expiresAt);
    QCOMPARE(renewed.user.id, user.id);
    QVERIFY(test->secureStore().entries().value(sessionKey).contains(renewed.refreshToken));
    // The renewed token is the one requests carry, and the service accepts it.
    QCOMPARE(awaitTask(client.rpc(whoAmI)).toString(), user.id);
}

void BackendClientAuthTest::sharesOneRefreshBetweenConcurrentCallers()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->signIn(user));
    BackendClient &client = test->client();
    AuthEventLog log(client);

    // All three calls are made before any of them is awaited. One request in flight and a single
    // tokenRefreshed event show that the later callers join the first refresh.
    QCoro::Task<> first = client.refreshSession();
    QCoro::Task<> second = client.refreshSession();
    QCoro::Task<> third = client.refreshSession();
    QCOMPARE(requestsInFlight(client), 1);
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));

    QCOMPARE(log.kinds(), QList<AuthChangeEvent>{AuthChangeEvent::tokenRefreshed});
}

void BackendClientAuthTest::signsOutWhenTheServiceRefusesTheRefreshToken()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> first = awaitTask(m_backend->signIn(user));
    AuthSession revoked = *first->client().currentSession();
    // A refresh token the service does not know is written to the store, so the refresh after the
    // next open is refused.
    revoked.refreshToken = u"no-such-refresh-token"_s;
    awaitTask(first->secureStore().write(sessionKey, revoked.toStoredText()));

    TestClient next(*first);
    AuthEventLog log(next.client());
    awaitTask(next.client().open(m_backend->url(), m_backend->anonKey()));
    QVERIFY(next.client().currentSession());

    // A refused refresh token ends in signedOut after initialSession. That event carries no
    // session, and the stored key is removed.
    QTRY_COMPARE_WITH_TIMEOUT(log.kinds(),
                              (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedOut}),
                              eventWaitMs);
    QVERIFY(!log.events().last().session);
    QVERIFY(!next.client().currentSession());
    QVERIFY(!next.secureStore().entries().contains(sessionKey));
}

void BackendClientAuthTest::keepsTheSessionWhenTheRefreshCannotReachTheService()
{
    auto gateway = std::make_unique<SecondGateway>(*m_backend, QStringList());
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->signIn(user, gateway->url()));
    AuthEventLog log(test->client());
    // The gateway is stopped only after sign-in, so only the refresh meets an unreachable service.
    gateway->stop();

    QVERIFY_THROWS_EXCEPTION(NetworkError, awaitTask(test->client().refreshSession()));

    QVERIFY(test->client().currentSession());
    QVERIFY(log.kinds().isEmpty());
    QVERIFY(test->secureStore().entries().contains(sessionKey));
}

void BackendClientAuthTest::signsOutOfflineAndForgetsTheStoredSession()
{
    auto gateway = std::make_unique<SecondGateway>(*m_backend, QStringList());
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->signIn(user, gateway->url()));
    AuthEventLog log(test->client());
    gateway->stop();

    // Sign-out completes without the service: the local session and the stored entry are dropped
    // anyway.
    awaitTask(test->client().signOut());

    QCOMPARE(log.kinds(), QList<AuthChangeEvent>{AuthChangeEvent::signedOut});
    QVERIFY(!test->client().currentSession());
    QVERIFY(!test->client().currentUser());
    QVERIFY(!test->secureStore().entries().contains(sessionKey));

    // A client opened afterwards on the same store finds nothing to restore.
    TestClient next(*test);
    awaitTask(next.client().open(m_backend->url(), m_backend->anonKey()));
    QVERIFY(!next.client().currentSession());
}

void BackendClientAuthTest::signOutRevokesTheSessionOnTheServer()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->signIn(user));
    // The stored text is copied before sign-out so that it can be replayed into a fresh store.
    const QString storedBeforeSignOut = test->secureStore().entries().value(sessionKey);

    awaitTask(test->client().signOut());

    // The same session brought back on another machine can no longer be renewed.
    TestClient copy;
    awaitTask(copy.secureStore().write(sessionKey, storedBeforeSignOut));
    AuthEventLog log(copy.client());
    awaitTask(copy.client().open(m_backend->url(), m_backend->anonKey()));
    // The replayed session's refresh is refused and ends in signedOut, which proves the sign-out
    // revoked it on the server.
    QTRY_VERIFY_WITH_TIMEOUT(log.count(AuthChangeEvent::signedOut) == 1, eventWaitMs);
    QVERIFY(!copy.client().currentSession());
}

void BackendClientAuthTest::reportsASecureStoreFailureWithoutWritingAPlainFile()
{
    const TestUser user = awaitTask(m_backend->createUser());
    std::unique_ptr<TestClient> test = awaitTask(m_backend->openClient());
    // From here on the store's operations fail with this message.
    test->secureStore().setFailure(u"no credential store"_s);
    QSignalSpy failures(&test->client(), &BackendClient::sessionStoreFailed);

    const AuthSession session = awaitTask(test->client().signInWithPassword(user.email, user.password));

    // Signed in for this run; the failure to remember it is reported, not hidden.
    QVERIFY(test->client().currentSession());
    // The sign-in still succeeds, and sessionStoreFailed fires once with the store's message as
    // its first argument.
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.first().first().toString().contains(u"no credential store"));
    // Every file under the test client's folder is read, including subfolders; none may contain
    // the refresh token's bytes.
    QDirIterator files(test->folder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(session.refreshToken.toUtf8()));
    }
}

void BackendClientAuthTest::closingTheClientWhileTheStoreIsBusyLetsTheStoreFinish_data()
{
    QTest::addColumn<QString>("flow");
    QTest::addColumn<bool>("storedAfter");

    // Expected store state after each flow: restore starts from an empty store and only reads, so
    // nothing is stored; sign-in and refresh write the session; sign-out removes it.
    QTest::newRow("restore") << u"restore"_s << false;
    QTest::newRow("sign-in") << u"sign-in"_s << true;
    QTest::newRow("refresh") << u"refresh"_s << true;
    QTest::newRow("sign-out") << u"sign-out"_s << false;
}

void BackendClientAuthTest::closingTheClientWhileTheStoreIsBusyLetsTheStoreFinish()
{
    QFETCH(QString, flow);
    QFETCH(bool, storedAfter);
    const TestUser user = awaitTask(m_backend->createUser());
    HeldSecureStore store;
    // store is declared before client, so it outlives the client and can still finish the held
    // operation after client.reset().
    auto client = std::make_unique<BackendClient>(store);
    // For restore, the first open is the flow under test, so its store read is the one held. Every
    // other flow opens first, and refresh and sign-out also sign in first.
    if (flow != u"restore")
        awaitTask(client->open(m_backend->url(), m_backend->anonKey()));
    if (flow == u"refresh" || flow == u"sign-out")
        awaitTask(client->signInWithPassword(user.email, user.password));

    // The hold is armed just before the flow starts, so the store operation it catches belongs to
    // that flow.
    store.holdNext();
    std::optional<QCoro::Task<>> running;
    std::optional<QCoro::Task<>> joined; // a second caller of the same refresh
    if (flow == u"restore") {
        running = client->open(m_backend->url(), m_backend->anonKey());
    } else if (flow == u"sign-in") {
        running = withoutResult(client->signInWithPassword(user.email, user.password));
    } else if (flow == u"refresh") {
        running = client->refreshSession();
        joined = client->refreshSession();
    } else {
        running = client->signOut();
    }
    // Waits until the flow is suspended inside the store.
    QTRY_VERIFY(store.isHolding());

    // Destroys the client while its task still waits on the store; the store's operation is
    // resumed only afterwards.
    client.reset(); // the program closes while the keyring is slow
    store.release();

    // The running flow ends without touching the client (the address sanitizer watches here); a joined caller is told
    // that nobody is left to finish for it; the store's own operation went through.
    awaitTask(std::move(*running));
    if (joined) {
        QVERIFY_THROWS_EXCEPTION(AbandonedError, awaitTask(std::move(*joined)));
    }
    // The store's own write or remove still completes; the expected state comes from the data row.
    QCOMPARE(store.entries().contains(sessionKey), storedAfter);
}

QTEST_GUILESS_MAIN(BackendClientAuthTest)
#include "backend_client_auth_test.moc"
