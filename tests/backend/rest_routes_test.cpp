// /rest/v1 over HTTP against the test backend: row rules between two users and anon, the filter
// grammar with hostile values, upserts both ways, single-object answers, writes, row caps and rpc.
// Each slot works with its own users, so the row rules themselves keep the slots apart.

#include "support/gateway_test_env.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Exercises the gateway's /rest/v1 routes through a Qt Test object whose private slots run in
// declaration order, after initTestCase has run. initTestCase loads kFixture through a direct
// database connection, then creates m_grammarUser and seeds its five notes through the service
// role. The filter, error, single-object and row-cap slots read only those five rows, and
// hostileInputLeavesTheTableAlone counts them, so no slot may add or remove that user's notes.
// Requests are built with restPath and with, and answers are read back with titlesOf and codeOf.
// storedNotes checks what was really stored through m_sql, without going through the gateway's row
// rules.
constexpr char kJson[] = "application/json";
// Accept value that asks for one JSON object instead of an array. A read, write or rpc answered
// this way must produce exactly one row, otherwise the answer is 406 with PGRST116.
constexpr char kObject[] = "application/vnd.pgrst.object+json";

// One statement each, each run on its own.
const char *const kFixture[] = {
    R"SQL(SET client_min_messages = warning)SQL",
    R"SQL(DROP TABLE IF EXISTS public.rest_test_notes CASCADE)SQL",
    R"SQL(DROP TABLE IF EXISTS public.rest_test_log CASCADE)SQL",
    R"SQL(DO $$
DECLARE f regprocedure;
BEGIN
    FOR f IN SELECT p.oid::regprocedure FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
             WHERE n.nspname = 'public' AND p.proname LIKE 'rest\_test\_%' LOOP
        EXECUTE 'DROP FUNCTION ' || f;
    END LOOP;
END
$$)SQL",
    R"SQL(CREATE TABLE public.rest_test_notes (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    owner uuid NOT NULL DEFAULT auth.uid(),
    title text NOT NULL,
    body text,
    rank integer,
    score numeric,
    shared boolean NOT NULL DEFAULT false,
    UNIQUE (owner, title)
))SQL",
    R"SQL(ALTER TABLE public.rest_test_notes ENABLE ROW LEVEL SECURITY)SQL",
    R"SQL(GRANT SELECT, INSERT, UPDATE, DELETE ON public.rest_test_notes TO anon, authenticated, service_role)SQL",
    R"SQL(CREATE POLICY rest_test_notes_read ON public.rest_test_notes FOR SELECT TO authenticated USING (owner = auth.uid()))SQL",
    R"SQL(CREATE POLICY rest_test_notes_shared ON public.rest_test_notes FOR SELECT TO anon USING (shared))SQL",
    R"SQL(CREATE POLICY rest_test_notes_add ON public.rest_test_notes FOR INSERT TO authenticated WITH CHECK (owner = auth.uid()))SQL",
    R"SQL(CREATE POLICY rest_test_notes_change ON public.rest_test_notes FOR UPDATE TO authenticated
    USING (owner = auth.uid()) WITH CHECK (owner = auth.uid()))SQL",
    R"SQL(CREATE POLICY rest_test_notes_remove ON public.rest_test_notes FOR DELETE TO authenticated USING (owner = auth.uid()))SQL",
    // No primary key: an upsert must name its conflict columns.
    R"SQL(CREATE TABLE public.rest_test_log (line text UNIQUE))SQL",
    R"SQL(GRANT SELECT, INSERT, UPDATE, DELETE ON public.rest_test_log TO anon, authenticated, service_role)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_add(p_a integer, p_b integer) RETURNS integer
    LANGUAGE sql AS $f$ SELECT p_a + p_b $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_echo_number(p_value numeric) RETURNS numeric
    LANGUAGE sql AS $f$ SELECT p_value $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_text(p_value text) RETURNS text
    LANGUAGE sql AS $f$ SELECT p_value $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_join(p_tags text[], p_ids uuid[] DEFAULT NULL, p_counts integer[] DEFAULT NULL)
    RETURNS text LANGUAGE sql
    AS $f$ SELECT array_to_string(p_tags, '|') || '#' || coalesce(cardinality(p_ids), 0) || '#'
                  || coalesce(array_to_string(p_counts, '+'), '') $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_sum(p_values jsonb) RETURNS numeric
    LANGUAGE sql AS $f$ SELECT sum(value::numeric) FROM jsonb_array_elements_text(p_values) $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_my_notes(p_min_rank integer DEFAULT 0) RETURNS SETOF public.rest_test_notes
    LANGUAGE sql STABLE AS $f$ SELECT * FROM public.rest_test_notes WHERE coalesce(rank, 0) >= p_min_rank ORDER BY title $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_ranks(p_n integer) RETURNS TABLE (n integer, label text)
    LANGUAGE sql AS $f$ SELECT g, 'n' || g FROM generate_series(1, p_n) g $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_series(p_n integer) RETURNS SETOF integer
    LANGUAGE sql AS $f$ SELECT generate_series(1, p_n) $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_pair(OUT first_value integer, OUT second_value text)
    LANGUAGE sql AS $f$ SELECT 1, 'ثاني' $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_nothing() RETURNS void
    LANGUAGE plpgsql AS $f$ BEGIN END $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_refuse(p_reason text) RETURNS integer
    LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION '%', p_reason USING DETAIL = 'مرفوض'; END $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_whoami() RETURNS text
    LANGUAGE sql STABLE AS $f$ SELECT coalesce(auth.uid()::text, 'nobody') || ':' || current_user $f$)SQL",
    R"SQL(CREATE FUNCTION public.rest_test_touch(p_line text) RETURNS void
    LANGUAGE sql AS $f$ INSERT INTO public.rest_test_log VALUES (p_line) $f$)SQL",
};

// "key=value" items split at the first '=' only; keys and values are percent-encoded whole.
std::string restPath(const QString &resource, const QStringList &items = {})
{
    // The resource keeps '/' unencoded, so "rpc/name" stays two path segments. Every other
    // reserved character, including the ';', '"' and spaces in the hostile table and function
    // names, is percent-encoded and reaches the server as part of a single name.
    QByteArray path = "/rest/v1/" + QUrl::toPercentEncoding(resource, "/");
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Only the first '=' splits, so "title=eq.a=b" gives key "title" and value "eq.a=b". An
        // item without '=' gets an empty value and is sent as "key=".
        const qsizetype equals = items[i].indexOf(u'=');
        const QString key = equals < 0 ? items[i] : items[i].left(equals);
        const QString value = equals < 0 ? QString() : items[i].mid(equals + 1);
        // The first item opens the query with '?' and later ones join with '&'. For example,
        // {"select=title","order=title"} becomes
        // /rest/v1/rest_test_notes?select=title&order=title. Commas, parentheses, quotes and
        // spaces inside values are encoded, so the server decodes them before parsing its filter
        // grammar.
        path += (i ? "&" : "?") + QUrl::toPercentEncoding(key) + "=" + QUrl::toPercentEncoding(value);
    }
    // Non-ASCII text such as the Arabic titles is already percent-encoded UTF-8 at this point, so
    // the conversion to std::string loses nothing.
    return path.toStdString();
}

// Takes the base headers by value and adds the extra pairs to the copy, so the header sets kept by
// m_env are left as they were. httplib::Headers is a multimap, so emplace adds another header with
// the same name rather than replacing an existing one.
httplib::Headers with(httplib::Headers headers, std::initializer_list<std::pair<std::string, std::string>> extra)
{
    for (const auto &[name, value] : extra)
        headers.emplace(name, value);
    return headers;
}

// Titles come back in the answer's own row order, so callers compare them with a list already in
// the order they asked for. A row without "title" yields an empty string, which still shows up as
// a mismatch.
QStringList titlesOf(const httplib::Result &result)
{
    QStringList titles;
    for (const QJsonValue &row : GatewayTestEnv::jsonArray(result))
        titles << row.toObject().value(u"title"_s).toString();
    return titles;
}

// Error answers carry the database SQLSTATE or the gateway's own PGRST code in "code". Examples
// are "42501" for a row-rule refusal and "PGRST205" for an unknown table.
QString codeOf(const httplib::Result &result)
{
    return GatewayTestEnv::jsonObject(result).value(u"code"_s).toString();
}

} // namespace

// QTest runs each private slot as one test function, in declaration order. A slot with a _data
// twin runs once per row that twin adds, and reads the row's columns with QFETCH.
class RestRoutesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must pass before the slots that use m_grammarUser, because it creates the schema and that
    // user's five seeded rows.
    void initTestCase();
    void rowRulesKeepUsersApart();
    void rowFiltersSelectExactlyTheMatchingRows_data();
    void rowFiltersSelectExactlyTheMatchingRows();
    void badQueriesAreRefusedWithTheServicesCodes_data();
    void badQueriesAreRefusedWithTheServicesCodes();
    // Checks at the end that the grammar user still has exactly five rows. It therefore relies on
    // no earlier slot writing to those rows.
    void hostileInputLeavesTheTableAlone();
    void tablesCreatedWhileRunningAreFound();
    void repeatedQueriesFollowCallersAndChangedObjects();
    void singleObjectReadsNeedExactlyOneRow_data();
    void singleObjectReadsNeedExactlyOneRow();
    void singleObjectWriteRollsBack();
    void upsertsMergeOrKeepRowsByTheirConflictColumns();
    void bulkInsertsWriteEveryRowOrNone();
    void patchAndDeleteTouchOnlyTheMatchingOwnRows();
    // Starts a second gateway with a row cap; the shared gateway used by every other slot stays
    // uncapped.
    void maxRowsCapsEveryRead();
    void rpcAnswersKeepTheFunctionsExactJson_data();
    void rpcAnswersKeepTheFunctionsExactJson();
    void rpcRunsAsTheCaller();
    void rpcWithGetIsReadOnly();

