// Reading a teacher question workbook, side by side with openpyxl reading the same file in the same run.
//
//   bench_workbook              a generated workbook of 5,000 questions
//   bench_workbook FILE.xlsx    that file: also prints the rows accepted, each row error with its row number, or
//                               the refusal of the whole file
//
// "Ours" is the whole import read: the file's bytes, the hardened reader and the row rules. openpyxl runs under
// Debian's own /usr/bin/python3 (the one that has it) and loads the workbook as a script would by default. Each
// side's best of several runs counts. The last line is the figure: openpyxl's time divided by ours.

#include "bench_size.h"

#include "features/questions/data/question_workbook.h"
#include "features/questions/domain/question_workbook_row_reader.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The generated workbook's question count, through benchSize.
const int generatedQuestions = benchSize(5000, 30);
const int ourRuns = benchSize(15, 1);
// Fewer runs for openpyxl than for our reader; each side keeps its best.
const int openpyxlRuns = benchSize(3, 1);
constexpr double goal = 10;

QTextStream out(stdout);

// Units cycle through 1 to 10, every text carries its index, and types rotate by i % 3. True/false
// questions get no options; their answer is صح on odd i.
QList<Question> generatedBank()
{
    QList<Question> questions;
    questions.reserve(generatedQuestions);
    for (int i = 0; i < generatedQuestions; ++i) {
        Question question;
        question.unit = QString::number(i % 10 + 1);
        question.text = u"السؤال رقم %1: ما الإجابة الصحيحة عن هذا السؤال في وحدة العلوم؟"_s.arg(i);
        switch (i % 3) {
        case 0:
            question.type = QuestionType::multipleChoice;
            question.options = {{u"A"_s, u"الخيار الأول %1"_s.arg(i), false},
                                {u"B"_s, u"الخيار الثاني %1"_s.arg(i), true},
                                {u"C"_s, u"الخيار الثالث"_s, false},
                                {u"D"_s, u"الخيار الرابع"_s, false}};
            // Matches the option flagged true, the second one.
            question.correct = question.options.at(1).text;
            break;
        case 1:
            question.type = QuestionType::trueFalse;
            question.correct = i % 2 ? u"صح"_s : u"خطأ"_s;
            break;
        default:
            question.type = QuestionType::fillBlank;
            question.correct = u"الجواب %1"_s.arg(i);
            break;
        }
        questions.append(question);
    }
    return questions;
}

// Holds either a refusal of the whole file or the counts from row reading. Row errors keep the
// sheet row number with the message.
struct OurRead {
    int accepted = 0;
    QList<std::pair<int, QString>> rowErrors;
    std::optional<QString> refusal;
};

// Reads the first sheet and applies the row rules to each data row. A file with no sheet, or an
// XlsxError raised anywhere in the read, becomes a refusal.
OurRead readOurs(const QString &path)
{
    OurRead result;
    try {
        const std::optional<XlsxSheet> sheet = XlsxReader::readFirstSheetOfFile(path);
        if (!sheet) {
            result.refusal = u"ملف Excel لا يحتوي على أوراق عمل"_s;
            return result;
        }
        // One reader with four fixed strings and the Arabic layout serves every row.
        QuestionWorkbookRowReader reader({u"الابتدائية"_s, u"الخامس"_s, u"الفصل الأول"_s, u"العلوم"_s},
                                         WorkbookLanguage::arabic);
        // One timestamp is taken for all rows, so the clock is read once per pass.
        const QDateTime now = QDateTime::currentDateTime();
        for (const XlsxRow &row : sheet->rows()) {
            // Skips the first row; only rows numbered 2 and up are read.
            if (row.number < 2)
                continue;
            // Eight empty slots, filled by column index. Cells past the eighth are dropped, and
            // missing cells stay empty.
            QStringList cells(8);
            for (const XlsxCell &cell : row.cells) {
                if (cell.column < 8)
                    cells[cell.column] = cell.text;
            }
            // The reader gets the row number less one; sheet row 2 becomes 1.
            const auto outcome = reader.read(cells, row.number - 1, now, 0);
            // Outcomes that are neither a question nor an error are not counted.
            if (outcome.kind == QuestionWorkbookRowReader::Outcome::Kind::question)
                ++result.accepted;
            else if (outcome.kind == QuestionWorkbookRowReader::Outcome::Kind::error)
                result.rowErrors.append({row.number, outcome.error});
        }
    } catch (const XlsxError &error) {
        result.refusal = error.message();
    }
    return result;
}

struct OpenpyxlRead {
    double seconds = 0;
    long rows = 0;
    long peakKilobytes = 0;
};

