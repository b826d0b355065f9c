/*
 * Builds the sign-up card and runs its two coroutines. loadLegalDocuments fetches the current
 * privacy policy and terms into m_documents. createAccount validates the fields, fetches the
 * documents again, and signs up only if their versions are unchanged, sending those versions in
 * the user metadata. refreshState is the one place that turns the flags m_busy,
 * m_documentsLoading, m_documents and m_documentError into widget states, so each flow sets flags
 * and then calls it. After each await, the flows check their FlowGuard before touching members.
 */
#include "features/session/presentation/create_account_screen.h"

#include "core/auth/auth_diagnostic_codes.h"
#include "core/auth/auth_diagnostics_store.h"
#include "core/auth/auth_error_mapper.h"
#include "core/legal/legal_documents_repository.h"
#include "features/session/presentation/auth_widgets.h"
#include "features/session/presentation/legal_document_screen.h"
#include "platform/async/detach.h"
#include "platform/async/flow_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/backend_errors.h"
#include "shared/presentation/widgets/app_icon.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_scale.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/navigator.h"
#include "shared/presentation/widgets/plain_label.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString accountCreatedConfirmMail =
    u"تم إنشاء الحساب وتسجيل موافقتك على سياسة الخصوصية والشروط. افتح رسالة تأكيد البريد واضغط زر «تأكيد البريد الإلكتروني»، ثم ارجع إلى البرنامج وسجّل الدخول."_s;
const QString accountCreatedSignIn = u"تم إنشاء الحساب وتسجيل موافقتك بنجاح. يمكنك الآن تسجيل الدخول."_s;
const QString documentsLoadFailed =
    u"تعذر تحميل سياسة الخصوصية والشروط والأحكام. لا يمكن إنشاء حساب جديد قبل تحميلهما."_s;

// A flat, underlined button with a hand cursor that reads as a link; the disabled rule greys it
// while the screen is busy.
QPushButton *createLinkButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton { color: #0B7A55; font-weight: 600; text-decoration: underline; border: none;"
                          " padding: 2px 0; text-align: right; } QPushButton:disabled { color: #9AA59D; }"_s);
    return button;
}

} // namespace

