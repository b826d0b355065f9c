/*
 * Runs one BusyWrite from the busy mark to its release, choosing what to tell and what to read
 * again by the write's outcome. The outcome starts as written. It changes in the catch, through
 * failure and isOutcomeUnknown, and in the unknown and failed branches, through findWritten and
 * findGone. After every await the owner's guard is checked. Once the owner is gone, the outcome
 * reached so far is returned, and no step is called again.
 */
#include "platform/async/busy_write.h"

#include "platform/async/flow_guard.h"

#include <utility>

QCoro::Task<WriteOutcome> runBusyWrite(QObject &owner, BusyWrite steps)
{
    const FlowGuard guard(&owner);
    // With takeTurn, setBusy(true) is skipped, because the turn marks the owner busy itself;
    // setBusy(false) still ends the run.
    if (steps.takeTurn) {
        co_await steps.takeTurn();
        if (!guard.alive())
            co_return WriteOutcome::failed; // gone before its turn: nothing was written
    } else {
        steps.setBusy(true);
    }

    WriteOutcome outcome = WriteOutcome::written;
    // A copy, so that the failure's text or goneText can replace it without changing the steps.
    QString failureText = steps.failedText;
    try {
        co_await steps.write();
    } catch (const std::exception &error) {
        outcome = WriteOutcome::failed;
        if (steps.failure) {
            WriteFailure failure = steps.failure(error);
            outcome = failure.outcome;
            // An empty text from the owner's reading keeps failedText.
            if (!failure.text.isEmpty())
                failureText = std::move(failure.text);
        }
        // Asked after failure, so an unknown outcome overrides whatever failure returned.
        if (steps.isOutcomeUnknown && steps.isOutcomeUnknown(error))
            outcome = WriteOutcome::unknown;
    }
    if (!guard.alive())
        co_return outcome;

    switch (outcome) {
    case WriteOutcome::written:
        if (steps.onWritten)
            steps.onWritten();
        // Without tellAfterReload, the success is told before the reload; with it, the success is
        // told after the rows are read again.
        if (!steps.tellAfterReload && !steps.writtenText.isEmpty())
            steps.tell(steps.writtenText, WriteOutcome::written);
        if (steps.reload) {
            co_await steps.reload();
            if (!guard.alive())
                co_return outcome;
        }
        if (steps.tellAfterReload && !steps.writtenText.isEmpty())
            steps.tell(steps.writtenText, WriteOutcome::written);
        break;
    case WriteOutcome::unknown:
        // What the rows read again may yet tell is told after them.
        if (!steps.findWritten)
            steps.tell(steps.unknownText, WriteOutcome::unknown);
        if (steps.reloadAfterFailure) {
            co_await steps.reloadAfterFailure();
            if (!guard.alive())
                co_return outcome;
        }
        if (steps.findWritten) {
            bool written = false;
            try {
                written = co_await steps.findWritten();
            } catch (const std::exception &) {
                // still not known
            }
            if (!guard.alive())
                co_return outcome;
            // A throw from findWritten leaves written false, so the outcome stays unknown.
            if (!written) {
                steps.tell(steps.unknownText, WriteOutcome::unknown);
                break;
            }
            outcome = WriteOutcome::written;
            if (steps.onWritten)
                steps.onWritten();
            if (!steps.writtenText.isEmpty())
                steps.tell(steps.writtenText, WriteOutcome::written);
        }
        break;
    case WriteOutcome::gone:
        steps.tell(steps.goneText, WriteOutcome::gone);
        if (steps.goneReload || steps.reload) {
            // goneReload is used when it is set, otherwise reload.
            QCoro::Task<> reading = steps.goneReload ? steps.goneReload() : steps.reload();
            co_await std::move(reading);
            if (!guard.alive())
                co_return outcome;
        }
        break;
    case WriteOutcome::failed:
        if (steps.findGone) {
            const bool gone = co_await steps.findGone();
            if (!guard.alive())
                co_return outcome;
            // For example, a failed update whose row findGone no longer finds is told with
            // goneText and the gone outcome.
            if (gone) {
                outcome = WriteOutcome::gone;
                failureText = steps.goneText;
            }
        }
        steps.tell(failureText, outcome);
        // findGone has read the rows already.
        if (steps.reloadAfterFailure && !steps.findGone) {
            co_await steps.reloadAfterFailure();
            if (!guard.alive())
                co_return outcome;
        }
        break;
    }
    // Reached by every outcome, including unknown and failed, as long as the owner is still alive.
    steps.setBusy(false);
    co_return outcome;
}