// Reads only the first sheet, up to 8 columns, matching what readOurs looks at. It prints the best
// time, the row count and its own peak kilobytes.
const char *openpyxlScript = R"(
import resource, sys, time
from openpyxl import load_workbook
path, runs = sys.argv[1], int(sys.argv[2])
best, rows = None, 0
for _ in range(runs):
    start = time.perf_counter()
    book = load_workbook(path, data_only=True)
    rows = sum(1 for _ in book.worksheets[0].iter_rows(max_col=8, values_only=True))
    book.close()
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(best, rows, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
)";

std::optional<OpenpyxlRead> readWithOpenpyxl(const QString &path)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(openpyxlScript), path, QString::number(openpyxlRuns)});
    // Ten-minute limit. On failure, the last line of Python's error output is printed; for an
    // uncaught exception, that line names it.
    if (!python.waitForFinished(10 * 60 * 1000) || python.exitCode() != 0) {
        python.kill();
        const QStringList lines = QString::fromLocal8Bit(python.readAllStandardError()).trimmed().split(u'\n');
        out << "openpyxl: failed: " << lines.last() << Qt::endl;
        return std::nullopt;
    }
    // Anything other than three fields gives no result, and main then prints n/a.
    const QStringList fields = QString::fromLatin1(python.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 3)
        return std::nullopt;
    return OpenpyxlRead{fields.at(0).toDouble(), fields.at(1).toLong(), fields.at(2).toLong()};
}

// On Linux, ru_maxrss is the process's peak resident size so far, in kilobytes.
long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // Drops the program name; at most one argument, the workbook path, is allowed.
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() > 1) {
        std::fputs("usage: bench_workbook [FILE.xlsx]\n", stderr);
        return 2;
    }

    QTemporaryDir folder;
    QString path;
    if (arguments.isEmpty()) {
        path = folder.filePath(u"generated.xlsx"_s);
        QFile file(path);
        // A negative write count means failure.
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QuestionWorkbook::exportBytes(WorkbookLanguage::arabic, generatedBank())) < 0) {
            std::fputs("cannot write the generated workbook\n", stderr);
            return 1;
        }
        file.close();
        out << "workbook: generated, " << generatedQuestions << " questions, " << QFile(path).size() / 1024
            << " KiB" << Qt::endl;
    } else {
        path = arguments.first();
        out << "workbook: " << path << ", " << QFile(path).size() / 1024 << " KiB" << Qt::endl;
    }

    OurRead ours;
    double ourBest = std::numeric_limits<double>::max();
    // ours keeps the last run's result, which main reports along with the best time.
    for (int run = 0; run < ourRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        ours = readOurs(path);
        ourBest = std::min(ourBest, double(timer.nsecsElapsed()) / 1e9);
    }
    // Read after all runs. For a generated workbook, this peak includes building it.
    const long ourPeak = peakResidentKilobytes();

    if (ours.refusal) {
        out << "ours: whole file refused: " << *ours.refusal << Qt::endl;
    } else {
        out << "ours: rows accepted: " << ours.accepted << ", row errors: " << ours.rowErrors.size() << Qt::endl;
        // Each row error is listed only for a file given on the command line.
        if (!arguments.isEmpty()) {
            for (const auto &[row, message] : std::as_const(ours.rowErrors))
                out << "  row " << row << ": " << message << Qt::endl;
        }
    }
    out << "ours: best of " << ourRuns << ": " << QString::number(ourBest * 1000, 'f', 1) << " ms; peak memory "
        << ourPeak / 1024 << " MiB (the whole process" << (arguments.isEmpty() ? ", generating the workbook included)" : ")")
        << Qt::endl;

    const std::optional<OpenpyxlRead> openpyxl = readWithOpenpyxl(path);
    // The ourBest guard keeps the division below from dividing by zero.
    if (!openpyxl || ourBest <= 0) {
        out << "figure workbook: n/a (goal " << goal << ")" << Qt::endl;
        // Without a figure, the exit code is 0 for a refused or user-given file and 1 for the
        // generated workbook.
        return ours.refusal || !arguments.isEmpty() ? 0 : 1;
    }
    out << "openpyxl: best of " << openpyxlRuns << ": " << QString::number(openpyxl->seconds * 1000, 'f', 1)
        << " ms for " << openpyxl->rows << " rows; peak memory " << openpyxl->peakKilobytes / 1024 << " MiB"
        << Qt::endl;
    // A figure above 1 means openpyxl took longer than our read.
    out << "figure workbook: " << QString::number(openpyxl->seconds / ourBest, 'f', 1) << " (goal " << goal << ")"
        << Qt::endl;
    return 0;
}
