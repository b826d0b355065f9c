// The compiler must keep a coroutine's locals whole across a caught exception and a further wait: the question bank's
// batch insert has this shape (send the list, catch the failure, read back, try again). GCC 12 at -O2 frees the list
// while the frame still uses it, so this program crashes or miscounts there; a sound compiler prints the counts and
// returns 0. It is built with the project's own flags, which is the point.
#include <QCoreApplication>
#include <QCoroTask>
#include <QCoroTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

// External linkage on purpose: in an anonymous namespace GCC 12 compiles this one correctly.
namespace coroutine_frame_check {

int g_rowsAlive = 0;

struct Row
{
    QString text;
    Row(QString value = {})
        : text(std::move(value))
    {
        ++g_rowsAlive;
    }
    Row(const Row &other)
        : text(other.text)
    {
        ++g_rowsAlive;
    }
    Row &operator=(const Row &) = default;
    ~Row() { --g_rowsAlive; }
};

QCoro::Task<> nextTurn()
{
    QTimer timer;
    timer.start(1);
    co_await timer;
}

QCoro::Task<> sendLosingTheLink(QList<Row> /* a copy, as a request body is */)
{
    co_await nextTurn();
    throw std::runtime_error("link lost");
}

// Returns how many rows were left unsent after two attempts.
QCoro::Task<qsizetype> storeRows(QList<Row> batch)
{
    QList<Row> rows;
    for (const Row &row : std::as_const(batch))
        rows.append(row);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool stored = false;
        try {
            co_await sendLosingTheLink(rows);
            stored = true;
        } catch (const std::exception &) {
        }
        if (stored)
            co_return 0;
        co_await nextTurn(); // the read-back after a failed attempt
    }
    co_return rows.size();
}

constexpr int kRows = 300;
int g_exitCode = 1;

QCoro::Task<> run()
{
    QList<Row> batch;
    for (int i = 0; i < kRows; ++i)
        batch.append(Row(QString::number(i)));
    const qsizetype unsent = co_await storeRows(batch);
    bool textsWhole = true;
    for (int i = 0; i < kRows; ++i)
        textsWhole = textsWhole && batch.at(i).text == QString::number(i);
    std::printf("unsent %lld, rows alive %d, texts whole %s (expected %d, %d, yes)\n", static_cast<long long>(unsent),
                g_rowsAlive, textsWhole ? "yes" : "no", kRows, kRows);
    g_exitCode = unsent == kRows && g_rowsAlive == kRows && textsWhole ? 0 : 1;
    QCoreApplication::quit();
}

} // namespace coroutine_frame_check

using namespace coroutine_frame_check;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, [] { run(); });
    app.exec();
    return g_exitCode;
}
