/*
 * Runs the account check that stands between sign-in and the home screen, as a coroutine that
 * hands the navigator over to the home or login screen. The constructor places a title bar and a
 * centred column with the message, retry and sign-out buttons inside a load-state stack, then
 * schedules the first check. checkAccess and signOut are detached tasks that each hold a
 * FlowGuard, so work after an await stops if the screen has gone. setChecking and showMessage
 * switch the stack between its loading view and the content showing m_message.
 */
#include "features/session/presentation/access_check_screen.h"

#include "features/session/presentation/centered_column.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/repeatable_write.h"
#include "platform/json/lenient_json.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Used after a thrown backend error, with the cause added by backendFailureText, and when no
// navigator or home factory is at hand.
const QString checkFailedMessage = u"تعذر التحقق من حالة الحساب"_s;

} // namespace

AccessCheckScreen::AccessCheckScreen(SessionPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_termService(services.backend)
    , m_loadState(new AppLoadStateStack(nullptr, this))
{
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    auto *content = new QWidget;
    auto *titleBar = new QWidget(content);
    titleBar->setObjectName(u"titleBar"_s);
    auto *title = createPlainLabel(chromeFont(this, AppTypeOffScale::pageTitle, QFont::Bold), tokens.textPrimary,
                                   titleBar);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"التحقق من الحساب"_s);
    auto *titleLayout = new QVBoxLayout(titleBar);
    titleLayout->setContentsMargins(16, 20, 16, 20);
    titleLayout->addWidget(title);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 0, 16, 0);
    columnLayout->setSpacing(14);
    // Starts empty; its text is set only when setChecking(false) shows the content.
    m_messageLabel = createPlainLabel(chromeFont(this, AppTypeOffScale::pageTitle), tokens.textPrimary, column);
    m_messageLabel->setObjectName(u"message"_s);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    columnLayout->addWidget(m_messageLabel);
    columnLayout->addSpacing(6);
    m_retryButton = new AppSecondaryButton(u"إعادة التحقق"_s, AppIcon::refresh, column);
    m_retryButton->setObjectName(u"retryButton"_s);
    columnLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    m_signOutButton = new QPushButton(u"تسجيل الخروج"_s, column);
    m_signOutButton->setObjectName(u"signOutButton"_s);
    m_signOutButton->setFlat(true);
    m_signOutButton->setCursor(Qt::PointingHandCursor);
    m_signOutButton->setFont(chromeFont(this, AppType::label, QFont::DemiBold));
    columnLayout->addWidget(m_signOutButton, 0, Qt::AlignHCenter);

    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(titleBar);
    contentLayout->addStretch(1);
    // Not an aligned child of the layout: that would get its size hint's width only, too narrow for the wrapped
    // message at the height the layout gives it, and the message's lines would be cut off.
    contentLayout->addWidget(new CenteredColumn(column, maxColumnWidth, 0, CenteredColumn::Placement::top, content));
    contentLayout->addStretch(2);
    m_loadState->setContent(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loadState);
    // Loading from the start, in step with m_checking's initial true, until the first check ends.
    m_loadState->showLoading();

    // Each press detaches a new check owned by this screen, which clears the old message and shows
    // loading again.
    connect(m_retryButton, &QAbstractButton::clicked, this, [this] { detach(this, checkAccess()); });
    connect(m_signOutButton, &QPushButton::clicked, this, [this] { detach(this, signOut()); });
    // Once the page stands in its navigator, which the check may hand over from.
    QTimer::singleShot(0, this, [this] { detach(this, checkAccess()); });
}

void AccessCheckScreen::setChecking(bool checking)
{
    // isChecking() reports this flag, which follows which view the stack shows.
    m_checking = checking;
    if (checking) {
        m_loadState->showLoading();
        return;
    }
    // showMessage sets m_message before it calls here; the generic error text covers the case
    // where none is set.
    m_messageLabel->setText(m_message.value_or(u"حدث خطأ"_s));
    m_loadState->showContent();
}

void AccessCheckScreen::showMessage(QString message)
{
    // Kept so that message() reports what the label shows.
    m_message = std::move(message);
    setChecking(false);
}