CreateAccountScreen::CreateAccountScreen(SessionPagesServices services, QWidget *parent)
    : AuthPageFrame(u"إنشاء حساب"_s, maxCardWidth, true, parent)
    , m_services(services)
    , m_emailField(createEmailField(secondaryTextColor, card()))
    , m_passwordField(new AuthPasswordField(secondaryTextColor, false, card()))
    , m_confirmationField(new AuthPasswordField(secondaryTextColor, false, card()))
    , m_consentSection(new AppLoadStateStack(nullptr, card()))
    , m_documentErrorLabel(nullptr)
    , m_retryButton(nullptr)
    , m_consentBox(nullptr)
    , m_privacyLink(nullptr)
    , m_termsLink(nullptr)
    , m_createButton(new AppPrimaryButton(u"إنشاء الحساب"_s, AppIcon::none, card()))
{
    setObjectName(u"createAccountScreen"_s);

    auto *brandTile = createBrandTile(72, card());
    auto *product = createPlainLabel(sizedFont(AppTypeOffScale::figure, QFont::Black), textColor, card());
    product->setText(u"زيلفورا"_s);
    product->setAlignment(Qt::AlignCenter);
    auto *maker = createPlainLabel(sizedFont(AppType::note), secondaryTextColor, card());
    maker->setText(u"أحد مشاريع كورفان | Korvane"_s);
    maker->setAlignment(Qt::AlignCenter);
    auto *heading = createPlainLabel(sizedFont(AppTypeOffScale::pageTitle, QFont::Bold), textColor, card());
    heading->setText(u"حساب جديد"_s);
    auto *line = createPlainLabel(sizedFont(AppType::body), secondaryTextColor, card());
    line->setText(u"أنشئ حسابًا جديدًا باستخدام البريد الإلكتروني وكلمة المرور."_s);

    // The buddy ties each caption to the field placed right below it.
    const auto caption = [this](const QString &text, QWidget *buddy) {
        auto *label = createPlainLabel(sizedFont(AppType::note, QFont::DemiBold), secondaryTextColor, card());
        label->setText(text);
        label->setBuddy(buddy);
        return label;
    };
    m_emailField->setObjectName(u"emailField"_s);
    m_passwordField->setObjectName(u"passwordField"_s);
    m_confirmationField->setObjectName(u"confirmationField"_s);

    // Consent: loading, failed, loaded.
    auto *loadingPage = new QWidget(m_consentSection);
    auto *loadingLayout = new QHBoxLayout(loadingPage);
    loadingLayout->setContentsMargins(0, 4, 0, 4);
    auto *ring = new AppSpinner(18, 2.4, 2, loadingPage);
    ring->setColor(QColor(0x0B7A55));
    auto *loadingText = createPlainLabel(sizedFont(AppType::note), secondaryTextColor, loadingPage);
    loadingText->setText(u"جاري تحميل سياسة الخصوصية والشروط والأحكام..."_s);
    loadingLayout->addWidget(ring);
    loadingLayout->addWidget(loadingText, 1);

    auto *failedPage = new QWidget(m_consentSection);
    failedPage->setObjectName(u"documentsFailedBox"_s);
    failedPage->setAttribute(Qt::WA_StyledBackground);
    failedPage->setStyleSheet(
        u"QWidget#documentsFailedBox { background: #FFF7E8; border: 1px solid rgba(245,158,11,89);"
        " border-radius: %1px; }"_s.arg(AppRadius::control));
    auto *failedLayout = new QVBoxLayout(failedPage);
    failedLayout->setContentsMargins(14, 12, 14, 10);
    // The label sits on the failure page but is kept as a member, because refreshState rewrites
    // its text on every call.
    m_documentErrorLabel = createPlainLabel(sizedFont(AppType::note), textColor, failedPage);
    m_documentErrorLabel->setObjectName(u"documentErrorLabel"_s);
    m_retryButton = new QPushButton(makeAppIcon(AppIcon::refresh, QColor(0xB45309)), u"إعادة المحاولة"_s, failedPage);
    m_retryButton->setObjectName(u"retryButton"_s);
    m_retryButton->setFlat(true);
    m_retryButton->setCursor(Qt::PointingHandCursor);
    failedLayout->addWidget(m_documentErrorLabel);
    failedLayout->addWidget(m_retryButton, 0, Qt::AlignLeading);

    auto *loadedPage = new QWidget(m_consentSection);
    auto *loadedLayout = new QHBoxLayout(loadedPage);
    loadedLayout->setContentsMargins(0, 2, 0, 2);
    loadedLayout->setAlignment(Qt::AlignTop);
    m_consentBox = new QCheckBox(loadedPage);
    m_consentBox->setObjectName(u"consentBox"_s);
    auto *consentText = new QWidget(loadedPage);
    auto *consentTextLayout = new QVBoxLayout(consentText);
    consentTextLayout->setContentsMargins(0, 0, 0, 0);
    consentTextLayout->setSpacing(2);
    auto *intro = createPlainLabel(sizedFont(AppType::note), textColor, consentText);
    intro->setText(u"أوافق على المستندات التالية وأؤكد أنني اطلعت عليها:"_s);
    // The two links read as one sentence that wraps after "و": long version texts never widen the card.
    auto *linksRow = new QHBoxLayout;
    linksRow->setSpacing(6);
    m_privacyLink = createLinkButton(consentText);
    m_privacyLink->setObjectName(u"privacyLink"_s);
    m_termsLink = createLinkButton(consentText);
    m_termsLink->setObjectName(u"termsLink"_s);
    auto *andLabel = createPlainLabel(sizedFont(AppType::note), textColor, consentText);
    andLabel->setWordWrap(false);
    andLabel->setText(u"و"_s);
    linksRow->addWidget(m_privacyLink);
    linksRow->addWidget(andLabel);
    linksRow->addStretch(1);
    auto *termsRow = new QHBoxLayout;
    termsRow->addWidget(m_termsLink);
    termsRow->addStretch(1);
    consentTextLayout->addWidget(intro);
    consentTextLayout->addLayout(linksRow);
    consentTextLayout->addLayout(termsRow);
    loadedLayout->addWidget(m_consentBox, 0, Qt::AlignTop);
    loadedLayout->addWidget(consentText, 1);

    m_consentSection->setLoadingPage(loadingPage);
    // The failure page's label and retry button are handed to the stack; its retryRequested
    // signal, connected below, starts another load.
    m_consentSection->setFailurePage(failedPage, m_documentErrorLabel, m_retryButton);
    m_consentSection->setContent(loadedPage);
    // Watching the stack's resizes lets eventFilter re-measure the pages whenever the width, and
    // with it every page's wrapped height, changes.
    m_consentSection->installEventFilter(this);

    m_createButton->setObjectName(u"createButton"_s);
    m_createButton->setFixedHeight(48);

    QVBoxLayout *layout = cardLayout();
    layout->addWidget(brandTile, 0, Qt::AlignHCenter);
    layout->addWidget(product);
    layout->addWidget(maker);
    layout->addSpacing(6);
    layout->addWidget(heading);
    layout->addWidget(line);
    layout->addSpacing(4);
    layout->addWidget(caption(u"البريد الإلكتروني"_s, m_emailField));
    layout->addWidget(m_emailField);
    layout->addWidget(caption(u"كلمة المرور"_s, m_passwordField));
    layout->addWidget(m_passwordField);
    layout->addWidget(caption(u"تأكيد كلمة المرور"_s, m_confirmationField));
    layout->addWidget(m_confirmationField);
    layout->addSpacing(4);
    layout->addWidget(m_consentSection);
    layout->addSpacing(4);
    layout->addWidget(m_createButton);

    // A retry runs the full load, which also unticks the consent box.
    connect(m_consentSection, &AppLoadStateStack::retryRequested, this, [this] { detach(this, loadLegalDocuments()); });
    connect(m_consentBox, &QCheckBox::toggled, this, [this] { refreshState(); });
    connect(m_privacyLink, &QPushButton::clicked, this, [this] {
        // The links do nothing until documents are held, and they open the same versions their
        // texts name.
        if (m_documents)
            openDocument(m_documents->privacyPolicy);
    });
    connect(m_termsLink, &QPushButton::clicked, this, [this] {
        if (m_documents)
            openDocument(m_documents->termsConditions);
    });
    connect(m_createButton, &QAbstractButton::clicked, this, [this] { detach(this, createAccount()); });
    // Enter in the confirmation field submits only when consent is ticked and no sign-up is
    // running. A click on the button goes straight to createAccount, which repeats every check and
    // shows a message when one fails.
    connect(m_confirmationField, &QLineEdit::returnPressed, this, [this] {
        if (m_consentBox->isChecked() && !m_busy)
            detach(this, createAccount());
    });

    // Runs once before the first load so the page starts in its loading state with the create
    // button off.
    refreshState();
    detach(this, loadLegalDocuments());
}