private:
    // Returns an empty optional when the user cannot be created, after logging the reason. Callers
    // stop on that with QVERIFY.
    std::optional<TestUser> newUser(const QString &tag);
    // Superuser rows of the notes table for one owner, as "title|rank|body".
    QStringList storedNotes(const QString &owner);
    // Inserts rows as the service role (which may write any owner); returns their ids by title.
    QMap<QString, std::string> seed(const QString &owner, const QJsonArray &rows);

    // Holds the shared gateway client factory, the database URL and the header sets for user,
    // anon, API-key-only and service-role callers.
    GatewayTestEnv m_env;
    // Created in initTestCase. It loads the fixture, changes the schema in the middle of slots,
    // and reads stored rows without going through the gateway.
    std::unique_ptr<TestDatabase> m_sql;
    // Owner of the five rows seeded in initTestCase. Every slot that uses it first verifies it is
    // set, so a failed creation fails those slots instead of crashing.
    std::optional<TestUser> m_grammarUser;
};

std::optional<TestUser> RestRoutesTest::newUser(const QString &tag)
{
    QString error;
    auto user = m_env.createUser(tag, &error);
    // The error text goes only to the log; the caller sees just the empty optional.
    if (!user)
        qWarning("%s", qPrintable(error));
    return user;
}

QStringList RestRoutesTest::storedNotes(const QString &owner)
{
    QStringList notes;
    // A NULL rank or body is shown as '-', so a note "u" with rank 2 and no body reads "u|2|-".
    // Ordering by title makes the list comparable to literal expectations.
    const auto rows = m_sql->query(u"SELECT title, coalesce(rank::text, '-'), coalesce(body, '-') "
                                   "FROM public.rest_test_notes WHERE owner = $1 ORDER BY title"_s,
                                   {owner});
    for (const auto &row : rows)
        notes << row[0].value_or(QString()) + u'|' + row[1].value_or(QString()) + u'|' + row[2].value_or(QString());
    return notes;
}

QMap<QString, std::string> RestRoutesTest::seed(const QString &owner, const QJsonArray &rows)
{
    // One row per request: the rows differ in their keys, and a bulk insert takes one set of keys.
    QMap<QString, std::string> ids;
    // Writes go through the service role because the authenticated insert rule would refuse any
    // owner other than the caller.
    auto http = m_env.client();
    for (const QJsonValue &row : rows) {
        QJsonObject object = row.toObject();
        // Overwrites any owner given in the row, so every seeded row belongs to the owner
        // argument.
        object.insert(u"owner"_s, owner);
        // With select=id,title and return=representation, the answer is a one-element array
        // holding just those two fields. The id returned by seed is taken from there.
        const auto result = http.Post(restPath(u"rest_test_notes"_s, {u"select=id,title"_s}),
                                      with(m_env.serviceHeaders(), {{"Prefer", "return=representation"}}),
                                      GatewayTestEnv::toBody(object), kJson);
        // A failed row is logged and skipped rather than stopping the run. Callers notice it by
        // comparing the size of the returned map with the number of rows they gave.
        if (!result || result->status != 201) {
            qWarning("seeding failed: %s", qPrintable(GatewayTestEnv::describe(result)));
            continue;
        }
        const QJsonObject created = GatewayTestEnv::jsonArray(result).at(0).toObject();
        // Keyed by title, so two rows with the same title would keep only the last id and give a
        // smaller map.
        ids.insert(created.value(u"title"_s).toString(), created.value(u"id"_s).toString().toStdString());
    }
    return ids;
}

void RestRoutesTest::initTestCase()
{
    // Stops the whole case at once if the environment lacks what it needs, and reports what is
    // missing.
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    m_sql = std::make_unique<TestDatabase>(m_env.databaseUrl());
    // The order matters: the drops come first so a rerun starts clean, then the tables, grants and
    // policies, then the functions that refer to the tables.
    for (const char *statement : kFixture)
        m_sql->execute(QString::fromUtf8(statement));

    // Created only after the fixture, because seeding needs the notes table to exist.
    m_grammarUser = newUser(u"rest-grammar"_s);
    QVERIFY(m_grammarUser);
    // The titles contain a comma, parentheses, a double quote and Arabic text, and one body is SQL
    // text, so the filter rows exercise quoting. The rank is 1 to 4, with the quoted title having
    // none. Score and body are NULL on one row each, and these gaps fix the expected answers of
    // the NULL-sensitive filters.
    const auto ids = seed(m_grammarUser->id, QJsonArray{
        QJsonObject{{u"title"_s, u"alpha"_s}, {u"rank"_s, 1}, {u"score"_s, 1.5}, {u"body"_s, u"x"_s}},
        QJsonObject{{u"title"_s, u"beta, with comma"_s}, {u"rank"_s, 2}, {u"score"_s, 2}},
        QJsonObject{{u"title"_s, u"gamma (paren)"_s}, {u"rank"_s, 3}, {u"score"_s, 2.5},
                    {u"body"_s, u"Robert'); DROP TABLE rest_test_notes;--"_s}},
        QJsonObject{{u"title"_s, u"قلم عربي"_s}, {u"rank"_s, 4}, {u"body"_s, u"نص"_s}},
        QJsonObject{{u"title"_s, u"quote \"q\""_s}, {u"score"_s, 0}, {u"body"_s, u"y"_s}},
    });
    // All five titles differ, so the map holds five entries only if every insert answered 201.
    QCOMPARE(ids.size(), 5);
}

void RestRoutesTest::rowRulesKeepUsersApart()
{
    const auto alice = newUser(u"rest-alice"_s);
    const auto bob = newUser(u"rest-bob"_s);
    QVERIFY(alice && bob);
    auto http = m_env.client();
    const auto representation = [](const httplib::Headers &headers) {
        return with(headers, {{"Prefer", "return=representation"}});
    };

    // Alice sends no owner. The column default auth.uid() fills it in, and the representation then
    // shows her id.
    const auto mine = http.Post(restPath(u"rest_test_notes"_s), representation(m_env.userHeaders(alice->accessToken)),
                                R"({"title":"alice-private"})", kJson);
    QVERIFY2(mine && mine->status == 201, qPrintable(GatewayTestEnv::describe(mine)));
    const QJsonObject created = GatewayTestEnv::jsonArray(mine).at(0).toObject();
    QCOMPARE(created.value(u"owner"_s).toString(), alice->id);
    const std::string aliceNote = created.value(u"id"_s).toString().toStdString();
    // Without return=representation the created row is not echoed, so the body must be empty.
    const auto bobs = http.Post(restPath(u"rest_test_notes"_s), m_env.userHeaders(bob->accessToken),
                                R"({"title":"bob-private"})", kJson);
    QVERIFY2(bobs && bobs->status == 201 && bobs->body.empty(), qPrintable(GatewayTestEnv::describe(bobs)));
    // Seeded through the service role with shared=true. It is the only row the anon SELECT rule
    // lets through.
    QCOMPARE(seed(alice->id, {QJsonObject{{u"title"_s, u"alice-shared"_s}, {u"shared"_s, true}}}).size(), 1);

    // The in. filter limits answers to this slot's three titles, so rows written by other slots
    // cannot change the expectations.
    const std::string all = restPath(u"rest_test_notes"_s, {u"select=title"_s, u"order=title"_s,
                                                           u"title=in.(alice-private,alice-shared,bob-private)"_s});
    QCOMPARE(titlesOf(http.Get(all, m_env.userHeaders(alice->accessToken))),
             (QStringList{u"alice-private"_s, u"alice-shared"_s}));
    QCOMPARE(titlesOf(http.Get(all, m_env.userHeaders(bob->accessToken))), QStringList{u"bob-private"_s});
    // Anon and API-key-only callers get the same single shared row, because neither carries a user
    // token that would match an owner.
    QCOMPARE(titlesOf(http.Get(all, m_env.anonHeaders())), QStringList{u"alice-shared"_s});
    QCOMPARE(titlesOf(http.Get(all, m_env.apiKeyOnly())), QStringList{u"alice-shared"_s});
    // The key may also travel in the query string, where it is not a filter.
    const std::string keyInQuery = all + "&apikey=" + QUrl::toPercentEncoding(QString::fromStdString(m_env.anonKey())).toStdString();
    QCOMPARE(titlesOf(http.Get(keyInQuery)), QStringList{u"alice-shared"_s});
    // The service role gets all three rows, although no policy names it.
    QCOMPARE(titlesOf(http.Get(all, m_env.serviceHeaders())),
             (QStringList{u"alice-private"_s, u"alice-shared"_s, u"bob-private"_s}));

    // Bob can neither see, change nor remove Alice's note; nor can anon.
    const std::string aliceRow = restPath(u"rest_test_notes"_s, {u"id=eq."_s + QString::fromStdString(aliceNote)});
    const auto peek = http.Get(aliceRow, m_env.userHeaders(bob->accessToken));
    QVERIFY(peek && peek->status == 200);
    // Another user's row is hidden rather than forbidden: the answer is 200 with an empty array.
    QCOMPARE(peek->body, std::string("[]"));
    const auto steal = http.Patch(aliceRow, representation(m_env.userHeaders(bob->accessToken)), R"({"title":"stolen"})", kJson);
    // The UPDATE rule's USING clause filters Alice's row out, so the update matches nothing and
    // answers 200 with an empty representation, not an error.
    QVERIFY2(steal && steal->status == 200 && steal->body == "[]", qPrintable(GatewayTestEnv::describe(steal)));
    const auto erase = http.Delete(aliceRow, m_env.userHeaders(bob->accessToken));
    // A delete that matches no visible row still answers 204.
    QVERIFY2(erase && erase->status == 204, qPrintable(GatewayTestEnv::describe(erase)));
    // Anon has no DELETE or UPDATE rule, so with row security on, its writes match nothing and
    // answer 204, just as for Bob.
    const auto anonErase = http.Delete(restPath(u"rest_test_notes"_s, {u"title=eq.alice-shared"_s}), m_env.anonHeaders());
    QVERIFY2(anonErase && anonErase->status == 204, qPrintable(GatewayTestEnv::describe(anonErase)));
    const auto anonChange = http.Patch(restPath(u"rest_test_notes"_s, {u"title=eq.alice-shared"_s}), m_env.anonHeaders(),
                                       R"({"body":"defaced"})", kJson);
    QVERIFY2(anonChange && anonChange->status == 204, qPrintable(GatewayTestEnv::describe(anonChange)));
    // Read past the row rules: both of Alice's notes are unchanged, and their bodies are still
    // NULL.
    QCOMPARE(storedNotes(alice->id), (QStringList{u"alice-private|-|-"_s, u"alice-shared|-|-"_s}));

    // Writing a row for someone else is refused by the row rules.
    const auto forged = http.Post(restPath(u"rest_test_notes"_s), m_env.userHeaders(bob->accessToken),
                                  GatewayTestEnv::toBody(QJsonObject{{u"owner"_s, alice->id},
                                                                     {u"title"_s, u"forged"_s}}),
                                  kJson);
    QVERIFY(forged);
    // The INSERT rule's WITH CHECK fails because owner is not auth.uid(), giving 403 with SQLSTATE
    // 42501.
    QCOMPARE(forged->status, 403);
    QCOMPARE(codeOf(forged), u"42501"_s);
    const auto anonWrite = http.Post(restPath(u"rest_test_notes"_s), m_env.anonHeaders(), R"({"title":"anon"})", kJson);
    QVERIFY(anonWrite);
    // Anon has no INSERT rule. The code is the same 42501, but the status is 401 instead of 403
    // because no user token was sent.
    QCOMPARE(anonWrite->status, 401);
    QCOMPARE(codeOf(anonWrite), u"42501"_s);
    QCOMPARE(storedNotes(alice->id).size(), 2);
    QCOMPARE(storedNotes(bob->id), QStringList{u"bob-private|-|-"_s});
}

