// The audit log's first page among 100,000 entries: admin_list_audit_log_v2 through the program's client (the
// repository the section reads with) and the gateway, with no filter and with a search text, side by side with the
// same two calls over libpq as the same role and claims, one round trip each as the gateway sends them. The figure is
// the client and gateway's time over libpq's, the two calls summed, one client thread.
//
// Needs the test backend's environment (ZELVORA_TEST_*), as the backend tests do.

#include "bench_size.h"

#include "features/admin/data/admin_audit_log_repository.h"
#include "platform/backend/backend_client.h"
#include "support/gateway_test_env.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

// The log holds 60 entries in the small mode.
const int kEntries = benchSize(100000, 60);
constexpr char kTag[] = "bench-audit-log";

// The name labels both the client and the libpq benchmark for a call, and is the key
// FigureReporter::sum looks up. The search text goes to both sides unchanged.
struct Call {
    const char *name;
    std::string search;
};

// The backend and session are created during setUp, after the environment check, so they are held
// by pointer. The two calls are fixed when the state is built.
struct BenchState {
    GatewayTestEnv env;
    std::unique_ptr<TestBackend> backend;
    std::unique_ptr<TestClient> session;
    TestUser admin;
    std::string claimsJson;
    std::array<Call, 2> calls{Call{"first_page", ""}, Call{"search", "فصل دراسي: 2027"}};
};

BenchState *g_state = nullptr;

std::string setUp(BenchState &state)
{
    if (!state.env.ready())
        return state.env.missing().toStdString();
    state.backend = TestBackend::fromEnvironment();
    // TestBackend::fromEnvironment gives null when the backend's environment is absent, and this
    // is reported as the reason.
    if (!state.backend)
        return "the test backend is not started";
    try {
        // The admin role is set in the user's app metadata; the claims below repeat it.
        state.admin = awaitTask(state.backend->createUser(
            QJsonObject{{QStringLiteral("role"), QStringLiteral("admin")}},
                        QJsonObject{{QStringLiteral("full_name"), QStringLiteral("مدير القياس")}}));
        state.session = awaitTask(state.backend->signIn(state.admin));
        // These claims are built by hand from the same id and admin role as the user created
        // above, so the libpq side acts as that admin without decoding a token.
        state.claimsJson = QJsonDocument(
            QJsonObject{
                {QStringLiteral("sub"), state.admin.id},
                 {QStringLiteral("role"), QStringLiteral("authenticated")},
                  {QStringLiteral("app_metadata"), QJsonObject{{QStringLiteral("role"), QStringLiteral("admin")}}}})
                     .toJson(QJsonDocument::Compact)
                     .toStdString();
        TestDatabase sql(state.env.databaseUrl());
        // Entries of every category and action, a term, a source or an account each, a second apart.
        sql.query(QStringLiteral(
                      "insert into public.admin_audit_log (actor_user_id, actor_email, actor_name, category, action, "
                      "entity_type, entity_id, summary, details, created_at) "
                      "select $1::uuid, $2::text || '@example.com', 'مدير ' || (i % 7), "
                      "       (array['users','permissions','appearance','content','system'])[1 + i % 5], "
                      "       (array['create','update','delete','activate','deactivate'])[1 + i % 5], "
                      "       'academic_terms', gen_random_uuid()::text, "
                      "       'تعديل فصل دراسي: ' || (2000 + i % 40) || ' — الفصل ' || (i % 3), "
                      "       jsonb_build_object('before', jsonb_build_object('term_name', 'قديم ' || i, 'ends_on', "
                      "'2026-06-30'), 'after', jsonb_build_object('term_name', 'جديد ' || i, 'ends_on', '2026-07-01')), "
                      "       now() - make_interval(secs => i) "
                      "from generate_series(1, $3::int) i"),
            {state.admin.id, QString::fromLatin1(kTag), QString::number(kEntries)});
        // Statistics are refreshed after the bulk insert, as the planner would otherwise plan for
        // the table's earlier size.
        sql.execute(QStringLiteral("analyze public.admin_audit_log"));
    } catch (const std::exception &failure) {
        return failure.what();
    }
    return {};
}

