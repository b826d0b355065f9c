/*
 * Runs the backend client's table operations against a real test backend and a throwaway database.
 * initTestCase creates a probe table with a unique (grp, label) pair and a paged table, then signs
 * in one teacher user. Before each test, init picks a fresh group name, and groupQuery limits
 * every read to that group, so tests and data rows never see each other's rows. The tests cover
 * select, filters built from values containing quoting and operator characters, ordering, paging,
 * selectAll over a row-capped gateway, single-row reads, insert, update, delete, upsert, row
 * security and how refusals are reported.
 */
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"

#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QTest>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// Values that would change a filter if the client concatenated them raw.
const QStringList hostileLabels{
    u"comma, inside"_s,
    u"(parentheses)"_s,
    u"say \"quoted\""_s,
    u"back\\slash"_s,
    u"الصف الأول المتوسط"_s,
    u"dot.and:colon"_s,
    u"a&label=eq.x"_s,
    u"plus+percent%20"_s,
    u"{1,2}"_s,
    u"null"_s,
    u"  padded  "_s,
    u"*"_s,
    u"it's"_s,
    u"x) or (1=1"_s,
};

// Pulls the label field from each row in order; a row without a label yields an empty string.
QStringList labelsOf(const QJsonArray &rows)
{
    QStringList labels;
    for (const QJsonValue &row : rows)
        labels.append(row.toObject().value(u"label").toString());
    return labels;
}

// Takes the list by value and sorts the copy, so callers can compare result sets whose order the
// query does not fix.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Builds a row for the probe table; rank defaults to JSON null so that tests can create rows with
// an empty rank.
QJsonObject probeRow(const QString &group, const QString &label, const QJsonValue &rank = QJsonValue::Null)
{
    return QJsonObject{{u"grp"_s, group}, {u"label"_s, label}, {u"rank"_s, rank}};
}

} // namespace

class BackendClientTablesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void selectsAllOrNamedColumns();
    void filtersHostileValuesByEquality_data();
    void filtersHostileValuesByEquality();
    void filtersHostileValuesByListAndEitherOr();
    void ordersByDirectionAndEmptyValues();
    void pagesWithLimitOffsetAndRange();
    void selectAllReadsPastTheRowCapInOneStableOrder_data();
    void selectAllReadsPastTheRowCapInOneStableOrder();
    void readsZeroOrOneRowAndExactlyOneRow();
    void insertsWithAndWithoutReadingBack();
    void updatesAndDeletesTheFilteredRows();
    void upsertsOnConflictColumns();
    void carriesTheSessionsRightsAndNoneWhenSignedOut();
    void reportsRefusalsWithMessageAndCode();

private:
    RestQuery groupQuery() const;

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TestClient> m_teacher;
    TestUser m_teacherUser;
    QString m_table;
    QString m_pagedTable;
    QString m_group;
};

// A missing backend stops the whole test case here. Every test needs the tables and the signed-in
// teacher made below.
void BackendClientTablesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_table = TestDatabase::uniqueName(u"client_probe"_s);
    // The unique (grp, label) pair is what upsert conflicts on and what makes a repeated insert
    // fail. The policy lets any signed-in user read and write every row.
    m_database->execute(
        u"create table public.%1 (id bigserial primary key, grp text not null, label text not null, rank int, "
        "note text, unique (grp, label)); "
        "alter table public.%1 enable row level security; "
        "create policy %1_signed_in on public.%1 for all to authenticated using (true) with check (true); "
        "grant all on public.%1 to authenticated, service_role; "
        "grant usage on sequence public.%1_id_seq to authenticated, service_role;"_s.arg(m_table));

    // Rows written in one statement share created_at: only id keeps them apart.
    m_pagedTable = TestDatabase::uniqueName(u"client_paged"_s);
    // The paged table grants signed-in users only select, so its rows are inserted through the
    // database connection and not through the client.
    m_database->execute(
        u"create table public.%1 (id bigserial primary key, grp text not null, label text not null, "
        "created_at timestamptz not null default now()); "
        "alter table public.%1 enable row level security; "
        "create policy %1_signed_in on public.%1 for select to authenticated using (true); "
        "grant select on public.%1 to authenticated;"_s.arg(m_pagedTable));

    // One teacher is created and signed in once for all tests; the per-test isolation comes from
    // the group name instead.
    m_teacherUser = awaitTask(m_backend->createUser());
    m_teacher = awaitTask(m_backend->signIn(m_teacherUser));
}

