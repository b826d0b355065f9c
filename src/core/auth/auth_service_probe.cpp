/*
 * Checks whether the authentication service answers by awaiting the backend's settings probe and
 * folding the outcome into an AuthServiceProbeResult. A returned HTTP status goes through
 * statusVerdict. A thrown std::exception goes through failureVerdict, which sorts it by dynamic
 * type into a summary and a technical detail. The coroutine records the failure verdict in the
 * handler and returns it afterwards, so callers get a result instead of an error.
 */
#include "core/auth/auth_service_probe.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

AuthServiceProbeResult statusVerdict(int status)
{
    // Any status from 200 through 499 counts as reachable, client errors included. For example, a
    // 401 or 404 still proves the service answered, while 503 or 199 does not.
    const bool reachable = status >= 200 && status <= 499;
    return {reachable,
            reachable ? u"تم الوصول إلى خدمة الحسابات بنجاح."_s
                      : u"تم الوصول إلى الخادم لكنه أعاد حالة غير متوقعة."_s,
            status, u"HTTP "_s + QString::number(status)};
}

AuthServiceProbeResult failureVerdict(const std::exception &error)
{
    // NetworkError is tested first. Its tls kind gets the secure-connection message, and every
    // other kind is reported as a socket failure with the error's detail appended.
    if (const auto *network = dynamic_cast<const NetworkError *>(&error)) {
        if (network->kind() == NetworkError::Kind::tls)
            return {false, u"تعذر إنشاء اتصال آمن مع خدمة الحسابات."_s, std::nullopt,
                    u"HandshakeException: "_s + network->detail()};
        return {false, u"تعذر الوصول إلى خدمة الحسابات عبر الشبكة."_s, std::nullopt,
                u"SocketException: "_s + network->detail()};
    }
    if (dynamic_cast<const TimeoutError *>(&error))
        return {false, u"انتهت مهلة الاتصال بخدمة الحسابات."_s, std::nullopt, u"TimeoutException"_s};

    QString kind = u"Exception"_s;
    // The first cast that succeeds names the kind, so a type listed earlier wins over one listed
    // later. With no match the detail stays "Exception".
    if (dynamic_cast<const BackendError *>(&error))
        kind = u"BackendError"_s;
    else if (dynamic_cast<const AuthError *>(&error))
        kind = u"AuthError"_s;
    else if (dynamic_cast<const AppError *>(&error))
        kind = u"AppError"_s;
    return {false, u"تعذر فحص الاتصال بخدمة الحسابات."_s, std::nullopt, kind};
}

} // namespace

QCoro::Task<AuthServiceProbeResult> probeAuthService(BackendClient &backend, std::chrono::milliseconds connectLimit,
                                                     std::chrono::milliseconds headersLimit)
{
    // When the probe throws, status keeps 0 and is not used, because the failure verdict is
    // returned instead.
    std::optional<AuthServiceProbeResult> failure;
    int status = 0;
    try {
        status = co_await backend.probeAuthSettings(connectLimit, headersLimit);
    } catch (const std::exception &error) {
        failure = failureVerdict(error);
    }
    if (failure)
        co_return *failure;
    co_return statusVerdict(status);
}
