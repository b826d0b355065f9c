/*
 * Runs writes whose answer may be lost and, when a failure may hide a done write, asks the backend
 * whether it was done. writeCheckingOutcome loops over send, read-back and resend, and returns a
 * result. writeConfirmingOutcome turns that result into a throw, and deleteCheckingOutcome wraps a
 * delete in a CheckedWrite for it. rowIsThere and rowIsGone serve as read-backs.
 */
#include "platform/backend/write_outcome.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/repeatable_write.h"
#include "platform/backend/rest_query.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>

using namespace Qt::StringLiterals;

QCoro::Task<CheckedWriteResult> writeCheckingOutcome(CheckedWrite steps)
{
    // The guard watches the owner across suspensions, and each later step is skipped once the
    // owner is gone.
    const FlowGuard guard(steps.owner);
    const auto ownerGone = [&guard] { return !guard.alive(); };
    CheckedWriteResult result;
    // send counts the sends after the first. With resends 2, the write goes out at most three
    // times: each lost answer that the read-back finds not carried out leads to one more send.
    for (int send = 0;; ++send) {
        bool mayHaveLanded = false;
        try {
            co_await steps.write();
            result = {};
            co_return result;
        } catch (const std::exception &error) {
            result.outcome = WriteOutcome::failed;
            result.answerLost = RepeatableWrite::isTransportFailure(error);
            // Without the caller's own rule, only a broken connection or a time-out leads to a
            // read-back; a refusal is returned at once.
            mayHaveLanded = steps.mayHaveLanded ? steps.mayHaveLanded(error) : result.answerLost;
            result.failureText = steps.failureText ? steps.failureText(error) : QString();
            // Kept so that writeConfirmingOutcome can rethrow the write's own failure rather than
            // the read-back's.
            result.failure = std::current_exception();
        }
        if (!mayHaveLanded || ownerGone())
            co_return result;
        bool stored = false;
        try {
            stored = co_await steps.readBack();
        } catch (const std::exception &) {
            result.outcome = WriteOutcome::unknown;
            co_return result;
        }
        if (stored) {
            result = {};
            co_return result;
        }
        // Not carried out: a refusal stands; a lost answer may be sent again.
        if (!result.answerLost || send >= steps.resends || ownerGone())
            co_return result;
    }
}

QString mayHaveBeenSavedText(const SavedThing &thing, const QString &howToMakeSure)
{
    QString text = thing.feminine ? u"ربما حُفظت "_s : u"ربما حُفظ "_s;
    text += thing.name;
    if (thing.sentOn)
        text += thing.feminine ? u" وأُرسلت"_s : u" وأُرسل"_s;
    text += thing.checkedBySending || thing.sentOn ? u": لم يصل رد الخادم وتعذر التحقق من الإرسال. "_s
                                                   : u": لم يصل رد الخادم وتعذر التحقق من الحفظ. "_s;
    return text + howToMakeSure;
}

namespace {

// A connection that was never made carried no request: nothing can have been written.
bool neverSent(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError &error) {
        return error.kind() == NetworkError::Kind::connectionRefused
            || error.kind() == NetworkError::Kind::hostNotFound;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<> writeConfirmingOutcome(CheckedWrite steps)
{
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    if (result.outcome == WriteOutcome::written)
        co_return;
    // A refused connection or an unfound host means nothing left the client, so its failure is
    // rethrown as it is. A failure that led to a read-back through the caller's rule alone, not a
    // lost answer, is rethrown as well.
    if (result.outcome == WriteOutcome::unknown && result.answerLost && !neverSent(result.failure))
        throw RepeatableWrite::OutcomeUnknown();
    std::rethrow_exception(result.failure);
}

RowOutOfSight::RowOutOfSight()
    : std::runtime_error("the row is out of the caller's sight")
{
}

QCoro::Task<> deleteCheckingOutcome(const QObject &owner, CheckedDelete steps)
{
    CheckedWrite write(owner);
    write.write = std::move(steps.remove);
    write.readBack = std::move(steps.isGone);
    // A delete that reached no row may have been carried out by an earlier send, so it too leads
    // to reading whether the row is gone.
    write.mayHaveLanded = [reachedNoRow = std::move(steps.reachedNoRow)](const std::exception &error) {
        return RepeatableWrite::isTransportFailure(error) || dynamic_cast<const NoRowReached *>(&error) != nullptr
            || (reachedNoRow && reachedNoRow(error));
    };
    return writeConfirmingOutcome(std::move(write));
}

namespace {

// After a read that found no row: whether the caller would have seen it. Throws RowOutOfSight when not.
QCoro::Task<> requireSight(BackendClient &backend, RowSight sight)
{
    // A row the owner cannot find is not there. Only an administrator's sight can have been lost
    // since the write.
    if (sight == RowSight::owner)
        co_return;
    const QJsonValue admin = co_await backend.rpc(u"is_admin"_s);
    if (!admin.isBool() || !admin.toBool())
        throw RowOutOfSight();
}

} // namespace

QCoro::Task<bool> rowIsGone(BackendClient &backend, QString table, QString column, QString value, RowSight sight)
{
    RestQuery query(std::move(table));
    query.select(column).eq(column, std::move(value));
    const bool there = co_await rowIsThere(backend, std::move(query), sight);
    co_return !there;
}

QCoro::Task<bool> rowIsThere(BackendClient &backend, RestQuery query, RowSight sight)
{
    // One row is enough to answer.
    query.limit(1);
    const QJsonArray rows = co_await backend.select(std::move(query));
    if (!rows.isEmpty())
        co_return true;
    co_await requireSight(backend, sight);
    co_return false;
}

QString mayHaveBeenDeletedText(const SavedThing &thing, const QString &howToMakeSure)
{
    QString text = thing.feminine ? u"ربما حُذفت "_s : u"ربما حُذف "_s;
    return text + thing.name + u": لم يصل رد الخادم وتعذر التحقق من الحذف. "_s + howToMakeSure;
}
