/*
 * Runs runBusyWrite over steps that each note themselves in a shared log, then checks both the
 * returned outcome and the order of the notes. answeredWrite throws one exception type per failure
 * name, and notingSteps maps those types to outcomes. The rows vary findGone and tellAfterReload.
 * The last two tests complete a PendingResult by hand so they can destroy the owner at a chosen
 * point.
 */
#include "platform/async/busy_write.h"
#include "platform/async/pending_result.h"
#include "support/test_await.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The three types are told apart only by the dynamic_casts in notingSteps.
struct Refused : std::runtime_error {
    Refused()
        : std::runtime_error("refused")
    {
    }
};
struct Lost : std::runtime_error {
    Lost()
        : std::runtime_error("lost")
    {
    }
};
struct Missing : std::runtime_error {
    Missing()
        : std::runtime_error("missing")
    {
    }
};

// The write as the backend answers it: "" goes through, otherwise it throws the failure named.
QCoro::Task<> answeredWrite(QString failure)
{
    if (failure == u"refused")
        throw Refused();
    if (failure == u"lost")
        throw Lost();
    if (failure == u"missing")
        throw Missing();
    // Any other non-empty name throws a plain runtime_error, which the failure step in notingSteps
    // does not recognise.
    if (!failure.isEmpty())
        throw std::runtime_error("the link is down");
    co_return;
}

// Notes a step and completes at once; used for the reload and, in the last test, for the write.
QCoro::Task<> noteStep(QStringList &log, QString step)
{
    log.append(std::move(step));
    co_return;
}

QCoro::Task<> answerOf(PendingResult<bool> answer)
{
    co_await answer;
}

// Logs the search before giving its answer, so the log shows a search whatever it finds.
QCoro::Task<bool> foundGone(QStringList &log, bool gone)
{
    log.append(u"find gone"_s);
    co_return gone;
}

// Every step notes itself in the log: the order of the steps is what the run decides.
BusyWrite notingSteps(QStringList &log)
{
    BusyWrite steps;
    steps.setBusy = [&log](bool busy) { log.append(busy ? u"busy"_s : u"idle"_s); };
    steps.tell = [&log](const QString &text, WriteOutcome outcome) {
        const QString said = outcome == WriteOutcome::written ? u"success: "_s
            : outcome == WriteOutcome::unknown                ? u"unknown: "_s
                                                              : u"failure: "_s;
        log.append(said + text);
    };
    steps.reload = [&log] { return noteStep(log, u"reload"_s); };
    steps.onWritten = [&log] { log.append(u"confirm"_s); };
    steps.writtenText = u"written"_s;
    steps.failedText = u"failed"_s;
    // Refused carries its own sentence, and Missing means gone. Anything else gets a default
    // WriteFailure, which the "failed" row shows becoming failedText.
    steps.failure = [](const std::exception &error) {
        if (dynamic_cast<const Refused *>(&error))
            return WriteFailure{WriteOutcome::failed, u"refused, and why"_s};
        if (dynamic_cast<const Missing *>(&error))
            return WriteFailure{WriteOutcome::gone, {}};
        return WriteFailure{};
    };
    steps.goneText = u"gone"_s;
    // Only Lost makes the outcome unknown.
    steps.isOutcomeUnknown = [](const std::exception &error) { return dynamic_cast<const Lost *>(&error) != nullptr; };
    steps.unknownText = u"maybe saved"_s;
    return steps;
}

} // namespace


class BusyWriteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachOutcomeIsToldAndReadAgainInItsOrder_data();
    void eachOutcomeIsToldAndReadAgainInItsOrder();
    void anOwnerGoneDuringTheWriteHearsNothingMore();
    void anOwnerGoneBeforeItsTurnWritesNothing();
};

