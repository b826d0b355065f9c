#include "platform/backend/repeatable_write.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "platform/errors/failure_text.h"

#include <QJsonObject>
#include <QUuid>

#include <optional>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool hasArabicLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

QString backendRefusalText(const BackendError &error)
{
    if (hasArabicLetter(error.message()))
        return error.message();
    const int status = error.status();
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

} // namespace

namespace RepeatableWrite {

QString newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QCoro::Task<QJsonValue> rpc(BackendClient &backend, QString name, QJsonObject parameters)
{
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
    std::exception_ptr lost;
    try {
        const QJsonValue result = co_await rpc(backend, name, std::move(parameters));
        co_return result;
    } catch (const std::exception &error) {
        if (!isTransportFailure(error))
            throw;
        lost = std::current_exception();
    }
    bool read = false;
    std::optional<QJsonValue> stored;
    try {
        QJsonObject byRequest{{u"p_request_id"_s, requestId}};
        const QJsonValue found = co_await backend.rpc(readBack, std::move(byRequest));
        read = true;
        if (found.isObject())
            stored = found.toObject().value(u"result"_s);
        else if (found.isBool() && found.toBool())
            stored = QJsonValue();
    } catch (const std::exception &) {
        // told below: the write may or may not have been carried out
    }
    if (stored)
        co_return *stored;
    if (!read)
        throw OutcomeUnknown();
    std::rethrow_exception(lost);
}

QString answeredText(const QJsonValue &answer, const QString &key)
{
    if (answer.isObject())
        return answer.toObject().value(key).toString();
    return answer.toString();
}

} // namespace RepeatableWrite

QString backendFailureText(const QString &sentence, const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const BackendError *>(&error))
        return failureText(sentence, backendRefusalText(*refusal));
    if (RepeatableWrite::isTransportFailure(error))
        return failureText(sentence, error);
    const QString text = QString::fromUtf8(error.what());
    return failureText(sentence, hasArabicLetter(text) ? text : u"حدث خطأ غير متوقع"_s);
}
