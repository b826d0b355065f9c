// A teacher's subject procedures over HTTP: a row that is not the caller's reads as missing, calls made at the
// same time for one teacher all succeed one after the other, and a catalog entry is chosen at most once, also
// through a direct table write.

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

// Each test slot calls the gateway as a signed-in teacher and then reads the resulting rows
// straight from the database through m_sql, so the answer and the stored state are checked
// separately.
class SubjectProceduresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activatingARowThatIsNotTheCallersReadsAsMissing_data();
    void activatingARowThatIsNotTheCallersReadsAsMissing();
    void simultaneousActivationsAllSucceed();
    void simultaneousReplacementsAllSucceed();
    void aCatalogEntryIsChosenOnceEvenThroughTheTable_data();
    void aCatalogEntryIsChosenOnceEvenThroughTheTable();

private:
    // One user_subjects row as rowsOf reads it back; active is true only when the database's text
    // form of is_active is exactly "true".
    struct Row {
        QString id;
        QString catalogId;
        bool active = false;
    };
    // Creates a fresh user and gives them catalogIds through replace, with the first id active; on
    // either failure it returns nullopt and fills error. catalogIds must not be empty, since
    // first() is read.
    std::optional<TestUser> teacherWithSubjects(const QStringList &catalogIds, QString *error);
    // Rows come back ordered by row id, so two reads of the same user line up index by index.
    QList<Row> rowsOf(const QString &userId);
    // Returns the raw HTTP result of replace_my_subjects for that user, so callers decide which
    // status they expect.
    httplib::Result replace(const TestUser &user, const QStringList &catalogIds, const QString &active);
    // Runs every call on its own thread at once; the HTTP statuses in order (0 for no answer).
    static std::vector<int> inParallel(const std::vector<std::function<httplib::Result()>> &calls);

    GatewayTestEnv m_env;
    std::unique_ptr<TestDatabase> m_sql;
    // initTestCase fills this with four ids; the tests take prefixes of it with mid.
    QStringList m_entries; // active catalog entries of this run
};

namespace {

// Each concurrency test runs 4 rounds of 24 simultaneous calls, 96 calls in all.
constexpr int rounds = 4;
constexpr int callsPerRound = 24;

// Keeps the order of ids; an empty list gives an empty JSON array.
QJsonArray idArray(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return array;
}

} // namespace

void SubjectProceduresTest::initTestCase()
{
    // Without a ready environment the whole test case fails and reports what is missing.
    QVERIFY2(m_env.ready(), qPrintable(m_env.missing()));
    m_sql = std::make_unique<TestDatabase>(m_env.databaseUrl());
    // The run name goes into each stage and the index into each subject, so the four inserted
    // entries differ from each other.
    const QString run = TestDatabase::uniqueName(u"subjects"_s);
    for (int i = 0; i < 4; ++i) {
        const auto rows = m_sql->query(u"insert into public.subjects_catalog (stage, grade, period, subject) "
                                       "values ('مرحلة ' || $1, 'صف', 'فصل', 'مادة ' || $2) returning id::text"_s,
                                       {run, QString::number(i)});
        // The insert returns one row whose first column is the new id; that id becomes one of the
        // entries the tests choose from.
        m_entries.append(*rows.first().first());
    }
}

httplib::Result SubjectProceduresTest::replace(const TestUser &user, const QStringList &catalogIds,
                                               const QString &active)
{
    // Each call builds its own client, so the threads started by inParallel never share one.
    auto http = m_env.client();
    const QJsonObject arguments{{u"p_subject_catalog_ids"_s, idArray(catalogIds)},
                                {u"p_active_subject_catalog_id"_s, active}};
    return http.Post("/rest/v1/rpc/replace_my_subjects", m_env.userHeaders(user.accessToken),
                     GatewayTestEnv::toBody(arguments), "application/json");
}

