#include "platform/backend/write_outcome.h"

#include "platform/async/flow_guard.h"
#include "platform/backend/repeatable_write.h"

#include <QObject>

using namespace Qt::StringLiterals;

QCoro::Task<CheckedWriteResult> writeCheckingOutcome(CheckedWrite steps)
{
    const FlowGuard guard(steps.owner);
    const auto ownerGone = [&guard] { return !guard.alive(); };
    CheckedWriteResult result;
    for (int send = 0;; ++send) {
        bool mayHaveLanded = false;
        try {
            co_await steps.write();
            result = {};
            co_return result;
        } catch (const std::exception &error) {
            result.outcome = WriteOutcome::failed;
            result.answerLost = RepeatableWrite::isTransportFailure(error);
            mayHaveLanded = steps.mayHaveLanded ? steps.mayHaveLanded(error) : result.answerLost;
            result.failureText = steps.failureText ? steps.failureText(error) : QString();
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
