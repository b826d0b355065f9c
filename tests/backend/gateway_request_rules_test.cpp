// Rules the gateway and the database keep whatever a client sends: no NUL inside passwords or
// metadata, only the canonical spelling of a token's signature, e-mail addresses folded as the hosted
// service folds them, a statement timeout for client roles, and subject rows dated by the database.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Checks, through the gateway's HTTP routes and a direct database connection, that client requests
// cannot get round the database's own rules. initTestCase must pass first: it confirms the
// environment is ready and creates one user, whose address and access token the NUL and signature
// cases reuse. Each case takes a fresh HTTP client from m_env, sends one or more requests and
// compares the answer's status and error fields. Where a refusal or a server-set value matters, it
// then reads rows back through TestDatabase to show what was, or was not, stored. The data-driven
// cases take their rows from the matching _data functions through QFETCH.
class GatewayRequestRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void nulInPasswordsAndMetadataIsRefused_data();
    void nulInPasswordsAndMetadataIsRefused();
    void onlyTheCanonicalSignatureIsAccepted_data();
    void onlyTheCanonicalSignatureIsAccepted();
    void lookAlikeLettersAreNotFoldedIntoAddresses();
    void aClientStatementRunsIntoTheRoleTimeout();
    void aClientCannotDateItsSubjectPastTheTermEnd();

private:
    // Shared by every case; each request is sent through a new client taken from it.
    GatewayTestEnv m_env;
    // Empty until initTestCase creates the user; if that fails, QtTest runs no other case, so the
    // cases that dereference it never see it empty.
    std::optional<TestUser> m_user;
};

namespace {

// Content type passed with every JSON body this file posts or patches.
constexpr char json[] = "application/json";
// A one-character string holding U+0000, joined into passwords, metadata values and metadata keys.
const QString nul = QString(QChar(u'\0'));

} // namespace

void GatewayRequestRulesTest::initTestCase()
{
    // A failure here names what the environment lacks and stops the whole run.
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    QString error;
    // Created once and reused by later cases.
    m_user = m_env.createUser(u"request-rules"_s, &error);
    QVERIFY2(m_user, qPrintable(error));
}

void GatewayRequestRulesTest::nulInPasswordsAndMetadataIsRefused_data()
{
    QTest::addColumn<QString>("path");
    // True sends the service headers needed by the admin route; false sends only the API key.
    QTest::addColumn<bool>("serviceKey");
    QTest::addColumn<QJsonObject>("body");

    // Placeholder only: the test body replaces "email" with a fresh unique address before sending.
    const QString email = u"EMAIL"_s;
    // A password made of nothing but six NUL characters.
    QTest::newRow("sign-up/password of NULs") << u"/auth/v1/signup"_s << false
                                              << QJsonObject{{u"email"_s, email}, {u"password"_s, QString(6, QChar(u'\0'))}};
    QTest::newRow("sign-up/NUL inside the password")
        << u"/auth/v1/signup"_s << false << QJsonObject{{u"email"_s, email}, {u"password"_s, u"secret"_s + nul + u"tail"_s}};
    QTest::newRow("sign-up/NUL in a metadata value")
        << u"/auth/v1/signup"_s << false
        << QJsonObject{{u"email"_s, email}, {u"password"_s, u"secret-1"_s},
                       {u"data"_s, QJsonObject{{u"full_name"_s, u"معلم"_s + nul}}}};
    // The NUL sits in a key of an object inside an array inside "data", so the refusal is expected
    // even when the NUL is neither at the top level nor in a value.
    QTest::newRow("sign-up/NUL in a nested metadata key")
        << u"/auth/v1/signup"_s << false
        << QJsonObject{{u"email"_s, email}, {u"password"_s, u"secret-1"_s},
                       {u"data"_s, QJsonObject{{u"list"_s, QJsonArray{QJsonObject{{u"k"_s + nul, 1}}}}}}};
    QTest::newRow("admin/NUL in the password")
        << u"/auth/v1/admin/users"_s << true << QJsonObject{{u"email"_s, email}, {u"password"_s, nul + u"secret-1"_s}};
    QTest::newRow("admin/NUL in user metadata")
        << u"/auth/v1/admin/users"_s << true
        << QJsonObject{{u"email"_s, email}, {u"password"_s, u"secret-1"_s},
                       {u"user_metadata"_s, QJsonObject{{u"school"_s, nul}}}};
}

