#include "app/app_services.h"
#include "app/page_wiring.h"
#include "core/auth/auth_diagnostic_codes.h"
#include "core/auth/auth_diagnostics_store.h"
#include "features/session/presentation/auth_widgets.h"
#include "features/session/presentation/create_account_screen.h"
#include "features/session/presentation/legal_document_screen.h"
#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Object name of the placeholder page under the screen, so a return to sign-in can be detected by
// name alone.
const QString signInName = u"signInStandIn"_s;

// The stack owns the navigator, which is created as its child. The screen is held through a
// QPointer so a test can see it deleted once it has been popped.
struct Harness {
    std::unique_ptr<QStackedWidget> stack;
    Navigator *navigator = nullptr;
    QPointer<CreateAccountScreen> screen;

    // Every accessor looks the widget up by object name on each call, so it returns null if the
    // screen has no child of that name and must not be used after the screen is gone.
    QLineEdit *field(const QString &name) const { return screen->findChild<QLineEdit *>(name); }
    QCheckBox *consent() const { return screen->findChild<QCheckBox *>(u"consentBox"_s); }
    QPushButton *link(const QString &name) const { return screen->findChild<QPushButton *>(name); }
    AppPrimaryButton *createButton() const { return screen->findChild<AppPrimaryButton *>(u"createButton"_s); }
    QString message() const { return AppMessageBar::of(screen)->text(); }
    // Sets the text directly rather than typing it, so no keystroke handling runs.
    void fill(const QString &email, const QString &password, const QString &confirmation) const
    {
        field(u"emailField"_s)->setText(email);
        field(u"passwordField"_s)->setText(password);
        field(u"confirmationField"_s)->setText(confirmation);
    }
};

} // namespace

class CreateAccountScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fieldChecksStopTheSignUpInOrder_data();
    void fieldChecksStopTheSignUpInOrder();
    void createsTheAccountWithTheConsentAndReturnsToSignIn();
    void documentsChangedBeforeTheButtonAskForConsentAgain();
    void documentsThatCannotBeLoadedBlockTheSignUpUntilARetry();
    void anExistingAddressShowsTheMappedMessage();
    void aDocumentLinkOpensTheDocument();

private:
    Harness openScreen();
    int accountsWithEmail(const QString &email);
    void publish(const QString &type, const QString &version, const QString &effectiveOn);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ScreenTestFixture> m_app;
    QString m_tag;
};

// Without a backend described by the environment the whole run fails here, before any database
// connection is tried.
void CreateAccountScreenTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

// A unique tag per test lets link texts and stored metadata be matched exactly, even though
// earlier runs have left documents behind.
void CreateAccountScreenTest::init()
{
    m_tag = TestDatabase::uniqueName(u"v"_s);
    // Switching off every active document first leaves only this test's freshly published pair as
    // candidates for the screen.
    m_database->execute(u"UPDATE public.legal_documents SET is_active = false WHERE is_active"_s);
    publish(u"privacy_policy"_s, m_tag + u"-p1"_s, u"2025-01-01"_s);
    publish(u"terms_conditions"_s, m_tag + u"-t1"_s, u"2025-01-01"_s);
    m_app = std::make_unique<ScreenTestFixture>();
    // The fixture's services must be connected to the backend before any screen is built from
    // them.
    awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
}

void CreateAccountScreenTest::cleanup()
{
    // Dropping the fixture after each test means the next test starts with fresh services; each
    // test's harness is a local and is destroyed before this runs.
    m_app.reset();
}

void CreateAccountScreenTest::publish(const QString &type, const QString &version, const QString &effectiveOn)
{
    // Both document types get the same title and a body with padding and markup.
    // aDocumentLinkOpensTheDocument relies on that body to show the padding trimmed and the tags
    // kept as text.
    m_database->query(u"INSERT INTO public.legal_documents (document_type, version, title_ar, content_ar, effective_on)"
                      " VALUES ($1, $2, 'سياسة الخصوصية', '  <b>نص</b> المستند  ', $3::date) RETURNING id"_s,
                      {type, version, effectiveOn});
}

int CreateAccountScreenTest::accountsWithEmail(const QString &email)
{
    // count(*) always returns one row. Cells come back as optionals, hence the dereference before
    // toInt.
    return m_database->query(u"SELECT count(*) FROM auth.users WHERE email = $1"_s, {email}).first().first()->toInt();
}

