// An authenticated, filtered REST select over loopback, next to the same read straight through libpq:
// once as a bare query, once wrapped in a transaction with the role and claims set, one round trip per
// statement, so the cost of HTTP and of the role switch can each be read off. The figure is the
// gateway's time over plain libpq's, one client thread.
//
// Needs ZELVORA_TEST_URL, ZELVORA_TEST_ANON_KEY, ZELVORA_TEST_SERVICE_KEY and ZELVORA_TEST_DB_URL
// (a superuser connection), as the gateway tests do.

#include "bench_size.h"

#include "support/gateway_test_env.h"
#include "support/test_database.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>

namespace {

constexpr char kTable[] = "bench_gateway_items";
constexpr int kRowsPerCategory = 20;
constexpr int kCategories = 10;
// The user owns the even-numbered rows, so an even category gives both sides rows to render.
constexpr char kCategory[] = "c2";

struct BenchState {
    GatewayTestEnv env;
    TestUser user;
    std::string userId;
    std::string claimsJson;
};

BenchState *g_state = nullptr;

std::string setUp(BenchState &state)
{
    if (!state.env.ready())
        return state.env.missing().toStdString();
    QString error;
    const auto user = state.env.createUser(QStringLiteral("bench"), &error);
    if (!user)
        return error.toStdString();
    state.user = *user;
    state.userId = user->id.toStdString();
    state.claimsJson = QJsonDocument(GatewayTestEnv::claimsOf(user->accessToken)).toJson(QJsonDocument::Compact).toStdString();

    const QString table = QString::fromLatin1(kTable);
    try {
        TestDatabase sql(state.env.databaseUrl());
        for (const QString &statement : {
                 QStringLiteral("drop table if exists public.") + table,
                 QStringLiteral("create table public.") + table
                     + QStringLiteral(" (id bigint generated always as identity primary key, owner uuid not null, "
                                      "category text not null, label text not null, amount integer not null)"),
                 QStringLiteral("alter table public.") + table + QStringLiteral(" enable row level security"),
                 QStringLiteral("grant select on public.") + table + QStringLiteral(" to authenticated"),
                 QStringLiteral("create policy own_rows on public.") + table
                     + QStringLiteral(" for select to authenticated using (owner = (select auth.uid()))"),
                 QStringLiteral("create index on public.") + table + QStringLiteral(" (category)"),
             }) {
            sql.execute(statement);
        }
        // The user's rows plus as many of nobody's, so the row rule has something to exclude.
        sql.query(QStringLiteral("insert into public.") + table
                      + QStringLiteral(" (owner, category, label, amount) "
                                       "select case when i % 2 = 0 then $1::uuid else gen_random_uuid() end, "
                                       "'c' || (i % $2::int), 'عنصر ' || i, i from generate_series(1, $3::int) i"),
                  {user->id, QString::number(kCategories), QString::number(2 * kCategories * kRowsPerCategory)});
    } catch (const std::exception &failure) {
        return failure.what();
    }
    return {};
}

void tearDown(BenchState &state)
{
    try {
        TestDatabase sql(state.env.databaseUrl());
        sql.execute(QStringLiteral("drop table if exists public.") + QString::fromLatin1(kTable));
    } catch (const std::exception &) {
        // Nothing is left to report it to; the next run drops the table first.
    }
}

void BM_GatewayRestSelect(benchmark::State &state)
{
    thread_local auto http = g_state->env.client();
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    const httplib::Headers headers = g_state->env.userHeaders(g_state->user.accessToken);
    const std::string path = std::string("/rest/v1/") + kTable + "?select=*&category=eq." + kCategory;
    for (auto _ : state) {
        const auto result = http.Get(path, headers);
        if (!result || result->status != 200) {
            state.SkipWithError(("REST select failed: " + GatewayTestEnv::describe(result).toStdString()).c_str());
            break;
        }
        benchmark::DoNotOptimize(result->body.data());
    }
    state.SetItemsProcessed(state.iterations());
}

PGconn *threadConnection()
{
    thread_local std::unique_ptr<PGconn, decltype(&PQfinish)> connection(
        PQconnectdb(g_state->env.databaseUrl().toUtf8().constData()), PQfinish);
    return connection.get();
}

bool execOk(PGresult *result)
{
    const auto status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The same rows, rendered as JSON by PostgreSQL, with no HTTP, transaction or role switch.
void BM_LibpqSelect(benchmark::State &state)
{
    PGconn *connection = threadConnection();
    const std::string sql = std::string("select coalesce(json_agg(t), '[]') from public.") + kTable
                            + " t where category = $1 and owner = $2::uuid";
    const char *values[] = {kCategory, g_state->userId.c_str()};
    for (auto _ : state) {
        if (!execOk(PQexecParams(connection, sql.c_str(), 2, nullptr, values, nullptr, nullptr, 0))) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// The gateway's own statements over libpq: the row rule does the filtering by owner.
void BM_LibpqSelectAsCaller(benchmark::State &state)
{
    PGconn *connection = threadConnection();
    const std::string sql = std::string("select coalesce(json_agg(t), '[]') from public.") + kTable
                            + " t where category = $1";
    const char *setValues[] = {"authenticated", g_state->claimsJson.c_str()};
    const char *values[] = {kCategory};
    for (auto _ : state) {
        const bool ok = execOk(PQexec(connection, "BEGIN"))
                        && execOk(PQexecParams(connection,
                                               "select set_config('role', $1, true), "
                                               "set_config('request.jwt.claims', $2, true)",
                                               2, nullptr, setValues, nullptr, nullptr, 0))
                        && execOk(PQexecParams(connection, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0))
                        && execOk(PQexec(connection, "COMMIT"));
        if (!ok) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Keeps each run's real time per iteration, for the figure printed after the table.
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

    // Gateway time over plain libpq time at that many client threads; 0 when either did not run.
    double ratio(int threads) const
    {
        const std::string suffix = "/real_time/threads:" + std::to_string(threads);
        const auto gateway = times.find("BM_GatewayRestSelect" + suffix);
        const auto libpq = times.find("BM_LibpqSelect" + suffix);
        if (gateway == times.end() || libpq == times.end() || libpq->second <= 0)
            return 0;
        return gateway->second / libpq->second;
    }

    std::map<std::string, double> times;
};

// The same statements sent the way the gateway sends them: one pipeline, one round trip.
void BM_LibpqSelectAsCallerPipelined(benchmark::State &state)
{
    PGconn *connection = threadConnection();
    const std::string sql = std::string("select coalesce(json_agg(t), '[]') from public.") + kTable
                            + " t where category = $1";
    const char *setValues[] = {"authenticated", g_state->claimsJson.c_str()};
    const char *values[] = {kCategory};
    for (auto _ : state) {
        bool ok = PQenterPipelineMode(connection) == 1
                  && PQsendQueryParams(connection,
                                       "select set_config('request.jwt.claims', $2, true), set_config('role', $1, true)",
                                       2, nullptr, setValues, nullptr, nullptr, 0)
                         == 1
                  && PQsendQueryParams(connection, sql.c_str(), 1, nullptr, values, nullptr, nullptr, 0) == 1
                  && PQpipelineSync(connection) == 1;
        for (int i = 0; ok && i < 2; ++i) {
            ok = execOk(PQgetResult(connection));
            while (PGresult *rest = PQgetResult(connection))
                PQclear(rest);
        }
        if (PGresult *sync = PQgetResult(connection))
            PQclear(sync);
        ok = PQexitPipelineMode(connection) == 1 && ok;
        if (!ok) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_GatewayRestSelect", BM_GatewayRestSelect)->Threads(1)->Threads(4)->UseRealTime();
    benchmark::RegisterBenchmark("BM_LibpqSelect", BM_LibpqSelect)->Threads(1)->Threads(4)->UseRealTime();
    benchmark::RegisterBenchmark("BM_LibpqSelectAsCaller", BM_LibpqSelectAsCaller)
        ->Threads(1)
        ->Threads(4)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_LibpqSelectAsCallerPipelined", BM_LibpqSelectAsCallerPipelined)
        ->Threads(1)
        ->Threads(4)
        ->UseRealTime();
}

int main(int argc, char **argv)
{
    useBenchSmallArguments(argc, argv);
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    BenchState state;
    const std::string error = setUp(state);
    if (!error.empty()) {
        std::cerr << "bench_gateway: " << error << std::endl;
        if (state.env.ready())
            tearDown(state);
        return 1;
    }
    g_state = &state;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    tearDown(state);
    std::printf("gateway / libpq, 4 threads: %.2f\n", reporter.ratio(4));
    std::printf("figure gateway: %.2f (goal 3)\n", reporter.ratio(1));
    return 0;
}