void RestRoutesTest::rowFiltersSelectExactlyTheMatchingRows_data()
{
    // Each row gives the query items and the titles expected back. Unless the items set order=,
    // the slot orders by rank ascending with NULLs last, so alpha, beta, gamma, the Arabic title,
    // then quote.
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<QStringList>("titles");

    const QString alpha = u"alpha"_s, beta = u"beta, with comma"_s, gamma = u"gamma (paren)"_s, arabic = u"قلم عربي"_s,
                  quote = u"quote \"q\""_s;
    QTest::newRow("eq") << QStringList{u"title=eq.alpha"_s} << QStringList{alpha};
    QTest::newRow("eq keeps commas") << QStringList{u"title=eq.beta, with comma"_s} << QStringList{beta};
    QTest::newRow("eq keeps quotes") << QStringList{u"title=eq.quote \"q\""_s} << QStringList{quote};
    QTest::newRow("eq arabic") << QStringList{u"title=eq.قلم عربي"_s} << QStringList{arabic};
    // The quoted title is also left out: its NULL rank makes rank <> 1 unknown rather than true.
    QTest::newRow("neq") << QStringList{u"rank=neq.1"_s} << QStringList{beta, gamma, arabic};
    QTest::newRow("gt") << QStringList{u"rank=gt.2"_s} << QStringList{gamma, arabic};
    QTest::newRow("gte") << QStringList{u"rank=gte.2"_s} << QStringList{beta, gamma, arabic};
    QTest::newRow("lt") << QStringList{u"rank=lt.2"_s} << QStringList{alpha};
    // Score is compared as numeric: 1.5, 2 and 0 pass, 2.5 fails, and the Arabic title's NULL
    // score fails. Rank order then gives alpha, beta, quote.
    QTest::newRow("lte numeric") << QStringList{u"score=lte.2"_s} << QStringList{alpha, beta, quote};
    QTest::newRow("is null") << QStringList{u"rank=is.null"_s} << QStringList{quote};
    // Only beta has a NULL body, so the other four come back.
    QTest::newRow("not is null") << QStringList{u"body=not.is.null"_s} << QStringList{alpha, gamma, arabic, quote};
    // Double quotes let a list value hold a comma or parentheses without splitting the list.
    QTest::newRow("in quoted") << QStringList{u"title=in.(\"beta, with comma\",\"gamma (paren)\")"_s}
                               << QStringList{beta, gamma};
    // Inside quotes a backslash escapes a double quote, so the first value is the title quote "q".
    QTest::newRow("in escaped quote") << QStringList{u"title=in.(\"quote \\\"q\\\"\",alpha)"_s} << QStringList{alpha, quote};
    QTest::newRow("in arabic") << QStringList{u"title=in.(قلم عربي)"_s} << QStringList{arabic};
    // Only rank 4 passes. The quoted title's NULL rank makes NOT IN unknown, so it is dropped as
    // well.
    QTest::newRow("not in") << QStringList{u"rank=not.in.(1,2,3)"_s} << QStringList{arabic};
    // Items are ANDed. rank>=2 leaves beta, gamma and the Arabic title; score>=2.5 keeps only
    // gamma, because beta has 2 and the Arabic title has no score.
    QTest::newRow("two filters") << QStringList{u"rank=gte.2"_s, u"score=gte.2.5"_s} << QStringList{gamma};
    // rank 1 gives alpha. The nested and() needs rank>2 together with the Arabic body, which only
    // the Arabic title has.
    QTest::newRow("or with nested and") << QStringList{u"or=(rank.eq.1,and(rank.gt.2,body.eq.نص))"_s}
                                        << QStringList{alpha, arabic};
    QTest::newRow("or quoted values") << QStringList{u"or=(title.eq.\"gamma (paren)\",title.eq.\"beta, with comma\")"_s}
                                      << QStringList{beta, gamma};
    // Negating the or() keeps rows whose rank is present and at least 3: gamma (3) and the Arabic
    // title (4).
    QTest::newRow("not or") << QStringList{u"not.or=(rank.is.null,rank.lt.3)"_s} << QStringList{gamma, arabic};
    // The SQL text is matched as a plain value against the stored body, so only gamma comes back
    // and the table stays in place.
    QTest::newRow("sql in a value") << QStringList{u"body=eq.Robert'); DROP TABLE rest_test_notes;--"_s}
                                    << QStringList{gamma};
    QTest::newRow("sql in a list") << QStringList{u"title=in.(\"x'); DROP TABLE rest_test_notes;--\",alpha)"_s}
                                   << QStringList{alpha};
    // The quoted SQL is one title that matches nothing, so only rank 4 matches.
    QTest::newRow("sql in a tree") << QStringList{u"or=(title.eq.\"a') OR true; --\",rank.eq.4)"_s} << QStringList{arabic};
    // NULLs first gives quote, then ranks 4, 3, 2, 1.
    QTest::newRow("order desc nulls first") << QStringList{u"order=rank.desc.nullsfirst"_s}
                                            << QStringList{quote, arabic, gamma, beta, alpha};
    QTest::newRow("order asc nulls first") << QStringList{u"order=rank.asc.nullsfirst"_s}
                                           << QStringList{quote, alpha, beta, gamma, arabic};
    // Score descending gives 2.5, 2, 1.5, 0, with the NULL score last. rank.asc only breaks ties,
    // and there are none here.
    QTest::newRow("order two columns") << QStringList{u"order=score.desc.nullslast,rank.asc"_s}
                                       << QStringList{gamma, beta, alpha, quote, arabic};
    // The limit applies after the default rank order, so the first two are alpha and beta.
    QTest::newRow("limit") << QStringList{u"limit=2"_s} << QStringList{alpha, beta};
    // Skipping one row of the ordered list, then taking two, gives beta and gamma.
    QTest::newRow("limit and offset") << QStringList{u"limit=2"_s, u"offset=1"_s} << QStringList{beta, gamma};
    QTest::newRow("offset past the end") << QStringList{u"offset=10"_s} << QStringList{};
    // limit=0 is accepted and returns no rows, unlike a negative limit.
    QTest::newRow("limit zero") << QStringList{u"limit=0"_s} << QStringList{};
}

