// /storage/v1 against the real test backend: uploads under the object rules, overwrite only when
// asked, public reads with the stored type and cache header, removal, and refused paths.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs each private slot as a QtTest case against the gateway and database named by m_env.
// initTestCase creates two buckets, their folder policies and two users, and every later slot
// dereferences m_owner and m_other without checking them. Objects written by one slot stay in the
// buckets for the slots that follow.
class StorageRoutesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void uploadThenReadPublicly();
    void secondUploadNeedsUpsert();
    void putReplacesAnObject();
    void objectRulesDecideWhoWrites_data();
    void objectRulesDecideWhoWrites();
    void backgroundsUpToTheirLargestSizeUpload();
    void privateBucketIsNotPublic();
    void removeListsOnlyWhatWasRemoved();
    void badObjectPathsAreRefused_data();
    void badObjectPathsAreRefused();
    void uploadsToAnUnknownBucketAreRefused();

private:
    // The user id becomes the first folder segment, which is what the policies compare through
    // storage.foldername(name)[1] = auth.uid(). For example, id "abc" and file "x.png" give
    // "abc/x.png".
    std::string objectPath(const TestUser &user, const std::string &file) const
    {
        return user.id.toStdString() + "/" + file;
    }
    // Sends a POST by default and a PUT when put is true. The path is appended to the URL as
    // given, so percent escapes written by the caller reach the server unchanged.
    httplib::Result upload(const std::string &bucket, const std::string &path, const std::string &bytes,
                           const httplib::Headers &headers, const std::string &contentType = "image/png",
                           bool put = false);

    // Supplies the gateway client, the request headers for each role and the database URL used by
    // every slot.
    GatewayTestEnv m_env;
    // Set once in initTestCase from a random suffix, so each run gets buckets of its own.
    std::string m_publicBucket;
    std::string m_privateBucket;
    // Empty when createUser fails, in which case initTestCase fails before any slot reads it.
    std::optional<TestUser> m_owner;
    std::optional<TestUser> m_other;
};

namespace {

// Each byte is drawn uniformly from 0 to 255, so the body holds NUL and non-UTF-8 bytes and a
// read-back comparison proves a byte-exact round trip.
std::string randomBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    auto *generator = QRandomGenerator::global();
    for (auto &byte : bytes)
        byte = static_cast<char>(generator->bounded(256));
    return bytes;
}

} // namespace

void StorageRoutesTest::initTestCase()
{
    // When settings are missing, this fails initTestCase with the missing names, and QtTest then
    // runs none of the other slots.
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    // Ten hex characters of a brace-free UUID keep bucket and policy names from colliding with
    // those left in the same database by earlier runs.
    const std::string suffix = QUuid::createUuid().toString(QUuid::Id128).left(10).toStdString();
    m_publicBucket = "test-public-" + suffix;
    m_privateBucket = "test-private-" + suffix;

    // Signed-in users write only inside a folder named after themselves, in these two buckets.
    TestDatabase sql(m_env.databaseUrl());
    // A quoted SQL list for the IN clause, such as 'test-public-x', 'test-private-x'.
    const std::string buckets = "'" + m_publicBucket + "', '" + m_privateBucket + "'";
    // The first bucket is public and the second is not, and each uses the same string for id and
    // name.
    sql.execute(QString::fromStdString("insert into storage.buckets (id, name, public) values ('" + m_publicBucket
                                       + "', '" + m_publicBucket + "', true), ('" + m_privateBucket + "', '"
                                       + m_privateBucket + "', false)"));
    // One policy per command, four in all; each name carries the command and the suffix so that it
    // is unique in storage.objects.
    for (const std::string command : {"select", "insert", "update", "delete"}) {
        const std::string check = "bucket_id in (" + buckets + ") and (storage.foldername(name))[1] = auth.uid()::text";
        std::string policy = "create policy \"own folder " + command + " " + suffix + "\" on storage.objects for "
                             + command + " to authenticated ";
        // Postgres allows only WITH CHECK on insert policies, which judge the new row; the other
        // three filter existing rows with USING.
        policy += command == "insert" ? "with check (" + check + ")" : "using (" + check + ")";
        sql.execute(QString::fromStdString(policy));
    }
    QString error;
    // Both calls share error, which holds only the message from the call that failed.
    m_owner = m_env.createUser(u"storage-owner"_s, &error);
    QVERIFY2(m_owner, qPrintable(error));
    m_other = m_env.createUser(u"storage-other"_s, &error);
    QVERIFY2(m_other, qPrintable(error));
}