void GatewayRequestRulesTest::nulInPasswordsAndMetadataIsRefused()
{
    QFETCH(QString, path);
    QFETCH(bool, serviceKey);
    QFETCH(QJsonObject, body);
    // A fresh address for each row, so the count below sees only what this attempt could have
    // stored.
    const QString email = GatewayTestEnv::uniqueEmail(u"nul"_s);
    body.insert(u"email"_s, email);
    auto http = m_env.client();
    const auto result = http.Post(path.toStdString(), serviceKey ? m_env.serviceHeaders() : m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(body), json);
    // A false result means no HTTP answer came back at all; describe() turns that into the failure
    // message.
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, 400);
    QCOMPARE(GatewayTestEnv::jsonObject(result).value(u"error_code"_s).toString(), u"validation_failed"_s);

    TestDatabase sql(m_env.databaseUrl());
    // The lower-cased address is looked up, so the row would be found even if the address had been
    // folded on the way in; a count of "0" shows the 400 came before any insert.
    const auto rows = sql.query(u"select count(*) from auth.users where email = $1"_s, {email.toLower()});
    // Each cell is optional text; count(*) comes back as the string "0".
    QCOMPARE(rows.at(0).at(0).value_or(QString()), u"0"_s);

    // Nor does a password beginning with NUL sign anybody in.
    const auto signIn = http.Post("/auth/v1/token?grant_type=password", m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(QJsonObject{{u"email"_s, m_user->email},
                                                                     {u"password"_s, nul + u"x"_s}}),
                                  json);
    // Uses m_user's real address with a password that only begins with NUL; the answer must be a
    // 400 and not a session.
    QVERIFY(signIn);
    QCOMPARE(signIn->status, 400);
}

void GatewayRequestRulesTest::onlyTheCanonicalSignatureIsAccepted_data()
{
    QTest::addColumn<int>("lowBits");   // xor-ed into the last character's unused bits; -1: padding added
    QTest::addColumn<QString>("route");

    // Four rows per route, eight in all: bits 1, 2 and 3, then the padded spelling, named for
    // example "auth/last character +2".
    for (const QString &route : {u"auth"_s, u"rest"_s}) {
        for (int bits = 1; bits <= 3; ++bits)
            QTest::newRow(qPrintable(route + u"/last character +"_s + QString::number(bits))) << bits << route;
        QTest::newRow(qPrintable(route + u"/padded"_s)) << -1 << route;
    }
}

void GatewayRequestRulesTest::onlyTheCanonicalSignatureIsAccepted()
{
    QFETCH(int, lowBits);
    QFETCH(QString, route);
    // The base64url alphabet in order, so a character's position is its six-bit value; '=' is
    // absent because tokens are sent unpadded.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string token = m_user->accessToken.toStdString();
    // The padded case appends '=' so the signature no longer has its unpadded spelling.
    if (lowBits < 0) {
        token += "=";
    } else {
        // 32 signature bytes fill 43 characters with two bits to spare: four spellings decode alike.
        const auto index = std::string(alphabet).find(token.back());
        QVERIFY(index != std::string::npos);
        // In the genuine token the last character's two spare low bits are zero, so its position
        // is a multiple of four.
        QCOMPARE(index & 3, std::size_t(0));
        // XOR touches only the spare bits: a last character 'E' (position 4) with lowBits 3
        // becomes position 7, 'H'.
        token.back() = alphabet[index ^ static_cast<std::size_t>(lowBits)];
    }
    auto http = m_env.client();
    const std::string path = route == u"auth"_s ? "/auth/v1/user" : "/rest/v1/profiles?select=id";
    const auto genuine = http.Get(path, m_env.userHeaders(m_user->accessToken));
    // Control request: the genuine token is accepted, so a refusal below can only come from the
    // changed spelling.
    QVERIFY2(genuine && genuine->status == 200, qPrintable(GatewayTestEnv::describe(genuine)));
    const auto forged = http.Get(path, m_env.userHeaders(token));
    QVERIFY(forged);
    // The same forged token is refused with 403 on the auth route and with 401 on the REST route.
    QCOMPARE(forged->status, route == u"auth"_s ? 403 : 401);
}