void BusyWriteTest::eachOutcomeIsToldAndReadAgainInItsOrder_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("tellAfterReload");
    QTest::addColumn<int>("findGone"); // -1: no search; else whether the row is found gone
    QTest::addColumn<WriteOutcome>("outcome");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("written, told, read again")
        << QString() << false << -1 << WriteOutcome::written
        << QStringList{u"busy"_s, u"confirm"_s, u"success: written"_s, u"reload"_s, u"idle"_s};
    QTest::newRow("written, read again, told")
        << QString() << true << -1 << WriteOutcome::written
        << QStringList{u"busy"_s, u"confirm"_s, u"reload"_s, u"success: written"_s, u"idle"_s};
    // A search is supplied here, yet the log holds none, because the write succeeded; the lost row
    // below likewise logs no search.
    QTest::newRow("written, no search for a gone row")
        << QString() << false << 1 << WriteOutcome::written
        << QStringList{u"busy"_s, u"confirm"_s, u"success: written"_s, u"reload"_s, u"idle"_s};
    QTest::newRow("failed: the steps' sentence, nothing read")
        << u"down"_s << true << -1 << WriteOutcome::failed << QStringList{u"busy"_s, u"failure: failed"_s, u"idle"_s};
    QTest::newRow("refused: its own sentence")
        << u"refused"_s << false << -1 << WriteOutcome::failed
        << QStringList{u"busy"_s, u"failure: refused, and why"_s, u"idle"_s};
    QTest::newRow("answer lost: maybe saved, no confirm, nothing read")
        << u"lost"_s << false << 0 << WriteOutcome::unknown
        << QStringList{u"busy"_s, u"unknown: maybe saved"_s, u"idle"_s};
    // Gone reported by the failure itself is told and then reloaded. Gone found by the search, in
    // the next row, is told with no reload.
    QTest::newRow("gone by the answer: told, then read again")
        << u"missing"_s << false << -1 << WriteOutcome::gone
        << QStringList{u"busy"_s, u"failure: gone"_s, u"reload"_s, u"idle"_s};
    QTest::newRow("gone by the search: searched, then told")
        << u"refused"_s << false << 1 << WriteOutcome::gone
        << QStringList{u"busy"_s, u"find gone"_s, u"failure: gone"_s, u"idle"_s};
    // A search answering still there leaves the refusal's own sentence.
    QTest::newRow("still there: searched, the refusal told")
        << u"refused"_s << false << 0 << WriteOutcome::failed
        << QStringList{u"busy"_s, u"find gone"_s, u"failure: refused, and why"_s, u"idle"_s};
}

void BusyWriteTest::eachOutcomeIsToldAndReadAgainInItsOrder()
{
    QFETCH(QString, failure);
    QFETCH(bool, tellAfterReload);
    QFETCH(int, findGone);
    QFETCH(WriteOutcome, outcome);
    QFETCH(QStringList, log);

    // A plain QObject whose lifetime is what the last two tests vary.
    QObject owner;
    QStringList noted;
    BusyWrite steps = notingSteps(noted);
    steps.write = [failure] { return answeredWrite(failure); };
    steps.tellAfterReload = tellAfterReload;
    // findGone stays unset for -1, so those rows run without a search step.
    if (findGone >= 0)
        steps.findGone = [&noted, findGone] { return foundGone(noted, findGone == 1); };

    QCOMPARE(awaitTask(runBusyWrite(owner, std::move(steps))), outcome);
    QCOMPARE(noted, log);
}

void BusyWriteTest::anOwnerGoneDuringTheWriteHearsNothingMore()
{
    auto owner = std::make_unique<QObject>();
    QStringList noted;
    BusyWrite steps = notingSteps(noted);
    const PendingResult<bool> answer;
    steps.write = [answer] { return answerOf(answer); };

    QCoro::Task<WriteOutcome> running = runBusyWrite(*owner, std::move(steps));
    QCOMPARE(noted, QStringList{u"busy"_s});
    // The owner is destroyed while the write still waits for its answer.
    owner.reset();
    answer.complete(true);
    QCOMPARE(awaitTask(std::move(running)), WriteOutcome::written); // the caller learns it went through
    QCOMPARE(noted, QStringList{u"busy"_s}); // no confirm, message, reload or idle on a gone owner
}

void BusyWriteTest::anOwnerGoneBeforeItsTurnWritesNothing()
{
    auto owner = std::make_unique<QObject>();
    QStringList noted;
    BusyWrite steps = notingSteps(noted);
    const PendingResult<bool> turn;
    steps.takeTurn = [turn] { return answerOf(turn); };
    steps.write = [&noted] { return noteStep(noted, u"write"_s); };

    QCoro::Task<WriteOutcome> running = runBusyWrite(*owner, std::move(steps));
    QVERIFY(noted.isEmpty()); // the turn marks the owner busy, not setBusy
    owner.reset();
    turn.complete(true);
    // With the owner gone before its turn, the run reports failed and the write step never notes
    // itself.
    QCOMPARE(awaitTask(std::move(running)), WriteOutcome::failed);
    QVERIFY(noted.isEmpty());
}

QTEST_GUILESS_MAIN(BusyWriteTest)
#include "busy_write_test.moc"
