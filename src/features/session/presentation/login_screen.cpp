/*
 * Builds and runs the sign-in screen: a white card with the e-mail, password, remember box,
 * failure line, sign-in button and links, placed beside or above the brand panel inside a centred
 * scroll area. The screen paints a gradient under it, with an optional theme image. On each
 * resize, arrange() fits the widths, and it switches between the side-by-side row and the stacked
 * column only when the width crosses the threshold. The coroutines copy the services and hold a
 * FlowGuard, so work that finishes after the screen is gone touches no widget. While a sign-in
 * runs, m_busy blocks a second sign-in, navigation and diagnostics.
 */
#include "features/session/presentation/login_screen.h"

#include "core/auth/auth_diagnostic_codes.h"
#include "core/auth/auth_diagnostics_store.h"
#include "core/auth/auth_error_mapper.h"
#include "core/auth/auth_service_probe.h"
#include "core/auth/remembered_login_store.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/session/presentation/auth_diagnostics_dialog.h"
#include "features/session/presentation/auth_widgets.h"
#include "features/session/presentation/centered_column.h"
#include "features/session/presentation/create_account_screen.h"
#include "features/session/presentation/login_brand_panel.h"
#include "features/session/presentation/reset_password_screen.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/async/timer_clock.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_scroll_area.h"
#include "shared/presentation/widgets/chrome_painting.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/page_direction_text.h"
#include "shared/presentation/widgets/plain_label.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_tokens.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A flat button with a pointing-hand cursor, used for the two link-style actions under the sign-in
// button.
QPushButton *createTextButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Where the image goes inside the screen for each fit; fill stretches over the whole screen.
QRectF imageTarget(const QSizeF &image, const QRectF &area, AppLoginBackgroundFit fit)
{
    // Fill, or an image with no size, takes the whole area. Example with a 1000×500 image on an
    // 800×800 screen: cover scales it to 1600×800 and centres it, and paintEvent clips the
    // overflow. Any other fit scales it to 800×400 and centres it, which leaves bands above and
    // below.
    if (fit == AppLoginBackgroundFit::fill || image.isEmpty())
        return area;
    QSizeF size = image.scaled(
        area.size(), fit == AppLoginBackgroundFit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    return target;
}

QImage readImageFile(const QString &path)
{
    QImageReader reader(path);
    // The reader applies the orientation stored in the file, so rotated photos show upright. A
    // file that cannot be read gives a null image, and paintEvent then draws no image.
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

// m_brand and m_card start without a parent; they are moved into the row holder further down.
LoginScreen::LoginScreen(SessionPagesServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_clock(systemClock())
    , m_dialogs(&services.dialogs)
    , m_brand(new LoginBrandPanel)
    , m_card(new QWidget)
    , m_row(nullptr)
    , m_emailField(nullptr)
    , m_passwordField(nullptr)
    , m_rememberBox(nullptr)
    , m_failureLabel(nullptr)
    , m_signInButton(nullptr)
    , m_forgotButton(nullptr)
    , m_createButton(nullptr)
    , m_versionLabel(nullptr)
{
    setLayoutDirection(Qt::RightToLeft);
    setObjectName(u"loginScreen"_s);

    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());

    // The card
    m_card->setObjectName(u"signInCard"_s);
    m_card->setAttribute(Qt::WA_StyledBackground);
    // The object-name selector keeps the white background and rounded corners on the card alone,
    // not on the widgets inside it.
    m_card->setStyleSheet(u"QWidget#signInCard { background: white; border-radius: %1px; }"_s.arg(AppRadius::page));
    auto *cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(30, 30, 30, 22);
    cardLayout->setSpacing(8);

    auto *title = createPlainLabel(chromeFont(this, AppTypeOffScale::cardText, QFont::Bold), tokens.textPrimary,
                                   m_card);
    title->setText(u"تسجيل الدخول"_s);
    auto *subtitle = createPlainLabel(chromeFont(this, AppType::body), tokens.textSecondary, m_card);
    subtitle->setText(u"أدخل بيانات حسابك للمتابعة إلى الصفحة الرئيسية."_s);
    cardLayout->addWidget(title);
    cardLayout->addWidget(subtitle);
    cardLayout->addSpacing(14);

    auto *emailCaption = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                          m_card);
    emailCaption->setText(u"البريد الإلكتروني"_s);
    m_emailField = createEmailField(tokens.primary, m_card);
    m_emailField->setObjectName(u"emailField"_s);
    // The buddy ties each caption to the field it labels.
    emailCaption->setBuddy(m_emailField);
    cardLayout->addWidget(emailCaption);
    cardLayout->addWidget(m_emailField);
    cardLayout->addSpacing(6);

    auto *passwordCaption = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.textSecondary,
                                             m_card);
    passwordCaption->setText(u"كلمة المرور"_s);
    m_passwordField = new AuthPasswordField(tokens.primary, true, m_card);
    m_passwordField->setObjectName(u"passwordField"_s);
    passwordCaption->setBuddy(m_passwordField);
    cardLayout->addWidget(passwordCaption);
    cardLayout->addWidget(m_passwordField);

    m_rememberBox = new QCheckBox(u"تذكرني"_s, m_card);
    m_rememberBox->setObjectName(u"rememberBox"_s);
    cardLayout->addWidget(m_rememberBox);
    cardLayout->addSpacing(4);

    // A failed sign-in stands here until the teacher acts: a passing message would be gone before its diagnostic code
    // could be noted for support. The code may be selected and copied.
    m_failureLabel = createPlainLabel(chromeFont(this, AppType::note, QFont::DemiBold), tokens.danger, m_card);
    m_failureLabel->setObjectName(u"signInFailure"_s);
    alignToPageDirection(m_failureLabel);
    m_failureLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label stays hidden until showFailure; failureText() reports an empty string while it is
    // hidden.
    m_failureLabel->hide();
    cardLayout->addWidget(m_failureLabel);

    m_signInButton = new AppPrimaryButton(u"دخول"_s, AppIcon::none, m_card);
    m_signInButton->setObjectName(u"signInButton"_s);
    m_signInButton->setMinimumHeight(48);
    cardLayout->addWidget(m_signInButton);

    auto *links = new QHBoxLayout;
    m_forgotButton = createTextButton(u"نسيت كلمة المرور؟"_s, m_card);
    m_forgotButton->setObjectName(u"forgotPasswordButton"_s);
    m_createButton = createTextButton(u"إنشاء حساب جديد"_s, m_card);
    m_createButton->setObjectName(u"createAccountButton"_s);
    links->addWidget(m_forgotButton);
    links->addStretch(1);
    links->addWidget(m_createButton);
    cardLayout->addLayout(links);

    // Taps on the version line go to handleVersionTap, which opens diagnostics after a quick
    // series of taps.
    m_versionLabel = new TappableLabel(m_card);
    m_versionLabel->setObjectName(u"versionLabel"_s);
    m_versionLabel->setText(appVersionLabelText());
    m_versionLabel->setFont(chromeFont(this, AppTypeOffScale::fineprint));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    setLabelColor(m_versionLabel, tokens.textMuted);
    cardLayout->addWidget(m_versionLabel);

    // Brand and card side by side on wide windows, stacked on narrow ones; centred and scrollable.
    auto *scroll = new AppScrollArea(this);
    scroll->setObjectName(u"loginScroll"_s);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rowHolder = new QWidget;
    m_row = new QBoxLayout(QBoxLayout::LeftToRight, rowHolder);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_brand->setParent(rowHolder);
    m_card->setParent(rowHolder);
    // In the wide row the brand, with stretch 1, takes the spare width, and the card, with stretch
    // 0, keeps its fixed width.
    m_row->addWidget(m_brand, 1);
    m_row->addWidget(m_card, 0);
    auto *content = new CenteredColumn(rowHolder, maxContentWidth, 24, CenteredColumn::Placement::middle);
    scroll->setWidget(content);
    // The screen paints its own background under everything; setWidget() turned the content's fill on.
    content->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Built wide; the first resize settles the arrangement for the window's real width. Settling it here, for a
    // size the screen does not have yet, would load the narrow fonts and swap the row twice before the first frame.
    m_wide = true;
    // The card gets the wide width now so that the first frame matches m_wide before the first
    // resize calls arrange().
    m_card->setFixedWidth(cardWidth);

    // textEdited fires only for user edits, not for setText, so filling the remembered e-mail does
    // not mark the field touched or clear a failure.
    connect(m_emailField, &QLineEdit::textEdited, this, [this] {
        m_emailTouched = true;
        clearFailure();
    });
    connect(m_passwordField, &QLineEdit::textEdited, this, [this] {
        m_passwordTouched = true;
        clearFailure();
    });
    // clicked, not toggled, is used so that the programmatic setChecked from the remembered
    // sign-in does not count as the user's choice.
    connect(m_rememberBox, &QCheckBox::clicked, this, [this] { m_rememberTouched = true; });
    // Return in the password field signs in, as the button does; signIn returns at once while
    // busy, so repeated triggers start only one attempt.
    connect(m_passwordField, &QLineEdit::returnPressed, this, [this] { detach(this, signIn()); });
    connect(m_signInButton, &QAbstractButton::clicked, this, [this] { detach(this, signIn()); });
    connect(m_forgotButton, &QPushButton::clicked, this, &LoginScreen::openResetPassword);
    connect(m_createButton, &QPushButton::clicked, this, &LoginScreen::openCreateAccount);
    connect(m_versionLabel, &TappableLabel::tapped, this, &LoginScreen::handleVersionTap);
    // A theme change can alter both the colours and the background source, so the screen repaints
    // and checks the image again.
    connect(&m_services.themeController, &AppThemeController::changed, this, [this] {
        update();
        detach(this, refreshBackgroundImage());
    });

    // Both tasks start at once and run on after the constructor returns; each checks its guard
    // before touching the screen.
    detach(this, loadRememberedLogin());
    detach(this, refreshBackgroundImage());
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::arrange()
{
    // Example with the 430 px card: at a width of 700 the layout is narrow and the column is
    // min(430, 652) = 430. At 400 the column is 352. At 30 it would be −18, which is clamped to 0.
    const bool wide = width() >= wideLayoutMinWidth;
    // Narrow: brand and card share one column, as wide as the card may be and the window allows.
    const int columnWidth = std::max(0, std::min(cardWidth, width() - 2 * 24));
    if (wide) {
        m_card->setFixedWidth(cardWidth);
        // These undo the fixed width that the narrow form set on the brand.
        m_brand->setMinimumWidth(0);
        m_brand->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_card->setFixedWidth(columnWidth);
        m_brand->setFixedWidth(columnWidth);
    }
    // Narrow, the row is no wider than its column: a layout asks a wrapped text's height at the row's width, not at
    // the narrower width of the card that holds it, and would cut the text's last lines off.
    m_row->parentWidget()->setMaximumWidth(wide ? QWIDGETSIZE_MAX : columnWidth);
    // The widths above are applied on every resize, because the narrow column follows the window.
    // The direction, spacing, stretch and alignment change only when the threshold is crossed.
    if (wide == m_wide)
        return;
    m_wide = wide;
    m_brand->setCompact(!wide);
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(wide ? 42 : 24);
    m_row->setStretchFactor(m_brand, wide ? 1 : 0);
    // Wide, the card and brand are centred vertically in the row; stacked, they are centred
    // horizontally in the column.
    m_row->setAlignment(m_card, wide ? Qt::AlignVCenter : Qt::AlignHCenter);
    m_row->setAlignment(m_brand, wide ? Qt::AlignVCenter : Qt::AlignHCenter);
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so width() already holds the new size when arrange() reads it.
    QWidget::resizeEvent(event);
    arrange();
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(palette());
    const QRectF area = rect();

    // A diagonal gradient from primary at the top-right corner to primaryDark at the bottom-left
    // corner, repainted with the current palette on every paint.
    QLinearGradient gradient(area.topRight(), area.bottomLeft());
    gradient.setColorAt(0, tokens.primary);
    gradient.setColorAt(1, tokens.primaryDark);
    painter.fillRect(area, gradient);

    const AppThemeController &theme = m_services.themeController;
    if (!m_backgroundImage.isNull()) {
        painter.save();
        // The clip is needed because a cover target can extend past the screen.
        painter.setClipRect(area);
        painter.drawImage(imageTarget(m_backgroundImage.size(), area, theme.loginBackgroundFit()), m_backgroundImage);
        painter.restore();
    }
    // The overlay depends on the theme having a source set, not on an image having loaded, so a
    // failed load still darkens the gradient. An optional that holds an empty string also counts
    // as set.
    const bool hasImageSource = theme.loginBackgroundFilePath() || theme.loginBackgroundUrl();
    if (hasImageSource) {
        QColor overlay = tokens.primaryDark;
        overlay.setAlphaF(theme.loginOverlayOpacity());
        painter.fillRect(area, overlay);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 18));
    // Two faint decorative circles sized from the longer side. At 1200×800, radius = 336: the
    // first is centred 84 px left of the right edge and 33.6 px below the top; the second, with
    // radius 302.4, is centred 67.2 px from the left edge and 16.8 px above the bottom.
    const qreal radius = std::max(area.width(), area.height()) * 0.28;
    painter.drawEllipse(QPointF(area.right() - radius * 0.25, area.top() + radius * 0.1), radius, radius);
    painter.drawEllipse(QPointF(area.left() + radius * 0.2, area.bottom() - radius * 0.05), radius * 0.9, radius * 0.9);
}