void RestRoutesTest::rowFiltersSelectExactlyTheMatchingRows()
{
    QFETCH(QStringList, query);
    QFETCH(QStringList, titles);
    QVERIFY(m_grammarUser);
    QStringList items = query;
    // Each row is trimmed to its title; this is checked at the end of the slot.
    items << u"select=title"_s;
    // A row that sets its own order keeps it as the only ordering, because a second order= item
    // would also be sent.
    if (!std::any_of(query.begin(), query.end(), [](const QString &item) { return item.startsWith(u"order="_s); }))
        items << u"order=rank.asc.nullslast"_s;
    auto http = m_env.client();
    const auto result = http.Get(restPath(u"rest_test_notes"_s, items), m_env.userHeaders(m_grammarUser->accessToken));
    QVERIFY2(result && result->status == 200, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(titlesOf(result), titles);
    // The range of rows answered, as the hosted service reports it.
    const long long offset = query.contains(u"offset=1"_s) ? 1 : 0;
    const QString range = titles.isEmpty() ? u"*/*"_s : u"%1-%2/*"_s.arg(offset).arg(offset + titles.size() - 1);
    QCOMPARE(QString::fromStdString(result->get_header_value("Content-Range")), range);
    // Only the selected column comes back.
    if (!titles.isEmpty())
        QCOMPARE(GatewayTestEnv::jsonArray(result).at(0).toObject().keys(), QStringList{u"title"_s});
}

void RestRoutesTest::badQueriesAreRefusedWithTheServicesCodes_data()
{
    // Paths are sent as they are, so the NUL and invalid UTF-8 rows can carry raw percent escapes
    // that restPath would encode again.
    QTest::addColumn<std::string>("path");  // already encoded
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const auto notes = [](const QStringList &items) { return restPath(u"rest_test_notes"_s, items); };
    // An unknown table gives PGRST205 even when its name is SQL text, because the whole encoded
    // name is looked up as one relation.
    QTest::newRow("unknown table") << restPath(u"rest_test_missing"_s) << 404 << u"PGRST205"_s;
    QTest::newRow("sql as a table") << restPath(u"rest_test_notes; DROP TABLE rest_test_notes"_s) << 404 << u"PGRST205"_s;
    QTest::newRow("quoted sql as a table") << restPath(u"rest_test_notes\"; DROP TABLE rest_test_notes; --"_s) << 404
                                           << u"PGRST205"_s;
    // auth.users exists, but outside what the routes expose, so it is reported as unknown rather
    // than forbidden.
    QTest::newRow("a table of another schema") << restPath(u"auth.users"_s) << 404 << u"PGRST205"_s;
    // An unknown column gives SQLSTATE 42703. A column name made of SQL text is looked up whole in
    // the same way.
    QTest::newRow("unknown column") << notes({u"nope=eq.1"_s}) << 400 << u"42703"_s;
    QTest::newRow("sql as a column") << notes({u"title\") OR (true=eq.x"_s}) << 400 << u"42703"_s;
    QTest::newRow("unknown select column") << notes({u"select=title,secret"_s}) << 400 << u"42703"_s;
    // A subquery in select is not column syntax, so it fails to parse with PGRST100.
    QTest::newRow("sql in select") << notes({u"select=title,(SELECT 1)"_s}) << 400 << u"PGRST100"_s;
    QTest::newRow("unknown order column") << notes({u"order=secret.desc"_s}) << 400 << u"42703"_s;
    QTest::newRow("unknown column in a tree") << notes({u"or=(title.eq.a,secret.eq.b)"_s}) << 400 << u"42703"_s;
    // Operators outside the supported set, such as like, are refused at parse time.
    QTest::newRow("unsupported operator") << notes({u"title=like.a*"_s}) << 400 << u"PGRST100"_s;
    // Embedding another resource is not part of the select grammar here, so it is PGRST100.
    QTest::newRow("embedding") << notes({u"select=*,owner_profile(*)"_s}) << 400 << u"PGRST100"_s;
    QTest::newRow("broken tree") << notes({u"or=(title.eq.a"_s}) << 400 << u"PGRST100"_s;
    QTest::newRow("negative limit") << notes({u"limit=-1"_s}) << 400 << u"PGRST100"_s;
    // The value reaches the database as text for an integer column, which answers SQLSTATE 22P02.
    QTest::newRow("value of the wrong type") << notes({u"rank=eq.abc"_s}) << 400 << u"22P02"_s;
    // The NUL byte is refused when the query is parsed. The bytes FF FE are not valid UTF-8 and
    // come back with the database's SQLSTATE 22021.
    QTest::newRow("nul in a value") << std::string("/rest/v1/rest_test_notes?title=eq.a%00b") << 400 << u"PGRST100"_s;
    QTest::newRow("invalid utf-8") << std::string("/rest/v1/rest_test_notes?title=eq.%FF%FE") << 400 << u"22021"_s;
}

void RestRoutesTest::badQueriesAreRefusedWithTheServicesCodes()
{
    QFETCH(std::string, path);
    QFETCH(int, status);
    QFETCH(QString, code);
    QVERIFY(m_grammarUser);
    auto http = m_env.client();
    const auto result = http.Get(path, m_env.userHeaders(m_grammarUser->accessToken));
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    QCOMPARE(codeOf(result), code);
    // Every refusal must also carry a non-empty message, not just the code.
    QVERIFY(!GatewayTestEnv::jsonObject(result).value(u"message"_s).toString().isEmpty());
}

void RestRoutesTest::hostileInputLeavesTheTableAlone()
{
    QVERIFY(m_grammarUser);
    auto http = m_env.client();
    const auto headers = m_env.userHeaders(m_grammarUser->accessToken);
    // A media type the server does not render, and a body key that is SQL.
    const auto csv = http.Get(restPath(u"rest_test_notes"_s), with(headers, {{"Accept", "text/csv"}}));
    QVERIFY(csv);
    QCOMPARE(csv->status, 406);
    // The SQL text is taken as one unknown column name, giving PGRST204 rather than running
    // anything.
    const auto sqlKey = http.Post(restPath(u"rest_test_notes"_s), headers,
                                  R"({"title":"k","body\"); DROP TABLE rest_test_notes; --":"x"})", kJson);
    QVERIFY(sqlKey);
    QCOMPARE(sqlKey->status, 400);
    QCOMPARE(codeOf(sqlKey), u"PGRST204"_s);
    // Truncated JSON is refused with PGRST102 before any insert.
    const auto broken = http.Post(restPath(u"rest_test_notes"_s), headers, R"({"title":)", kJson);
    QVERIFY(broken);
    QCOMPARE(broken->status, 400);
    QCOMPARE(codeOf(broken), u"PGRST102"_s);
    // 1100 KiB is 1,126,400 bytes, just over 1 MiB (1,048,576 bytes). That is past the body cap
    // for table writes, so the answer is 413.
    const std::string oversized = R"({"title":")" + std::string(1100 * 1024, 'x') + R"("})";
    const auto tooLarge = http.Post(restPath(u"rest_test_notes"_s), headers, oversized, kJson);
    QVERIFY(tooLarge);
    QCOMPARE(tooLarge->status, 413);
    // Procedure bodies may carry a workbook's import: past 1 MiB they still reach the procedure, and only the
    // server-wide cap refuses them.
    const std::string rpcPath = "/rest/v1/rpc/rest_test_text";
    // The same size sent to a procedure is accepted and answers 200.
    const auto largeCall
        = http.Post(rpcPath, headers, R"({"p_value":")" + std::string(1100 * 1024, 'x') + R"("})", kJson);
    QVERIFY(largeCall);
    QCOMPARE(largeCall->status, 200);
    // At 13 MiB the procedure body also gets 413, so the server-wide cap lies between 1100 KiB and
    // 13 MiB.
    const auto tooLargeCall
        = http.Post(rpcPath, headers, R"({"p_value":")" + std::string(13 * 1024 * 1024, 'x') + R"("})", kJson);
    QVERIFY(tooLargeCall);
    QCOMPARE(tooLargeCall->status, 413);
    // Only JSON bodies are taken for writes, so a form body answers 415.
    const auto form = http.Post(restPath(u"rest_test_notes"_s), headers, "title=x", "application/x-www-form-urlencoded");
    QVERIFY(form);
    QCOMPARE(form->status, 415);

    // Every earlier refusal and hostile value left the table and its rows as they were.
    QCOMPARE(storedNotes(m_grammarUser->id).size(), 5);
    // A plain read that needs the notes table to still exist after every hostile value above.
    m_sql->execute(u"SELECT 1 FROM public.rest_test_notes LIMIT 1"_s);
}

