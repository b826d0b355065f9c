#include "platform/backend/backend_errors.h"

#include "platform/json/lenient_json.h"
#include "platform/text/arabic_count.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxPlainBodyText = 300;

QJsonObject errorObject(const QByteArray &body)
{
    return LenientJson::parseObject(body);
}

// The first non-empty text among the keys, in order.
QString firstText(const QJsonObject &object, std::initializer_list<QStringView> keys)
{
    for (const QStringView key : keys) {
        const QJsonValue value = object.value(key);
        if (value.isString() && !value.toString().trimmed().isEmpty())
            return value.toString();
        if (value.isDouble())
            return LenientJson::text(value);
    }
    return {};
}

// A body that is not JSON still says something (a proxy's page, a plain message); keep it short.
QString plainBodyText(const QByteArray &body)
{
    QString text = QString::fromUtf8(body).simplified();
    if (text.size() > maxPlainBodyText)
        text = text.left(maxPlainBodyText) + u'…';
    return text;
}

QString fallbackMessage(int status, const QByteArray &body)
{
    const QString plain = plainBodyText(body);
    if (!plain.isEmpty())
        return plain;
    return u"HTTP %1"_s.arg(status);
}

QString describeBackendError(const QString &message, const QString &code)
{
    if (code.isEmpty())
        return message;
    return u"%1 (%2)"_s.arg(message, code);
}

// After "بعد": "4 ثوانٍ", "ثانيتين", "0.25 ثانية".
QString seconds(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return arabicCount(limit.count() / 1000, ArabicNouns::second(), ArabicCase::genitive);
    return QLocale::c().toString(static_cast<double>(limit.count()) / 1000.0, 'g', QLocale::FloatingPointShortest)
        + u" ثانية"_s;
}

// In our own words only: the transport's description is English, or Qt's translation of it, which reads badly in a
// sentence of ours ("أغلق الاتّصال" reads as an order).
QString describeNetworkError(NetworkError::Kind kind)
{
    switch (kind) {
    case NetworkError::Kind::connectionRefused:
        return u"تعذر الاتصال بالخادم: رفض الخادم الاتصال"_s;
    case NetworkError::Kind::hostNotFound:
        return u"تعذر الاتصال بالخادم: لم يتم العثور على عنوان الخادم"_s;
    case NetworkError::Kind::tls:
        return u"تعذر إنشاء اتصال آمن مع الخادم"_s;
    case NetworkError::Kind::connectionLost:
        return u"تعذر الاتصال بالخادم: انقطع الاتصال قبل وصول الرد"_s;
    case NetworkError::Kind::other:
        break;
    }
    return u"تعذر الاتصال بالخادم"_s;
}

} // namespace

BackendError::BackendError(int status, QString code, QString message, QString details, QString hint)
    : AppError(message, describeBackendError(message, code))
    , m_status(status)
    , m_code(std::move(code))
    , m_details(std::move(details))
    , m_hint(std::move(hint))
{
}

BackendError BackendError::fromResponse(int status, const QByteArray &body)
{
    const QJsonObject object = errorObject(body);
    QString message = firstText(object, {u"message", u"msg", u"error_description", u"error"});
    if (message.isEmpty())
        message = fallbackMessage(status, body);
    // Storage names its error in "error" and puts the HTTP status in "statusCode".
    const QString code = firstText(object, {u"code", u"error_code", u"error"});
    return BackendError(status, code, message, firstText(object, {u"details"}), firstText(object, {u"hint"}));
}

AuthError::AuthError(int status, QString code, QString message)
    : AppError(std::move(message))
    , m_status(status)
    , m_code(std::move(code))
{
}

AuthError AuthError::fromResponse(int status, const QByteArray &body)
{
    const QJsonObject object = errorObject(body);
    QString message = firstText(object, {u"msg", u"error_description", u"message", u"error"});
    if (message.isEmpty())
        message = fallbackMessage(status, body);
    // Newer answers carry error_code beside a numeric "code" (the HTTP status); older ones name the error in "error".
    QString code = firstText(object, {u"error_code", u"error"});
    if (code.isEmpty() && object.value(u"code").isString())
        code = object.value(u"code").toString();
    return AuthError(status, code, message);
}

TimeoutError::TimeoutError(std::chrono::milliseconds limit)
    : AppError(u"انتهت مهلة الاتصال بالخادم بعد %1"_s.arg(seconds(limit)))
    , m_limit(limit)
{
}

NetworkError::NetworkError(Kind kind, QString detail)
    : AppError(describeNetworkError(kind))
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

ResponseTooLargeError::ResponseTooLargeError(qint64 maxBytes)
    : AppError(u"حجم الاستجابة تجاوز الحد المسموح به (%1 بايت)"_s.arg(maxBytes))
    , m_maxBytes(maxBytes)
{
}
