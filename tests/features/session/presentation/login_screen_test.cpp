#include "app/app_services.h"
#include "app/page_wiring.h"
#include "core/auth/auth_diagnostic_codes.h"
#include "core/auth/auth_diagnostics_store.h"
#include "features/admin/data/admin_visual_settings_repository.h"
#include "features/admin/domain/admin_visual_settings.h"
#include "features/session/presentation/auth_diagnostics_dialog.h"
#include "features/session/presentation/auth_widgets.h"
#include "features/session/presentation/create_account_screen.h"
#include "features/session/presentation/login_screen.h"
#include "features/session/presentation/reset_password_screen.h"
#include "platform/async/detach.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/async/pending_result.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "platform/secure_store/in_memory_secure_store.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/fake_dialog_presenter.h"
#include "support/holding_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "theme/app_theme_controller.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString accessCheckName = u"accessCheckStandIn"_s;
const QString emptyFieldsMessage = u"أدخل البريد الإلكتروني وكلمة المرور"_s;

// A new page on each call, since each successful sign-in hands the page it gets to the navigator.
QWidget *accessCheckStandIn()
{
    auto *page = new QLabel(u"access check"_s);
    page->setObjectName(accessCheckName);
    return page;
}

// A credential store that gives the remembered password only when the test lets it, as the system's store may take
// its time.
class SlowSecureStore : public InMemorySecureStore
{
public:
    // Only reads of the remembered password wait on the gate, until release completes it; every
    // other key is read at once. This lets a test type into the form while the remembered sign-in
    // is still loading.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (key == u"remembered_password"_s) {
            const PendingResult<bool> gate = m_gate;
            co_await gate;
        }
        std::optional<QString> value = co_await InMemorySecureStore::read(std::move(key));
        co_return value;
    }
    // The gate's value is never looked at; completing it is what lets waiting reads go on.
    void release() { m_gate.complete(true); }

private:
    PendingResult<bool> m_gate;
};

// One sign-in screen on a navigator, over services of its own.
struct Harness {
    // The stack owns the navigator as its child, so resetting it closes the whole screen.
    std::unique_ptr<QStackedWidget> stack;
    Navigator *navigator = nullptr;
    QPointer<LoginScreen> screen;

    QLineEdit *email() const { return screen->findChild<QLineEdit *>(u"emailField"_s); }
    QLineEdit *password() const { return screen->findChild<QLineEdit *>(u"passwordField"_s); }
    QCheckBox *remember() const { return screen->findChild<QCheckBox *>(u"rememberBox"_s); }
    QString message() const { return AppMessageBar::of(screen)->text(); }
    // What the card says of the last sign-in that did not go through.
    QString failure() const { return screen->failureText(); }
    QString currentPageName() const { return navigator->currentPage()->objectName(); }
};

} // namespace

class LoginScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void signInFailuresShowTheMappedMessageAndAreStored_data();
    void signInFailuresShowTheMappedMessageAndAreStored();
    void aSignInFailureStandsUntilTheTeacherActs_data();
    void aSignInFailureStandsUntilTheTeacherActs();
    void aSuccessfulSignInRemembersOrForgetsAndHandsOver_data();
    void aSuccessfulSignInRemembersOrForgetsAndHandsOver();
    void loadsTheRememberedSignIn_data();
    void loadsTheRememberedSignIn();
    void theRememberedSignInFillsOnlyWhatTheTeacherLeftUntouched();
    void aFailingCredentialStoreNeverStopsTheSignIn_data();
    void aFailingCredentialStoreNeverStopsTheSignIn();
    void fiveTapsWithinFourSecondsOpenTheDiagnostics_data();
    void fiveTapsWithinFourSecondsOpenTheDiagnostics();
    void tapsDuringASignInAreNotCounted();
    void sideBySideFromNineHundredPixels_data();
    void sideBySideFromNineHundredPixels();
    void theFirstFrameShowsTheScrollBarOnlyWhenTheContentOverflows_data();
    void theFirstFrameShowsTheScrollBarOnlyWhenTheContentOverflows();
    void anUnloadableBackgroundStillDarkensTheGradient();
    void opensTheSignUpAndResetPages();

