// A generated source of 5,000 curated questions, a few hundred of them planted duplicates:
//
//   - the quality audit (every question against the whole source) next to one validation pass over it without
//     duplicate checks; the figure is their ratio (goal at most 3);
//   - its export parsed into import rows, beside openpyxl (Debian's /usr/bin/python3) reading the same file
//     (goal at least 10 times faster), with peak memory;
//   - its import through the gateway (one procedure call) beside one multi-row INSERT of the same rows over
//     libpq (goal within 2 times); needs the throwaway backend's ZELVORA_TEST_* environment, else skipped.
//
// Each side's best of several runs counts.

#include "bench_size.h"

#include "features/source_bank/data/admin_source_question_row.h"
#include "features/source_bank/data/admin_source_questions_excel_service.h"
#include "features/source_bank/data/admin_source_questions_repository.h"
#include "features/source_bank/domain/question_quality_validator.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The number of generated questions; the source's size and the export's size both follow from it.
const int generatedQuestions = benchSize(5000, 60);

QTextStream out(stdout);

// Builds the source from the index alone, so every run gets the same questions. Categories repeat
// every 12 indexes and question types every 3.
QList<AdminSourceQuestion> generatedSource()
{
    const QStringList words{u"ما"_s,        u"عاصمة"_s, u"دولة"_s,     u"أطول"_s,      u"نهر"_s, u"في"_s,    u"قارة"_s,
                            u"أكبر"_s,      u"كوكب"_s,  u"المجموعة"_s, u"الشمسية"_s,   u"عدد"_s, u"أيام"_s,  u"السنة"_s,
                            u"الميلادية"_s, u"مخترع"_s, u"المصباح"_s,  u"الكهربائي"_s, u"لون"_s, u"السماء"_s};
    QList<AdminSourceQuestion> questions;
    questions.reserve(generatedQuestions);
    for (int i = 0; i < generatedQuestions; ++i) {
        AdminSourceQuestion question;
        question.id = u"q%1"_s.arg(i);
        question.sourceType = u"bench"_s;
        question.category = u"مجال %1"_s.arg(i % 12);
        // Plants one pair of duplicates in every block of 25, each copied from the question two
        // places back. For example, i = 26 takes the text of i = 24 with a question mark added,
        // and i = 27 takes the words of i = 25. The guards i > 1 and i > 2 skip the first block,
        // so i - 2 always points at an earlier, generated question.
        if (i % 25 == 1 && i > 1) {
            question.text = questions.at(i - 2).text + u"؟"_s; // an exact duplicate
        } else if (i % 25 == 2 && i > 2) {
            QStringList tokens = questions.at(i - 2).text.split(u' ');
            // Moving the first word to the end keeps the same words in a different order.
            std::rotate(tokens.begin(), tokens.begin() + 1, tokens.end()); // a near duplicate
            question.text = tokens.join(u' ');
        } else {
            QStringList tokens;
            // Gives 9 to 15 words. The index mixes w linearly and quadratically; for i = 0 the
            // words are 0, 14 and 10 (30 % 20). The trailing number makes every generated text
            // distinct, so only the planted pairs repeat.
            for (int w = 0; w < 9 + i % 7; ++w)
                tokens.append(words.at((i * 7 + w * 13 + w * w) % words.size()));
            tokens.append(u"رقم"_s + QString::number(i));
            question.text = tokens.join(u' ') + u"؟"_s;
        }
        switch (i % 3) {
        case 0:
            question.type = QuestionType::multipleChoice;
            question.options = {{u"opt_1"_s, u"طوكيو %1"_s.arg(i), true},
                                {u"opt_2"_s, u"بكين"_s, false},
                                {u"opt_3"_s, u"سيول"_s, false},
                                {u"opt_4"_s, u"بانكوك"_s, false}};
            question.correct = question.options.first().text;
            break;
        case 1:
            question.type = QuestionType::trueFalse;
            // Even indexes mark the first option correct and odd indexes the second, and correct
            // holds the same text as the flagged option.
            question.options = {{u"true"_s, u"صح"_s, i % 2 == 0}, {u"false"_s, u"خطأ"_s, i % 2 != 0}};
            question.correct = i % 2 == 0 ? u"صح"_s : u"خطأ"_s;
            break;
        default:
            question.type = QuestionType::fillBlank;
            question.correct = u"الجواب %1"_s.arg(i);
        }
        questions.append(question);
    }
    return questions;
}

