/*
 * Builds the password-reset card and sends the reset request for the typed address. The
 * constructor lays out the card and wires both the send button and the Return key to
 * sendResetEmail. sendResetEmail normalises the address, marks the screen busy, awaits the
 * backend, then shows a success or mapped error message and records any failure in the diagnostics
 * store. m_busy, set through setBusy, is the state shared between the request and the widgets, and
 * it drops a second send while one is out.
 */
#include "features/session/presentation/reset_password_screen.h"

#include "core/auth/auth_diagnostic_codes.h"
#include "core/auth/auth_diagnostics_store.h"
#include "core/auth/auth_error_mapper.h"
#include "features/session/presentation/auth_widgets.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ResetPasswordScreen::ResetPasswordScreen(SessionPagesServices services, QWidget *parent)
    : AuthPageFrame(u"استعادة كلمة المرور"_s, maxCardWidth, true, parent)
    , m_services(services)
    , m_emailField(createEmailField(QColor(0x5F6B63), card()))
    , m_sendButton(new AppPrimaryButton(u"إرسال رابط الاستعادة"_s, AppIcon::none, card()))
{
    setObjectName(u"resetPasswordScreen"_s);

    auto *heading = createPlainLabel(sizedFont(AppType::heading, QFont::Bold), textColor, card());
    heading->setText(u"نسيت كلمة المرور؟"_s);
    auto *line = createPlainLabel(sizedFont(AppType::body), secondaryTextColor, card());
    line->setText(u"أدخل بريدك الإلكتروني وسيتم إرسال رابط استعادة كلمة المرور."_s);
    auto *version = createPlainLabel(sizedFont(AppTypeOffScale::fineprint), secondaryTextColor, card());
    version->setText(appVersionLabelText());
    // AlignAbsolute makes AlignRight mean the physical right edge even under a right-to-left
    // layout, where plain AlignRight would flip to the left.
    version->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    auto *caption = createPlainLabel(sizedFont(AppType::note, QFont::DemiBold), secondaryTextColor, card());
    caption->setText(u"البريد الإلكتروني"_s);
    caption->setBuddy(m_emailField);
    m_emailField->setObjectName(u"emailField"_s);
    m_emailField->setAlignment(Qt::AlignRight);
    m_sendButton->setObjectName(u"sendButton"_s);
    m_sendButton->setFixedHeight(48);

    cardLayout()->addWidget(heading);
    cardLayout()->addWidget(line);
    cardLayout()->addWidget(version);
    cardLayout()->addSpacing(8);
    cardLayout()->addWidget(caption);
    cardLayout()->addWidget(m_emailField);
    cardLayout()->addSpacing(6);
    cardLayout()->addWidget(m_sendButton);

    // Both routes reach sendResetEmail, whose m_busy check ignores a click or Return press that
    // comes while a request is out.
    connect(m_sendButton, &QAbstractButton::clicked, this, [this] { detach(this, sendResetEmail()); });
    connect(m_emailField, &QLineEdit::returnPressed, this, [this] { detach(this, sendResetEmail()); });
}

void ResetPasswordScreen::setBusy(bool busy)
{
    // The button is disabled as well as shown loading, and m_busy also blocks the Return-key
    // route, which the button's state cannot block.
    m_busy = busy;
    m_sendButton->setLoading(busy);
    m_sendButton->setEnabled(!busy);
}

void ResetPasswordScreen::showMessage(const QString &text)
{
    AppMessageBar::of(this)->showMessage(text);
}

QCoro::Task<> ResetPasswordScreen::sendResetEmail()
{
    if (m_busy)
        co_return;
    const QString email = m_emailField->text().trimmed().toLower();
    if (email.isEmpty()) {
        showMessage(u"أدخل البريد الإلكتروني أولًا"_s);
        co_return;
    }
    // The guard is checked before every touch of the widgets after an await, since the screen may
    // be deleted while the request is out.
    const FlowGuard guard(this);
    // A local copy, not m_services, is used past the await: its references outlive the screen, so
    // diagnostics can still be recorded after the screen is gone.
    SessionPagesServices services = m_services;
    setBusy(true);

    // The outcome is kept as flags and text because co_await may not appear inside a catch
    // handler, so recording waits until after the try.
    bool failed = false;
    bool authFailure = false;
    QString errorText;
    try {
        co_await services.backend.resetPasswordForEmail(email);
    } catch (const AuthError &error) {
        failed = authFailure = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    } catch (const std::exception &error) {
        failed = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    }

    using namespace AuthDiagnosticCodes;
    if (!failed) {
        if (guard.alive())
            showMessage(
                u"تم إرسال رابط الاستعادة. افتح أحدث رسالة وصلتك واضغط زر «تعيين كلمة مرور جديدة». ستفتح صفحة الويب الآمنة الخاصة بخدمة الحسابات، وبعد نجاح التغيير ارجع إلى البرنامج وسجّل الدخول بكلمة المرور الجديدة."_s);
    } else if (authFailure) {
        const AuthUserError mapped = AuthErrorMapper::resetPassword(errorText);
        co_await services.authDiagnostics.recordError(mapped.code, errorText, resetPasswordOperation);
        if (guard.alive())
            showMessage(shownText(mapped.message, mapped.code));
    } else {
        co_await services.authDiagnostics.recordError(resetClient, errorText, resetPasswordOperation);
        if (guard.alive())
            showMessage(resetClientText);
    }
    if (guard.alive())
        setBusy(false);
}