void LoginScreen::setBusy(bool busy)
{
    // The e-mail and password fields stay enabled while busy; only the actions are disabled.
    m_busy = busy;
    m_signInButton->setLoading(busy);
    m_signInButton->setEnabled(!busy);
    m_rememberBox->setEnabled(!busy);
    m_forgotButton->setEnabled(!busy);
    m_createButton->setEnabled(!busy);
}

void LoginScreen::showMessage(const QString &text)
{
    AppMessageBar::of(this)->showMessage(text);
}

void LoginScreen::showFailure(const QString &text)
{
    m_failureLabel->setText(text);
    m_failureLabel->show();
}

void LoginScreen::clearFailure()
{
    m_failureLabel->hide();
    m_failureLabel->clear();
}

QString LoginScreen::failureText() const
{
    // Reads the label itself, so whatever showFailure last set is reported until clearFailure or
    // the next attempt hides it.
    return m_failureLabel->isHidden() ? QString() : m_failureLabel->text();
}

QCoro::Task<> LoginScreen::signIn()
{
    // Rejects a second attempt from the button, Return or a test while one is already running.
    if (m_busy)
        co_return;
    clearFailure();
    // The e-mail is trimmed and lowercased before it is sent and remembered; the password is used
    // exactly as typed.
    const QString email = m_emailField->text().trimmed().toLower();
    const QString password = m_passwordField->text();
    // Empty input is refused locally, with no backend call and no diagnostic record.
    if (email.isEmpty() || password.isEmpty()) {
        showFailure(u"أدخل البريد الإلكتروني وكلمة المرور"_s);
        co_return;
    }
    const bool remember = m_rememberBox->isChecked();
    const FlowGuard guard(this);
    // The coroutine uses its own copy of the services, so later steps do not read the member after
    // the screen may have been destroyed.
    SessionPagesServices services = m_services;
    setBusy(true);

    bool failed = false;
    bool authFailure = false;
    bool timedOut = false;
    QString errorText;
    std::optional<QString> warning;
    try {
        // A throw from any of the three awaited steps is handled by the catches below. Whichever
        // handler catches it decides which diagnostic code is recorded.
        co_await services.backend.signInWithPassword(email, password);
        co_await services.authDiagnostics.recordSuccessfulLogin();
        warning = co_await saveRememberedLoginSafely(services, remember, email, password);
    } catch (const AuthError &error) {
        failed = true;
        authFailure = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    } catch (const TimeoutError &error) {
        failed = true;
        timedOut = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    } catch (const std::exception &error) {
        failed = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    }

    // The failure is written to the diagnostics store even when the screen is gone; only the label
    // and the busy state depend on the guard.
    if (failed) {
        using namespace AuthDiagnosticCodes;
        if (authFailure) {
            // The raw error text is mapped to a user code and message; both the code and the
            // message are passed to shownText, and the result is shown on the card.
            const AuthUserError mapped = AuthErrorMapper::login(errorText);
            co_await services.authDiagnostics.recordError(mapped.code, errorText, loginOperation);
            if (guard.alive())
                showFailure(shownText(mapped.message, mapped.code));
        } else if (timedOut) {
            co_await services.authDiagnostics.recordError(loginTimeout, errorText, loginOperation);
            if (guard.alive())
                showFailure(loginTimeoutText);
        } else {
            co_await services.authDiagnostics.recordError(loginClient, errorText, loginOperation);
            if (guard.alive())
                showFailure(loginClientText);
        }
        if (guard.alive())
            setBusy(false);
        co_return;
    }

    if (!guard.alive())
        co_return;
    // A warning means the remembered sign-in could not be saved. The message is shown for
    // warningPause (650 ms) before the screen is replaced, then the guard is checked again after
    // the wait.
    if (warning) {
        showMessage(*warning);
        co_await services.clock.sleep(warningPause);
        if (!guard.alive())
            co_return;
    }
    setBusy(false);
    Navigator *navigator = Navigator::of(this);
    // Without a navigator or an access-check factory, the screen stays where it is, idle again,
    // after a successful sign-in.
    if (navigator && services.sessionScreens.accessCheck)
        detach(navigator, navigator->replaceAll(services.sessionScreens.accessCheck()));
}