void RestRoutesTest::tablesCreatedWhileRunningAreFound()
{
    auto http = m_env.client();
    const std::string path = restPath(u"rest_test_late"_s, {u"select=label"_s});
    // Dropped first so the first read meets a missing table, even if an earlier run left one
    // behind.
    m_sql->execute(u"DROP TABLE IF EXISTS public.rest_test_late"_s);
    const auto before = http.Get(path, m_env.serviceHeaders());
    QVERIFY(before);
    QCOMPARE(before->status, 404);
    m_sql->execute(u"CREATE TABLE public.rest_test_late (id int PRIMARY KEY)"_s);
    m_sql->execute(u"GRANT ALL ON public.rest_test_late TO service_role"_s);
    m_sql->execute(u"INSERT INTO public.rest_test_late VALUES (1)"_s);
    // The table now exists but has no label column, so select=label answers 400 rather than 404.
    // The gateway has already picked up the new table.
    const auto missingColumn = http.Get(path, m_env.serviceHeaders());
    QVERIFY(missingColumn);
    QCOMPARE(missingColumn->status, 400);
    // A column added afterwards is found although the table was just read.
    m_sql->execute(u"ALTER TABLE public.rest_test_late ADD COLUMN label text DEFAULT 'جديد'"_s);
    // The new column's default fills the existing row, so the row reads back 'جديد'.
    const auto after = http.Get(path, m_env.serviceHeaders());
    QVERIFY2(after && after->status == 200, qPrintable(GatewayTestEnv::describe(after)));
    QCOMPARE(GatewayTestEnv::jsonArray(after).at(0).toObject().value(u"label"_s).toString(), u"جديد"_s);
    m_sql->execute(u"DROP TABLE public.rest_test_late"_s);

    // Recreated with another primary key just after being read: the upsert follows the new key.
    m_sql->execute(u"CREATE TABLE public.rest_test_late (a int PRIMARY KEY, b int)"_s);
    m_sql->execute(u"GRANT ALL ON public.rest_test_late TO service_role"_s);
    // This read makes the gateway see the table with a as its key just before the table is
    // replaced.
    const auto read = http.Get(restPath(u"rest_test_late"_s, {u"select=a,b"_s}), m_env.serviceHeaders());
    QVERIFY(read && read->status == 200);
    m_sql->execute(u"DROP TABLE public.rest_test_late"_s);
    // Same name, but now b is the key.
    m_sql->execute(u"CREATE TABLE public.rest_test_late (a int, b int PRIMARY KEY)"_s);
    m_sql->execute(u"GRANT ALL ON public.rest_test_late TO service_role"_s);
    m_sql->execute(u"INSERT INTO public.rest_test_late VALUES (1, 1)"_s);
    // Without on_conflict the merge uses the primary key. Under the new key b, {a:2,b:1} hits the
    // row (1,1) and updates it to (2,1). Under the old key a it would have been a new row, leaving
    // two.
    const auto merged = http.Post(restPath(u"rest_test_late"_s),
                                  with(m_env.serviceHeaders(), {{"Prefer", "resolution=merge-duplicates"}}),
                                  R"({"a":2,"b":1})", kJson);
    QVERIFY2(merged && merged->status == 201, qPrintable(GatewayTestEnv::describe(merged)));
    const auto rows = m_sql->query(u"SELECT a::text || ',' || b::text FROM public.rest_test_late"_s);
    // A single row holding "2,1" shows the merge followed the new key.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0).value_or(QString()), u"2,1"_s);
    m_sql->execute(u"DROP TABLE public.rest_test_late"_s);
}

// The same query text, sent often enough for the database to keep one plan for it, still answers
// each caller by its own row rules, and follows a column or function whose type changed meanwhile.
void RestRoutesTest::repeatedQueriesFollowCallersAndChangedObjects()
{
    const auto alice = newUser(u"rest-repeat-alice"_s);
    const auto bob = newUser(u"rest-repeat-bob"_s);
    QVERIFY(alice && bob);
    QCOMPARE(seed(alice->id, {QJsonObject{{u"title"_s, u"repeat-alice"_s}},
                              QJsonObject{{u"title"_s, u"repeat-shared"_s}, {u"shared"_s, true}}})
                 .size(),
             2);
    QCOMPARE(seed(bob->id, {QJsonObject{{u"title"_s, u"repeat-bob"_s}}}).size(), 1);
    auto http = m_env.client();
    const std::string notes = restPath(u"rest_test_notes"_s, {u"select=title"_s, u"order=title"_s,
                                                             u"title=in.(repeat-alice,repeat-shared,repeat-bob)"_s});
    // Eight rounds of the same query text per caller. The expected rows must not carry over from
    // one caller to the next.
    for (int round = 0; round < 8; ++round) {
        QCOMPARE(titlesOf(http.Get(notes, m_env.userHeaders(alice->accessToken))),
                 (QStringList{u"repeat-alice"_s, u"repeat-shared"_s}));
        QCOMPARE(titlesOf(http.Get(notes, m_env.userHeaders(bob->accessToken))), QStringList{u"repeat-bob"_s});
        QCOMPARE(titlesOf(http.Get(notes, m_env.anonHeaders())), QStringList{u"repeat-shared"_s});
    }

    // Recreated from scratch, because the previous slot also uses this table name.
    m_sql->execute(u"DROP TABLE IF EXISTS public.rest_test_late"_s);
    m_sql->execute(u"CREATE TABLE public.rest_test_late (code text, label text)"_s);
    m_sql->execute(u"GRANT ALL ON public.rest_test_late TO service_role"_s);
    m_sql->execute(u"INSERT INTO public.rest_test_late VALUES ('7', 'سبعة'), ('8', 'ثمانية')"_s);
    const std::string seven = restPath(u"rest_test_late"_s, {u"select=code,label"_s, u"code=eq.7"_s});
    for (int round = 0; round < 8; ++round) {
        const auto read = http.Get(seven, m_env.serviceHeaders());
        QVERIFY2(read && read->status == 200, qPrintable(GatewayTestEnv::describe(read)));
        // code is text here, so the JSON value is the string "7".
        QCOMPARE(GatewayTestEnv::jsonArray(read).at(0).toObject().value(u"code"_s), QJsonValue(u"7"_s));
    }
    // Retyped after the repeated reads. The same filter code=eq.7 must now compare with an
    // integer.
    m_sql->execute(u"ALTER TABLE public.rest_test_late ALTER COLUMN code TYPE integer USING code::integer"_s);
    const auto retyped = http.Get(seven, m_env.serviceHeaders());
    QVERIFY2(retyped && retyped->status == 200, qPrintable(GatewayTestEnv::describe(retyped)));
    // After the change the value comes back as the number 7, with the label unchanged.
    QCOMPARE(GatewayTestEnv::jsonArray(retyped), (QJsonArray{QJsonObject{{u"code"_s, 7}, {u"label"_s, u"سبعة"_s}}}));
    m_sql->execute(u"DROP TABLE public.rest_test_late"_s);

    // Returns p_value + 1, so {"p_value":1} answers 2.
    m_sql->execute(u"CREATE FUNCTION public.rest_test_changing(p_value integer) RETURNS integer "
                   "LANGUAGE sql AS $f$ SELECT p_value + 1 $f$"_s);
    for (int round = 0; round < 8; ++round) {
        const auto call = http.Post("/rest/v1/rpc/rest_test_changing", m_env.serviceHeaders(), R"({"p_value":1})", kJson);
        QVERIFY2(call && call->status == 200, qPrintable(GatewayTestEnv::describe(call)));
        QCOMPARE(call->body, std::string("2"));
    }
    m_sql->execute(u"DROP FUNCTION public.rest_test_changing(integer)"_s);
    // Same name and argument, but now returning text. The answer must follow the new return type.
    m_sql->execute(u"CREATE FUNCTION public.rest_test_changing(p_value integer) RETURNS text "
                   "LANGUAGE sql AS $f$ SELECT 'n' || p_value $f$"_s);
    const auto changed = http.Post("/rest/v1/rpc/rest_test_changing", m_env.serviceHeaders(), R"({"p_value":1})", kJson);
    QVERIFY2(changed && changed->status == 200, qPrintable(GatewayTestEnv::describe(changed)));
    // The text result comes back as a JSON string, so "n1" arrives in quotes.
    QCOMPARE(changed->body, std::string(R"("n1")"));
    m_sql->execute(u"DROP FUNCTION public.rest_test_changing(integer)"_s);
}

void RestRoutesTest::singleObjectReadsNeedExactlyOneRow_data()
{
    QTest::addColumn<QStringList>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");  // the title, or the error code

    // title=eq.alpha matches one row, so the answer is that row as an object.
    QTest::newRow("one row") << QStringList{u"title=eq.alpha"_s} << 200 << u"alpha"_s;
    QTest::newRow("no row") << QStringList{u"title=eq.none"_s} << 406 << u"PGRST116"_s;
    // rank<=2 matches alpha and beta, which is two rows and too many for one object.
    QTest::newRow("two rows") << QStringList{u"rank=lte.2"_s} << 406 << u"PGRST116"_s;
}

void RestRoutesTest::singleObjectReadsNeedExactlyOneRow()
{
    QFETCH(QStringList, query);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QVERIFY(m_grammarUser);
    auto http = m_env.client();
    const auto result = http.Get(restPath(u"rest_test_notes"_s, query),
                                 with(m_env.userHeaders(m_grammarUser->accessToken), {{"Accept", kObject}}));
    QVERIFY(result);
    QCOMPARE(result->status, status);
    const QJsonObject body = GatewayTestEnv::jsonObject(result);
    if (status == 200) {
        QCOMPARE(body.value(u"title"_s).toString(), expected);
        // The answer's Content-Type names the object media type rather than plain JSON.
        QVERIFY(QString::fromStdString(result->get_header_value("Content-Type")).startsWith(QLatin1String(kObject)));
    } else {
        QCOMPARE(body.value(u"code"_s).toString(), expected);
        // No rows and two rows give the same message; only the row count differs.
        QCOMPARE(body.value(u"message"_s).toString(), u"JSON object requested, multiple (or no) rows returned"_s);
    }
}