std::optional<TestUser> SubjectProceduresTest::teacherWithSubjects(const QStringList &catalogIds, QString *error)
{
    auto user = m_env.createUser(u"subjects"_s, error);
    if (!user)
        return std::nullopt;
    // The first catalog id becomes the active one, which is why an empty list cannot be passed
    // here.
    const auto result = replace(*user, catalogIds, catalogIds.first());
    // A missing answer and a non-200 status are both reported through describe.
    if (!result || result->status != 200) {
        *error = u"choosing the subjects: "_s + GatewayTestEnv::describe(result);
        return std::nullopt;
    }
    return user;
}

QList<SubjectProceduresTest::Row> SubjectProceduresTest::rowsOf(const QString &userId)
{
    QList<Row> rows;
    // is_active is cast to text so rowsOf can compare it with "true"; ordering by id keeps the
    // before and after lists comparable.
    const auto found = m_sql->query(u"select id::text, subject_catalog_id::text, is_active::text "
                                    "from public.user_subjects where user_id = $1::uuid order by id"_s,
                                    {userId});
    for (const auto &row : found)
        rows.append(Row{*row.at(0), *row.at(1), *row.at(2) == u"true"_s});
    return rows;
}

std::vector<int> SubjectProceduresTest::inParallel(const std::vector<std::function<httplib::Result()>> &calls)
{
    // The vector is sized before any thread starts, so each thread writes only its own slot and no
    // lock is needed.
    std::vector<int> statuses(calls.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Capturing by reference holds because every thread is joined before calls and statuses go
        // out of scope.
        threads.emplace_back([&, i] {
            const httplib::Result result = calls[i]();
            statuses[i] = result ? result->status : 0;
        });
    }
    // All threads are started before the first join, so the requests overlap instead of running
    // one after another.
    for (std::thread &thread : threads)
        thread.join();
    return statuses;
}

void SubjectProceduresTest::activatingARowThatIsNotTheCallersReadsAsMissing_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("status");

    QTest::newRow("own row") << u"own"_s << 200;
    QTest::newRow("missing/unknown id") << u"unknown"_s << 404;
    QTest::newRow("missing/another teacher's row") << u"other's"_s << 404;
    // The row belongs to the caller, but its catalog entry is switched off, so a refusal (400) is
    // expected rather than missing (404).
    QTest::newRow("refused/own row of a switched-off entry") << u"switched off"_s << 400;
}