httplib::Result StorageRoutesTest::upload(const std::string &bucket, const std::string &path, const std::string &bytes,
                                          const httplib::Headers &headers, const std::string &contentType, bool put)
{
    // A fresh client is made for each request.
    auto http = m_env.client();
    const std::string url = "/storage/v1/object/" + bucket + "/" + path;
    return put ? http.Put(url, headers, bytes, contentType) : http.Post(url, headers, bytes, contentType);
}

void StorageRoutesTest::uploadThenReadPublicly()
{
    // The nested path still has the user id as its first folder, so the policy check passes.
    const std::string path = objectPath(*m_owner, "login/background_1.png");
    const std::string bytes = randomBytes(40000);
    httplib::Headers headers = m_env.userHeaders(m_owner->accessToken);
    // The Cache-Control header sent on upload must come back unchanged on the public read below.
    headers.emplace("cache-control", "max-age=3600");
    const auto stored = upload(m_publicBucket, path, bytes, headers);
    QVERIFY2(stored && stored->status == 200, qPrintable(GatewayTestEnv::describe(stored)));
    // The returned Key is the bucket followed by the object path.
    QCOMPARE(GatewayTestEnv::jsonObject(stored).value(u"Key"_s).toString(),
             QString::fromStdString(m_publicBucket + "/" + path));

    // No key or session is needed to read from a public bucket.
    auto http = m_env.client();
    // No headers are sent, so this read has neither an API key nor a session.
    const auto read = http.Get("/storage/v1/object/public/" + m_publicBucket + "/" + path);
    QVERIFY2(read && read->status == 200, qPrintable(GatewayTestEnv::describe(read)));
    QVERIFY(read->body == bytes);
    QCOMPARE(read->get_header_value("Content-Type"), std::string("image/png"));
    QCOMPARE(read->get_header_value("Cache-Control"), std::string("max-age=3600"));

    TestDatabase sql(m_env.databaseUrl());
    // The owner, MIME type and size are read from the row the upload created, with size cast from
    // the JSON metadata.
    const auto rows = sql.query(u"select owner::text, metadata->>'mimetype', (metadata->>'size')::int "
                                "from storage.objects where bucket_id = $1 and name = $2"_s,
                                {QString::fromStdString(m_publicBucket), QString::fromStdString(path)});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0).value_or(QString()), m_owner->id);
    QCOMPARE(rows.at(0).at(1).value_or(QString()), u"image/png"_s);
    // The size comes back as text, so 40000 bytes must read as "40000".
    QCOMPARE(rows.at(0).at(2).value_or(QString()), QString::number(bytes.size()));
}

void StorageRoutesTest::secondUploadNeedsUpsert()
{
    const std::string path = objectPath(*m_owner, "twice.png");
    const httplib::Headers headers = m_env.userHeaders(m_owner->accessToken);
    const auto first = upload(m_publicBucket, path, "first", headers);
    QVERIFY2(first && first->status == 200, qPrintable(GatewayTestEnv::describe(first)));

    // The same path without x-upsert must be refused and must leave the first content in place.
    const auto refused = upload(m_publicBucket, path, "second", headers);
    QVERIFY(refused);
    QCOMPARE(refused->status, 409);
    const QJsonObject error = GatewayTestEnv::jsonObject(refused);
    // The JSON body reports statusCode as a string, while the HTTP status is numeric.
    QCOMPARE(error.value(u"statusCode"_s).toString(), u"409"_s);
    QCOMPARE(error.value(u"message"_s).toString(), u"The resource already exists"_s);

    // Copying the headers before adding x-upsert keeps the owner's token. The content type and
    // cache header change here too, and the read below shows that all three were replaced.
    httplib::Headers upsert = headers;
    upsert.emplace("x-upsert", "true");
    upsert.emplace("cache-control", "max-age=60");
    const auto replaced = upload(m_publicBucket, path, "third", upsert, "text/plain");
    QVERIFY2(replaced && replaced->status == 200, qPrintable(GatewayTestEnv::describe(replaced)));

    auto http = m_env.client();
    const auto read = http.Get("/storage/v1/object/public/" + m_publicBucket + "/" + path);
    QVERIFY(read && read->status == 200);
    QCOMPARE(read->body, std::string("third"));
    QCOMPARE(read->get_header_value("Content-Type"), std::string("text/plain"));
    QCOMPARE(read->get_header_value("Cache-Control"), std::string("max-age=60"));
}