void RestRoutesTest::singleObjectWriteRollsBack()
{
    const auto user = newUser(u"rest-single"_s);
    QVERIFY(user);
    QCOMPARE(seed(user->id, {QJsonObject{{u"title"_s, u"s1"_s}, {u"rank"_s, 1}},
                             QJsonObject{{u"title"_s, u"s2"_s}, {u"rank"_s, 1}}})
                 .size(),
             2);
    auto http = m_env.client();
    const auto headers = with(m_env.userHeaders(user->accessToken),
                              {{"Prefer", "return=representation"}, {"Accept", kObject}});
    // rank=eq.1 matches both s1 and s2. Since the answer must be one object, the update is refused
    // and rolled back, and both bodies stay NULL.
    const auto both = http.Patch(restPath(u"rest_test_notes"_s, {u"rank=eq.1"_s}), headers, R"({"body":"changed"})", kJson);
    QVERIFY(both);
    QCOMPARE(both->status, 406);
    QCOMPARE(codeOf(both), u"PGRST116"_s);
    QCOMPARE(storedNotes(user->id), (QStringList{u"s1|1|-"_s, u"s2|1|-"_s}));

    // title=eq.s1 matches one row, so the update is kept and returned as an object.
    const auto one = http.Patch(restPath(u"rest_test_notes"_s, {u"title=eq.s1"_s}), headers, R"({"body":"changed"})", kJson);
    QVERIFY2(one && one->status == 200, qPrintable(GatewayTestEnv::describe(one)));
    QCOMPARE(GatewayTestEnv::jsonObject(one).value(u"body"_s).toString(), u"changed"_s);
    // Two inserted rows cannot form one object, so both are refused; s3 and s4 are absent below.
    const auto inserted = http.Post(restPath(u"rest_test_notes"_s), headers, R"([{"title":"s3"},{"title":"s4"}])", kJson);
    QVERIFY(inserted);
    QCOMPARE(inserted->status, 406);
    QCOMPARE(storedNotes(user->id), (QStringList{u"s1|1|changed"_s, u"s2|1|-"_s}));
}

void RestRoutesTest::upsertsMergeOrKeepRowsByTheirConflictColumns()
{
    const auto user = newUser(u"rest-upsert"_s);
    QVERIFY(user);
    auto http = m_env.client();
    const auto headers = m_env.userHeaders(user->accessToken);
    // Sends one POST with a single Prefer header. The table defaults to the notes table, and the
    // log table is named for the keyless cases.
    const auto post = [&](const QStringList &query, const std::string &prefer, const std::string &body,
                          const std::string &table = "rest_test_notes") {
        return http.Post(restPath(QString::fromStdString(table), query), with(headers, {{"Prefer", prefer}}), body, kJson);
    };

    const auto first = post({}, "return=minimal", R"({"title":"u","rank":1})");
    QVERIFY2(first && first->status == 201 && first->body.empty(), qPrintable(GatewayTestEnv::describe(first)));
    // Same owner and title breaks UNIQUE (owner, title), so a plain insert gives 409 with SQLSTATE
    // 23505.
    const auto duplicate = post({}, "return=minimal", R"({"title":"u","rank":2})");
    QVERIFY(duplicate);
    QCOMPARE(duplicate->status, 409);
    QCOMPARE(codeOf(duplicate), u"23505"_s);

    // Named conflict columns, merged then ignored.
    const auto merged = post({u"on_conflict=owner,title"_s}, "resolution=merge-duplicates,return=representation",
                             R"({"title":"u","rank":2})");
    QVERIFY2(merged && merged->status == 201, qPrintable(GatewayTestEnv::describe(merged)));
    // merge-duplicates on (owner, title) updates the existing "u" row, raising its rank from 1 to
    // 2.
    QCOMPARE(GatewayTestEnv::jsonArray(merged).at(0).toObject().value(u"rank"_s).toInt(), 2);
    const auto ignored = post({u"on_conflict=owner,title"_s}, "resolution=ignore-duplicates,return=representation",
                              R"({"title":"u","rank":3})");
    QVERIFY2(ignored && ignored->status == 201, qPrintable(GatewayTestEnv::describe(ignored)));
    // ignore-duplicates leaves the row alone and returns nothing, so the representation is an
    // empty array and rank stays 2.
    QCOMPARE(ignored->body, std::string("[]"));
    QCOMPARE(storedNotes(user->id), QStringList{u"u|2|-"_s});

    // No conflict columns named: the primary key decides.
    const auto rows = m_sql->query(u"SELECT id FROM public.rest_test_notes WHERE owner = $1"_s, {user->id});
    QCOMPARE(rows.size(), 1);
    const QString id = rows.at(0).at(0).value_or(QString());
    // With no on_conflict the id primary key decides. This merge rewrites the row's title to u2
    // and its rank to 5.
    const auto byKey = post({}, "resolution=merge-duplicates",
                            GatewayTestEnv::toBody(QJsonObject{{u"id"_s, id}, {u"title"_s, u"u2"_s}, {u"rank"_s, 5}}));
    QVERIFY2(byKey && byKey->status == 201, qPrintable(GatewayTestEnv::describe(byKey)));
    QCOMPARE(storedNotes(user->id), QStringList{u"u2|5|-"_s});
    const auto keptByKey = post({}, "resolution=ignore-duplicates,return=representation",
                                GatewayTestEnv::toBody(QJsonObject{{u"id"_s, id}, {u"title"_s, u"u3"_s}}));
    // ignore-duplicates on the key keeps u2 and answers an empty array.
    QVERIFY2(keptByKey && keptByKey->status == 201 && keptByKey->body == "[]", qPrintable(GatewayTestEnv::describe(keptByKey)));
    QCOMPARE(storedNotes(user->id), QStringList{u"u2|5|-"_s});

    // Another user's row with the same key is not theirs to merge into.
    const auto other = newUser(u"rest-upsert-other"_s);
    QVERIFY(other);
    const auto takeOver = http.Post(restPath(u"rest_test_notes"_s),
                                    with(m_env.userHeaders(other->accessToken), {{"Prefer", "resolution=merge-duplicates"}}),
                                    GatewayTestEnv::toBody(QJsonObject{{u"id"_s, id}, {u"title"_s, u"taken"_s}}), kJson);
    QVERIFY(takeOver);
    // Only a status of 400 or above is required, not a specific code. The owner's row must stay u2
    // with rank 5.
    QVERIFY2(takeOver->status >= 400, qPrintable(GatewayTestEnv::describe(takeOver)));
    QCOMPARE(storedNotes(user->id), QStringList{u"u2|5|-"_s});

    // A table without a primary key needs on_conflict to merge.
    const auto noKey = post({}, "resolution=merge-duplicates", R"({"line":"a"})", "rest_test_log");
    QVERIFY(noKey);
    QCOMPARE(noKey->status, 400);
    QCOMPARE(codeOf(noKey), u"PGRST100"_s);
    // Naming the unique column line lets the merge go ahead.
    const auto named = post({u"on_conflict=line"_s}, "resolution=merge-duplicates", R"({"line":"a"})", "rest_test_log");
    QVERIFY2(named && named->status == 201, qPrintable(GatewayTestEnv::describe(named)));
}

void RestRoutesTest::bulkInsertsWriteEveryRowOrNone()
{
    const auto user = newUser(u"rest-bulk"_s);
    QVERIFY(user);
    auto http = m_env.client();
    const auto headers = with(m_env.userHeaders(user->accessToken), {{"Prefer", "return=representation"}});

    // select=title,rank trims the representation to those two columns.
    const auto two = http.Post(restPath(u"rest_test_notes"_s, {u"select=title,rank"_s}), headers,
                               R"([{"title":"b1","rank":1},{"title":"b2","rank":2}])", kJson);
    QVERIFY2(two && two->status == 201, qPrintable(GatewayTestEnv::describe(two)));
    QCOMPARE(titlesOf(two), (QStringList{u"b1"_s, u"b2"_s}));
    // QJsonObject sorts its keys, so rank comes before title whatever order the server sent.
    QCOMPARE(GatewayTestEnv::jsonArray(two).at(0).toObject().keys(), (QStringList{u"rank"_s, u"title"_s}));

    // Without columns=, every row of a bulk insert must have the same keys. b4 lacks rank, so the
    // whole request is refused and neither row is stored.
    const auto uneven = http.Post(restPath(u"rest_test_notes"_s), headers, R"([{"title":"b3","rank":1},{"title":"b4"}])", kJson);
    QVERIFY(uneven);
    QCOMPARE(uneven->status, 400);
    QCOMPARE(codeOf(uneven), u"PGRST102"_s);
    // An unknown column gives PGRST204 and stores nothing.
    const auto unknown = http.Post(restPath(u"rest_test_notes"_s), headers, R"({"title":"b5","colour":"red"})", kJson);
    QVERIFY(unknown);
    QCOMPARE(unknown->status, 400);
    QCOMPARE(codeOf(unknown), u"PGRST204"_s);
    // Array elements must be objects; numbers are refused with 400.
    const auto notObjects = http.Post(restPath(u"rest_test_notes"_s), headers, R"([1,2])", kJson);
    QVERIFY(notObjects);
    QCOMPARE(notObjects->status, 400);

    // Listed columns: a row lacking one gets NULL there.
    const auto listed = http.Post(restPath(u"rest_test_notes"_s, {u"columns=\"title\",\"rank\""_s}), headers,
                                  R"([{"title":"c1","rank":7},{"title":"c2"}])", kJson);
    // With columns= naming title and rank, c2's missing rank is stored as NULL and shows as
    // "c2|-|-".
    QVERIFY2(listed && listed->status == 201, qPrintable(GatewayTestEnv::describe(listed)));
    const auto empty = http.Post(restPath(u"rest_test_notes"_s), headers, "[]", kJson);
    // An empty array is accepted, writes nothing and answers an empty representation.
    QVERIFY2(empty && empty->status == 201 && empty->body == "[]", qPrintable(GatewayTestEnv::describe(empty)));
    QCOMPARE(storedNotes(user->id),
             (QStringList{u"b1|1|-"_s, u"b2|2|-"_s, u"c1|7|-"_s, u"c2|-|-"_s}));
}