private:
    Harness openScreen(AppServices &services);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ScreenTestFixture> m_app;
    // Points into the store that init hands to the fixture, so it is valid only while that fixture
    // lives.
    InMemorySecureStore *m_secureStore = nullptr;
    // Counts the dialogs the screen asks to open; it is replaced in init so counts do not carry
    // over between tests.
    FakeDialogPresenter m_dialogs;
    // The time the screen reads through the injected clock. Tests move it to place each tap at a
    // chosen millisecond.
    QDateTime m_now;
    // Separate from m_now: this drives the program's timers, which is what a passing message or
    // similar timed behaviour would use.
    ManualTimerClock m_clock; // the program's time, for a test that lets it pass
};

void LoginScreenTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void LoginScreenTest::init()
{
    // The store is created here, rather than inside the fixture, so the test keeps a pointer to
    // write or break it.
    auto store = std::make_unique<InMemorySecureStore>();
    m_secureStore = store.get();
    m_app = std::make_unique<ScreenTestFixture>(std::move(store));
    awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
    m_app->services().sessionScreens().accessCheck = accessCheckStandIn;
    m_dialogs = FakeDialogPresenter();
    // A fixed starting time, so tap timings are measured from a known point.
    m_now = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
}

void LoginScreenTest::cleanup()
{
    m_app.reset();
}

Harness LoginScreenTest::openScreen(AppServices &services)
{
    Harness harness;
    harness.stack = std::make_unique<QStackedWidget>();
    harness.stack->resize(1366, 768);
    harness.navigator = new Navigator(harness.stack.get());
    harness.screen = new LoginScreen(sessionPagesServices(services));
    harness.screen->setDialogPresenter(m_dialogs);
    // The lambda reads m_now on each call, so a change to m_now takes effect at the screen's next
    // read without rebuilding anything.
    harness.screen->setClock([this] { return m_now; });
    detach(harness.navigator, harness.navigator->push(harness.screen));
    harness.stack->show();
    return harness;
}

void LoginScreenTest::signInFailuresShowTheMappedMessageAndAreStored_data()
{
    QTest::addColumn<QString>("link"); // "direct", "closed" (nothing listens) or "held" (answers come too late)
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedCode");

    // Empty fields are caught before any request is sent, so nothing is recorded; an e-mail of
    // spaces alone counts as empty.
    QTest::newRow("empty/e-mail") << u"direct"_s << u"   "_s << u"secret1"_s << emptyFieldsMessage << QString();
    QTest::newRow("empty/password") << u"direct"_s << u"teacher@example.com"_s << QString() << emptyFieldsMessage
                                    << QString();
    QTest::newRow("refused/wrong password")
        << u"direct"_s << u"user"_s << u"not the password"_s
        << u"تم الوصول إلى خدمة الحسابات، لكن البريد الإلكتروني أو كلمة المرور غير صحيحة.\nرمز التشخيص: AUTH-LOGIN-CREDENTIALS"_s
        << u"AUTH-LOGIN-CREDENTIALS"_s;
    QTest::newRow("refused/unknown e-mail")
        << u"direct"_s << u"nobody-here@example.com"_s << u"whatever1"_s
        << u"تم الوصول إلى خدمة الحسابات، لكن البريد الإلكتروني أو كلمة المرور غير صحيحة.\nرمز التشخيص: AUTH-LOGIN-CREDENTIALS"_s
        << u"AUTH-LOGIN-CREDENTIALS"_s;
    // With a closed port the connection fails at once, giving the client code. With the proxy
    // holding token requests, the shortened one-second limit runs out, giving the timeout code.
    QTest::newRow("no answer/service unreachable")
        << u"closed"_s << u"user"_s << u"secret1"_s << AuthDiagnosticCodes::loginClientText << u"AUTH-LOGIN-CLIENT"_s;
    QTest::newRow("no answer/held past the limit")
        << u"held"_s << u"user"_s << u"secret1"_s << AuthDiagnosticCodes::loginTimeoutText << u"AUTH-LOGIN-TIMEOUT"_s;
}