Harness CreateAccountScreenTest::openScreen()
{
    Harness harness;
    harness.stack = std::make_unique<QStackedWidget>();
    harness.stack->resize(1366, 768);
    harness.navigator = new Navigator(harness.stack.get());
    auto *signIn = new QLabel(u"sign in"_s);
    signIn->setObjectName(signInName);
    detach(harness.navigator, harness.navigator->push(signIn));
    harness.screen = new CreateAccountScreen(sessionPagesServices(m_app->services()));
    detach(harness.navigator, harness.navigator->push(harness.screen));
    harness.stack->show();
    return harness;
}

// Each row breaks one rule while passing every earlier one, which fixes the order of checks: empty
// fields, then length (5 characters is below 6), then an exact match (a trailing space counts),
// then consent.
void CreateAccountScreenTest::fieldChecksStopTheSignUpInOrder_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("consent");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty/confirmation") << u"secret1"_s << QString() << true << u"أكمل جميع الحقول"_s;
    QTest::newRow("length/five characters")
        << u"12345"_s << u"12345"_s << true << u"كلمة المرور يجب أن تكون 6 أحرف على الأقل"_s;
    QTest::newRow("mismatch/trailing space") << u"123456"_s << u"123456 "_s << true << u"كلمتا المرور غير متطابقتين"_s;
    QTest::newRow("consent/not ticked") << u"123456"_s << u"123456"_s << false
                                        << u"يجب الموافقة على سياسة الخصوصية والشروط والأحكام"_s;
}

void CreateAccountScreenTest::fieldChecksStopTheSignUpInOrder()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, consent);
    QFETCH(QString, message);

    Harness harness = openScreen();
    QTRY_VERIFY(!harness.screen->isLoadingDocuments());
    const QString email = TestBackend::uniqueEmail();
    harness.fill(email, password, confirmation);
    harness.consent()->setChecked(consent);
    // The button's enabled state follows the consent box alone. createAccount is therefore called
    // directly, so the field checks are reached even while the button is disabled.
    QCOMPARE(harness.createButton()->isEnabled(), consent);

    awaitTask(harness.screen->createAccount());

    QCOMPARE(harness.message(), message);
    // A stopped sign-up creates no account, keeps what was typed and stays on this page.
    QCOMPARE(accountsWithEmail(email), 0);
    QCOMPARE(harness.field(u"confirmationField"_s)->text(), confirmation);
    QCOMPARE(harness.navigator->currentPage(), harness.screen.data());
}

void CreateAccountScreenTest::createsTheAccountWithTheConsentAndReturnsToSignIn()
{
    Harness harness = openScreen();
    QTRY_VERIFY(!harness.screen->isLoadingDocuments());
    // Link texts name the versions the screen loaded, which ties them to this test's published
    // pair.
    QCOMPARE(harness.link(u"privacyLink"_s)->text(), u"سياسة الخصوصية — النسخة "_s + m_tag + u"-p1"_s);
    QCOMPARE(harness.link(u"termsLink"_s)->text(), u"الشروط والأحكام — النسخة "_s + m_tag + u"-t1"_s);
    QVERIFY(!harness.createButton()->isEnabled());

    const QString email = TestBackend::uniqueEmail();
    // The address is padded and upper-cased, yet the account is later found under the plain
    // original, so neither the padding nor the case reaches the stored address.
    harness.fill(u"  "_s + email.toUpper() + u" "_s, u"abc123"_s, u"abc123"_s);
    harness.consent()->setChecked(true);
    QVERIFY(harness.createButton()->isEnabled());
    // Moved back one millisecond so a consent stamped within the same millisecond still counts as
    // after the click.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    harness.createButton()->click();

    // The local service confirms at once and answers with a session, which the program does not keep.
    QTRY_COMPARE(harness.navigator->currentPage()->objectName(), signInName);
    // After popping back to sign-in, the screen is deleted, which clears the QPointer.
    QTRY_VERIFY(harness.screen.isNull());
    QCOMPARE(AppMessageBar::of(harness.navigator->currentPage())->text(),
             u"تم إنشاء الحساب وتسجيل موافقتك بنجاح. يمكنك الآن تسجيل الدخول."_s);
    QVERIFY(!m_app->services().backend().currentSession());

    const auto rows = m_database->query(u"SELECT raw_user_meta_data::text FROM auth.users WHERE email = $1"_s, {email});
    QCOMPARE(rows.size(), 1);
    QJsonObject metadata = QJsonDocument::fromJson(rows.first().first()->toUtf8()).object();
    // The timestamp is taken out because it cannot be known in advance; the remaining metadata
    // must then match exactly, with no extra keys.
    const QString acceptedAt = metadata.take(u"legal_accepted_at"_s).toString();
    QCOMPARE(metadata,
             (QJsonObject{{u"legal_consent"_s, true},
                          {u"privacy_policy_version"_s, m_tag + u"-p1"_s},
                          {u"terms_conditions_version"_s, m_tag + u"-t1"_s},
                          {u"legal_consent_source"_s, u"windows_desktop_signup"_s}}));
    // The consent time is UTC (trailing Z) and carries a fraction of a second.
    QVERIFY2(acceptedAt.endsWith(u'Z') && acceptedAt.contains(u'.'), qPrintable(acceptedAt));
    const QDateTime accepted = QDateTime::fromString(acceptedAt, Qt::ISODateWithMs);
    QVERIFY(accepted >= before && accepted <= QDateTime::currentDateTimeUtc());
}