void CreateAccountScreen::refreshState()
{
    // The documents count as loaded only when present and no load is running. During a reload, the
    // consent box is hidden even though the old documents are still held.
    const bool loaded = !m_documentsLoading && m_documents;
    // Without a stored error a generic failure text is used, so the label never measures as empty.
    const QString failure = m_documentError.value_or(u"تعذر تحميل المستندات النظامية."_s);
    m_consentSection->follow(m_documentsLoading, loaded ? std::nullopt : std::optional(failure));
    // Also while loading: the failure's text is part of the height the consent area keeps.
    m_documentErrorLabel->setText(failure);
    // Page heights are measured at the stack's width, which only means something once it is shown;
    // the resize filter covers the first layout.
    if (m_consentSection->isVisible())
        keepTallestConsentHeight();
    // The link texts append each document's version to its name and keep the last loaded versions.
    if (m_documents) {
        m_privacyLink->setText(u"سياسة الخصوصية — النسخة "_s + m_documents->privacyPolicy.version);
        m_termsLink->setText(u"الشروط والأحكام — النسخة "_s + m_documents->termsConditions.version);
    }
    m_emailField->setEnabled(!m_busy);
    m_passwordField->setEnabled(!m_busy);
    m_confirmationField->setEnabled(!m_busy);
    m_consentBox->setEnabled(!m_busy);
    m_privacyLink->setEnabled(!m_busy);
    m_termsLink->setEnabled(!m_busy);
    m_retryButton->setEnabled(!m_busy);
    m_createButton->setLoading(m_busy);
    // All three conditions are needed: for example, during a reload loaded is false, so the button
    // stays off even with the box still ticked.
    m_createButton->setEnabled(!m_busy && loaded && m_consentBox->isChecked());
}

bool CreateAccountScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Every resize of the consent stack re-measures all three pages, since a new width changes how
    // their text wraps.
    if (watched == m_consentSection && event->type() == QEvent::Resize)
        keepTallestConsentHeight();
    return AuthPageFrame::eventFilter(watched, event);
}

