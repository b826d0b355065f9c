// A 300-row teacher workbook imported into the active subject through a local proxy that adds 50 ms to each
// request (a slow link), next to one multi-row insert of the same number of rows through the same proxy: the floor
// any import over that link stands on. Each run starts from a teacher without questions, so every row is new. The
// figure is the import's time over the one insert's.
//
// Needs the backend environment that ./dev bench sets (as the tests do).

#include "bench_figures.h"
#include "bench_size.h"
#include "bench_slow_link.h"

#include "features/questions/data/question_import_export_service.h"
#include "features/questions/data/question_workbook.h"
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/domain/question_workbook_language.h"
#include "platform/backend/backend_client.h"
#include "support/holding_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_client.h"
#include "support/test_scope.h"
#include "support/test_user.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const int rowCount = benchSize(300, 4);
const int runsOfEach = benchSize(8, 1);
constexpr std::chrono::milliseconds addedLatency{50};
std::map<std::string, double> secondsPerRun;

struct Setting : SlowLinkTeacher {
    QTemporaryDir folder;
    int runs = 0;
};

Setting *setting = nullptr;

// Outside the timed part: every run stores into the same empty bank.
void removeTeachersQuestions()
{
    RestQuery own(u"questions"_s);
    own.eq(u"owner_id"_s, setting->teacher.id);
    awaitTask(setting->backend->service().deleteRows(std::move(own)));
}

// Rows no earlier run used, in the active subject's scope.
QList<Question> freshQuestions(const QString &tag)
{
    QList<Question> questions;
    for (int i = 1; i <= rowCount; ++i) {
        Question question;
        question.id = u"q_bench_%1_%2"_s.arg(tag).arg(i);
        question.stage = setting->scope.stage;
        question.grade = setting->scope.grade;
        question.period = setting->scope.period;
        question.subject = setting->scope.subject;
        question.unit = QString::number(i % 8 + 1);
        question.type = QuestionType::fillBlank;
        question.text = u"ما ناتج جمع العددين في السؤال %1 من الدفعة %2؟"_s.arg(i).arg(tag);
        question.correct = u"جواب"_s;
        question.createdAt = QDateTime::currentDateTime();
        question.updatedAt = question.createdAt;
        questions.append(question);
    }
    return questions;
}

void BM_ImportWorkbook(benchmark::State &state)
{
    if (!setting) {
        state.SkipWithError("no backend");
        return;
    }
    QuestionImportExportService service(setting->session->client());
    for (auto _ : state) {
        state.PauseTiming();
        removeTeachersQuestions();
        const QString tag = QString::number(++setting->runs);
        const QString path = setting->folder.filePath(u"bench-%1.xlsx"_s.arg(tag));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QuestionWorkbook::exportBytes(WorkbookLanguage::arabic, freshQuestions(tag)));
        file.close();
        state.ResumeTiming();

        const QuestionImportResult result = awaitTask(
            service.importUserQuestionsFromExcel(path, DuplicateQuestionPolicy::skip));
        if (result.importedCount != rowCount) {
            state.SkipWithError("the import did not store every row");
            return;
        }
    }
}

void BM_OneInsert(benchmark::State &state)
{
    if (!setting) {
        state.SkipWithError("no backend");
        return;
    }
    SupabaseQuestionsRepository repository(setting->session->client());
    for (auto _ : state) {
        state.PauseTiming();
        removeTeachersQuestions();
        const QList<Question> questions = freshQuestions(QString::number(++setting->runs));
        state.ResumeTiming();
        awaitTask(repository.addQuestions(questions));
    }
}

// Registered when this benchmark runs, not at start-up: the benchmarks share one program.
void registerBenchmarks()
{
    benchmark::RegisterBenchmark("BM_ImportWorkbook", BM_ImportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(runsOfEach);
    benchmark::RegisterBenchmark("BM_OneInsert", BM_OneInsert)->Unit(benchmark::kMillisecond)->Iterations(runsOfEach);
}

} // namespace

int main(int argc, char **argv)
{
    prepareBenchmarks(argc, argv, registerBenchmarks);
    QApplication application(argc, argv);

    Setting prepared;
    if (prepared.start(addedLatency))
        setting = &prepared;

    if (!runBenchmarks(argc, argv, secondsPerRun))
        return 1;

    const std::string runs = "/iterations:" + std::to_string(runsOfEach);
    const auto import = secondsPerRun.find("BM_ImportWorkbook" + runs);
    const auto insert = secondsPerRun.find("BM_OneInsert" + runs);
    if (import == secondsPerRun.end() || insert == secondsPerRun.end() || insert->second <= 0) {
        std::cout << "figure import_latency: unmeasured (goal 3)" << std::endl;
        return 0;
    }
    std::cout << "import " << std::setprecision(3) << import->second * 1e3 << " ms, one insert " << insert->second * 1e3
              << " ms" << std::endl;
    std::cout << "figure import_latency: " << std::setprecision(3) << import->second / insert->second << " (goal 3)"
              << std::endl;
    return 0;
}