void CreateAccountScreenTest::documentsChangedBeforeTheButtonAskForConsentAgain()
{
    Harness harness = openScreen();
    QTRY_VERIFY(!harness.screen->isLoadingDocuments());
    const QString email = TestBackend::uniqueEmail();
    harness.fill(email, u"abc123"_s, u"abc123"_s);
    harness.consent()->setChecked(true);

    // A newer privacy version with a later effective date is published after consent was ticked
    // but before the request, so the versions the teacher agreed to are out of date.
    publish(u"privacy_policy"_s, m_tag + u"-p2"_s, u"2025-06-01"_s);
    awaitTask(harness.screen->createAccount());

    QCOMPARE(accountsWithEmail(email), 0);
    // The stale consent is withdrawn and the button disabled, so the new versions must be ticked
    // again before any account is made.
    QVERIFY(!harness.consent()->isChecked());
    QVERIFY(!harness.createButton()->isEnabled());
    QCOMPARE(harness.link(u"privacyLink"_s)->text(), u"سياسة الخصوصية — النسخة "_s + m_tag + u"-p2"_s);
    QCOMPARE(harness.message(),
             u"تم تحديث سياسة الخصوصية أو الشروط والأحكام. راجع النسخ الجديدة ثم وافق عليها قبل إنشاء الحساب."_s);

    // Consent to the new versions goes through, and the newer version is the one recorded.
    harness.consent()->setChecked(true);
    awaitTask(harness.screen->createAccount());
    QCOMPARE(accountsWithEmail(email), 1);
    const auto rows = m_database->query(
        u"SELECT raw_user_meta_data->>'privacy_policy_version' FROM auth.users WHERE email = $1"_s, {email});
    // The JSON field comes back as an optional string cell, hence the comparison against an
    // optional.
    QCOMPARE(rows.first().first(), std::optional<QString>(m_tag + u"-p2"_s));
}

