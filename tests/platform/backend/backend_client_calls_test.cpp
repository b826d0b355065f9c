/*
 * Integration tests of BackendClient's data calls against a live test backend: RPCs with named
 * parameters and different result shapes, raw RPC text, procedure errors, storage upload,
 * overwrite and removal, size-capped and streamed downloads, edge function calls and the
 * auth-settings probe. initTestCase creates uniquely named SQL functions, a public bucket and a
 * write policy, then signs in one user whose client the tests share. The database is queried
 * directly to confirm what the service recorded.
 */
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"

#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

DownloadLimits generousLimits(qint64 maxBytes)
{
    DownloadLimits limits;
    limits.maxBytes = maxBytes;
    limits.connectLimit = seconds(10);
    limits.headersLimit = seconds(10);
    return limits;
}

QByteArray imageBytes(int size)
{
    // Starts with the eight-byte PNG signature, then sets each byte at index i to i % 251. For
    // example, index 8 holds 8, index 251 holds 0 and index 300 holds 49. For any size of 8 or
    // more the result is exactly size bytes.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    while (bytes.size() < size)
        bytes.append(char(bytes.size() % 251));
    return bytes;
}

} // namespace

class BackendClientCallsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void callsProceduresWithNamedParameters();
    void callsProceduresWithoutParameters();
    void readsEveryShapeOfResult();
    void keepsTheRawTextOfAResult();
    void reportsAProcedureRefusalWithMessageAndCode();
    void uploadsReadsAndRemovesPublicObjects();
    void refusesToOverwriteUnlessAskedTo();
    void stopsADownloadPastItsSizeCap();
    void streamsADownloadIntoASinkWithProgress();
    void invokesEdgeFunctionsWithAJsonBody();
    void probesTheAuthenticationSettings();

private:
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestClient> m_teacher;
    TestUser m_teacherUser;
    QString m_prefix;
    QString m_bucket;
};

void BackendClientCallsTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // Prefixing every function with a unique name lets reruns share one database.
    m_prefix = TestDatabase::uniqueName(u"client_call"_s);
    // The bucket name is the prefix lower-cased with '_' turned into '-'; for example,
    // "Client_call_7" becomes "client-call-7".
    m_bucket = m_prefix.toLower().replace(u'_', u'-');
    // %1 is the function prefix and %2 the bucket. echo returns its arguments plus the caller's
    // id, and the other functions return a table, an int, a numeric 3.0, a non-ASCII text, a null
    // and a raised exception. The policy lets any signed-in user read and write the bucket.
    m_database->execute(
        uR"(
        create function public.%1_echo(p_text text, p_count int, p_ratio numeric, p_flag boolean,
                                         p_items jsonb, p_note text default null)
            returns jsonb language sql stable
            as $$ select jsonb_build_object('text', p_text, 'count', p_count, 'ratio', p_ratio, 'flag', p_flag,
                                            'items', p_items, 'note', p_note, 'caller', auth.uid()) $$;
        create function public.%1_rows() returns table (id text, total_count bigint) language sql stable
            as $$ values ('a', 2::bigint), ('b', 2::bigint) $$;
        create function public.%1_whole() returns int language sql stable as $$ select 3 $$;
        create function public.%1_real() returns numeric language sql stable as $$ select 3.0 $$;
        create function public.%1_text() returns text language sql stable as $$ select 'نص' $$;
        create function public.%1_nothing() returns text language sql stable as $$ select null::text $$;
        create function public.%1_refuse() returns void language plpgsql
            as $$ begin raise exception 'Theme is currently used'; end $$;
        grant execute on all functions in schema public to anon, authenticated;
        insert into storage.buckets (id, name, public) values ('%2', '%2', true);
        create policy "%2 writers" on storage.objects for all to authenticated
            using (bucket_id = '%2') with check (bucket_id = '%2');
        )"_s.arg(m_prefix, m_bucket));

    m_teacherUser = awaitTask(m_backend->createUser());
    m_teacher = awaitTask(m_backend->signIn(m_teacherUser));
}