void LoginScreenTest::signInFailuresShowTheMappedMessageAndAreStored()
{
    QFETCH(QString, link);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, storedCode);

    const TestUser user = awaitTask(m_backend->createUser());
    // "user" stands for the account created above, so the wrong-password row refers to a real
    // address.
    if (email == u"user"_s)
        email = user.email;
    // Made for every row but only used in the held row; it forwards to the real backend.
    HoldingProxy proxy(m_backend->url());
    if (link != u"direct"_s) {
        // These rows replace init's fixture with one aimed at a closed port or at the proxy.
        m_app = std::make_unique<ScreenTestFixture>();
        awaitTask(m_app->open(link == u"closed"_s ? closedPortUrl() : proxy.url(), m_backend->anonKey()));
        m_app->services().sessionScreens().accessCheck = accessCheckStandIn;
        // The program's 30 seconds, shortened.
        m_app->services().backend().setDefaultLimit(std::chrono::milliseconds(1000));
        // Only requests to the token path are held, which is where a sign-in goes.
        proxy.holdRequestsTo("/auth/v1/token");
    }
    AppServices &services = m_app->services();
    Harness harness = openScreen(services);
    harness.email()->setText(email);
    harness.password()->setText(password);

    // The whole sign-in is awaited, so every check below sees its final state.
    awaitTask(harness.screen->signIn());

    // On the card, not in a passing message.
    QCOMPARE(harness.failure(), message);
    // The failure lives on the card, not in the message bar, which stays empty.
    QVERIFY(harness.message().isEmpty());
    QVERIFY(!harness.screen->isBusy());
    QCOMPARE(harness.currentPageName(), u"loginScreen"_s);
    // What was typed stays in the fields, including a blank e-mail, so the teacher can correct it.
    QCOMPARE(harness.email()->text(), email);
    QCOMPARE(harness.password()->text(), password);
    QVERIFY(!services.backend().currentSession());
    const AuthDiagnosticSnapshot snapshot = awaitTask(services.authDiagnostics().load());
    // Rows with no expected code check that nothing at all was recorded.
    if (storedCode.isEmpty()) {
        QVERIFY(!snapshot.lastCode);
    } else {
        QCOMPARE(snapshot.lastCode, std::optional<QString>(storedCode));
        QCOMPARE(snapshot.lastOperation, std::optional<QString>(u"login"_s));
    }
}

void LoginScreenTest::aSignInFailureStandsUntilTheTeacherActs_data()
{
    QTest::addColumn<QString>("act"); // what the teacher does once the failure has stood a while

    QTest::newRow("edits the e-mail") << u"email"_s;
    QTest::newRow("edits the password") << u"password"_s;
    QTest::newRow("signs in again") << u"again"_s;
    QTest::newRow("ticks remember me") << u"remember"_s;
}