void RestRoutesTest::patchAndDeleteTouchOnlyTheMatchingOwnRows()
{
    const auto user = newUser(u"rest-writer"_s);
    QVERIFY(user);
    QCOMPARE(seed(user->id, {QJsonObject{{u"title"_s, u"w1"_s}}, QJsonObject{{u"title"_s, u"w2"_s}},
                             QJsonObject{{u"title"_s, u"w3"_s}}})
                 .size(),
             3);
    auto http = m_env.client();
    const auto headers = m_env.userHeaders(user->accessToken);
    const auto representation = with(headers, {{"Prefer", "return=representation"}});

    // rank is set too, but select=title,body leaves it out of the representation; storedNotes
    // shows rank 9 at the end.
    const auto patched = http.Patch(restPath(u"rest_test_notes"_s, {u"title=eq.w1"_s, u"select=title,body"_s}),
                                    representation, R"({"body":"نص جديد","rank":9})", kJson);
    QVERIFY2(patched && patched->status == 200, qPrintable(GatewayTestEnv::describe(patched)));
    QCOMPARE(GatewayTestEnv::jsonArray(patched).at(0).toObject(),
             (QJsonObject{{u"title"_s, u"w1"_s}, {u"body"_s, u"نص جديد"_s}}));
    // Without return=representation a PATCH answers 204 with no body.
    const auto quiet = http.Patch(restPath(u"rest_test_notes"_s, {u"title=eq.w2"_s}), headers, R"({"rank":2})", kJson);
    QVERIFY2(quiet && quiet->status == 204 && quiet->body.empty(), qPrintable(GatewayTestEnv::describe(quiet)));

    // A PATCH with no filter is refused with 21000 and changes no row.
    const auto everything = http.Patch(restPath(u"rest_test_notes"_s), headers, R"({"rank":0})", kJson);
    QVERIFY(everything);
    QCOMPARE(everything->status, 400);
    QCOMPARE(codeOf(everything), u"21000"_s);
    // A PATCH body must be one object; an array is refused with PGRST102.
    const auto array = http.Patch(restPath(u"rest_test_notes"_s, {u"title=eq.w3"_s}), headers, R"([{"rank":1}])", kJson);
    QVERIFY(array);
    QCOMPARE(array->status, 400);
    QCOMPARE(codeOf(array), u"PGRST102"_s);
    // A DELETE with no filter is refused in the same way as the unfiltered PATCH.
    const auto wipe = http.Delete(restPath(u"rest_test_notes"_s), headers);
    QVERIFY(wipe);
    QCOMPARE(wipe->status, 400);
    QCOMPARE(codeOf(wipe), u"21000"_s);

    // The representation follows order=title.desc, so the deleted rows come back as w3 then w2.
    const auto removed = http.Delete(restPath(u"rest_test_notes"_s, {u"title=in.(w2,w3)"_s, u"order=title.desc"_s}),
                                     representation);
    QVERIFY2(removed && removed->status == 200, qPrintable(GatewayTestEnv::describe(removed)));
    QCOMPARE(titlesOf(removed), (QStringList{u"w3"_s, u"w2"_s}));
    // Only w1 is left, carrying the rank and body from the first PATCH.
    QCOMPARE(storedNotes(user->id), QStringList{u"w1|9|نص جديد"_s});
}

void RestRoutesTest::maxRowsCapsEveryRead()
{
    QVERIFY(m_grammarUser);
    // A separate gateway process on its own port, sharing this environment and limited to two rows
    // per answer. It is scoped to this slot.
    const SecondGateway gateway(m_env.environment(), {u"--max-rows"_s, u"2"_s, u"--workers"_s, u"2"_s});
    auto capped = GatewayTestEnv::client("127.0.0.1", gateway.port());
    const auto headers = m_env.userHeaders(m_grammarUser->accessToken);

    // Five visible rows ordered by rank are cut to the first two, and the range reads 0-1 with no
    // total.
    const auto all = capped.Get(restPath(u"rest_test_notes"_s, {u"order=rank"_s}), headers);
    QVERIFY2(all && all->status == 200, qPrintable(GatewayTestEnv::describe(all)));
    QCOMPARE(titlesOf(all), (QStringList{u"alpha"_s, u"beta, with comma"_s}));
    QCOMPARE(QString::fromStdString(all->get_header_value("Content-Range")), u"0-1/*"_s);
    // Asked for, the whole count of the filtered rows comes with the capped page, so a reader knows there are more.
    auto counting = headers;
    // count=exact asks for the total of the filtered rows in Content-Range.
    counting.emplace("Prefer", "count=exact");
    auto uncapped = m_env.client();
    // The total is read from the uncapped gateway. It must be over 2 for the cap to be visible.
    const qsizetype stored = titlesOf(uncapped.Get(restPath(u"rest_test_notes"_s), headers)).size();
    QVERIFY(stored > 2);
    const auto counted = capped.Get(restPath(u"rest_test_notes"_s, {u"order=rank"_s}), counting);
    // With five rows the range reads "0-1/5": two rows sent out of five.
    QCOMPARE(QString::fromStdString(counted->get_header_value("Content-Range")), u"0-1/%1"_s.arg(stored));
    const auto filtered = capped.Get(restPath(u"rest_test_notes"_s, {u"title=eq.alpha"_s}), counting);
    // A filter matching one row gives "0-0/1"; the total is the filtered count, not the table's.
    QCOMPARE(QString::fromStdString(filtered->get_header_value("Content-Range")), u"0-0/1"_s);
    const auto past = capped.Get(restPath(u"rest_test_notes"_s, {u"order=rank"_s, u"offset=50"_s}), counting);
    QCOMPARE(QString::fromStdString(past->get_header_value("Content-Range")), u"*/%1"_s.arg(stored));
    // limit=10 is still cut to two rows, so offset 1 gives beta and gamma.
    QCOMPARE(titlesOf(capped.Get(restPath(u"rest_test_notes"_s, {u"order=rank"_s, u"limit=10"_s, u"offset=1"_s}), headers)),
             (QStringList{u"beta, with comma"_s, u"gamma (paren)"_s}));
    // A limit below the cap is kept as it is.
    QCOMPARE(titlesOf(capped.Get(restPath(u"rest_test_notes"_s, {u"order=rank"_s, u"limit=1"_s}), headers)),
             QStringList{u"alpha"_s});
    // The cap also applies to set-returning procedures: a series of five is cut to two. The body
    // is compared byte for byte, spacing included.
    const auto series = capped.Post("/rest/v1/rpc/rest_test_series", headers, R"({"p_n":5})", kJson);
    QVERIFY2(series && series->status == 200, qPrintable(GatewayTestEnv::describe(series)));
    QCOMPARE(series->body, std::string("[1, 2]"));
}