void GatewayRequestRulesTest::lookAlikeLettersAreNotFoldedIntoAddresses()
{
    // U+212A KELVIN SIGN lower-cases to "k"; the address must already be valid as typed.
    const QString kelvin = QString(QChar(0x212A));
    const QString address = GatewayTestEnv::uniqueEmail(u"kelvin"_s);
    auto http = m_env.client();
    // The plain address is registered first, so the look-alike spelling below would point at an
    // existing account.
    const auto plain = http.Post("/auth/v1/signup", m_env.apiKeyOnly(),
                                 GatewayTestEnv::toBody(QJsonObject{{u"email"_s, address}, {u"password"_s, u"secret-1"_s}}),
                                 json);
    QVERIFY2(plain && plain->status == 200, qPrintable(GatewayTestEnv::describe(plain)));

    // Swaps the first character of the registered address for U+212A and leaves the rest
    // unchanged.
    const QString lookAlike = QString(address).replace(0, 1, kelvin);
    const auto signUp = http.Post("/auth/v1/signup", m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(QJsonObject{{u"email"_s, lookAlike}, {u"password"_s, u"secret-1"_s}}),
                                  json);
    QVERIFY(signUp);
    // Sign-up refuses the look-alike as a malformed address instead of matching it to the existing
    // account.
    QCOMPARE(signUp->status, 400);
    QCOMPARE(GatewayTestEnv::jsonObject(signUp).value(u"msg"_s).toString(),
             u"Unable to validate email address: invalid format"_s);

    // Sign-in with the look-alike and the right password must not reach the registered account.
    const auto signIn = http.Post("/auth/v1/token?grant_type=password", m_env.apiKeyOnly(),
                                  GatewayTestEnv::toBody(QJsonObject{{u"email"_s, lookAlike}, {u"password"_s, u"secret-1"_s}}),
                                  json);
    QVERIFY(signIn);
    QCOMPARE(signIn->status, 400);
    QCOMPARE(GatewayTestEnv::jsonObject(signIn).value(u"error_code"_s).toString(), u"invalid_credentials"_s);

    // ASCII capitals still fold, as before.
    const auto capitals = http.Post("/auth/v1/token?grant_type=password", m_env.apiKeyOnly(),
                                    GatewayTestEnv::toBody(QJsonObject{{u"email"_s, address.toUpper()},
                                                                       {u"password"_s, u"secret-1"_s}}),
                                    json);
    // Every letter of the address is upper-cased here; a 200 shows that ASCII letters are still
    // matched without regard to case.
    QVERIFY2(capitals && capitals->status == 200, qPrintable(GatewayTestEnv::describe(capitals)));
}

void GatewayRequestRulesTest::aClientStatementRunsIntoTheRoleTimeout()
{
    TestDatabase sql(m_env.databaseUrl());
    // "create or replace" lets a rerun overwrite the function; it sleeps four seconds and then
    // returns 1.
    sql.execute(u"create or replace function public.request_rules_slow() returns integer language sql "
                "as $$ select pg_sleep(4); select 1 $$"_s);
    auto http = m_env.client();
    // anon's statements may run 3 s.
    const auto result = http.Post("/rest/v1/rpc/request_rules_slow", m_env.anonHeaders(), "{}", json);
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    // 57014 is PostgreSQL's SQLSTATE for a cancelled query; the REST layer passes it on with
    // status 500.
    QCOMPARE(result->status, 500);
    const QJsonObject body = GatewayTestEnv::jsonObject(result);
    QCOMPARE(body.value(u"code"_s).toString(), u"57014"_s);
    QCOMPARE(body.value(u"message"_s).toString(), u"canceling statement due to statement timeout"_s);
    // The service role has no such limit, and the timeout did not stay on the connection.
    const auto service = http.Post("/rest/v1/rpc/request_rules_slow", m_env.serviceHeaders(), "{}", json);
    QVERIFY2(service && service->status == 200, qPrintable(GatewayTestEnv::describe(service)));
    // The body is the bare scalar the function returns.
    QCOMPARE(service->body, std::string("1"));
}

