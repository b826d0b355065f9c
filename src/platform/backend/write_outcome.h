#pragma once

#include "platform/async/busy_write.h"
#include "platform/errors/app_error.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

class BackendClient;
class QObject;
class RestQuery;

// A write whose answer may be lost although the server carried it out: it carries a request id (the same one on
// every send, so the backend carries it out once), and after a failure that may hide a done write, the backend is
// asked whether it was done. The request id follows what the user asked for (CreationRequests), never something a
// dialog makes anew each time it opens.
struct CheckedWrite {
    // owner: the object whose members the steps touch (the backend client, for steps that touch nothing else).
    explicit CheckedWrite(const QObject &owner)
        : owner(&owner)
    {
    }

    // Sends the write; what it throws is a failure.
    std::function<QCoro::Task<>()> write;
    // Reads whether the write was carried out; throws when that cannot be read.
    std::function<QCoro::Task<bool>()> readBack;
    // The failures after which the write may have been carried out (none: a broken connection or a time-out).
    std::function<bool(const std::exception &error)> mayHaveLanded;
    // How often the write is sent again after a broken connection or a time-out that the read-back found not carried
    // out.
    int resends = 0;
    // The failure as the user is told it, read while the error is at hand; it touches nothing of the owner (none: no
    // text).
    std::function<QString(const std::exception &error)> failureText;
    // The object whose members the steps touch: once it is gone, no further step runs.
    const QObject *owner;
};

struct CheckedWriteResult {
    // written, failed, or unknown: every answer was lost and so was the read of whether it was carried out, so it may
    // have been (sent again with the same request id, it is not carried out twice).
    WriteOutcome outcome = WriteOutcome::written;
    // failureText of the write's last failure (failed, unknown).
    QString failureText;
    // The last failure was a broken connection or a time-out.
    bool answerLost = false;
    // The write's last failure itself (failed, unknown).
    std::exception_ptr failure;
};

// Runs the write and, after a failure that may hide a done write, its read-back. Nothing is thrown.
QCoro::Task<CheckedWriteResult> writeCheckingOutcome(CheckedWrite steps);

// How a sentence names what a write stores.
struct SavedThing {
    QString name; // "السؤال", "حالة الحساب الجديدة"
    bool feminine = false; // "حُفظت المادة"
    bool sentOn = false; // stored and sent on: "حُفظت الرسالة وأُرسلت"
    bool checkedBySending = false; // what could not be checked is its sending ("التحقق من الإرسال")
};

// The one sentence of a write whose outcome is unknown: "ربما حُفظ <thing>: لم يصل رد الخادم وتعذر التحقق من الحفظ.
// <howToMakeSure>".
QString mayHaveBeenSavedText(const SavedThing &thing, const QString &howToMakeSure);

// Runs the steps as writeCheckingOutcome does; nothing is thrown when the write went, or its read-back found it done.
// Otherwise it throws the write's own failure, or RepeatableWrite::OutcomeUnknown when the answer was lost and the
// read failed too. A connection refused carried nothing: its failure is thrown as it is. For a write that runBusyWrite
// runs, with RepeatableWrite::isOutcomeUnknown as its isOutcomeUnknown.
QCoro::Task<> writeConfirmingOutcome(CheckedWrite steps);

// A write's answer that it reached no row: the row is gone already, or row rules keep it from the caller. Its message
// says so, for the user.
class NoRowReached : public AppError
{
public:
    using AppError::AppError;
};

// A read-back that cannot tell: the row it looks for is out of the caller's sight (the rights that showed it went), so
// it is neither there nor gone, neither stored nor not.
class RowOutOfSight : public std::runtime_error
{
public:
    RowOutOfSight();
};

// How the caller sees the rows a read-back looks for, and so what a row not found means.
enum class RowSight {
    // The rows are the caller's own, which row rules always show their owner: a row not found is not there.
    owner,
    // Row rules show every row to an administrator alone: a row not found is not there only while the caller is still
    // an administrator (asked once the row was not found); otherwise it cannot be told (RowOutOfSight).
    administrator,
};

// A delete: a write whose read-back is whether the row is gone.
struct CheckedDelete {
    // Sends the delete; what it throws is a failure.
    std::function<QCoro::Task<>()> remove;
    // Reads whether the row is gone, through a read that would see it were it there (rowIsGone with the caller's
    // sight); throws when that cannot be read, or told (RowOutOfSight).
    std::function<QCoro::Task<bool>()> isGone;
    // The delete's answers that it reached no row, besides NoRowReached (none: that alone).
    std::function<bool(const std::exception &error)> reachedNoRow;
};

// Runs the delete and, after a failure that may leave the row gone, reads whether it is: its answer lost, or an answer
// that it reached no row (gone already, by an earlier send of this delete or another's hand, or kept from the caller).
// A gone row is a done delete, whoever carried it out, and nothing is thrown. A refusal is thrown as it came, unread.
// Otherwise it throws as writeConfirmingOutcome does: the delete's own failure, or OutcomeUnknown when its answer was
// lost and the read could not tell (a delete sent again finds the row so). owner: the object whose members the steps
// touch; once it is gone, no further step runs.
QCoro::Task<> deleteCheckingOutcome(const QObject &owner, CheckedDelete steps);

// A delete's read-back: whether `table` holds no row whose `column` is `value`, as the caller of that sight reads it.
// Throws RowOutOfSight when a row not found may be one the caller can no longer see.
QCoro::Task<bool> rowIsGone(BackendClient &backend, QString table, QString column, QString value, RowSight sight);
// A change's read-back: whether the query (its table and filters) finds a row, as the caller of that sight reads it.
// Throws RowOutOfSight as rowIsGone does.
QCoro::Task<bool> rowIsThere(BackendClient &backend, RestQuery query, RowSight sight);

// The one sentence of a delete whose outcome is unknown: "ربما حُذف <thing>: لم يصل رد الخادم وتعذر التحقق من الحذف.
// <howToMakeSure>".
QString mayHaveBeenDeletedText(const SavedThing &thing, const QString &howToMakeSure);