// The consent area keeps the height of its tallest state, so the card stands still while the documents load.
void CreateAccountScreen::keepTallestConsentHeight()
{
    int tallest = 0;
    for (const AppLoadStateStack::State state :
         {AppLoadStateStack::State::loading, AppLoadStateStack::State::failed, AppLoadStateStack::State::loaded}) {
        QWidget *page = m_consentSection->page(state);
        // A page never shown keeps the height of its former text otherwise.
        page->layout()->invalidate();
        // Example: at the current width, loading 26, failed 70 and loaded 58 give a minimum of 70,
        // so switching between states never moves the rest of the card.
        tallest = qMax(tallest,
                       page->hasHeightForWidth() ? page->heightForWidth(m_consentSection->width())
                                                 : page->sizeHint().height());
    }
    // Every page is measured again each time, so the minimum also drops when a wider stack makes
    // the text wrap less.
    m_consentSection->setMinimumHeight(tallest);
}

void CreateAccountScreen::setBusy(bool busy)
{
    m_busy = busy;
    refreshState();
}

void CreateAccountScreen::showMessage(const QString &text)
{
    AppMessageBar::of(this)->showMessage(text);
}

void CreateAccountScreen::openDocument(const LegalDocument &document)
{
    // Without a navigator nothing opens. The new screen takes the document by value, so it does
    // not depend on m_documents staying unchanged.
    if (Navigator *navigator = Navigator::of(this))
        detach(navigator, navigator->push(new LegalDocumentScreen(document)));
}

QCoro::Task<> CreateAccountScreen::loadLegalDocuments()
{
    // This guard takes a request from m_loads; guard.alive() is checked after the awaits and
    // before any member is touched.
    const FlowGuard guard(this, m_loads.next());
    // A local copy of the services lets the coroutine keep using them after suspension without
    // reaching through this.
    SessionPagesServices services = m_services;
    m_documentsLoading = true;
    m_documentError.reset();
    // Any earlier consent is dropped, because a reload may bring other versions, which must be
    // agreed to afresh.
    m_consentBox->setChecked(false);
    refreshState();

    LegalDocumentsRepository repository(services.backend);
    std::optional<CurrentLegalDocuments> documents;
    QString errorText;
    try {
        // An exception leaves documents empty and keeps its text for diagnostics. An empty result
        // with no exception is also a failure, with an empty errorText.
        documents = co_await repository.loadCurrent();
    } catch (const std::exception &error) {
        errorText = AuthDiagnosticsStore::errorText(error);
    }
    if (!documents) {
        using namespace AuthDiagnosticCodes;
        // Recorded before the guard check, using only the local services copy, so the failure is
        // logged even when the result is dropped.
        co_await services.authDiagnostics.recordError(legalLoad, errorText, legalLoadOperation);
    }
    if (!guard.alive())
        co_return;
    m_documents = documents;
    m_documentsLoading = false;
    // The user sees this fixed text; the exception's own text goes only to diagnostics.
    if (!documents)
        m_documentError = documentsLoadFailed;
    refreshState();
    // Emitted only after the state is final and only by a load whose guard is still alive.
    Q_EMIT documentsLoadFinished();
}

