#pragma once

#include <QString>

// The operation names stored beside a diagnostic code, and the codes (with their shown texts) of failures that
// happen before the authentication service could answer.
namespace AuthDiagnosticCodes {

inline const QString loginOperation = QStringLiteral("login");
inline const QString signUpOperation = QStringLiteral("signup");
inline const QString resetPasswordOperation = QStringLiteral("reset-password");
inline const QString rememberLoadOperation = QStringLiteral("remember-load");
inline const QString rememberSaveOperation = QStringLiteral("remember-save");
inline const QString legalLoadOperation = QStringLiteral("signup-legal-load");
inline const QString legalRefreshOperation = QStringLiteral("signup-legal-refresh");

inline const QString loginClient = QStringLiteral("AUTH-LOGIN-CLIENT");
inline const QString loginTimeout = QStringLiteral("AUTH-LOGIN-TIMEOUT");
inline const QString signUpClient = QStringLiteral("AUTH-SIGNUP-CLIENT");
inline const QString resetClient = QStringLiteral("AUTH-RESET-CLIENT");
inline const QString rememberLoad = QStringLiteral("AUTH-REMEMBER-LOAD");
inline const QString rememberSave = QStringLiteral("AUTH-REMEMBER-SAVE");
inline const QString legalLoad = QStringLiteral("AUTH-LEGAL-LOAD");
inline const QString legalRefresh = QStringLiteral("AUTH-LEGAL-REFRESH");

// A failure's text as the screens show it: the message, a line break, "رمز التشخيص: " and the code.
inline QString shownText(const QString &message, const QString &code)
{
    return message + QStringLiteral("\nرمز التشخيص: ") + code;
}

inline const QString loginClientText =
    shownText(QStringLiteral("تعذر إكمال تسجيل الدخول قبل الحصول على رد من خدمة الحسابات. تحقق من الاتصال ثم حاول مرة أخرى."),
              loginClient);
// The request went out but no answer came within the limit: the service may be slow rather than unreachable.
inline const QString loginTimeoutText =
    shownText(QStringLiteral("انتهت مهلة انتظار رد خدمة الحسابات، فلم يكتمل تسجيل الدخول. تحقق من الاتصال ثم حاول مرة أخرى."),
              loginTimeout);
inline const QString signUpClientText = shownText(QStringLiteral("تعذر إنشاء الحساب قبل الحصول على رد من الخدمة."), signUpClient);
inline const QString resetClientText = shownText(QStringLiteral("تعذر إرسال طلب الاستعادة قبل الحصول على رد من الخدمة."),
                                                 resetClient);
inline const QString rememberSaveText = QStringLiteral("تم تسجيل الدخول، لكن تعذر حفظ بيانات «تذكرني» على هذا الجهاز.");
inline const QString legalRefreshText =
    QStringLiteral("تعذر التحقق من النسخة الحالية لسياسة الخصوصية والشروط. تحقق من الاتصال ثم حاول مرة أخرى.");

} // namespace AuthDiagnosticCodes