// A refused sign-in's sentence and diagnostic code stay on the card, whatever the time, until the teacher edits the
// e-mail or the password or tries again; ticking "تذكرني" changes nothing of what was sent.
void LoginScreenTest::aSignInFailureStandsUntilTheTeacherActs()
{
    QFETCH(QString, act);
    const QString refused =
        u"تم الوصول إلى خدمة الحسابات، لكن البريد الإلكتروني أو كلمة المرور غير صحيحة.\nرمز التشخيص: AUTH-LOGIN-CREDENTIALS"_s;
    const TestUser user = awaitTask(m_backend->createUser());
    // The timer clock is set before the screen is built, so the screen's timers run on the manual
    // clock and fire only when it is advanced.
    m_app->services().setTimerClock(m_clock);
    Harness harness = openScreen(m_app->services());
    harness.email()->setText(user.email);
    harness.password()->setText(u"not the password"_s);
    awaitTask(harness.screen->signIn());
    QCOMPARE(harness.failure(), refused);

    // Long after any passing message would have gone, the failure stands: nothing of the program's time takes it.
    m_clock.advance(std::chrono::minutes(5));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(harness.failure(), refused);
    QVERIFY(harness.screen->findChild<QLabel *>(u"signInFailure"_s)->isVisible());
    QVERIFY(!AppMessageBar::of(harness.screen)->closesItself());
    // Every line of it can be read, on the wide card and on the narrow one (and, for a person to look at, grabbed).
    const QLabel *failure = harness.screen->findChild<QLabel *>(u"signInFailure"_s);
    // 1366 gives the wide layout and 800 the narrow one, since 800 is below wideLayoutMinWidth.
    for (const QSize size : {QSize(1366, 768), QSize(800, 700)}) {
        harness.stack->resize(size);
        QTRY_COMPARE(harness.screen->isWideLayout(), size.width() >= LoginScreen::wideLayoutMinWidth);
        // Pending layout requests are delivered first, so the label's size reflects the new width.
        // A height at least heightForWidth means no wrapped line is cut off.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(failure->width() > 0 && failure->height() >= failure->heightForWidth(failure->width()));
        // Grabs only when the grab folder is set in the environment, and only for one row, so each
        // width is saved once.
        if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty() && act == u"email"_s)
            harness.stack->grab().save(folder + u"/sign-in-failure-"_s + QString::number(size.width()) + u".png"_s);
    }

    if (act == u"email"_s) {
        // End then M appends one character; any such edit clears the failure.
        QTest::keyClick(harness.email(), Qt::Key_End);
        QTest::keyClick(harness.email(), Qt::Key_M);
        QVERIFY(harness.failure().isEmpty());
    } else if (act == u"password"_s) {
        QTest::keyClick(harness.password(), Qt::Key_Backspace);
        QVERIFY(harness.failure().isEmpty());
    } else if (act == u"again"_s) {
        // The task is kept rather than awaited, so the screen can be checked while the new attempt
        // is still in flight.
        QCoro::Task<> signingIn = harness.screen->signIn();
        // The attempt under way has no failure yet; its own one follows.
        QVERIFY(harness.screen->isBusy());
        QVERIFY(harness.failure().isEmpty());
        awaitTask(std::move(signingIn));
        QCOMPARE(harness.failure(), refused);
    } else {
        // Ticking the box changes nothing that was sent, so the failure stays.
        harness.remember()->click();
        QVERIFY(harness.remember()->isChecked());
        QCOMPARE(harness.failure(), refused);
    }
    QVERIFY(harness.message().isEmpty());
}

void LoginScreenTest::aSuccessfulSignInRemembersOrForgetsAndHandsOver_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remember me ticked") << true;
    QTest::newRow("remember me unticked") << false;
}