// init runs before every test and before every data row, so repeated inserts of the same labels
// never break the unique (grp, label) pair.
void BackendClientTablesTest::init()
{
    // Each test works on its own group of rows.
    m_group = TestDatabase::uniqueName(u"group"_s);
}

// Starts a query on the probe table that is already filtered to the current group, to which
// callers add further filters.
RestQuery BackendClientTablesTest::groupQuery() const
{
    RestQuery query(m_table);
    query.eq(u"grp"_s, m_group);
    return query;
}

// Without a select clause every column comes back, id included. A named select returns just those
// columns, in JSON form.
void BackendClientTablesTest::selectsAllOrNamedColumns()
{
    BackendClient &client = m_teacher->client();
    awaitTask(client.insert(RestQuery(m_table), probeRow(m_group, u"one"_s, 1)));

    const QJsonArray all = awaitTask(client.select(groupQuery()));
    QCOMPARE(all.size(), 1);
    QCOMPARE(sorted(all.first().toObject().keys()),
             (QStringList{u"grp"_s, u"id"_s, u"label"_s, u"note"_s, u"rank"_s}));

    RestQuery named = groupQuery();
    named.select(u"label,rank"_s);
    const QJsonArray some = awaitTask(client.select(std::move(named)));
    QCOMPARE(some.first().toObject(), (QJsonObject{{u"label"_s, u"one"_s}, {u"rank"_s, 1}}));
}

// The raw label is used as the row name, so each failing data row shows which value broke the
// filter.
void BackendClientTablesTest::filtersHostileValuesByEquality_data()
{
    QTest::addColumn<QString>("label");
    for (const QString &label : hostileLabels)
        QTest::newRow(label.toUtf8().constData()) << label;
}

// Every hostile label is inserted into the group, and the equality filter for one of them must
// return that row alone, never a neighbour.
void BackendClientTablesTest::filtersHostileValuesByEquality()
{
    QFETCH(QString, label);
    BackendClient &client = m_teacher->client();
    QJsonArray rows;
    for (const QString &each : hostileLabels)
        rows.append(probeRow(m_group, each));
    awaitTask(client.insert(RestQuery(m_table), rows));

    RestQuery query = groupQuery();
    query.eq(u"label"_s, label);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(query)))), QStringList{label});
}

// The extra plain row must stay out of the in-list result, which shows the list matched only its
// own values.
void BackendClientTablesTest::filtersHostileValuesByListAndEitherOr()
{
    BackendClient &client = m_teacher->client();
    QJsonArray rows;
    for (const QString &label : hostileLabels)
        rows.append(probeRow(m_group, label));
    rows.append(probeRow(m_group, u"plain"_s));
    awaitTask(client.insert(RestQuery(m_table), rows));

    QList<RestValue> hostileValues;
    for (const QString &label : hostileLabels)
        hostileValues.append(label);
    RestQuery inList = groupQuery();
    inList.in(u"label"_s, hostileValues);
    QCOMPARE(sorted(labelsOf(awaitTask(client.select(std::move(inList))))), sorted(hostileLabels));

    // Pairs each label with the next one: an equality on one OR an in-list holding the other and a
    // value absent from the table. For example, with i = 0 it expects exactly the comma and
    // parentheses labels.
    for (int i = 0; i + 1 < hostileLabels.size(); ++i) {
        RestQuery either = groupQuery();
        either.either({RestCondition::eq(u"label"_s, hostileLabels[i]),
                       RestCondition::in(u"label"_s, {hostileLabels[i + 1], u"absent"_s})});
        QCOMPARE(sorted(labelsOf(awaitTask(client.select(std::move(either))))),
                 sorted({hostileLabels[i], hostileLabels[i + 1]}));
    }

    // An empty in-list matches no row at all, and does not drop the filter to return the whole
    // group.
    RestQuery emptyList = groupQuery();
    emptyList.in(u"label"_s, {});
    QCOMPARE(awaitTask(client.select(std::move(emptyList))).size(), 0);
}