QCoro::Task<> AccessCheckScreen::checkAccess()
{
    // Every await below is followed by guard.alive(), because the screen may be destroyed while
    // the task is suspended.
    const FlowGuard guard(this);
    // Cleared so that message() reports nothing while the new check runs.
    m_message.reset();
    setChecking(true);

    // With no signed-in user the login screen replaces the whole stack. Without a navigator or a
    // login factory nothing happens, and the screen stays on its loading view.
    const std::optional<AuthUser> user = m_services.backend.currentUser();
    if (!user) {
        if (Navigator *navigator = Navigator::of(this); navigator && m_services.sessionScreens.login)
            detach(navigator, navigator->replaceAll(m_services.sessionScreens.login()));
        co_return;
    }

    std::optional<QJsonObject> profile;
    std::optional<QString> resetNotice;
    try {
        // A throw here, or from the profile query, skips everything after it and lands in the
        // outer catch.
        co_await m_services.themeController.loadForUser(user->id);
        if (!guard.alive())
            co_return;
        try {
            // The inner try keeps a sync failure from reaching the outer catch; resetNotice stays
            // empty unless the sync returns a result.
            const std::optional<AcademicTermSyncResult> sync = co_await m_termService.syncCurrentUser();
            if (sync)
                resetNotice = sync->resetNotice();
        } catch (const std::exception &) {
            resetNotice.reset(); // a failed sync never blocks the check; home then shows no notice
        }
        if (!guard.alive())
            co_return;
        // maybeSingle yields no object when no profile row has this id, which leads to the
        // not-found message below.
        RestQuery query(u"profiles"_s);
        query.select(u"email,full_name,status"_s).eq(u"id"_s, user->id);
        profile = co_await m_services.backend.maybeSingle(std::move(query));
    } catch (const std::exception &error) {
        // With its cause: a server out of reach and a refusal call for different things.
        if (guard.alive())
            showMessage(backendFailureText(checkFailedMessage, error));
        co_return;
    }
    if (!guard.alive())
        co_return;

    if (!profile) {
        showMessage(u"لم يتم العثور على ملف الحساب"_s);
        co_return;
    }
    // The status is compared exactly. Any value other than "suspended" and "active", such as
    // "pending" or a missing field, falls through to the unavailable message.
    const QString status = LenientJson::text(profile->value(u"status"));
    // Checked before the generic case so that a suspension gets its own message.
    if (status == u"suspended"_s) {
        showMessage(u"تم إيقاف هذا الحساب"_s);
        co_return;
    }
    if (status != u"active"_s) {
        showMessage(u"الحساب غير متاح"_s);
        co_return;
    }
    // A screen with no navigator or home factory shows the generic failure, so it does not stay on
    // the spinner.
    Navigator *navigator = Navigator::of(this);
    if (!navigator || !m_services.sessionScreens.home) {
        showMessage(checkFailedMessage);
        co_return;
    }
    // The home screen gets the term notice, which is empty when the sync returned nothing or
    // threw.
    detach(navigator, navigator->replaceAll(m_services.sessionScreens.home(resetNotice)));
}

QCoro::Task<> AccessCheckScreen::signOut()
{
    // A second press while a sign-out is still awaited returns at once; the disabled button backs
    // this up.
    if (m_signingOut)
        co_return;
    const FlowGuard guard(this);
    m_signingOut = true;
    m_signOutButton->setEnabled(false);
    try {
        // Whether the sign-out succeeded is judged by the session that remains, not by this call.
        co_await m_services.backend.signOut();
    } catch (const std::exception &) {
        // Judged by the session below.
    }
    if (!guard.alive())
        co_return;
    // The button is re-enabled before the session test, so a teacher who is still signed in can
    // try again.
    m_signingOut = false;
    m_signOutButton->setEnabled(true);
    // Only a session still held here keeps the teacher on this screen.
    if (m_services.backend.currentSession())
        co_return;
    // Replacing the whole stack leaves nothing to go back to; without a navigator or a login
    // factory the screen simply stays.
    if (Navigator *navigator = Navigator::of(this); navigator && m_services.sessionScreens.login)
        detach(navigator, navigator->replaceAll(m_services.sessionScreens.login()));
}
