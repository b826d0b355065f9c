// The administrators' account list among 10,000 accounts: admin_list_users through the gateway (the first page, a
// name search, a status filter and the last page), side by side with the same four calls over libpq as the same
// role and claims, one round trip each as the gateway sends them. A plain 25-row read of profiles over libpq is
// printed as the floor. The figure is the gateway's time over libpq's, the four calls summed, one client thread.
//
// Needs ZELVORA_TEST_URL, ZELVORA_TEST_ANON_KEY, ZELVORA_TEST_SERVICE_KEY and ZELVORA_TEST_DB_URL (a superuser
// connection), as the gateway tests do.

#include "bench_size.h"

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QJsonObject>

#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

const int kAccounts = benchSize(10000, 40);
constexpr char kEmailTag[] = "bench-admin-users";

struct Call {
    const char *name;
    std::string search;
    std::string status;
    long long offset = 0;
};

struct BenchState {
    GatewayTestEnv env;
    TestUser admin;
    std::string claimsJson;
    std::array<Call, 4> calls;
};

BenchState *g_state = nullptr;

std::string setUp(BenchState &state)
{
    // Without the environment nothing has been created yet, which is why main checks ready() again
    // before it calls tearDown on failure.
    if (!state.env.ready())
        return state.env.missing().toStdString();
    QString error;
    // The admin is created first because its id and token are needed both for the admin row and
    // for the claims the libpq side reuses.
    const auto admin = state.env.createUser(QStringLiteral("bench-admin"), &error);
    if (!admin)
        return error.toStdString();
    state.admin = *admin;
    // The claims are decoded from the admin's own access token, so the libpq side sets exactly the
    // claims the gateway sees for the same caller.
    state.claimsJson =
        QJsonDocument(GatewayTestEnv::claimsOf(admin->accessToken)).toJson(QJsonDocument::Compact).toStdString();
    try {
        TestDatabase sql(state.env.databaseUrl());
        sql.query(QStringLiteral("insert into public.app_admins (user_id, admin_role) values ($1::uuid, 'admin')"),
                                 {admin->id});
        // Names from a small set of first and family names, one account in ten suspended, a minute apart.
        sql.query(QStringLiteral(
                      "insert into auth.users (email, raw_app_meta_data, raw_user_meta_data, email_confirmed_at, "
                      "created_at, updated_at) "
                      "select $1::text || '-' || i || '@example.com', '{}'::jsonb, "
                      "       jsonb_build_object('full_name', (array['أحمد','فاطمة','محمد','مريم','خالد','نورة','يوسف',"
                      "'هدى'])[1 + i % 8] || ' ' || (array['العتيبي','الشهري','القحطاني','الغامدي','الزهراني'])"
                      "[1 + i % 5] || ' ' || i), now(), now() - make_interval(mins => i), now() "
                      "from generate_series(1, $2::int) i"),
            {QString::fromLatin1(kEmailTag), QString::number(kAccounts)});
        // Only profiles whose user carries the tag are changed. Copying created_at keeps the
        // minute spacing in the list's order. Because random() draws about one in ten as
        // suspended, the status filter's row count differs a little from run to run.
        sql.query(QStringLiteral("update public.profiles p set created_at = u.created_at, "
                                 "status = case when random() < 0.1 then 'suspended' else 'active' end "
                                 "from auth.users u where u.id = p.id and u.email like $1::text || '-%'"),
                                 {QString::fromLatin1(kEmailTag)});
        // Statistics are refreshed after the bulk insert so that the planner sees the seeded row
        // count.
        sql.execute(QStringLiteral("analyze public.profiles"));
        const auto total = sql.query(QStringLiteral("select count(*) from public.profiles"));
        // All profiles are counted, not only the seeded ones, because the last page spans whatever
        // the table holds; an empty result reads as 0.
        const long long accounts = total.first().value(0).value_or(QStringLiteral("0")).toLongLong();
        // last_page starts the final 25-row page. With 10,001 profiles, (10000 / 25) * 25 = 10000,
        // a page of one row. With 10,000 profiles the offset is 9975. With 0 profiles, -1 / 25
        // truncates to 0.
        state.calls = {Call{"first_page", "", "", 0}, Call{"name_search", "نورة الغامدي", "", 0},
                       Call{"status_filter", "", "suspended", 0},
                       Call{"last_page", "", "", ((accounts - 1) / 25) * 25}};
    } catch (const std::exception &failure) {
        return failure.what();
    }
    return {};
}