void LoginScreenTest::aSuccessfulSignInRemembersOrForgetsAndHandsOver()
{
    QFETCH(bool, remember);

    // A password with spaces at both ends is sent and kept exactly as typed.
    const QString email = TestBackend::uniqueEmail();
    const QString password = u"  pass word  "_s;
    {
        std::unique_ptr<TestClient> client = awaitTask(m_backend->openClient());
        awaitTask(client->client().signUp(email, password, {}));
    }
    AppServices &services = m_app->services();
    // Something remembered earlier, which an unticked box must clear.
    services.preferences().setValue<bool>(u"remember_me"_s, true);
    services.preferences().setValue<QString>(u"remembered_email"_s, u"earlier@example.com"_s);
    awaitTask(m_secureStore->write(u"remembered_password"_s, u"earlier"_s));

    Harness harness = openScreen(services);
    // Waits for the remembered sign-in to load first, so it cannot fill the fields after the test
    // has typed into them.
    QTRY_VERIFY(harness.screen->isRememberedLoginLoaded());
    harness.email()->setText(u"  "_s + email.toUpper() + u" "_s);
    harness.password()->setText(password);
    harness.remember()->setChecked(remember);

    awaitTask(harness.screen->signIn());

    QTRY_COMPARE(harness.currentPageName(), accessCheckName);
    // Depth 1 means the access check replaced the sign-in screen rather than being pushed on top
    // of it.
    QCOMPARE(harness.navigator->depth(), 1);
    QTRY_VERIFY(harness.screen.isNull());
    QVERIFY(services.backend().currentSession());
    QCOMPARE(services.backend().currentUser()->email, email);
    // The default is the opposite of the expected value, so this passes only if the key was
    // actually written.
    QCOMPARE(services.preferences().value<bool>(u"remember_me"_s, !remember), remember);
    if (remember) {
        QCOMPARE(services.preferences().optionalValue<QString>(u"remembered_email"_s), std::optional<QString>(email));
        QCOMPARE(m_secureStore->entries().value(u"remembered_password"_s), password);
    } else {
        QVERIFY(!services.preferences().contains(u"remembered_email"_s));
        QVERIFY(!m_secureStore->entries().contains(u"remembered_password"_s));
    }
    // A successful sign-in stores its time as the last success.
    QVERIFY(awaitTask(services.authDiagnostics().load()).lastSuccessAt);

    // The next start of the program shows what was remembered, or nothing.
    std::unique_ptr<ScreenTestFixture> next = m_app->nextStart();
    Harness again = openScreen(next->services());
    QTRY_VERIFY(again.screen->isRememberedLoginLoaded());
    QCOMPARE(again.remember()->isChecked(), remember);
    QCOMPARE(again.email()->text(), remember ? email : QString());
    QCOMPARE(again.password()->text(), remember ? password : QString());
    again.stack.reset();
}

void LoginScreenTest::loadsTheRememberedSignIn_data()
{
    QTest::addColumn<std::optional<bool>>("rememberMe");
    QTest::addColumn<std::optional<QString>>("storedEmail");
    QTest::addColumn<std::optional<QString>>("storedPassword");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");

    const std::optional<QString> email(u"teacher@example.com"_s);
    const std::optional<QString> password(u"secret1"_s);
    // The remember_me flag decides everything: when it is off, left-over values are ignored, and a
    // missing password leaves only that field empty while the box is still ticked.
    QTest::newRow("nothing stored") << std::optional<bool>() << std::optional<QString>() << std::optional<QString>()
                                    << false << QString() << QString();
    QTest::newRow("all three") << std::optional<bool>(true) << email << password << true << *email << *password;
    QTest::newRow("no password in the credential store")
        << std::optional<bool>(true) << email << std::optional<QString>() << true << *email << QString();
    QTest::newRow("remember me off, values left over")
        << std::optional<bool>(false) << email << password << false << QString() << QString();
}

void LoginScreenTest::loadsTheRememberedSignIn()
{
    QFETCH(std::optional<bool>, rememberMe);
    QFETCH(std::optional<QString>, storedEmail);
    QFETCH(std::optional<QString>, storedPassword);
    QFETCH(bool, ticked);
    QFETCH(QString, email);
    QFETCH(QString, password);

    PreferencesStore &preferences = m_app->services().preferences();
    // An empty optional removes the key, so "nothing stored" really means absent, not false or
    // empty.
    preferences.setOrRemove<bool>(u"remember_me"_s, rememberMe);
    preferences.setOrRemove<QString>(u"remembered_email"_s, storedEmail);
    // The credential store gets a password only in rows that have one.
    if (storedPassword)
        awaitTask(m_secureStore->write(u"remembered_password"_s, *storedPassword));

    Harness harness = openScreen(m_app->services());
    QTRY_VERIFY(harness.screen->isRememberedLoginLoaded());
    QCOMPARE(harness.remember()->isChecked(), ticked);
    QCOMPARE(harness.email()->text(), email);
    QCOMPARE(harness.password()->text(), password);
}