void StorageRoutesTest::putReplacesAnObject()
{
    const std::string path = objectPath(*m_owner, "put.txt");
    const httplib::Headers headers = m_env.userHeaders(m_owner->accessToken);
    // Two PUTs to one path both succeed without x-upsert, unlike a second POST, and the later
    // content wins.
    for (const std::string content : {"one", "two"}) {
        const auto stored = upload(m_publicBucket, path, content, headers, "text/plain", true);
        QVERIFY2(stored && stored->status == 200, qPrintable(GatewayTestEnv::describe(stored)));
    }
    auto http = m_env.client();
    const auto read = http.Get("/storage/v1/object/public/" + m_publicBucket + "/" + path);
    QVERIFY(read && read->status == 200);
    QCOMPARE(read->body, std::string("two"));
}

// Each row gives who writes, whose folder is written to and the expected status. The anon role has
// no user id to match any folder, while the service role is not limited by the folder policies.
void StorageRoutesTest::objectRulesDecideWhoWrites_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("folderOf");
    QTest::addColumn<int>("status");

    QTest::newRow("owner/own-folder") << u"owner"_s << u"owner"_s << 200;
    QTest::newRow("owner/other-folder") << u"owner"_s << u"other"_s << 403;
    QTest::newRow("anon/any-folder") << u"anon"_s << u"owner"_s << 403;
    QTest::newRow("service/any-folder") << u"service"_s << u"other"_s << 200;
}

void StorageRoutesTest::objectRulesDecideWhoWrites()
{
    QFETCH(QString, writer);
    QFETCH(QString, folderOf);
    QFETCH(int, status);
    // Any writer other than owner or anon gets the service headers.
    const httplib::Headers headers = writer == u"owner"_s  ? m_env.userHeaders(m_owner->accessToken)
                                     : writer == u"anon"_s ? m_env.anonHeaders()
                                                           : m_env.serviceHeaders();
    const TestUser &folder = folderOf == u"owner"_s ? *m_owner : *m_other;
    // A UUID file name per row keeps a repeated path from turning into a 409.
    const std::string path = objectPath(folder, QUuid::createUuid().toString(QUuid::Id128).toStdString() + ".png");
    const auto result = upload(m_publicBucket, path, "bytes", headers);
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);

    TestDatabase sql(m_env.databaseUrl());
    const auto rows = sql.query(u"select count(*) from storage.objects where bucket_id = $1 and name = $2"_s,
                                {QString::fromStdString(m_publicBucket), QString::fromStdString(path)});
    // The count is 1 after a successful write and 0 after a refusal, which proves a refused write
    // left no row behind.
    QCOMPARE(rows.at(0).at(0).value_or(QString()), status == 200 ? u"1"_s : u"0"_s);
}

void StorageRoutesTest::backgroundsUpToTheirLargestSizeUpload()
{
    // Login backgrounds reach 8 MiB; 10 MiB must pass, beyond the cap must not.
    const std::string path = objectPath(*m_owner, "large.jpg");
    // 10 × 1024 × 1024 = 10485760 bytes, which must still be accepted.
    const std::string bytes = randomBytes(10 * 1024 * 1024);
    const auto stored = upload(m_publicBucket, path, bytes, m_env.userHeaders(m_owner->accessToken), "image/jpeg");
    QVERIFY2(stored && stored->status == 200, qPrintable(GatewayTestEnv::describe(stored)));
    auto http = m_env.client();
    const auto read = http.Get("/storage/v1/object/public/" + m_publicBucket + "/" + path);
    QVERIFY(read && read->status == 200);
    QVERIFY(read->body == bytes);

    // 13 MiB = 13631488 bytes, which is over the cap and must get 413.
    const auto tooLarge = upload(m_publicBucket, objectPath(*m_owner, "too-large.jpg"), randomBytes(13 * 1024 * 1024),
                                 m_env.userHeaders(m_owner->accessToken), "image/jpeg");
    QVERIFY2(tooLarge, qPrintable(GatewayTestEnv::describe(tooLarge)));
    QCOMPARE(tooLarge->status, 413);
}

void StorageRoutesTest::privateBucketIsNotPublic()
{
    const std::string path = objectPath(*m_owner, "private.png");
    const auto stored = upload(m_privateBucket, path, "secret", m_env.userHeaders(m_owner->accessToken));
    QVERIFY2(stored && stored->status == 200, qPrintable(GatewayTestEnv::describe(stored)));
    auto http = m_env.client();
    // The public route answers 404 for an object in a private bucket, and the body must not echo
    // its content.
    const auto read = http.Get("/storage/v1/object/public/" + m_privateBucket + "/" + path);
    QVERIFY(read);
    QCOMPARE(read->status, 404);
    QVERIFY(read->body.find("secret") == std::string::npos);
}