void BackendClientCallsTest::callsProceduresWithNamedParameters()
{
    // The text holds a comma and escaped quotes to test the encoding. p_note is left out, so its
    // SQL default null must apply.
    const QJsonObject parameters{
        {u"p_text"_s, u"سؤال, مع \"علامات\""_s},
        {u"p_count"_s, 7},
        {u"p_ratio"_s, 0.25},
        {u"p_flag"_s, true},
        {u"p_items"_s, QJsonArray{1, u"two"_s, QJsonObject{{u"three"_s, 3}}}},
    };
    const QJsonValue result = awaitTask(m_teacher->client().rpc(m_prefix + u"_echo"_s, parameters));

    const QJsonObject echoed = result.toObject();
    QCOMPARE(echoed.value(u"text").toString(), u"سؤال, مع \"علامات\""_s);
    QCOMPARE(echoed.value(u"count").toInt(), 7);
    QCOMPARE(echoed.value(u"ratio").toDouble(), 0.25);
    QCOMPARE(echoed.value(u"flag").toBool(), true);
    QCOMPARE(echoed.value(u"items").toArray(), (QJsonArray{1, u"two"_s, QJsonObject{{u"three"_s, 3}}}));
    QVERIFY(echoed.value(u"note").isNull());
    QCOMPARE(echoed.value(u"caller").toString(), m_teacherUser.id);
}

void BackendClientCallsTest::callsProceduresWithoutParameters()
{
    QCOMPARE(awaitTask(m_teacher->client().rpc(m_prefix + u"_text"_s)).toString(), u"نص"_s);
}

void BackendClientCallsTest::readsEveryShapeOfResult()
{
    BackendClient &client = m_teacher->client();
    const QJsonValue rows = awaitTask(client.rpc(m_prefix + u"_rows"_s));
    // A table-returning function comes back as a JSON array with one object per row.
    QCOMPARE(rows.toArray().size(), 2);
    QCOMPARE(rows.toArray().first().toObject().value(u"id").toString(), u"a"_s);
    QCOMPARE(awaitTask(client.rpc(m_prefix + u"_whole"_s)).toInt(), 3);
    QVERIFY(awaitTask(client.rpc(m_prefix + u"_nothing"_s)).isNull());
}

void BackendClientCallsTest::keepsTheRawTextOfAResult()
{
    BackendClient &client = m_teacher->client();
    // rpcRaw returns the body unparsed, so the int 3 and the numeric 3.0 stay distinct; trimmed()
    // drops any surrounding whitespace.
    QCOMPARE(awaitTask(client.rpcRaw(m_prefix + u"_whole"_s)).trimmed(), QByteArray("3"));
    QCOMPARE(awaitTask(client.rpcRaw(m_prefix + u"_real"_s)).trimmed(), QByteArray("3.0"));
    // Decoded, both read as the same number.
    QCOMPARE(awaitTask(client.rpc(m_prefix + u"_real"_s)).toDouble(), 3.0);
}

void BackendClientCallsTest::reportsAProcedureRefusalWithMessageAndCode()
{
    BackendClient &client = m_teacher->client();
    try {
        awaitTask(client.rpc(m_prefix + u"_refuse"_s));
        QFAIL("a raised exception was reported as success");
    } catch (const BackendError &error) {
        // A plpgsql "raise exception" reaches the client as status 400 with code P0001, and the
        // code also appears in the error text.
        QCOMPARE(error.status(), 400);
        QCOMPARE(error.code(), u"P0001"_s);
        QVERIFY2(error.text().contains(u"currently used") && error.text().contains(u"P0001"),
                 qPrintable(error.text()));
    }

    try {
        awaitTask(client.rpc(m_prefix + u"_missing"_s));
        QFAIL("a missing procedure answered");
    } catch (const BackendError &error) {
        QCOMPARE(error.status(), 404);
        const QString text = error.text().toLower();
        // Any of three wordings for an unknown function is accepted.
        QVERIFY2(text.contains(u"42883") || text.contains(u"could not find the function")
                     || text.contains(u"does not exist"),
                 qPrintable(error.text()));
    }
}

void BackendClientCallsTest::uploadsReadsAndRemovesPublicObjects()
{
    BackendClient &client = m_teacher->client();
    // The path contains non-ASCII letters, a space and '#', all of which must be encoded in the
    // object URL.
    const QString path = u"login/خلفية #1.png"_s;
    const QByteArray bytes = imageBytes(4096);
    StorageUploadOptions options;
    options.contentType = u"image/png"_s;
    options.cacheControl = u"3600"_s;

    const QString key = awaitTask(client.uploadObject(m_bucket, path, bytes, options));
    QVERIFY2(key.endsWith(path), qPrintable(key));

    const QUrl address = client.publicObjectUrl(m_bucket, path);
    const QString publicFolder = m_backend->url().toString() + u"/storage/v1/object/public/"_s + m_bucket;
    // Only the prefix is compared; the rest of the path appears percent-encoded in the
    // FullyEncoded form.
    QVERIFY(address.toString(QUrl::FullyEncoded).startsWith(publicFolder + u"/login/"_s));
    const DownloadResult downloaded = awaitTask(client.boundedDownload(address, generousLimits(1 << 20)));
    QCOMPARE(downloaded.status, 200);
    QCOMPARE(downloaded.body, bytes);

    awaitTask(client.removeObjects(m_bucket, {path}));
    const DownloadResult gone = awaitTask(client.boundedDownload(address, generousLimits(1 << 20)));
    // After removal the public URL answers with 400 or 404, and either is accepted.
    QVERIFY2(gone.status == 400 || gone.status == 404, qPrintable(QString::number(gone.status)));
}