void GatewayRequestRulesTest::aClientCannotDateItsSubjectPastTheTermEnd()
{
    QString error;
    // A fresh user, so the row found by catalog id below can only be the one this case inserts.
    const auto teacher = m_env.createUser(u"dated-subject"_s, &error);
    QVERIFY2(teacher, qPrintable(error));
    // The same id is kept as std::string for JSON bodies and URLs, and as QString for SQL
    // parameters.
    const std::string catalogId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const QString catalog = QString::fromStdString(catalogId);
    TestDatabase sql(m_env.databaseUrl());
    sql.query(u"insert into public.subjects_catalog (id, stage, grade, period, subject) "
              "values ($1::uuid, 'الابتدائية', 'الرابع', 'الفصل الأول', 'رياضيات')"_s,
              {catalog});
    auto http = m_env.client();
    // The client sends created_at in 2099; the check at the next comparison shows the stored date
    // is not later than now().
    const auto inserted = http.Post(
        "/rest/v1/user_subjects", m_env.userHeaders(teacher->accessToken),
        R"({"subject_catalog_id":")" + catalogId + R"(","subject":"رياضيات","is_active":true,"created_at":"2099-01-01T00:00:00Z"})",
        json);
    QVERIFY2(inserted && inserted->status == 201, qPrintable(GatewayTestEnv::describe(inserted)));

    // Yields "t" or "f" from PostgreSQL's boolean text, or "missing" when there is no row or more
    // than one.
    const auto stored = [&] {
        const auto rows = sql.query(
            u"select created_at <= now() from public.user_subjects where subject_catalog_id = $1::uuid"_s, {catalog});
        return rows.size() == 1 ? rows.at(0).at(0).value_or(QString()) : u"missing"_s;
    };
    QCOMPARE(stored(), u"t"_s);

    // Time passes: the row was chosen during a term that has since ended. A later attempt to move
    // its date past the end changes nothing.
    sql.query(u"update public.user_subjects set created_at = created_at - interval '30 days' "
              "where subject_catalog_id = $1::uuid"_s,
              {catalog});
    // The PATCH is accepted with 204, yet created_at still compares as not later than now().
    const auto moved = http.Patch("/rest/v1/user_subjects?subject_catalog_id=eq." + catalogId,
                                  m_env.userHeaders(teacher->accessToken), R"({"created_at":"2099-01-01T00:00:00Z"})", json);
    QVERIFY2(moved && moved->status == 204, qPrintable(GatewayTestEnv::describe(moved)));
    QCOMPARE(stored(), u"t"_s);

    const QString termId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A term that began 60 days ago and ended 2 days ago; the row, moved 30 days back, falls
    // inside it.
    sql.query(u"insert into public.academic_terms (id, academic_year_label, term_name, starts_on, ends_on) "
              "values ($1::uuid, '1447', 'فصل منته', current_date - 60, current_date - 2)"_s,
              {termId});
    const auto synced = http.Post("/rest/v1/rpc/sync_my_academic_term", m_env.userHeaders(teacher->accessToken), "{}", json);
    // Runs before the status check, so the term is disabled even when the QVERIFY2 below fails and
    // returns early.
    sql.query(u"update public.academic_terms set is_enabled = false where id = $1::uuid"_s, {termId});
    QVERIFY2(synced && synced->status == 200, qPrintable(GatewayTestEnv::describe(synced)));
    // After the sync the subject dated inside the ended term is gone.
    QCOMPARE(stored(), u"missing"_s);
}

// Runs the cases without creating a GUI application.
QTEST_GUILESS_MAIN(GatewayRequestRulesTest)
#include "gateway_request_rules_test.moc"