QCoro::Task<std::optional<QString>> LoginScreen::saveRememberedLoginSafely(SessionPagesServices services, bool remember,
                                                                           QString email, QString password)
{
    // Any error thrown by save, when remembering or when clearing, is caught and recorded.
    // Example: the box is ticked and the secure store throws, so rememberSave is recorded and the
    // warning text is returned for signIn to show.
    RememberedLoginStore store(services.preferences, services.secureStore);
    QString errorText;
    try {
        co_await store.save(remember, email, password);
        co_return std::nullopt;
    } catch (const std::exception &error) {
        errorText = AuthDiagnosticsStore::errorText(error);
    }
    using namespace AuthDiagnosticCodes;
    co_await services.authDiagnostics.recordError(rememberSave, errorText, rememberSaveOperation);
    if (!remember)
        co_return std::nullopt; // a failed clearing stays silent
    co_return rememberSaveText;
}

QCoro::Task<> LoginScreen::loadRememberedLogin()
{
    // This runs once, from the constructor. The loaded values fill only the fields the user has
    // not yet edited.
    const FlowGuard guard(this);
    SessionPagesServices services = m_services;
    RememberedLoginStore store(services.preferences, services.secureStore);
    std::optional<RememberedLoginStore::RememberedLogin> login;
    bool failed = false;
    QString errorText;
    try {
        login = co_await store.load();
    } catch (const std::exception &error) {
        failed = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    }
    if (failed) {
        using namespace AuthDiagnosticCodes;
        // A load failure is only recorded; the fields stay as they are, and the screen still
        // reports that loading has finished.
        co_await services.authDiagnostics.recordError(rememberLoad, errorText, rememberLoadOperation);
    } else if (guard.alive() && login) {
        // What the teacher typed or ticked meanwhile wins over what was remembered.
        if (!m_rememberTouched)
            m_rememberBox->setChecked(true);
        if (!m_emailTouched)
            m_emailField->setText(login->email);
        if (!m_passwordTouched)
            m_passwordField->setText(login->password);
    }
    if (!guard.alive())
        co_return;
    // This is set and signalled on success, on failure, and when nothing was remembered, as long
    // as the screen is still alive.
    m_rememberedLoaded = true;
    Q_EMIT rememberedLoginLoaded();
}