void SubjectProceduresTest::activatingARowThatIsNotTheCallersReadsAsMissing()
{
    QFETCH(QString, row);
    QFETCH(int, status);
    QString error;
    // Both teachers hold the same two catalog entries, so the other teacher's row points at an
    // entry the caller also has, yet has a different row id.
    const auto teacher = teacherWithSubjects(m_entries.mid(0, 2), &error);
    QVERIFY2(teacher, qPrintable(error));
    const auto other = teacherWithSubjects(m_entries.mid(0, 2), &error);
    QVERIFY2(other, qPrintable(error));

    QString target;
    if (row == u"own"_s) {
        const QList<Row> own = rowsOf(teacher->id);
        // The inactive one of the two rows is chosen, so a 200 here really moves the active flag.
        target = own.at(0).active ? own.at(1).id : own.at(0).id;
    } else if (row == u"unknown"_s) {
        // A random UUID matches no row at all.
        target = QUuid::createUuid().toString(QUuid::WithoutBraces);
    } else if (row == u"other's"_s) {
        // This row exists but belongs to the other teacher; the expected 404 makes it look exactly
        // like the unknown id.
        target = rowsOf(other->id).at(0).id;
    } else {
        // Chosen while the entry was on; the administrators switch it off afterwards.
        const auto entry = m_sql->query(u"insert into public.subjects_catalog (stage, grade, period, subject) "
                                        "values ('مرحلة', 'صف', 'فصل', $1) returning id::text"_s,
                                        {TestDatabase::uniqueName(u"switched_off"_s)});
        // The row is written directly, not through the procedure, and is_active is left to its
        // column default.
        const auto added = m_sql->query(u"insert into public.user_subjects (user_id, subject_catalog_id) "
                                        "values ($1::uuid, $2::uuid) returning id::text"_s,
                                        {teacher->id, *entry.first().first()});
        // The entry is switched off only after the teacher's row exists, so the row stays in place
        // and points at an inactive entry.
        m_sql->query(u"update public.subjects_catalog set is_active = false where id = $1::uuid"_s,
                     {*entry.first().first()});
        target = *added.first().first();
    }
    // Snapshots taken before the call let a refused call be shown to change nothing for either
    // teacher.
    const QList<Row> before = rowsOf(teacher->id);
    const QList<Row> otherBefore = rowsOf(other->id);

    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/rpc/set_my_active_subject", m_env.userHeaders(teacher->accessToken),
                                  GatewayTestEnv::toBody(QJsonObject{{u"p_user_subject_id"_s, target}}),
                                  "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    QCOMPARE(result->status, status);
    const QList<Row> after = rowsOf(teacher->id);
    if (status == 200) {
        // After a success exactly one row is active and it is the target.
        QCOMPARE(std::count_if(after.begin(), after.end(), [](const Row &r) { return r.active; }), 1);
        QVERIFY(std::any_of(after.begin(), after.end(), [&](const Row &r) { return r.id == target && r.active; }));
        return;
    }
    // Ids of the active rows, in row-id order as rowsOf returns them.
    auto actives = [](const QList<Row> &rows) {
        QStringList ids;
        for (const Row &r : rows) {
            if (r.active)
                ids.append(r.id);
        }
        return ids;
    };
    QCOMPARE(actives(after), actives(before));
    // The other teacher's active row must also be unchanged, so a 404 cannot hide a write to
    // someone else's rows.
    QCOMPARE(actives(rowsOf(other->id)), actives(otherBefore));
}

void SubjectProceduresTest::simultaneousActivationsAllSucceed()
{
    QString error;
    const auto teacher = teacherWithSubjects(m_entries, &error);
    QVERIFY2(teacher, qPrintable(error));
    const QList<Row> rows = rowsOf(teacher->id);
    QCOMPARE(rows.size(), m_entries.size());

    for (int round = 0; round < rounds; ++round) {
        std::vector<std::function<httplib::Result()>> calls;
        for (int i = 0; i < callsPerRound; ++i) {
            const std::string body = GatewayTestEnv::toBody(
                QJsonObject{{u"p_user_subject_id"_s, rows.at((i + round) % rows.size()).id}});
            calls.push_back([this, body, token = teacher->accessToken] {
                auto http = m_env.client();
                return http.Post("/rest/v1/rpc/set_my_active_subject", m_env.userHeaders(token), body,
                                 "application/json");
            });
        }
        // Every one of the 24 overlapping calls must return 200; a 0 would mean no answer came
        // back.
        const std::vector<int> statuses = inParallel(calls);
        for (std::size_t i = 0; i < statuses.size(); ++i)
            QVERIFY2(statuses[i] == 200, qPrintable(u"round %1, call %2: %3"_s.arg(round).arg(i).arg(statuses[i])));

        const QList<Row> after = rowsOf(teacher->id);
        QCOMPARE(after.size(), rows.size());
        // Whichever call commits last, exactly one row may be active.
        QCOMPARE(std::count_if(after.begin(), after.end(), [](const Row &r) { return r.active; }), 1);
        // Activation must not delete, re-create or add rows: the ids are the same as before the
        // round.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(after.at(i).id, rows.at(i).id);
    }
}

