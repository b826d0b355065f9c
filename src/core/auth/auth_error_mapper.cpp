/*
 * Turns a raw authentication error text into an AuthUserError, an Arabic message with a diagnostic
 * code, with one function each for login, sign-up and password reset. Each function lowercases the
 * text once and tests substrings in a fixed order, and the first match wins. Specific service
 * wordings are tested first, then rate limiting, then network trouble, and anything else gets the
 * flow's fallback code ending in OTHER. The shared messages and the two keyword detectors keep the
 * wording the same across flows.
 */
#include "core/auth/auth_error_mapper.h"

#include <QString>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

const QString rateLimitMessage = u"تمت محاولات كثيرة. انتظر قليلًا ثم حاول مرة أخرى."_s;
const QString networkMessage = u"تعذر الوصول إلى خدمة الحسابات. تحقق من اتصال الإنترنت."_s;
const QString invalidEmailMessage = u"صيغة البريد الإلكتروني غير صحيحة."_s;

// This is a plain substring search and it is case-sensitive, so callers pass text that is already
// lowercased. An empty needle list returns false.
bool containsAny(const QString &text, std::initializer_list<QStringView> needles)
{
    for (QStringView needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

bool looksLikeRateLimit(const QString &lowerText)
{
    // A bare "429" anywhere in the text is enough, so a status code quoted inside a longer message
    // counts as a rate limit.
    return containsAny(lowerText, {u"too many requests", u"rate limit", u"429"});
}

bool looksLikeNetworkError(const QString &lowerText)
{
    return containsAny(lowerText, {u"network", u"socket", u"connection", u"failed host lookup", u"handshake",
                                   u"timed out", u"timeout"});
}

} // namespace

namespace AuthErrorMapper {

AuthUserError login(QStringView errorText)
{
    // Lowercasing once makes every check below case-insensitive, because all the needles are
    // written in lowercase.
    const QString text = errorText.toString().toLower();
    if (text.contains(u"invalid login credentials"))
        return {u"تم الوصول إلى خدمة الحسابات، لكن البريد الإلكتروني أو كلمة المرور غير صحيحة."_s,
                u"AUTH-LOGIN-CREDENTIALS"_s};
    if (text.contains(u"email not confirmed"))
        return {u"يرجى تأكيد البريد الإلكتروني قبل تسجيل الدخول."_s, u"AUTH-LOGIN-EMAIL-NOT-CONFIRMED"_s};
    // Rate limiting is tested before network errors, so "429: connection reset" maps to
    // AUTH-LOGIN-RATE-LIMIT and not to NETWORK.
    if (looksLikeRateLimit(text))
        return {rateLimitMessage, u"AUTH-LOGIN-RATE-LIMIT"_s};
    if (looksLikeNetworkError(text))
        return {networkMessage, u"AUTH-LOGIN-NETWORK"_s};
    return {u"تعذر إكمال تسجيل الدخول. تحقق من الاتصال ثم حاول مرة أخرى. إذا استمرت المشكلة احتفظ برمز التشخيص للدعم."_s,
            u"AUTH-LOGIN-OTHER"_s};
}

AuthUserError signUp(QStringView errorText)
{
    const QString text = errorText.toString().toLower();
    if (containsAny(text, {u"already registered", u"already exists"}))
        return {u"هذا البريد الإلكتروني مسجل مسبقًا."_s, u"AUTH-SIGNUP-EXISTS"_s};
    if (text.contains(u"not authorized"))
        return {u"خدمة إنشاء الحساب غير مهيأة لإرسال رسالة التأكيد إلى هذا البريد حاليًا."_s,
                u"AUTH-SIGNUP-EMAIL-NOT-AUTHORIZED"_s};
    if (text.contains(u"invalid email"))
        return {invalidEmailMessage, u"AUTH-SIGNUP-INVALID-EMAIL"_s};
    // Any remaining text that mentions "password" lands here, ahead of the rate-limit and network
    // checks. For example, "password should be at least 6 characters" gives AUTH-SIGNUP-PASSWORD.
    if (text.contains(u"password"))
        return {u"كلمة المرور غير مقبولة. استخدم كلمة مرور أقوى."_s, u"AUTH-SIGNUP-PASSWORD"_s};
    if (looksLikeRateLimit(text))
        return {rateLimitMessage, u"AUTH-SIGNUP-RATE-LIMIT"_s};
    if (looksLikeNetworkError(text))
        return {networkMessage, u"AUTH-SIGNUP-NETWORK"_s};
    return {u"تعذر إنشاء الحساب. تحقق من البيانات وحاول مرة أخرى."_s, u"AUTH-SIGNUP-OTHER"_s};
}

AuthUserError resetPassword(QStringView errorText)
{
    const QString text = errorText.toString().toLower();
    // This is checked first, so a text that holds both "not authorized" and "invalid email" gives
    // the NOT-AUTHORIZED code.
    if (text.contains(u"not authorized"))
        return {u"خدمة استعادة كلمة المرور غير مهيأة لإرسال الرسائل إلى هذا البريد حاليًا."_s,
                u"AUTH-RESET-EMAIL-NOT-AUTHORIZED"_s};
    // The service words a malformed address "Unable to validate email address: invalid format".
    if (containsAny(text, {u"invalid email", u"unable to validate email address"}))
        return {invalidEmailMessage, u"AUTH-RESET-INVALID-EMAIL"_s};
    // Reset uses its own rate-limit message about sending recovery mails instead of the message
    // shared with login and sign-up.
    if (looksLikeRateLimit(text))
        return {u"تم تجاوز حد إرسال رسائل الاستعادة مؤقتًا. انتظر ثم حاول مرة أخرى."_s, u"AUTH-RESET-RATE-LIMIT"_s};
    if (looksLikeNetworkError(text))
        return {networkMessage, u"AUTH-RESET-NETWORK"_s};
    return {u"تعذر إرسال رابط استعادة كلمة المرور. تحقق من الاتصال ثم حاول مجددًا. إذا استمرت المشكلة احتفظ برمز التشخيص للدعم."_s,
            u"AUTH-RESET-OTHER"_s};
}

} // namespace AuthErrorMapper
