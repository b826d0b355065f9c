#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

// How a write ended.
enum class WriteOutcome {
    written,
    // Every answer was lost, and so was the read of whether it was carried out: it may have been. Sent again with
    // the same request id, it is not carried out twice.
    unknown,
    // What it wrote is no longer there (another administrator deleted it).
    gone,
    failed,
};

// A failed write as its owner reads what it threw (in the catch, while the error is at hand).
struct WriteFailure {
    WriteOutcome outcome = WriteOutcome::failed; // failed or gone
    // What a failure tells instead of the steps' failedText (empty: that text).
    QString text;
};

// The run every write of a list's owner repeats: mark the owner busy, run the write, tell the user how it went, read
// the rows again, drop the busy mark. The owner keeps what differs here; it asks no second write while it is busy,
// or has the write wait for its turn (a PagedSearch's takeTurn).
struct BusyWrite {
    // Marks the owner busy (true) and drops the mark (false).
    std::function<void(bool busy)> setBusy;
    // Instead of setBusy(true): waits for the write under way to end, then marks the owner busy.
    std::function<QCoro::Task<>()> takeTurn;
    // The write itself; what it throws is a failure.
    std::function<QCoro::Task<>()> write;
    // Tells the user a result: a success (written), a failure (failed, gone), or that the write may have gone
    // through (unknown), which the user must check.
    std::function<void(const QString &text, WriteOutcome outcome)> tell;
    // Reads the rows again after a write (none: nothing is read).
    std::function<QCoro::Task<>()> reload;
    // Reads the rows again after a failed write (unless findGone read them), and after one whose outcome is unknown
    // (a delete: the list shows what is left; none: nothing is read). The write did not go through, or may not have:
    // a failed read here says so as a failed read, never as a write done.
    std::function<QCoro::Task<>()> reloadAfterFailure;

    // Told when the write went through (empty: nothing is told).
    QString writtenText;
    // The written text follows the reload, so that the rows on screen already show what it says.
    bool tellAfterReload = false;
    // Runs once the write went through, before anything is told (a request id is confirmed there).
    std::function<void()> onWritten;

    QString failedText;
    // Reads every failure, whatever its outcome (none: every failure is failedText).
    std::function<WriteFailure(const std::exception &error)> failure;
    // After a failure not known to be a gone row: reads the rows again and tells whether the row is among them no
    // more, before the failure is told.
    std::function<QCoro::Task<bool>()> findGone;
    // Told when the row written is gone; the rows are then read again (by goneReload, else by reload), unless
    // findGone read them already.
    QString goneText;
    std::function<QCoro::Task<>()> goneReload;

    // For a write that carries a request id: the failures after which it may have been carried out, and the
    // sentence that says so ("ربما حُفظ…", with how to make sure: the same write again).
    std::function<bool(const std::exception &error)> isOutcomeUnknown;
    QString unknownText;
    // After a write whose outcome is unknown, once reloadAfterFailure has read the rows: whether it went through
    // after all (a delete: the rows read, which would show the row, no longer do; or its read-back, now that reads
    // pass again); a throw is "not known". The write is then told as written, and unknownText never.
    std::function<QCoro::Task<bool>()> findWritten;
};

// A write's task whose answer the steps do not need, for BusyWrite::write.
template <typename T>
QCoro::Task<> answerUnused(QCoro::Task<T> writing)
{
    co_await std::move(writing);
}

// Runs the steps under a guard of the owner: once the owner is gone, nothing of it is touched, and the outcome of the
// write (as far as it got) is returned. Nothing is thrown.
QCoro::Task<WriteOutcome> runBusyWrite(QObject &owner, BusyWrite steps);