void CreateAccountScreenTest::documentsThatCannotBeLoadedBlockTheSignUpUntilARetry()
{
    // Switching off only the terms leaves an incomplete set, which the screen must treat as a load
    // failure rather than go on with privacy alone.
    m_database->query(u"UPDATE public.legal_documents SET is_active = false WHERE version = $1 RETURNING id"_s,
                      {m_tag + u"-t1"_s});
    Harness harness = openScreen();
    QTRY_VERIFY(!harness.screen->isLoadingDocuments());
    // documents() is empty when loading failed.
    QVERIFY(!harness.screen->documents());
    auto *error = harness.screen->findChild<QLabel *>(u"documentErrorLabel"_s);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), u"تعذر تحميل سياسة الخصوصية والشروط والأحكام. لا يمكن إنشاء حساب جديد قبل تحميلهما."_s);
    QVERIFY(!harness.createButton()->isEnabled());
    // The load failure is recorded in the diagnostics store with its own code and operation,
    // separate from sign-up failures.
    const AuthDiagnosticSnapshot snapshot = awaitTask(m_app->services().authDiagnostics().load());
    QCOMPARE(snapshot.lastCode, std::optional<QString>(u"AUTH-LEGAL-LOAD"_s));
    QCOMPARE(snapshot.lastOperation, std::optional<QString>(u"signup-legal-load"_s));
    QCOMPARE(snapshot.lastMessage, std::optional<QString>(u"Current legal documents are incomplete."_s));

    harness.fill(TestBackend::uniqueEmail(), u"abc123"_s, u"abc123"_s);
    // Even with valid fields, sign-up is refused while no documents are loaded, and a shorter form
    // of the load message is shown.
    awaitTask(harness.screen->createAccount());
    QCOMPARE(harness.message(), u"تعذر تحميل سياسة الخصوصية والشروط والأحكام"_s);

    m_database->query(u"UPDATE public.legal_documents SET is_active = true WHERE version = $1 RETURNING id"_s,
                      {m_tag + u"-t1"_s});
    // The retry button reloads from the database, so switching the terms back on first lets the
    // retry succeed.
    harness.screen->findChild<QPushButton *>(u"retryButton"_s)->click();
    QTRY_VERIFY(harness.screen->documents());
    QTRY_VERIFY(harness.consent()->isVisible());

    // A reload clears a consent already given.
    harness.consent()->setChecked(true);
    // Reloading directly, without the button, must untick consent too.
    awaitTask(harness.screen->loadLegalDocuments());
    QVERIFY(!harness.consent()->isChecked());
}

void CreateAccountScreenTest::anExistingAddressShowsTheMappedMessage()
{
    // The account is made up front so the sign-up request meets an address that is already
    // registered.
    const TestUser user = awaitTask(m_backend->createUser());
    Harness harness = openScreen();
    QTRY_VERIFY(!harness.screen->isLoadingDocuments());
    harness.fill(user.email, u"abc123"_s, u"abc123"_s);
    harness.consent()->setChecked(true);

    awaitTask(harness.screen->createAccount());

    // The mapped sentence is followed, on a second line, by the diagnostic code.
    QCOMPARE(harness.message(), u"هذا البريد الإلكتروني مسجل مسبقًا.\nرمز التشخيص: AUTH-SIGNUP-EXISTS"_s);
    // The screen must leave its busy state after a refused sign-up, or the form would stay locked.
    QVERIFY(!harness.screen->isBusy());
    QCOMPARE(harness.field(u"emailField"_s)->text(), user.email);
    QCOMPARE(harness.navigator->currentPage(), harness.screen.data());
    const AuthDiagnosticSnapshot snapshot = awaitTask(m_app->services().authDiagnostics().load());
    QCOMPARE(snapshot.lastCode, std::optional<QString>(u"AUTH-SIGNUP-EXISTS"_s));
    QCOMPARE(snapshot.lastOperation, std::optional<QString>(u"signup"_s));
}

void CreateAccountScreenTest::aDocumentLinkOpensTheDocument()
{
    Harness harness = openScreen();
    QTRY_VERIFY(!harness.screen->isLoadingDocuments());
    harness.link(u"termsLink"_s)->click();
    // The document page is pushed asynchronously, so the test waits for it to become current.
    QTRY_VERIFY(qobject_cast<LegalDocumentScreen *>(harness.navigator->currentPage()));
    auto *document = qobject_cast<LegalDocumentScreen *>(harness.navigator->currentPage());
    QCOMPARE(document->document().version, m_tag + u"-t1"_s);
    QCOMPARE(document->findChild<QLabel *>(u"versionLine"_s)->text(),
             u"النسخة "_s + m_tag + u"-t1 • سارية من 01/01/2025"_s);
    auto *content = document->findChild<QPlainTextEdit *>(u"documentContent"_s);
    // The stored body's padding is trimmed, and its tags appear as literal text in a read-only
    // plain-text view.
    QCOMPARE(content->toPlainText(), u"<b>نص</b> المستند"_s);
    QVERIFY(content->isReadOnly());
}

QTEST_MAIN(CreateAccountScreenTest)
#include "create_account_screen_test.moc"