void StorageRoutesTest::removeListsOnlyWhatWasRemoved()
{
    const std::string mine = objectPath(*m_owner, "remove-me.png");
    const std::string theirs = objectPath(*m_other, "keep-me.png");
    // Each user writes into their own folder with their own token, since the policies allow
    // nothing else.
    QVERIFY(upload(m_publicBucket, mine, "a", m_env.userHeaders(m_owner->accessToken))->status == 200);
    QVERIFY(upload(m_publicBucket, theirs, "b", m_env.userHeaders(m_other->accessToken))->status == 200);

    auto http = m_env.client();
    // The list holds the owner's object, the other user's object and a path that does not exist,
    // all removed with the owner's token.
    const QJsonObject body{{u"prefixes"_s, QJsonArray{QString::fromStdString(mine), QString::fromStdString(theirs),
                                                      u"missing/file.png"_s}}};
    const auto removed = http.Delete("/storage/v1/object/" + m_publicBucket, m_env.userHeaders(m_owner->accessToken),
                                     GatewayTestEnv::toBody(body), "application/json");
    QVERIFY2(removed && removed->status == 200, qPrintable(GatewayTestEnv::describe(removed)));
    const QJsonArray list = GatewayTestEnv::jsonArray(removed);
    // Only the owner's object is listed: the delete policy hides the other user's row and the
    // missing path matches nothing.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.at(0).toObject().value(u"name"_s).toString(), QString::fromStdString(mine));

    // Public reads confirm the effect: the owner's object is gone and the other user's object
    // remains.
    QCOMPARE(http.Get("/storage/v1/object/public/" + m_publicBucket + "/" + mine)->status, 404);
    QCOMPARE(http.Get("/storage/v1/object/public/" + m_publicBucket + "/" + theirs)->status, 200);

    // An empty list, a non-string entry, a body that is not JSON and a body without prefixes must
    // each get 400.
    for (const std::string bad : {"{\"prefixes\":[]}", "{\"prefixes\":[1]}", "not json", "{}"}) {
        const auto refused = http.Delete("/storage/v1/object/" + m_publicBucket,
                                         m_env.userHeaders(m_owner->accessToken), bad, "application/json");
        QVERIFY(refused);
        QCOMPARE(refused->status, 400);
    }
}

void StorageRoutesTest::badObjectPathsAreRefused_data()
{
    QTest::addColumn<QString>("path");   // as sent on the wire, after the owner's folder
    QTest::newRow("parent-segment") << u"../escape.png"_s;
    // Each %2F decodes to a slash, which would give a/../../escape.png.
    QTest::newRow("encoded-parent") << u"a%2F..%2F..%2Fescape.png"_s;
    QTest::newRow("dot-segment") << u"./here.png"_s;
    QTest::newRow("empty-segment") << u"a//b.png"_s;
    QTest::newRow("trailing-slash") << u"folder/"_s;
    QTest::newRow("nul-byte") << u"a%00b.png"_s;
    QTest::newRow("newline") << u"a%0Ab.png"_s;
}

void StorageRoutesTest::badObjectPathsAreRefused()
{
    QFETCH(QString, path);
    // The path is joined by hand and sent unescaped, so encoded bytes stay encoded on the wire.
    const std::string full = m_owner->id.toStdString() + "/" + path.toStdString();
    const auto result = upload(m_publicBucket, full, "x", m_env.userHeaders(m_owner->accessToken));
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    // Either status passes, and the row check below is what proves nothing was stored.
    QVERIFY2(result->status == 400 || result->status == 404, qPrintable(GatewayTestEnv::describe(result)));

    TestDatabase sql(m_env.databaseUrl());
    // Counts every object in the public bucket, not only this row's, whose name has "..", "/./",
    // "//", a trailing slash or a control character. A bad name stored by any earlier row
    // therefore also fails this check.
    const auto dotted = sql.query(u"select count(*) from storage.objects where bucket_id = $1 and "
                                  "(name like '%..%' or name like '%/./%' or name like '%//%' or name like '%/' "
                                  "or name ~ '[[:cntrl:]]')"_s,
                                  {QString::fromStdString(m_publicBucket)});
    QCOMPARE(dotted.at(0).at(0).value_or(QString()), u"0"_s);
}

void StorageRoutesTest::uploadsToAnUnknownBucketAreRefused()
{
    // Adding the owner's id makes the bucket name one that cannot exist.
    const auto result = upload("no-such-bucket-" + m_owner->id.toStdString(), objectPath(*m_owner, "x.png"), "x",
                               m_env.userHeaders(m_owner->accessToken));
    QVERIFY(result);
    QCOMPARE(result->status, 404);
    QCOMPARE(GatewayTestEnv::jsonObject(result).value(u"message"_s).toString(), u"Bucket not found"_s);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(StorageRoutesTest)
#include "storage_routes_test.moc"