void BackendClientCallsTest::refusesToOverwriteUnlessAskedTo()
{
    BackendClient &client = m_teacher->client();
    const QString path = u"login/background.jpg"_s;
    awaitTask(client.uploadObject(m_bucket, path, QByteArray("first")));

    // A second upload to the same path without upsert is refused; the third, with upsert set,
    // replaces the content.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(client.uploadObject(m_bucket, path, QByteArray("second"))));

    StorageUploadOptions overwrite;
    overwrite.upsert = true;
    awaitTask(client.uploadObject(m_bucket, path, QByteArray("third"), overwrite));
    const DownloadResult downloaded =
        awaitTask(client.boundedDownload(client.publicObjectUrl(m_bucket, path), generousLimits(1024)));
    QCOMPARE(downloaded.body, QByteArray("third"));
}

void BackendClientCallsTest::stopsADownloadPastItsSizeCap()
{
    BackendClient &client = m_teacher->client();
    const QString path = u"big/blob.bin"_s;
    awaitTask(client.uploadObject(m_bucket, path, imageBytes(200'000)));
    const QUrl address = client.publicObjectUrl(m_bucket, path);

    try {
        // 200000 bytes against a cap of 50000 throws ResponseTooLargeError, which carries the cap.
        // A cap equal to the size, 200000, then succeeds, so a body exactly at the cap is allowed.
        awaitTask(client.boundedDownload(address, generousLimits(50'000)));
        QFAIL("a download past its cap was accepted");
    } catch (const ResponseTooLargeError &error) {
        QCOMPARE(error.maxBytes(), qint64(50'000));
    }
    QCOMPARE(awaitTask(client.boundedDownload(address, generousLimits(200'000))).body.size(), 200'000);
}

void BackendClientCallsTest::streamsADownloadIntoASinkWithProgress()
{
    BackendClient &client = m_teacher->client();
    const QString path = u"packages/update.zip"_s;
    const QByteArray bytes = imageBytes(300'000);
    awaitTask(client.uploadObject(m_bucket, path, bytes));

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QList<qint64> received;
    std::optional<qint64> expected;
    // With a sink the bytes go to the QBuffer and result.body stays empty. The callback receives
    // running counts that must never decrease and must end at 300000, together with a total that
    // the last call reports as 300000.
    const DownloadResult result = awaitTask(client.boundedDownload(
        client.publicObjectUrl(m_bucket, path), generousLimits(1 << 20),
        [&received, &expected](qint64 count, std::optional<qint64> total) {
            received.append(count);
            expected = total;
        },
        &sink));

    QCOMPARE(result.status, 200);
    QVERIFY(result.body.isEmpty());
    QCOMPARE(sink.data(), bytes);
    QVERIFY(!received.isEmpty());
    QCOMPARE(received.last(), qint64(bytes.size()));
    QVERIFY(std::is_sorted(received.begin(), received.end()));
    QCOMPARE(expected, std::optional<qint64>(bytes.size()));
}

void BackendClientCallsTest::invokesEdgeFunctionsWithAJsonBody()
{
    const QJsonObject body{{u"ticket_id"_s, u"t-1"_s}, {u"subject"_s, u"مشكلة"_s}};
    const QString name = m_prefix + u"-ticket-created"_s;
    awaitTask(m_teacher->client().invokeFunction(name, body));

    // The local edge function records each call; the row shows the request ran as the signed-in
    // user and the non-ASCII body arrived intact.
    const auto calls = m_database->query(
        u"select caller_role, caller_id::text, body->>'subject' from zelvora_local.function_calls where name = $1"_s,
        {name});
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0][0], std::optional<QString>(u"authenticated"_s));
    QCOMPARE(calls[0][1], std::optional<QString>(m_teacherUser.id));
    QCOMPARE(calls[0][2], std::optional<QString>(u"مشكلة"_s));
}

void BackendClientCallsTest::probesTheAuthenticationSettings()
{
    std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    // A client with no session probes the auth settings with 8 s limits and gets HTTP status 200.
    QCOMPARE(awaitTask(anonymous->client().probeAuthSettings(seconds(8), seconds(8))), 200);
}

QTEST_GUILESS_MAIN(BackendClientCallsTest)
#include "backend_client_calls_test.moc"