// Runs the work several times (the count goes through benchSize) and keeps the shortest wall time.
// Starting at the largest double lets the first run always set the value.
double bestSeconds(int runs, const std::function<void()> &work)
{
    runs = benchSize(runs, 1);
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Peak resident size of the whole process so far. On Linux, ru_maxrss is in kilobytes. It covers
// everything done before the call, not only the measured step.
long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QString milliseconds(double seconds)
{
    return QString::number(seconds * 1000, 'f', 1) + u" ms"_s;
}

// Takes the path and a run count. It prints one line with three space-separated fields: its best
// time in seconds, the rows of every sheet (up to 11 columns), and its own peak resident
// kilobytes. compareParsing splits that line.
const char *openpyxlScript = R"(
import resource, sys, time
from openpyxl import load_workbook
path, runs = sys.argv[1], int(sys.argv[2])
best, rows = None, 0
for _ in range(runs):
    start = time.perf_counter()
    book = load_workbook(path, data_only=True)
    rows = sum(1 for sheet in book.worksheets for _ in sheet.iter_rows(max_col=11, values_only=True))
    book.close()
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(best, rows, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
)";

void compareParsing(const QList<AdminSourceQuestion> &questions)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"export.xlsx"_s);
    QFile file(path);
    // QFile::write returns a negative count on failure, so an open or write error both end the
    // comparison before anything is timed.
    if (!file.open(QIODevice::WriteOnly) || file.write(AdminSourceQuestionsExcelService::exportBytes(questions)) < 0) {
        out << "parse: cannot write the export" << Qt::endl;
        return;
    }
    file.close();
    AdminSourceExcelParseResult parsed;
    // Each run reopens and reads the file, so file reading is part of the timed parse. Only the
    // last run's result is reported.
    const double ours = bestSeconds(10, [&] {
        QFile input(path);
        input.open(QIODevice::ReadOnly);
        parsed = AdminSourceQuestionsExcelService::parseBytes(input.readAll());
    });
    out << "parse, ours: " << milliseconds(ours) << " for " << parsed.rows.size() << " rows (" << parsed.errors.size()
        << " errors) of " << QFile(path).size() / 1024 << " KiB; peak memory " << peakResidentKilobytes() / 1024
        << " MiB (the whole process)" << Qt::endl;

    QProcess python;
    // The script gets the file path and three runs, and does its own timing and best-of.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(openpyxlScript), path, u"3"_s});
    // Waits up to ten minutes. A timeout or a non-zero exit prints Python's error output and skips
    // the ratio.
    if (!python.waitForFinished(10 * 60 * 1000) || python.exitCode() != 0) {
        out << "parse, openpyxl: failed: " << python.readAllStandardError().trimmed() << Qt::endl;
        return;
    }
    // Anything other than exactly three fields skips the comparison without a message.
    const QStringList fields = QString::fromLatin1(python.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 3)
        return;
    const double theirs = fields.at(0).toDouble();
    // A value above 1 means openpyxl took longer than parseBytes.
    out << "parse, openpyxl: " << milliseconds(theirs) << " for " << fields.at(1).trimmed() << " rows; peak memory "
        << fields.at(2).toLong() / 1024 << " MiB; openpyxl / ours: " << QString::number(theirs / ours, 'f', 1)
        << " (goal at least 10)" << Qt::endl;
}