void LoginScreen::handleVersionTap()
{
    // Taps while busy are ignored and do not count toward a series.
    if (m_busy)
        return;
    const QDateTime now = m_clock();
    // A series opens with its first tap, and all five taps must come within 4 s of it. Example:
    // taps at 0, 1, 2, 3 and 3.9 s open the dialog. A tap at 4.5 s instead starts a new series
    // with a count of 1.
    if (!m_firstTapAt || m_firstTapAt->msecsTo(now) > tapSeriesWindow.count()) {
        m_firstTapAt = now;
        m_tapCount = 1;
        return;
    }
    if (++m_tapCount < tapsToOpenDiagnostics)
        return;
    // After opening, the series is cleared, so a sixth tap starts counting again from one.
    m_tapCount = 0;
    m_firstTapAt.reset();
    detach(this, openDiagnostics());
}

QCoro::Task<> LoginScreen::openDiagnostics()
{
    if (m_busy)
        co_return;
    const FlowGuard guard(this);
    SessionPagesServices services = m_services;
    // The presenter is read before the awaits, so a later setDialogPresenter does not redirect
    // this opening.
    DialogPresenter &dialogs = *m_dialogs;
    // The service probe and the stored snapshot are both awaited before the guard is checked, so
    // the dialog opens with both results.
    const AuthServiceProbeResult probe = co_await probeAuthService(services.backend);
    const AuthDiagnosticSnapshot snapshot = co_await services.authDiagnostics.load();
    if (!guard.alive())
        co_return;
    // The dialog is parented to the screen. The QPointer is null if the dialog is deleted while
    // open, for example with the screen, and then the deleteLater below is skipped.
    const QPointer<AuthDiagnosticsDialog> dialog(
        new AuthDiagnosticsDialog(probe, snapshot, services.backend.currentSession().has_value(), this));
    Q_EMIT diagnosticsOpened();
    co_await dialogs.open(dialog);
    if (dialog)
        dialog->deleteLater();
}