void SubjectProceduresTest::simultaneousReplacementsAllSucceed()
{
    QString error;
    const auto teacher = teacherWithSubjects(m_entries.mid(0, 1), &error);
    QVERIFY2(teacher, qPrintable(error));

    // Each call names a set of its own: one to four entries, any of them active.
    auto setFor = [this](int call) {
        QStringList ids;
        // The set size is 1 + call % 4. For example, call 5 gives two ids, entries[1] and
        // entries[2], and replace makes the last one, entries[2], active.
        const int count = 1 + call % m_entries.size();
        for (int k = 0; k < count; ++k)
            ids.append(m_entries.at((call + k) % m_entries.size()));
        return ids;
    };
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::function<httplib::Result()>> calls;
        for (int i = 0; i < callsPerRound; ++i) {
            const QStringList ids = setFor(i + round);
            // user and ids are copied into each callable, so every thread owns its own arguments.
            calls.push_back([this, ids, user = *teacher] { return replace(user, ids, ids.last()); });
        }
        const std::vector<int> statuses = inParallel(calls);
        for (std::size_t i = 0; i < statuses.size(); ++i)
            QVERIFY2(statuses[i] == 200, qPrintable(u"round %1, call %2: %3"_s.arg(round).arg(i).arg(statuses[i])));

        // Exactly one call's set, whole, with its own active entry.
        const QList<Row> after = rowsOf(teacher->id);
        QStringList chosen;
        QString active;
        for (const Row &r : after) {
            chosen.append(r.catalogId);
            if (r.active)
                active = r.catalogId;
        }
        // The stored set is checked against every call's set in this round, since any of them may
        // be the one that committed last.
        bool matchesACall = false;
        for (int i = 0; i < callsPerRound; ++i) {
            QStringList expected = setFor(i + round);
            const QString expectedActive = expected.last();
            // Both lists are sorted before comparing, because rows come back in row-id order
            // rather than in the order the call sent them.
            expected.sort();
            QStringList sortedChosen = chosen;
            sortedChosen.sort();
            // A match also needs the active entry to be that same call's last id, so a mix of two
            // calls' sets or flags fails.
            matchesACall = matchesACall || (sortedChosen == expected && active == expectedActive);
        }
        QVERIFY2(matchesACall, qPrintable(chosen.join(u", "_s) + u" active "_s + active));
    }
}

void SubjectProceduresTest::aCatalogEntryIsChosenOnceEvenThroughTheTable_data()
{
    // When inOneRequest is true, one POST carries the same new entry twice; otherwise the POST
    // repeats the entry the teacher already holds.
    QTest::addColumn<bool>("inOneRequest");

    QTest::newRow("entry already chosen") << false;
    QTest::newRow("entry twice in one insert") << true;
}

void SubjectProceduresTest::aCatalogEntryIsChosenOnceEvenThroughTheTable()
{
    QFETCH(bool, inOneRequest);
    QString error;
    const auto teacher = teacherWithSubjects(m_entries.mid(0, 1), &error);
    QVERIFY2(teacher, qPrintable(error));
    // entries[1] is not yet chosen, so only the duplicate inside the array can conflict;
    // entries[0] is the teacher's existing subject.
    const QJsonObject row{{u"subject_catalog_id"_s, inOneRequest ? m_entries.at(1) : m_entries.at(0)}};
    const std::string body = inOneRequest ? GatewayTestEnv::toBody(QJsonArray{row, row}) : GatewayTestEnv::toBody(row);

    auto http = m_env.client();
    const auto result = http.Post("/rest/v1/user_subjects", m_env.userHeaders(teacher->accessToken), body,
                                  "application/json");
    QVERIFY2(result, qPrintable(GatewayTestEnv::describe(result)));
    // The direct table insert is refused with 409, just as a duplicate through the procedures
    // would be.
    QCOMPARE(result->status, 409);
    // Only the original row remains: the two-row insert adds neither copy.
    QCOMPARE(rowsOf(teacher->id).size(), 1);
}

QTEST_GUILESS_MAIN(SubjectProceduresTest)
#include "subject_procedures_test.moc"