void compareImport(const QList<AdminSourceQuestion> &questions)
{
    // The import needs a backend with a database URL. Without one, this part is skipped and the
    // rest of the benchmark still runs.
    std::unique_ptr<TestBackend> backend = TestBackend::fromEnvironment();
    if (!backend || backend->databaseUrl().isEmpty()) {
        out << "import: skipped (no ZELVORA_TEST_* backend in the environment; ./dev bench starts one)" << Qt::endl;
        return;
    }
    TestDatabase database(backend->databaseUrl());
    const std::unique_ptr<TestClient> admin = awaitTask(backend->signIn(awaitTask(backend->createAdmin())));
    AdminSourceQuestionsRepository repository(admin->client());

    QJsonArray rows;
    // The JSON rows are built once and shared by both sides. row_number starts at 2 for the first
    // question (i = 0), and every question_id is an empty string.
    for (qsizetype i = 0; i < questions.size(); ++i) {
        QJsonObject row = AdminSourceQuestionRow::toRpcMap(questions.at(i));
        row.insert(u"row_number"_s, int(i + 2));
        row.insert(u"question_id"_s, QString());
        rows.append(row);
    }
    // The compact text is the single jsonb parameter of the libpq statement, and its size is the
    // body size reported.
    const QByteArray rowsJson = QJsonDocument(rows).toJson(QJsonDocument::Compact);

    // Each run imports into a source of its own, so every run inserts all rows.
    const auto freshSource = [&database] {
        const QString code = TestDatabase::uniqueName(u"bench_source"_s);
        database.query(u"INSERT INTO public.question_sources (code, name_ar) VALUES ($1, 'مصدر القياس')"_s, {code});
        return code;
    };
    AdminSourceImportResult imported;
    // awaitTask waits for each import, so each run's time covers the whole procedure call. The
    // last run's counts are reported.
    const double gateway = bestSeconds(3, [&] {
        const QString code = freshSource();
        imported = awaitTask(repository.importQuestions(code, rows, false));
    });
    // jsonb_to_recordset turns the array into rows on the server and reads only the listed keys.
    // row_number and question_id are therefore ignored, and ids come from gen_random_uuid.
    const double libpq = bestSeconds(3, [&] {
        const QString code = freshSource();
        database.query(
            u"INSERT INTO public.questions (id, owner_id, source_type, is_public, source_category, source_difficulty, "
            u"unit, text, type, options, correct, moderation_status, source_review_status) "
            u"SELECT gen_random_uuid()::text, NULL, $1, true, r.category, r.difficulty, r.unit, r.text, r.type, "
            u"r.options, r.correct, 'published', 'published' "
            u"FROM jsonb_to_recordset($2::jsonb) AS r(category text, difficulty text, unit text, text text, type text, "
            u"options jsonb, correct text)"_s,
            {code, QString::fromUtf8(rowsJson)});
    });
    out << "import, gateway: " << milliseconds(gateway) << " (" << imported.importedCount << " imported, "
        << imported.skippedCount << " skipped, " << imported.errors.size() << " errors, body " << rowsJson.size() / 1024
        << " KiB); one multi-row INSERT over libpq: " << milliseconds(libpq)
        << "; gateway / libpq: " << QString::number(gateway / libpq, 'f', 2) << " (goal at most 2)" << Qt::endl;
    // Cleans up with the bench_source prefix given to uniqueName, so the sources and questions of
    // every run from both sides are removed together.
    database.query(u"DELETE FROM public.questions WHERE source_type LIKE 'bench_source%'"_s);
    database.query(u"DELETE FROM public.question_sources WHERE code LIKE 'bench_source%'"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QList<AdminSourceQuestion> questions = generatedSource();

    QList<QuestionQualityReport> audit;
    // audit keeps the reports of the last run, and the flagged count below comes from those
    // reports.
    const double auditSeconds = bestSeconds(5, [&] { audit = QuestionQualityAudit::run(questions); });
    const QuestionQualityValidator validator;
    int plainFlagged = 0;
    const double plainSeconds = bestSeconds(5, [&] {
        // Reset on each run so the count reflects one pass rather than the sum of all passes.
        plainFlagged = 0;
        for (const AdminSourceQuestion &question : questions)
            plainFlagged += validator.validate(QuestionQualityInput::fromQuestion(question)).isClean() ? 0 : 1;
    });
    // A question counts as flagged when its report is not clean.
    const qsizetype flagged = std::count_if(audit.begin(), audit.end(),
                                            [](const QuestionQualityReport &report) { return !report.isClean(); });
    out << "audit: " << milliseconds(auditSeconds) << " for " << questions.size() << " questions, " << flagged
        << " flagged; plain validation pass: " << milliseconds(plainSeconds) << ", " << plainFlagged << " flagged"
        << Qt::endl;

    compareParsing(questions);
    compareImport(questions);

    // The figure is the audit's time divided by the plain pass's time; the parse and import ratios
    // do not affect it.
    out << "figure source_questions: " << QString::number(auditSeconds / plainSeconds, 'f', 2) << " (goal 3)"
        << Qt::endl;
    // Returns 0 even when the parse or import comparison was skipped or failed.
    return 0;
}
