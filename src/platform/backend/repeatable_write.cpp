/*
 * Sends backend writes that carry a request id, so that repeated sends cannot create twice. rpc
 * retries only transport failures, a limited number of times. rpcOrReadBack pairs that write with
 * a read of the server's record of the request id, hands both to writeCheckingOutcome, and takes
 * the answer from a shared slot that either step fills. The functions after the namespace turn
 * backend failures into user-facing text, preferring a server message that already contains Arabic
 * letters.
 */
#include "platform/backend/repeatable_write.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/backend/write_outcome.h"
#include "platform/errors/failure_text.h"
#include "platform/text/arabic_letters.h"

#include <QJsonObject>
#include <QUuid>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString backendRefusalText(const BackendError &error)
{
    return hasArabicLetter(error.message()) ? error.message() : backendStatusText(error.status());
}

QCoro::Task<> keepAnswer(QCoro::Task<QJsonValue> writing, std::shared_ptr<QJsonValue> answer)
{
    // The answer goes into the shared slot, so the checked write only sees whether the step
    // completed, while rpcOrReadBack still gets its value.
    const QJsonValue answered = co_await std::move(writing);
    *answer = answered;
}

// The server's record of a request id: {"result": …} or true when the write was carried out, nothing or false when
// it was not.
QCoro::Task<bool> readRecordedAnswer(BackendClient &backend, QString readBack, QJsonValue requestId,
                                     std::shared_ptr<QJsonValue> answer)
{
    QJsonObject byRequest{{u"p_request_id"_s, requestId}};
    const QJsonValue found = co_await backend.rpc(readBack, std::move(byRequest));
    if (found.isObject()) {
        *answer = found.toObject().value(u"result"_s);
        co_return true;
    }
    *answer = QJsonValue();
    // A record of plain true counts as carried out, but leaves the answer null.
    co_return found.isBool() && found.toBool();
}

} // namespace

namespace RepeatableWrite {

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<QJsonValue> rpc(BackendClient &backend, QString name, QJsonObject parameters)
{
    // For example, two network failures followed by one timeout still allow a fourth attempt; a
    // third network failure or a second timeout is rethrown. Every attempt sends the same
    // parameters, request id included.
    int brokenConnections = 0;
    int timeouts = 0;
    while (true) {
        try {
            const QJsonValue result = co_await backend.rpc(name, parameters);
            co_return result;
        } catch (const NetworkError &) {
            if (++brokenConnections > 2)
                throw;
        } catch (const TimeoutError &) {
            if (++timeouts > 1)
                throw;
        }
    }
}

bool isTransportFailure(const std::exception &error)
{
    return dynamic_cast<const NetworkError *>(&error) || dynamic_cast<const TimeoutError *>(&error);
}

OutcomeUnknown::OutcomeUnknown()
    : std::runtime_error("لم يصل رد الخادم، وتعذر التحقق مما حُفظ")
{
}

bool isOutcomeUnknown(const std::exception &error)
{
    return dynamic_cast<const OutcomeUnknown *>(&error) != nullptr;
}

QCoro::Task<QJsonValue> rpcOrReadBack(BackendClient &backend, QString name, QJsonObject parameters, QString readBack)
{
    const QJsonValue requestId = parameters.value(u"p_request_id"_s);
    const auto answer = std::make_shared<QJsonValue>();
    CheckedWrite steps(backend);
    steps.write = [&backend, name, parameters, answer] { return keepAnswer(rpc(backend, name, parameters), answer); };
    steps.readBack = [&backend, readBack, requestId, answer] {
        return readRecordedAnswer(backend, readBack, requestId, answer);
    };
    // The answer slot holds whatever the write or the read-back last stored in it.
    const CheckedWriteResult result = co_await writeCheckingOutcome(std::move(steps));
    if (result.outcome == WriteOutcome::unknown)
        throw OutcomeUnknown();
    // A refusal or any other failure that was known to happen reaches the caller as it was thrown.
    if (result.failure)
        std::rethrow_exception(result.failure);
    const QJsonValue answered = *answer;
    co_return answered;
}

QString answeredText(const QJsonValue &answer, const QString &key)
{
    if (answer.isObject())
        return answer.toObject().value(key).toString();
    // A non-object answer is read as a string, and one that is not a string gives an empty text.
    return answer.toString();
}

} // namespace RepeatableWrite

QString backendStatusText(int status)
{
    // Each status maps to a fixed user-facing message: 401 and 403 share one, every status of 500
    // or more shares one, and anything else (for example 400 or 418) gets the generic refusal
    // message.
    if (status == 409)
        return u"تتعارض البيانات مع بيانات محفوظة من قبل"_s;
    if (status == 401 || status == 403)
        return u"لا تملك صلاحية تنفيذ هذه العملية"_s;
    if (status == 404)
        return u"لم يعد العنصر المطلوب موجودًا"_s;
    if (status == 413)
        return u"حجم البيانات أكبر من المسموح به"_s;
    if (status == 429)
        return u"طلبات كثيرة في وقت قصير. انتظر قليلًا ثم أعد المحاولة"_s;
    if (status >= 500)
        return u"حدث خطأ في الخادم. أعد المحاولة بعد قليل"_s;
    return u"رفض الخادم البيانات المرسلة"_s;
}

bool isMissingPart(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const BackendError *>(&error);
    if (!refusal)
        return false;
    // 42P01 / 42883: no such table or function; PGRST202 / PGRST205: the gateway found neither.
    const QString code = refusal->code();
    // The message text is checked as well, for refusals that carry no code but name a missing
    // function or table.
    const QString text = QString::fromUtf8(error.what()).toLower();
    return code == u"42P01"_s || code == u"42883"_s || code == u"PGRST202"_s || code == u"PGRST205"_s
        || text.contains(u"could not find the function"_s) || text.contains(u"could not find the table"_s);
}

QString readFailureText(const QString &lead, const QString &missingPartText, const std::exception &error)
{
    // A missing table or function gets the caller's own text instead of the backend's message.
    return isMissingPart(error) ? missingPartText : backendFailureText(lead, error);
}

QString backendFailureText(const QString &sentence, const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const BackendError *>(&error))
        return failureText(sentence, backendRefusalText(*refusal));
    if (RepeatableWrite::isTransportFailure(error))
        return failureText(sentence, error);
    // Any other error's own message is shown only when it contains Arabic letters; otherwise a
    // generic message is shown.
    const QString text = QString::fromUtf8(error.what());
    return failureText(sentence, hasArabicLetter(text) ? text : u"حدث خطأ غير متوقع"_s);
}