QCoro::Task<> LoginScreen::refreshBackgroundImage()
{
    // The guard is tied to the newest request in m_backgroundLoads, so an older load that finishes
    // later is dropped at the alive() check instead of overwriting a newer image.
    const FlowGuard guard(this, m_backgroundLoads.next());
    const AppThemeController &theme = m_services.themeController;
    const std::optional<QString> file = theme.loginBackgroundFilePath();
    const std::optional<QString> address = theme.loginBackgroundUrl();
    // A file is used only if its path is non-empty and the file exists; otherwise the URL is used.
    // Example: a deleted file with a URL set downloads the URL.
    const bool fromFile = file && !file->isEmpty() && QFileInfo::exists(*file);
    const QString source = fromFile ? *file : address.value_or(QString());
    if (source == m_backgroundSource) {
        // A load still running is for a source the theme has since dropped (withdrawn, or changed and back).
        m_backgroundLoads.supersede();
        co_return;
    }

    QImage image;
    if (fromFile) {
        // The file is read synchronously, on the calling thread, before any await.
        image = readImageFile(source);
    } else if (!source.isEmpty()) {
        try {
            // Bounded like the cached copy: an address that serves something huge must not fill memory.
            const DownloadResult download = co_await m_services.backend.boundedDownload(
                QUrl(source), AdminVisualSettingsRepository::loginImageLimits());
            // Only 2xx responses are decoded. A body that cannot be decoded leaves the image null,
            // and nothing is drawn.
            if (download.status >= 200 && download.status < 300)
                image.loadFromData(download.body);
        } catch (const std::exception &) {
            // An image that cannot be had draws nothing; the overlay still darkens the gradient.
        }
    }
    // This check runs after the download, so a screen destroyed or a request superseded while it
    // was waiting changes nothing.
    if (!guard.alive())
        co_return;
    // The source is recorded even when the load failed, so the same source is not fetched again
    // until the theme changes it. An empty source stores a null image, which clears the image
    // shown before.
    m_backgroundSource = source;
    m_backgroundImage = image;
    update();
}

void LoginScreen::openCreateAccount()
{
    // Navigation is refused during a sign-in. The new screen gets a copy of the services and is
    // pushed through the navigator that finds this screen, if there is one.
    if (m_busy)
        return;
    if (Navigator *navigator = Navigator::of(this))
        detach(navigator, navigator->push(new CreateAccountScreen(m_services)));
}

void LoginScreen::openResetPassword()
{
    // This uses the same busy check and navigator push as openCreateAccount, for the
    // password-reset page.
    if (m_busy)
        return;
    if (Navigator *navigator = Navigator::of(this))
        detach(navigator, navigator->push(new ResetPasswordScreen(m_services)));
}