void BackendClientTablesTest::ordersByDirectionAndEmptyValues()
{
    BackendClient &client = m_teacher->client();
    awaitTask(client.insert(RestQuery(m_table),
                            QJsonArray{probeRow(m_group, u"three"_s, 3), probeRow(m_group, u"none"_s),
                                       probeRow(m_group, u"one"_s, 1)}));

    // With no direction given the order comes out descending: three, one, then the row whose rank
    // is null.
    RestQuery unnamed = groupQuery();
    unnamed.order(u"rank"_s);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(unnamed)))),
             (QStringList{u"three"_s, u"one"_s, u"none"_s}));

    // Ascending still puts the null rank last unless the third argument asks for empty values
    // first, as the next query does.
    RestQuery ascending = groupQuery();
    ascending.order(u"rank"_s, true);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(ascending)))),
             (QStringList{u"one"_s, u"three"_s, u"none"_s}));

    RestQuery emptyFirst = groupQuery();
    emptyFirst.order(u"rank"_s, true, true);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(emptyFirst)))),
             (QStringList{u"none"_s, u"one"_s, u"three"_s}));

    // Filters and orders chain on one query. Two order columns on a single matching row check only
    // that the combined request is accepted.
    RestQuery twoColumns = groupQuery();
    twoColumns.eq(u"label"_s, u"one"_s).order(u"rank"_s, true).order(u"label"_s, true);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(twoColumns)))), QStringList{u"one"_s});
}

void BackendClientTablesTest::pagesWithLimitOffsetAndRange()
{
    BackendClient &client = m_teacher->client();
    QJsonArray rows;
    for (int rank = 1; rank <= 7; ++rank)
        rows.append(probeRow(m_group, u"r%1"_s.arg(rank), rank));
    awaitTask(client.insert(RestQuery(m_table), rows));

    RestQuery first = groupQuery();
    // Ranks 1 to 7 in ascending order: limit 3 takes r1 to r3, and offset 3 skips those three to
    // give r4 to r6.
    first.order(u"rank"_s, true).limit(3);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(first)))), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s}));

    RestQuery second = groupQuery();
    second.order(u"rank"_s, true).limit(3).offset(3);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(second)))), (QStringList{u"r4"_s, u"r5"_s, u"r6"_s}));

    RestQuery range = groupQuery();
    // range(5, 9) counts from zero and runs past the last row. Positions 5 and 6 exist, giving r6
    // and r7, and the rest is simply absent.
    range.order(u"rank"_s, true).range(5, 9);
    QCOMPARE(labelsOf(awaitTask(client.select(std::move(range)))), (QStringList{u"r6"_s, u"r7"_s}));
}

// Without its own order, selectAll is expected to use created_at then id. The five rows share
// created_at, so id keeps them in insert order, e1 to e5. With label descending it yields e5 to
// e1.
void BackendClientTablesTest::selectAllReadsPastTheRowCapInOneStableOrder_data()
{
    QTest::addColumn<bool>("ownOrder");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("order/created, then id") << false << QStringList{u"e1"_s, u"e2"_s, u"e3"_s, u"e4"_s, u"e5"_s};
    QTest::newRow("order/the query's own") << true << QStringList{u"e5"_s, u"e4"_s, u"e3"_s, u"e2"_s, u"e1"_s};
}

void BackendClientTablesTest::selectAllReadsPastTheRowCapInOneStableOrder()
{
    QFETCH(bool, ownOrder);
    QFETCH(QStringList, labels);
    // The rows go in through SQL because the paged table lets signed-in users only read. The five
    // values share one statement and therefore one created_at.
    m_database->execute(u"insert into public.%1 (grp, label) values ('%2', 'e1'), ('%2', 'e2'), ('%2', 'e3'), "
                        "('%2', 'e4'), ('%2', 'e5')"_s.arg(m_pagedTable, m_group));
    // A gateway that answers at most two rows, as the hosted service caps every answer.
    const SecondGateway capped(*m_backend, {u"--max-rows"_s, u"2"_s});
    std::unique_ptr<TestClient> teacher = awaitTask(m_backend->signIn(m_teacherUser, capped.url()));
    BackendClient &client = teacher->client();
    RestQuery query(m_pagedTable);
    query.select(u"label"_s).eq(u"grp"_s, m_group);
    if (ownOrder)
        query.order(u"label"_s, false).order(u"id"_s, true);

    // A plain select through the capped gateway stops at two rows, while selectAll must go on past
    // the cap and return all five in one stable order.
    QCOMPARE(awaitTask(client.select(query)).size(), 2);
    QCOMPARE(labelsOf(awaitTask(client.selectAll(query))), labels);
}