QCoro::Task<> CreateAccountScreen::createAccount()
{
    // Ignores a second click or Enter while a sign-up is running.
    if (m_busy)
        co_return;
    const QString email = m_emailField->text().trimmed().toLower();
    const QString password = m_passwordField->text();
    const QString confirmation = m_confirmationField->text();
    if (email.isEmpty() || password.isEmpty() || confirmation.isEmpty()) {
        showMessage(u"أكمل جميع الحقول"_s);
        co_return;
    }
    // size() counts UTF-16 code units.
    if (password.size() < minimumPasswordLength) {
        showMessage(u"كلمة المرور يجب أن تكون 6 أحرف على الأقل"_s);
        co_return;
    }
    if (confirmation != password) {
        showMessage(u"كلمتا المرور غير متطابقتين"_s);
        co_return;
    }
    // The checks run in order, and only the first one that fails shows its message.
    if (m_documentsLoading || !m_documents) {
        showMessage(u"تعذر تحميل سياسة الخصوصية والشروط والأحكام"_s);
        co_return;
    }
    if (!m_consentBox->isChecked()) {
        showMessage(u"يجب الموافقة على سياسة الخصوصية والشروط والأحكام"_s);
        co_return;
    }

    // Unlike the load's guard, this one takes no request from m_loads.
    const FlowGuard guard(this);
    SessionPagesServices services = m_services;
    using namespace AuthDiagnosticCodes;
    // Busy turns off every input and the retry button, so no reload can be started from the screen
    // while this flow waits.
    setBusy(true);

    // The versions consented to must still be the ones in force.
    LegalDocumentsRepository repository(services.backend);
    std::optional<CurrentLegalDocuments> fresh;
    QString errorText;
    try {
        // The documents are fetched again just before the sign-up, rather than relying on the copy
        // loaded when the page opened.
        fresh = co_await repository.loadCurrent();
    } catch (const std::exception &error) {
        errorText = AuthDiagnosticsStore::errorText(error);
    }
    if (!fresh) {
        co_await services.authDiagnostics.recordError(legalRefresh, errorText, legalRefreshOperation);
        // Diagnostics are recorded first, and the screen is touched only if its guard is still
        // alive.
        if (guard.alive()) {
            showMessage(legalRefreshText);
            setBusy(false);
        }
        co_return;
    }
    if (!guard.alive())
        co_return;
    // Compares against the versions the user saw and ticked. m_documents is replaced either way,
    // so the links name the newest versions afterwards.
    const bool unchanged = fresh->sameVersionsAs(*m_documents);
    m_documents = fresh;
    // On a change, consent is withdrawn and the flow stops, so the user must review the new
    // versions and tick again.
    if (!unchanged) {
        m_consentBox->setChecked(false);
        showMessage(
            u"تم تحديث سياسة الخصوصية أو الشروط والأحكام. راجع النسخ الجديدة ثم وافق عليها قبل إنشاء الحساب."_s);
        setBusy(false);
        co_return;
    }
    // Updates the link texts from the fresh documents; busy stays on for the sign-up.
    refreshState();

    QJsonObject metadata;
    // The metadata records the consent, both versions, the time in UTC with milliseconds, and the
    // fixed consentSource.
    metadata.insert(u"legal_consent"_s, true);
    metadata.insert(u"privacy_policy_version"_s, fresh->privacyPolicy.version);
    metadata.insert(u"terms_conditions_version"_s, fresh->termsConditions.version);
    metadata.insert(u"legal_accepted_at"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    metadata.insert(u"legal_consent_source"_s, consentSource);

    BackendClient &backend = services.backend;
    bool failed = false;
    bool authFailure = false;
    bool sessionCameBack = false;
    try {
        // A returned session means the backend signed the user in at once; no session leads to the
        // confirm-mail message below.
        const std::optional<AuthSession> session = co_await backend.signUp(email, password, metadata);
        sessionCameBack = session.has_value();
    } catch (const AuthError &error) {
        // An AuthError is mapped to a user-facing code and message. Any other exception counts as
        // a client failure with a fixed code and text.
        failed = authFailure = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    } catch (const std::exception &error) {
        failed = true;
        errorText = AuthDiagnosticsStore::errorText(error);
    }
    if (!failed && sessionCameBack) {
        // The account exists whatever happens here: signing out always ends the session on this machine, and a
        // failure to tell the server must not turn a created account into a reported failure.
        try {
            co_await backend.signOut();
        } catch (const std::exception &) {
        }
    }

    if (failed) {
        if (authFailure) {
            // The mapper works from the error's text, and shownText combines the mapped message
            // with its code.
            const AuthUserError mapped = AuthErrorMapper::signUp(errorText);
            co_await services.authDiagnostics.recordError(mapped.code, errorText, signUpOperation);
            if (guard.alive())
                showMessage(shownText(mapped.message, mapped.code));
        } else {
            co_await services.authDiagnostics.recordError(signUpClient, errorText, signUpOperation);
            if (guard.alive())
                showMessage(signUpClientText);
        }
        if (guard.alive())
            setBusy(false);
        co_return;
    }

    if (!guard.alive())
        co_return;
    // With a session, the user is told to sign in now; without one, to confirm the e-mail first.
    const QString done = sessionCameBack ? accountCreatedSignIn : accountCreatedConfirmMail;
    setBusy(false);
    Navigator *navigator = Navigator::of(this);
    // If this page is not on top or cannot be popped, the message stays here.
    if (!navigator || navigator->currentPage() != this || !navigator->canPop()) {
        showMessage(done);
        co_return;
    }
    navigator->pop(); // this page goes; the message belongs to the sign-in screen below
    // The result message goes to the message bar of the page now on top.
    if (QWidget *below = navigator->currentPage())
        AppMessageBar::of(below)->showMessage(done);
}