// BM_Client builds one repository on the signed-in session for each benchmark. Every iteration
// blocks on page 0 with only the search filter set.
void BM_Client(benchmark::State &state, int callIndex)
{
    const Call &call = g_state->calls.at(callIndex);
    AdminAuditLogRepository repository(g_state->session->client());
    AdminAuditLogFilters filters;
    filters.search = QString::fromStdString(call.search);
    for (auto _ : state) {
        try {
            const AdminAuditLogPageResult page = awaitTask(repository.getEntries(filters, 0));
            // An empty page stops the benchmark, so a search that matches nothing cannot be timed
            // as a cheap answer.
            if (page.entries.isEmpty()) {
                state.SkipWithError("the page is empty");
                break;
            }
            benchmark::DoNotOptimize(page.totalCount);
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
}

PGconn *threadConnection()
{
    // This opens one connection per thread, closed by PQfinish when the thread ends.
    thread_local std::unique_ptr<PGconn, decltype(&PQfinish)> connection(
        PQconnectdb(g_state->env.databaseUrl().toUtf8().constData()), PQfinish);
    return connection.get();
}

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
        // Draining to the null that ends each statement's results lines up the next read with the
        // next statement.
        while (PGresult *rest = PQgetResult(connection))
            PQclear(rest);
    }
    // The sync result is read so that exiting pipeline mode finds nothing pending.
    if (PGresult *sync = PQgetResult(connection))
        PQclear(sync);
    return PQexitPipelineMode(connection) == 1 && ok;
}

// The same call as the gateway's caller: claims and role set in a transaction, the rows rendered as JSON.
void BM_Libpq(benchmark::State &state, int callIndex)
{
    const Call &call = g_state->calls.at(callIndex);
    PGconn *connection = threadConnection();
    const char *setValues[] = {"authenticated", g_state->claimsJson.c_str()};
    // Only the search is a parameter; the call's other arguments are literals, ending with page
    // size 25 and offset 0.
    const char *values[] = {call.search.c_str()};
    for (auto _ : state) {
        // BEGIN, the transaction-local role and claims, the call and COMMIT go out as one round
        // trip.
        const bool ok = pipelined(connection, 4, [&] {
            return PQsendQueryParams(connection, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1
                && PQsendQueryParams(connection,
                                     "select set_config('request.jwt.claims', $2, true), "
                                     "set_config('role', $1, true)",
                                     2, nullptr, setValues, nullptr, nullptr, 0)
                == 1
                && PQsendQueryParams(connection,
                                     "select coalesce(json_agg(r), '[]')::text from public.admin_list_audit_log_v2("
                                     "$1, '', '', '', null, null, 25, 0) r",
                                     1, nullptr, values, nullptr, nullptr, 0)
                == 1
                && PQsendQueryParams(connection, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        });
        if (!ok) {
            state.SkipWithError(PQerrorMessage(connection));
            break;
        }
    }
}

// The reporter keeps each successful run's real time in nanoseconds, keyed by the registered name
// plus "/real_time".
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

    // It returns 0 when either call is missing, for example after SkipWithError, which makes the
    // figure print 0.00.
    double sum(const std::string &side) const
    {
        double total = 0;
        for (const Call &call : g_state->calls) {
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
    useBenchSmallArguments(argc, argv);
    // The Qt application object is made before setUp, which awaits the backend's tasks.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchState state;
    const std::string error = setUp(state);
    if (!error.empty()) {
        std::cerr << "bench_audit_log: " << error << std::endl;
        return 1;
    }
    g_state = &state;
    for (int i = 0; i < int(state.calls.size()); ++i) {
        const std::string name = state.calls.at(i).name;
        // Both sides get the same call index, so each pair times the same search.
        benchmark::RegisterBenchmark(("BM_Client/" + name).c_str(), BM_Client, i)->UseRealTime();
        benchmark::RegisterBenchmark(("BM_Libpq/" + name).c_str(), BM_Libpq, i)->UseRealTime();
    }
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double client = reporter.sum("BM_Client");
    const double libpq = reporter.sum("BM_Libpq");
    std::printf("client and gateway, the two calls summed: %.3f ms; libpq: %.3f ms\n", client / 1e6, libpq / 1e6);
    // The figure is the client's summed time over libpq's; for example, 9 ms over 6 ms prints
    // 1.50.
    std::printf("figure audit_log: %.2f (goal 1.5)\n", libpq > 0 ? client / libpq : 0.0);
    return 0;
}