void LoginScreenTest::theRememberedSignInFillsOnlyWhatTheTeacherLeftUntouched()
{
    auto store = std::make_unique<SlowSecureStore>();
    SlowSecureStore *slow = store.get();
    m_app = std::make_unique<ScreenTestFixture>(std::move(store));
    awaitTask(m_app->open(m_backend->url(), m_backend->anonKey()));
    AppServices &services = m_app->services();
    services.preferences().setValue<bool>(u"remember_me"_s, true);
    services.preferences().setValue<QString>(u"remembered_email"_s, u"remembered@example.com"_s);
    // The password is written up front; only reads are held back by the gate.
    awaitTask(static_cast<InMemorySecureStore *>(slow)->write(u"remembered_password"_s, u"remembered1"_s));

    Harness harness = openScreen(services);
    // Loading is still pending, because the password read is waiting on the gate.
    QVERIFY(!harness.screen->isRememberedLoginLoaded());
    harness.email()->setFocus();
    // The e-mail is typed while loading is pending. After release, the typed e-mail must survive,
    // and only the untouched password is filled.
    QTest::keyClicks(harness.email(), u"typed@example.com"_s);
    slow->release();

    QTRY_VERIFY(harness.screen->isRememberedLoginLoaded());
    QCOMPARE(harness.email()->text(), u"typed@example.com"_s);
    QCOMPARE(harness.password()->text(), u"remembered1"_s);
    QVERIFY(harness.remember()->isChecked());
}

void LoginScreenTest::aFailingCredentialStoreNeverStopsTheSignIn_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("message");
    QTest::newRow("remember me ticked: warned") << true << AuthDiagnosticCodes::rememberSaveText;
    QTest::newRow("remember me unticked: silent") << false << QString();
}

void LoginScreenTest::aFailingCredentialStoreNeverStopsTheSignIn()
{
    QFETCH(bool, remember);
    QFETCH(QString, message);

    const TestUser user = awaitTask(m_backend->createUser());
    AppServices &services = m_app->services();
    services.preferences().setValue<bool>(u"remember_me"_s, true);
    // Every store call now fails, so the remembered load fails and later saves fail too.
    m_secureStore->setFailure(u"the keyring is locked"_s);
    Harness harness = openScreen(services);
    QTRY_VERIFY(harness.screen->isRememberedLoginLoaded());
    // The failed load is only recorded.
    QCOMPARE(harness.message(), QString());
    // The load failure is recorded under its own code even though nothing is shown.
    QCOMPARE(awaitTask(services.authDiagnostics().load()).lastCode, std::optional<QString>(u"AUTH-REMEMBER-LOAD"_s));

    harness.email()->setText(user.email);
    harness.password()->setText(user.password);
    harness.remember()->setChecked(remember);
    // Held through a QPointer because the screen it was found from is about to be replaced by the
    // access check.
    const QPointer<AppMessageBar> bar = AppMessageBar::of(harness.screen);
    QCoro::Task<> signingIn = harness.screen->signIn();
    // The warning stands for a moment before the access check replaces the screen.
    if (!message.isEmpty())
        QTRY_COMPARE(bar->text(), message);
    QTRY_COMPARE(harness.currentPageName(), accessCheckName);
    awaitTask(std::move(signingIn));

    const AuthDiagnosticSnapshot snapshot = awaitTask(services.authDiagnostics().load());
    // Both rows record a save failure; only the row with the box ticked shows the warning.
    QCOMPARE(snapshot.lastCode, std::optional<QString>(u"AUTH-REMEMBER-SAVE"_s));
    QCOMPARE(snapshot.lastOperation, std::optional<QString>(u"remember-save"_s));
    QVERIFY(services.backend().currentSession());
}

