// The SHA-256 check of a 100 MiB update package the program's way, read back in chunks on the event loop's thread
// with a turn of the loop between chunks, beside sha256sum on the same file in the same run. The window must stay
// responsive while it runs: the longest time the event loop was held up (between two turns) is printed too, against
// a frame's 16 ms.
//
//   bench_update_verify [--megabytes N]
//
// The file is written once into a temporary folder and read once before timing, so both sides read it from the
// page cache. Each side's best of several runs counts, and the stall of the quietest run. The last line is the
// figure: our time divided by sha256sum's.

#include "bench_size.h"

#include "features/updates/data/file_sha256.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr double goal = 1.5;
constexpr double frameMs = 16.0;
const int runs = benchSize(5, 1);

QCoro::Task<> digestInto(QString path, QByteArray *digest, bool *done)
{
    *digest = co_await FileSha256::ofFile(path);
    *done = true;
}

// Our digest of the file, timed; with a probe, also the longest gap between two turns of the event loop.
QByteArray ourDigest(const QString &path, double *seconds, std::optional<double> *longestStallMs)
{
    QByteArray digest;
    bool done = false;
    QElapsedTimer sinceLastTurn;
    double longest = 0;
    QTimer probe;
    if (longestStallMs) {
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceLastTurn.nsecsElapsed() / 1e6);
            sinceLastTurn.restart();
        });
    }
    QElapsedTimer clock;
    clock.start();
    sinceLastTurn.start();
    if (longestStallMs)
        probe.start();
    digestInto(path, &digest, &done);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    poll.start(1);
    if (!done)
        loop.exec();
    *seconds = clock.nsecsElapsed() / 1e9;
    if (longestStallMs)
        *longestStallMs = longest;
    return digest;
}

std::optional<QByteArray> sha256sumDigest(const QString &program, const QString &path, double *seconds)
{
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {path});
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        return std::nullopt;
    *seconds = clock.nsecsElapsed() / 1e9;
    return QByteArray::fromHex(process.readAllStandardOutput().left(64));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    qint64 megabytes = benchSize<qint64>(100, 1);
    const QStringList arguments = application.arguments();
    const qsizetype option = arguments.indexOf(u"--megabytes"_s);
    if (option >= 0 && option + 1 < arguments.size())
        megabytes = std::max<qint64>(1, arguments.at(option + 1).toLongLong());

    QTemporaryDir folder;
    const QString path = folder.filePath(u"update_62.zip"_s);
    {
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly)) {
            out << "cannot write " << path << Qt::endl;
            return 1;
        }
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (qint64 i = 0; i < megabytes; ++i) {
            for (qsizetype j = 0; j < block.size(); ++j)
                block[j] = char((i * 7919 + j * 31) >> 3);
            file.write(block);
        }
    }
    const QString sha256sum = QStandardPaths::findExecutable(u"sha256sum"_s);
    if (sha256sum.isEmpty()) {
        out << "figure update_verify: n/a (goal " << goal << ")" << Qt::endl;
        return 1;
    }

    // Into the page cache, and the reference digest.
    double ignored = 0;
    const std::optional<QByteArray> reference = sha256sumDigest(sha256sum, path, &ignored);
    double ourBest = 1e9;
    double theirBest = 1e9;
    std::optional<double> longestStall;
    bool same = reference.has_value();
    for (int run = 0; run < runs; ++run) {
        double seconds = 0;
        same = same && ourDigest(path, &seconds, nullptr) == *reference;
        ourBest = std::min(ourBest, seconds);
        if (sha256sumDigest(sha256sum, path, &seconds))
            theirBest = std::min(theirBest, seconds);
    }
    // The machine's other work can preempt any run: the quietest of several probed runs counts.
    for (int run = 0; run < runs; ++run) {
        double probedSeconds = 0;
        std::optional<double> stall;
        same = same && ourDigest(path, &probedSeconds, &stall) == *reference;
        if (stall && (!longestStall || *stall < *longestStall))
            longestStall = stall;
    }

    out << "file: " << megabytes << " MiB, chunks of " << FileSha256::defaultChunkBytes / 1024 << " KiB" << Qt::endl;
    out << "ours (best of " << runs << "): " << QString::number(ourBest, 'f', 3) << " s" << Qt::endl;
    out << "sha256sum (best of " << runs << "): " << QString::number(theirBest, 'f', 3) << " s" << Qt::endl;
    out << "longest stall of the event loop (quietest run): " << QString::number(longestStall.value_or(-1), 'f', 2)
        << " ms (goal under " << frameMs << " ms)" << Qt::endl;
    if (!same) {
        out << "the digests differ" << Qt::endl;
        out << "figure update_verify: n/a (goal " << goal << ")" << Qt::endl;
        return 1;
    }
    out << "figure update_verify: " << QString::number(ourBest / theirBest, 'f', 2) << " (goal " << goal << ")"
        << Qt::endl;
    return 0;
}