void tearDown(BenchState &state)
{
    try {
        TestDatabase sql(state.env.databaseUrl());
        // The tag's like pattern picks out the seeded accounts, and the admin is removed by its
        // id.
        sql.query(QStringLiteral("delete from auth.users where email like $1::text || '-%' or id = $2::uuid"),
                                 {QString::fromLatin1(kEmailTag), state.admin.id});
    } catch (const std::exception &) {
        // Nothing is left to report it to; the throwaway backend goes with the run.
    }
}

// This builds the RPC body once per benchmark, outside the timed loop. p_limit 25 matches the "25"
// the libpq side sends.
std::string bodyOf(const Call &call)
{
    QJsonObject parameters;
    parameters.insert(QStringLiteral("p_search"), QString::fromStdString(call.search));
    parameters.insert(QStringLiteral("p_status"), QString::fromStdString(call.status));
    parameters.insert(QStringLiteral("p_limit"), 25);
    // The offset goes in as a double because QJsonObject holds every number as a double.
    parameters.insert(QStringLiteral("p_offset"), double(call.offset));
    return GatewayTestEnv::toBody(parameters);
}

void BM_Gateway(benchmark::State &state, int callIndex)
{
    const Call &call = g_state->calls.at(callIndex);
    // thread_local builds the client once per benchmark thread and keeps it across iterations and
    // across the benchmarks run on that thread, so keep-alive can reuse one connection.
    thread_local auto http = g_state->env.client();
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const httplib::Headers headers = g_state->env.userHeaders(g_state->admin.accessToken);
    const std::string body = bodyOf(call);
    for (auto _ : state) {
        const auto result = http.Post("/rest/v1/rpc/admin_list_users", headers, body, "application/json");
        // A transport failure or any status other than 200 stops the benchmark. SkipWithError
        // marks the run as errored, so FigureReporter drops its time and sum returns 0 for the
        // gateway side.
        if (!result || result->status != 200) {
            state.SkipWithError(("admin_list_users failed: " + GatewayTestEnv::describe(result).toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(result->body.data());
    }
}

PGconn *threadConnection()
{
    // This opens one connection per thread, closed by PQfinish when the thread ends. Its status is
    // not checked here; a failed connection shows up as failing statements.
    thread_local std::unique_ptr<PGconn, decltype(&PQfinish)> connection(
        PQconnectdb(g_state->env.databaseUrl().toUtf8().constData()), PQfinish);
    return connection.get();
}

// resultOk takes ownership of the result and clears it. A null result reports PGRES_FATAL_ERROR in
// libpq and so counts as a failure.
bool resultOk(PGresult *result)
{
    const auto status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Statements sent in one pipeline and their results read back; false when any failed.
template <typename Send>
bool pipelined(PGconn *connection, int statements, Send send)
{
    // Short-circuiting means nothing is read back if entering pipeline mode, sending or the sync
    // fails.
    bool ok = PQenterPipelineMode(connection) == 1 && send() && PQpipelineSync(connection) == 1;
    for (int i = 0; ok && i < statements; ++i) {
        ok = resultOk(PQgetResult(connection));
        // Each statement's results end with a null. Draining up to that null lets the next
        // PQgetResult start on the next statement.
        while (PGresult *rest = PQgetResult(connection))
            PQclear(rest);
    }
    // The sync's own PGRES_PIPELINE_SYNC result is read here, since libpq refuses to leave
    // pipeline mode while results remain unread.
    if (PGresult *sync = PQgetResult(connection))
        PQclear(sync);
    return PQexitPipelineMode(connection) == 1 && ok;
}

// The same call as the gateway's caller: claims and role set in a transaction, the rows rendered as JSON.
void BM_Libpq(benchmark::State &state, int callIndex)
{
    const Call &call = g_state->calls.at(callIndex);
    PGconn *connection = threadConnection();
    // The offset is sent as text because every parameter goes in text format.
    const std::string offset = std::to_string(call.offset);
    // setValues fills $1 (the role) and $2 (the claims). set_config's third argument true limits
    // both settings to the transaction, so COMMIT drops them before the next iteration.
    const char *setValues[] = {"authenticated", g_state->claimsJson.c_str()};
    // These fill $1..$4 in the procedure's parameter order: search, status, page size and offset.
    const char *values[] = {call.search.c_str(), call.status.c_str(), "25", offset.c_str()};
    for (auto _ : state) {
        // The four statements (BEGIN, the settings, the call and COMMIT) go out in one pipeline,
        // which is one round trip per iteration.
        const bool ok = pipelined(connection, 4, [&] {
            return PQsendQueryParams(connection, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
                && PQsendQueryParams(connection,
                                     "select set_config('request.jwt.claims', $2, true), "
                                     "set_config('role', $1, true)",
                                     2, nullptr, setValues, nullptr, nullptr, 0)
                == 1
                && PQsendQueryParams(connection,
                                     "select coalesce(json_agg(r), '[]')::text from "
                                     "public.admin_list_users($1, $2, $3::int, $4::int) r",
                                     4, nullptr, values, nullptr, nullptr, 0)
                == 1
                && PQsendQueryParams(connection, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        });
        if (!ok) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
    }
}

// The floor: 25 profiles rendered as JSON, with no procedure, rights check or count.
void BM_LibpqPlainProfilesRead(benchmark::State &state)
{
    PGconn *connection = threadConnection();
    // The floor skips the role and claims settings, so it runs with the superuser connection's own
    // rights.
    const char *sql = "select coalesce(json_agg(p), '[]')::text from (select id, email, full_name, status, created_at "
                      "from public.profiles order by created_at desc, id limit 25) p";
    for (auto _ : state) {
        if (!resultOk(PQexec(connection, sql))) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
    }
}

// The reporter keeps each successful run's adjusted real time, in the default nanoseconds, by its
// full name; main prints the sums divided by 1e6 as milliseconds.
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The summed time of the four calls on one side; 0 when any did not run.
    double sum(const std::string &side) const
    {
        double total = 0;
        for (const Call &call : g_state->calls) {
            // UseRealTime adds "/real_time" to each registered name, so the key here has to add it
            // too.
            const auto found = times.find(side + "/" + call.name + "/real_time");
            if (found == times.end())
                return 0;
            total += found->second;
        }
        return total;
    }

    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // This must run before Initialize so that the small mode's added minimum time is parsed along
    // with the other flags.
    useBenchSmallArguments(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchState state;
    const std::string error = setUp(state);
    if (!error.empty()) {
        std::cerr << "bench_admin_users: " << error << std::endl;
        // tearDown only runs when the environment is ready, because without it there is no
        // database URL to delete through.
        if (state.env.ready())
            tearDown(state);
        return 1;
    }
    // g_state is set before any benchmark is registered or run, since every benchmark function
    // dereferences it without a check.
    g_state = &state;
    for (int i = 0; i < int(state.calls.size()); ++i) {
        const std::string name = state.calls.at(i).name;
        // The call index goes to the function as its extra argument. Real time counts the wall
        // clock spent waiting on the server, not only the client's CPU.
        benchmark::RegisterBenchmark(("BM_Gateway/" + name).c_str(), BM_Gateway, i)->UseRealTime();
        benchmark::RegisterBenchmark(("BM_Libpq/" + name).c_str(), BM_Libpq, i)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_LibpqPlainProfilesRead", BM_LibpqPlainProfilesRead)->UseRealTime();

    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The seeded rows are removed after all runs and before the figures are printed.
    tearDown(state);
    const double gateway = reporter.sum("BM_Gateway");
    const double libpq = reporter.sum("BM_Libpq");
    const auto floor = reporter.times.find("BM_LibpqPlainProfilesRead/real_time");
    if (floor != reporter.times.end())
        std::printf("floor, a plain 25-row read of profiles over libpq: %.3f ms\n", floor->second / 1e6);
    std::printf("gateway, the four calls summed: %.3f ms; libpq: %.3f ms\n", gateway / 1e6, libpq / 1e6);
    // The figure is the gateway's time over libpq's; for example, 6 ms over 4 ms prints 1.50. It
    // prints 0.00 when the libpq sum is 0.
    std::printf("figure admin_users: %.2f (goal 1.5)\n", libpq > 0 ? gateway / libpq : 0.0);
    return 0;
}