void LoginScreenTest::fiveTapsWithinFourSecondsOpenTheDiagnostics_data()
{
    QTest::addColumn<QList<int>>("tapsAtMs");
    QTest::addColumn<int>("opened");

    // The window is inclusive: taps at 0 and 4000 ms open the dialog, but 4001 does not. After a
    // pause, older taps drop out. Ten quick taps open it twice, so the count starts over after
    // each opening.
    QTest::newRow("five within four seconds") << QList<int>{0, 500, 1000, 2000, 4000} << 1;
    QTest::newRow("the fifth a moment too late") << QList<int>{0, 500, 1000, 2000, 4001} << 0;
    QTest::newRow("four, a pause, then five quick") << QList<int>{0, 100, 200, 300, 5300, 5400, 5500, 5600, 5700} << 1;
    QTest::newRow("ten quick taps") << QList<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900} << 2;
    QTest::newRow("four only") << QList<int>{0, 100, 200, 300} << 0;
}

void LoginScreenTest::fiveTapsWithinFourSecondsOpenTheDiagnostics()
{
    QFETCH(QList<int>, tapsAtMs);
    QFETCH(int, opened);

    Harness harness = openScreen(m_app->services());
    QSignalSpy requested(harness.screen.data(), &LoginScreen::diagnosticsOpened);
    auto *version = harness.screen->findChild<TappableLabel *>(u"versionLabel"_s);
    QVERIFY(version);
    const QDateTime start = m_now;
    // m_now is set before each click, and the screen reads it through the injected clock to time
    // the tap.
    for (int at : tapsAtMs) {
        m_now = start.addMSecs(at);
        QTest::mouseClick(version, Qt::LeftButton);
    }
    // Waits because the dialog may open after the click returns; the signal count must match the
    // dialogs opened.
    QTRY_COMPARE(m_dialogs.openedDialogs(), opened);
    QCOMPARE(requested.count(), opened);
}

void LoginScreenTest::tapsDuringASignInAreNotCounted()
{
    const TestUser user = awaitTask(m_backend->createUser());
    Harness harness = openScreen(m_app->services());
    harness.email()->setText(user.email);
    harness.password()->setText(user.password);
    auto *version = harness.screen->findChild<TappableLabel *>(u"versionLabel"_s);

    // While the sign-in is busy, taps on the version label must not count towards the gesture.
    QCoro::Task<> signingIn = harness.screen->signIn();
    QVERIFY(harness.screen->isBusy());
    for (int tap = 0; tap < 5; ++tap)
        QTest::mouseClick(version, Qt::LeftButton);
    awaitTask(std::move(signingIn));
    QTRY_COMPARE(harness.currentPageName(), accessCheckName);
    QCOMPARE(m_dialogs.openedDialogs(), 0);
}

void LoginScreenTest::sideBySideFromNineHundredPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // 900 pixels is the first wide width; 899 is already narrow.
    QTest::newRow("1366") << 1366 << true;
    QTest::newRow("900") << 900 << true;
    QTest::newRow("899") << 899 << false;
    QTest::newRow("480") << 480 << false;
}

void LoginScreenTest::sideBySideFromNineHundredPixels()
{
    QFETCH(int, width);
    QFETCH(bool, wide);

    Harness harness = openScreen(m_app->services());
    harness.stack->resize(width, 700);
    QTRY_COMPARE(harness.screen->width(), width);
    QCOMPARE(harness.screen->isWideLayout(), wide);
    auto *card = harness.screen->findChild<QWidget *>(u"signInCard"_s);
    auto *brand = harness.screen->findChild<QWidget *>(u"productName"_s);
    // Maps a widget's rectangle into the screen's coordinates, so the card and the brand can be
    // compared wherever they sit in the tree.
    const auto box = [&harness](QWidget *widget) {
        return QRect(widget->mapTo(harness.screen, QPoint()), widget->size());
    };
    if (wide) {
        QTRY_COMPARE(card->width(), LoginScreen::cardWidth);
        // In the wide layout the card has its fixed width and the brand stands wholly to its
        // right.
        QTRY_VERIFY2(box(brand).left() >= box(card).right(), "the brand stands to the right of the card");
    } else {
        // In the narrow layout the card may shrink, and the brand stands above it.
        QTRY_VERIFY(card->width() <= LoginScreen::cardWidth);
        QTRY_VERIFY2(box(brand).bottom() <= box(card).top(), "the brand stands above the card");
    }
    // The content keeps its margins: the card never touches the window's edge.
    QVERIFY2(box(card).left() >= 24 && box(card).right() < width - 24,
             qPrintable(QString::number(box(card).left()) + u".."_s + QString::number(box(card).right())));
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty() && width >= 900)
        harness.stack->grab().save(u"%1/login-%2.png"_s.arg(folder).arg(width));
}