// Two rows share rank 1, so that the ambiguous case below has two matches.
void BackendClientTablesTest::readsZeroOrOneRowAndExactlyOneRow()
{
    BackendClient &client = m_teacher->client();
    awaitTask(client.insert(RestQuery(m_table),
                            QJsonArray{probeRow(m_group, u"a"_s, 1), probeRow(m_group, u"b"_s, 1)}));

    RestQuery none = groupQuery();
    none.eq(u"label"_s, u"zzz"_s);
    // maybeSingle gives nullopt for no match and the row for one match, and throws BackendError
    // when two rows match.
    QCOMPARE(awaitTask(client.maybeSingle(std::move(none))), std::nullopt);

    RestQuery one = groupQuery();
    one.eq(u"label"_s, u"a"_s);
    const std::optional<QJsonObject> row = awaitTask(client.maybeSingle(std::move(one)));
    QVERIFY(row);
    QCOMPARE(row->value(u"label").toString(), u"a"_s);

    RestQuery two = groupQuery();
    two.eq(u"rank"_s, 1);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(client.maybeSingle(std::move(two))));

    RestQuery exactlyOne = groupQuery();
    exactlyOne.eq(u"label"_s, u"b"_s);
    QCOMPARE(awaitTask(client.single(std::move(exactlyOne))).value(u"label").toString(), u"b"_s);

    // single() needs exactly one row. With none it throws, and the code PGRST116 appears both in
    // code() and in the message text.
    RestQuery noneForSingle = groupQuery();
    noneForSingle.eq(u"label"_s, u"zzz"_s);
    try {
        awaitTask(client.single(std::move(noneForSingle)));
        QFAIL("single() accepted no row");
    } catch (const BackendError &error) {
        QCOMPARE(error.code(), u"PGRST116"_s);
        QVERIFY(error.text().contains(u"PGRST116"));
    }
}

void BackendClientTablesTest::insertsWithAndWithoutReadingBack()
{
    BackendClient &client = m_teacher->client();

    // Without a select clause an insert reads nothing back and returns an empty array.
    const QJsonArray minimal = awaitTask(client.insert(RestQuery(m_table), probeRow(m_group, u"quiet"_s)));
    QVERIFY(minimal.isEmpty());

    // With a select clause the inserted rows come back, but only with the named columns, so grp is
    // missing and id holds the new key.
    RestQuery readBack(m_table);
    readBack.select(u"id,label"_s);
    const QJsonArray written = awaitTask(client.insert(
        std::move(readBack), QJsonArray{probeRow(m_group, u"x"_s), probeRow(m_group, u"سؤال"_s)}));
    QCOMPARE(sorted(labelsOf(written)), sorted({u"x"_s, u"سؤال"_s}));
    QVERIFY(written.first().toObject().value(u"id").toInteger() > 0);
    QVERIFY(!written.first().toObject().contains(u"grp"));

    // Three rows in the group: the quiet one and the two read back.
    QCOMPARE(awaitTask(client.select(groupQuery())).size(), 3);
}

void BackendClientTablesTest::updatesAndDeletesTheFilteredRows()
{
    BackendClient &client = m_teacher->client();
    awaitTask(client.insert(RestQuery(m_table), QJsonArray{probeRow(m_group, u"keep"_s, 1),
                                                           probeRow(m_group, u"change"_s, 2)}));

    RestQuery change = groupQuery();
    change.eq(u"label"_s, u"change"_s).select(u"label,note"_s);
    // An update with a select returns the changed rows; the next update has no select and returns
    // an empty array even though it changed a row.
    const QJsonArray updated = awaitTask(client.update(std::move(change), QJsonObject{{u"note"_s, u"ملاحظة"_s}}));
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.first().toObject().value(u"note").toString(), u"ملاحظة"_s);

    RestQuery quietUpdate = groupQuery();
    quietUpdate.eq(u"label"_s, u"keep"_s);
    QVERIFY(awaitTask(client.update(std::move(quietUpdate), QJsonObject{{u"rank"_s, 10}})).isEmpty());

    RestQuery remove = groupQuery();
    remove.eq(u"label"_s, u"change"_s);
    awaitTask(client.deleteRows(std::move(remove)));

    RestQuery rest = groupQuery();
    rest.select(u"label,rank,note"_s);
    // Only the keep row is left after the delete, with its rank changed and its note still null.
    QCOMPARE(awaitTask(client.select(std::move(rest))),
             (QJsonArray{QJsonObject{{u"label"_s, u"keep"_s}, {u"rank"_s, 10}, {u"note"_s, QJsonValue::Null}}}));
}