void RestRoutesTest::rpcAnswersKeepTheFunctionsExactJson_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<std::string>("body");
    QTest::addColumn<int>("status");
    // A 200 row holds the whole expected body; any other row holds the expected error code.
    QTest::addColumn<std::string>("expected");  // the exact body, or the error code

    // 1 + 2 comes back as the bare JSON number 3.
    QTest::newRow("scalar") << u"rest_test_add"_s << std::string(R"({"p_a":1,"p_b":2})") << 200 << std::string("3");
    QTest::newRow("3 stays 3") << u"rest_test_echo_number"_s << std::string(R"({"p_value":3})") << 200 << std::string("3");
    // The numeric argument keeps its scale, so 3.0 is not shortened to 3.
    QTest::newRow("3.0 stays 3.0") << u"rest_test_echo_number"_s << std::string(R"({"p_value":3.0})") << 200
                                   << std::string("3.0");
    // Twenty integer digits and three decimals come back unrounded, which a double could not hold.
    QTest::newRow("long numbers keep every digit") << u"rest_test_echo_number"_s
                                                   << std::string(R"({"p_value":12345678901234567890.125})") << 200
                                                   << std::string("12345678901234567890.125");
    // Tags are joined with '|', the two ids count as 2, and the counts are joined with '+', giving
    // "a,b|say \"hi\"|عربي|{x}#2#1+2+30".
    QTest::newRow("arrays") << u"rest_test_join"_s
                            << std::string(R"({"p_tags":["a,b","say \"hi\"","عربي","{x}"],)"
                                           R"("p_ids":["0b9e4d7e-9a6b-4a52-9a0c-5c9c0f1f1f1f","5f0c1c8e-1111-4a52-9a0c-5c9c0f1f1f1f"],)"
                                           R"("p_counts":[1,2,30]})")
                            << 200 << std::string(R"("a,b|say \"hi\"|عربي|{x}#2#1+2+30")");
    // Empty tags give '', missing ids give a NULL cardinality read as 0, and missing counts give
    // '', so the result is "#0#".
    QTest::newRow("defaults left out") << u"rest_test_join"_s << std::string(R"({"p_tags":[]})") << 200
                                       << std::string(R"("#0#")");
    QTest::newRow("sql as a value") << u"rest_test_text"_s
                                    << std::string(R"({"p_value":"x'); DROP TABLE rest_test_notes;--"})") << 200
                                    << std::string(R"("x'); DROP TABLE rest_test_notes;--")");
    // A JSON null is passed as SQL NULL and returned as null.
    QTest::newRow("null argument") << u"rest_test_text"_s << std::string(R"({"p_value":null})") << 200
                                   << std::string("null");
    // The elements are read as text and cast to numeric, so the string "3" counts: 1 + 2.5 + 3 =
    // 6.5.
    QTest::newRow("json argument") << u"rest_test_sum"_s << std::string(R"({"p_values":[1,2.5,"3"]})") << 200
                                   << std::string("6.5");
    QTest::newRow("table") << u"rest_test_ranks"_s << std::string(R"({"p_n":2})") << 200
                           << std::string(R"([{"n":1,"label":"n1"},{"n":2,"label":"n2"}])");
    QTest::newRow("set of scalars") << u"rest_test_series"_s << std::string(R"({"p_n":3})") << 200
                                    << std::string("[1, 2, 3]");
    QTest::newRow("empty set") << u"rest_test_series"_s << std::string(R"({"p_n":0})") << 200 << std::string("[]");
    QTest::newRow("record") << u"rest_test_pair"_s << std::string("{}") << 200
                            << std::string(R"({"first_value":1,"second_value":"ثاني"})");
    // An empty body calls the no-argument function, and a void result answers null.
    QTest::newRow("void") << u"rest_test_nothing"_s << std::string() << 200 << std::string("null");
    // The raised exception gives 400 with SQLSTATE P0001.
    QTest::newRow("raised") << u"rest_test_refuse"_s << std::string(R"({"p_reason":"لا يجوز"})") << 400
                            << std::string("P0001");
    QTest::newRow("unknown function") << u"rest_test_missing"_s << std::string("{}") << 404 << std::string("PGRST202");
    QTest::newRow("sql as a function") << u"rest_test_add(1,2); DROP TABLE rest_test_notes; --"_s << std::string("{}")
                                       << 404 << std::string("PGRST202");
    // The function is looked up by its argument names, so an unknown name, a missing argument or
    // SQL text as a name gives 404 with PGRST202.
    QTest::newRow("unknown argument") << u"rest_test_add"_s << std::string(R"({"p_a":1,"p_c":2})") << 404
                                      << std::string("PGRST202");
    QTest::newRow("missing argument") << u"rest_test_add"_s << std::string(R"({"p_a":1})") << 404
                                      << std::string("PGRST202");
    QTest::newRow("sql as an argument name") << u"rest_test_add"_s
                                             << std::string(R"({"p_a":1,"p_b\" => 1); DROP TABLE rest_test_notes; --":2})")
                                             << 404 << std::string("PGRST202");
    // "x" cannot be cast to integer, giving 22P02.
    QTest::newRow("wrong type") << u"rest_test_add"_s << std::string(R"({"p_a":"x","p_b":1})") << 400
                                << std::string("22P02");
    // Arguments must be a JSON object; an array gives PGRST102.
    QTest::newRow("not an object") << u"rest_test_add"_s << std::string("[1,2]") << 400 << std::string("PGRST102");
}

void RestRoutesTest::rpcAnswersKeepTheFunctionsExactJson()
{
    QFETCH(QString, function);
    QFETCH(std::string, body);
    QFETCH(int, status);
    QFETCH(std::string, expected);
    auto http = m_env.client();
    // Every call is made as anon. restPath keeps the '/' after rpc and encodes the rest, so a
    // function name carrying SQL stays one segment.
    const auto result = http.Post(restPath(u"rpc/"_s + function), m_env.anonHeaders(), body, kJson);
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    // Arrays and objects are compared as parsed JSON, so spacing and key order do not matter. The
    // "[1, 2, 3]" row passes even if it is sent without spaces.
    if (status == 200 && (expected.front() == '[' || expected.front() == '{'))
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(result->body)),
                 QJsonDocument::fromJson(QByteArray::fromStdString(expected)));
    else if (status == 200)
        QCOMPARE(result->body, expected);  // scalars as written: 3 and 3.0 differ
    else
        QCOMPARE(codeOf(result).toStdString(), expected);
}

void RestRoutesTest::rpcRunsAsTheCaller()
{
    const auto user = newUser(u"rest-rpc"_s);
    QVERIFY(user);
    QCOMPARE(seed(user->id, {QJsonObject{{u"title"_s, u"r1"_s}, {u"rank"_s, 1}},
                             QJsonObject{{u"title"_s, u"r2"_s}, {u"rank"_s, 5}}})
                 .size(),
             2);
    auto http = m_env.client();
    // Returns the raw body, a JSON string, or "no answer" if the request failed.
    const auto whoami = [&](const httplib::Headers &headers) {
        const auto result = http.Post("/rest/v1/rpc/rest_test_whoami", headers, "{}", kJson);
        return result ? QString::fromStdString(result->body) : u"no answer"_s;
    };
    // A signed-in user runs as role authenticated, and auth.uid() gives their id.
    QCOMPARE(whoami(m_env.userHeaders(user->accessToken)), u"\"%1:authenticated\""_s.arg(user->id));
    QCOMPARE(whoami(m_env.anonHeaders()), u"\"nobody:anon\""_s);
    // The service role has no user id, so auth.uid() is NULL and prints as nobody.
    QCOMPARE(whoami(m_env.serviceHeaders()), u"\"nobody:service_role\""_s);

    // A set-returning function sees the caller's rows only.
    const auto mine = http.Post("/rest/v1/rpc/rest_test_my_notes", m_env.userHeaders(user->accessToken),
                                R"({"p_min_rank":2})", kJson);
    // The function is not SECURITY DEFINER, so the caller's row rules apply. p_min_rank 2 keeps r2
    // (rank 5) and drops r1 (rank 1).
    QVERIFY2(mine && mine->status == 200, qPrintable(GatewayTestEnv::describe(mine)));
    QCOMPARE(titlesOf(mine), QStringList{u"r2"_s});
    const auto anons = http.Post("/rest/v1/rpc/rest_test_my_notes", m_env.anonHeaders(), "{}", kJson);
    QVERIFY(anons && anons->status == 200);
    // Anon sees only shared rows, and neither r1 nor r2 is shared.
    QVERIFY(!titlesOf(anons).contains(u"r1"_s) && !titlesOf(anons).contains(u"r2"_s));
    // One matching row from a set-returning function can be asked for as an object.
    const auto single = http.Post("/rest/v1/rpc/rest_test_my_notes", with(m_env.userHeaders(user->accessToken), {{"Accept", kObject}}),
                                  R"({"p_min_rank":2})", kJson);
    QVERIFY2(single && single->status == 200, qPrintable(GatewayTestEnv::describe(single)));
    QCOMPARE(GatewayTestEnv::jsonObject(single).value(u"title"_s).toString(), u"r2"_s);
}

void RestRoutesTest::rpcWithGetIsReadOnly()
{
    auto http = m_env.client();
    // GET arguments come from the query string as text and are cast, so p_a=4 and p_b=5 give 9.
    const auto added = http.Get(restPath(u"rpc/rest_test_add"_s, {u"p_a=4"_s, u"p_b=5"_s}), m_env.anonHeaders());
    QVERIFY2(added && added->status == 200, qPrintable(GatewayTestEnv::describe(added)));
    QCOMPARE(added->body, std::string("9"));
    // An array literal in the query string becomes p_tags {a,"b c"}, giving "a|b c#0#".
    const auto joined = http.Get(restPath(u"rpc/rest_test_join"_s, {u"p_tags={a,\"b c\"}"_s}), m_env.anonHeaders());
    QVERIFY2(joined && joined->status == 200, qPrintable(GatewayTestEnv::describe(joined)));
    QCOMPARE(joined->body, std::string(R"("a|b c#0#")"));

    // A GET call runs read-only, so the function's INSERT fails with 25006 and the answer is 405.
    const auto touched = http.Get(restPath(u"rpc/rest_test_touch"_s, {u"p_line=get"_s}), m_env.serviceHeaders());
    QVERIFY(touched);
    QCOMPARE(touched->status, 405);
    QCOMPARE(codeOf(touched), u"25006"_s);
    const auto posted = http.Post("/rest/v1/rpc/rest_test_touch", m_env.serviceHeaders(), R"({"p_line":"post"})", kJson);
    QVERIFY2(posted && posted->status == 200, qPrintable(GatewayTestEnv::describe(posted)));
    // Only the POST line was stored; the GET call left nothing behind.
    const auto lines = m_sql->query(u"SELECT line FROM public.rest_test_log WHERE line IN ('get', 'post') ORDER BY line"_s);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.at(0).at(0).value_or(QString()), u"post"_s);

    // limit on a POST procedure call is refused with 400.
    const auto filtered = http.Post("/rest/v1/rpc/rest_test_series?limit=1", m_env.anonHeaders(), R"({"p_n":3})", kJson);
    QVERIFY(filtered);
    QCOMPARE(filtered->status, 400);
    // Procedures accept GET and POST only; PATCH answers 405.
    const auto patched = http.Patch("/rest/v1/rpc/rest_test_series", m_env.anonHeaders(), "{}", kJson);
    QVERIFY(patched);
    QCOMPARE(patched->status, 405);
}

// Runs with no GUI application object. The moc include provides the meta-object code the slots
// need.
QTEST_GUILESS_MAIN(RestRoutesTest)
#include "rest_routes_test.moc"