void LoginScreenTest::theFirstFrameShowsTheScrollBarOnlyWhenTheContentOverflows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("fits") << 768 << false;
    QTest::newRow("overflows") << 260 << true;
}

void LoginScreenTest::theFirstFrameShowsTheScrollBarOnlyWhenTheContentOverflows()
{
    QFETCH(int, height);
    QFETCH(bool, scrollBar);

    // Built before its window has a size, as the first screen is; then shown without an event-loop turn between.
    QWidget window;
    auto *screen = new LoginScreen(sessionPagesServices(m_app->services()));
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    // 768 pixels of height fit the content, while 260 force it to overflow.
    window.resize(1366, height);
    window.show();
    auto *scroll = screen->findChild<QScrollArea *>(u"loginScroll"_s);
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->isVisible(), scrollBar);
}

void LoginScreenTest::anUnloadableBackgroundStillDarkensTheGradient()
{
    AppServices &services = m_app->services();
    Harness plain = openScreen(services);
    // A reference image grabbed before any background setting is applied.
    const QImage withoutBackground = plain.screen->grab().toImage();
    plain.stack.reset();

    AdminVisualSettings settings;
    settings.occasionEnabled = true;
    settings.startsAt = QDateTime::currentDateTime().addDays(-1);
    settings.loginBackgroundEnabled = true;
    // The unique name ensures the file never exists, so the image cannot load even though a
    // background URL is set.
    settings.loginBackgroundPath = u"missing/background-%1.png"_s.arg(TestDatabase::uniqueName(u"bg"_s));
    // The overlay still applies without an image, darkening the gradient beneath it.
    settings.overlayOpacity = 0.6;
    services.adminVisualSettings().apply(settings, false);
    QVERIFY(services.themeController().loginBackgroundUrl());

    Harness darkened = openScreen(services);
    QVERIFY(QTest::qWaitForWindowExposed(darkened.stack.get()));
    const QImage withBackground = darkened.screen->grab().toImage();
    // Samples a pixel 6 px from the left edge at mid-height and compares its lightness with the
    // reference image.
    const QPoint probe(6, withBackground.height() / 2);
    QVERIFY2(QColor(withBackground.pixel(probe)).lightness() < QColor(withoutBackground.pixel(probe)).lightness(),
             "the overlay darkens the gradient");
}

void LoginScreenTest::opensTheSignUpAndResetPages()
{
    Harness harness = openScreen(m_app->services());
    harness.screen->findChild<QPushButton *>(u"createAccountButton"_s)->click();
    QTRY_VERIFY(qobject_cast<CreateAccountScreen *>(harness.navigator->currentPage()));
    // Pops back to the sign-in screen, so both links are used from the same page.
    harness.navigator->pop();
    harness.screen->findChild<QPushButton *>(u"forgotPasswordButton"_s)->click();
    QTRY_VERIFY(qobject_cast<ResetPasswordScreen *>(harness.navigator->currentPage()));
    // The reset page sits directly above the sign-in screen, so the sign-up page was popped, not
    // left underneath.
    QCOMPARE(harness.navigator->depth(), 2);
}

QTEST_MAIN(LoginScreenTest)
#include "login_screen_test.moc"