// Upsert conflicts on (grp, label), the pair the table holds unique. A row that already exists is
// merged, and a new pair is inserted.
void BackendClientTablesTest::upsertsOnConflictColumns()
{
    BackendClient &client = m_teacher->client();
    awaitTask(client.insert(RestQuery(m_table), probeRow(m_group, u"theme"_s, 1)));

    QJsonObject again = probeRow(m_group, u"theme"_s, 2);
    again.insert(u"note"_s, u"merged"_s);
    RestQuery target(m_table);
    target.select(u"label,rank,note"_s);
    // The second write for "theme" merges into the existing row and does not fail as a duplicate:
    // rank becomes 2 and note is filled in.
    const QJsonArray merged =
        awaitTask(client.upsert(std::move(target), again, QStringList{u"grp"_s, u"label"_s}));
    QCOMPARE(merged,
             (QJsonArray{QJsonObject{{u"label"_s, u"theme"_s}, {u"rank"_s, 2}, {u"note"_s, u"merged"_s}}}));

    // A new label makes a second row in the group, so the count is two and not three.
    awaitTask(client.upsert(RestQuery(m_table), probeRow(m_group, u"new"_s, 5), {u"grp"_s, u"label"_s}));
    QCOMPARE(awaitTask(client.select(groupQuery())).size(), 2);
}

// The row is written through the service client, and the teacher's session then sees it through
// the signed-in policy.
void BackendClientTablesTest::carriesTheSessionsRightsAndNoneWhenSignedOut()
{
    awaitTask(m_backend->service().insert(RestQuery(m_table), probeRow(m_group, u"seeded"_s)));
    QCOMPARE(awaitTask(m_teacher->client().select(groupQuery())).size(), 1);

    // Row rules let only signed-in users see the table: the publishable key alone reads nothing.
    std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    QCOMPARE(awaitTask(anonymous->client().select(groupQuery())).size(), 0);
}

// Refusals carry the HTTP status, the backend's code, and a message that includes the code.
void BackendClientTablesTest::reportsRefusalsWithMessageAndCode()
{
    BackendClient &client = m_teacher->client();
    awaitTask(client.insert(RestQuery(m_table), probeRow(m_group, u"unique"_s)));

    // A second insert of the same (grp, label) pair breaks the unique constraint, which comes back
    // as status 409 with code 23505.
    try {
        awaitTask(client.insert(RestQuery(m_table), probeRow(m_group, u"unique"_s)));
        QFAIL("a duplicate row was accepted");
    } catch (const BackendError &error) {
        QCOMPARE(error.status(), 409);
        QCOMPARE(error.code(), u"23505"_s);
        QVERIFY2(error.text().contains(u"duplicate key") && error.text().contains(u"23505"),
                 qPrintable(error.text()));
    }

    // For a table that does not exist the test asserts only a 4xx status and a non-empty code that
    // the text repeats, without fixing which code.
    try {
        awaitTask(client.select(RestQuery(u"no_such_table_here"_s)));
        QFAIL("a missing table answered");
    } catch (const BackendError &error) {
        QVERIFY2(error.status() >= 400 && error.status() < 500, qPrintable(error.text()));
        QVERIFY(!error.code().isEmpty());
        QVERIFY(error.text().contains(error.code()));
    }

    // A query with a long explicit limit against a working backend still returns normally; the
    // limit does not change a successful answer.
    RestQuery timed = groupQuery();
    timed.timeLimit(milliseconds(15'000));
    QCOMPARE(awaitTask(client.select(std::move(timed))).size(), 1);
}

QTEST_GUILESS_MAIN(BackendClientTablesTest)
#include "backend_client_tables_test.moc"
