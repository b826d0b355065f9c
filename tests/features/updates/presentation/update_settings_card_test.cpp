// The settings' updates card as the teacher sees it: the running version, the switch as stored and while it loads,
// the manual check's button and status line in each outcome, and the card in the settings screen's updates section.

#include "app/page_wiring.h"
#include "features/settings/presentation/settings_screen.h"
#include "features/updates/data/update_preferences_store.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_settings_card.h"
#include "features/updates/presentation/update_settings_card_controller.h"
#include "features/updates/update_test_manifests.h"
#include "platform/async/pending_result.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_switch.h"
#include "support/screen_test_fixture.h"
#include "support/scripted_tls_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_environment.h"
#include "theme/app_theme_controller.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

namespace {

// Shared by makeCard's default URL and every reply served in this file.
const QString manifestPath = u"/app-updates/latest.json"_s;

// The default dialog run: it finishes at once, so a check that opens a dialog ends without further
// steps.
QCoro::Task<> closesAtOnce()
{
    co_return;
}

// Keeps a dialog open until the test completes its PendingResult.
QCoro::Task<> waitUntilClosed(PendingResult<bool> closed)
{
    co_await closed;
}

} // namespace

class UpdateSettingsCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheVersionAndTheStoredSwitch();
    void theSwitchStoresItsValue();
    void manualCheck_data();
    void manualCheck();
    void theButtonStaysBusyWhileTheDialogIsOpen();
    void theSettingsUpdatesSectionShowsTheCard();
    void theProgramOpensTheUpdateDialogThroughItsDialogs();

private:
    // The card is resized and shown so that visibility checks, clicks and the optional grab act on
    // a laid-out widget. An empty URL means the scripted server.
    std::unique_ptr<UpdateSettingsCard> makeCard(QUrl manifestUrl = {});
    UpdatePreferencesStore updates() { return UpdatePreferencesStore(*m_preferences); }

    std::unique_ptr<ScriptedTlsServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
    QList<UpdateManifest> m_dialogs;
    std::function<QCoro::Task<>()> m_dialogRuns;
};

void UpdateSettingsCardTest::init()
{
    m_server = std::make_unique<ScriptedTlsServer>(TestEnvironment::fromProcess());
    QVERIFY2(m_server->isListening(), qPrintable(m_server->problem()));
    m_folder = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    m_dialogs.clear();
    m_dialogRuns = closesAtOnce;
}

void UpdateSettingsCardTest::cleanup()
{
    m_server.reset();
}

std::unique_ptr<UpdateSettingsCard> UpdateSettingsCardTest::makeCard(QUrl manifestUrl)
{
    if (manifestUrl.isEmpty())
        manifestUrl = m_server->url(manifestPath);
    // This opener ignores the context widget. It only records the manifest before running
    // m_dialogRuns.
    const auto open = [this](QWidget *, UpdateManifest manifest, UpdateService &) {
        m_dialogs.append(manifest);
        return m_dialogRuns();
    };
    auto card = std::make_unique<UpdateSettingsCard>(
        *m_preferences, open, std::make_shared<UpdateService>(manifestUrl, m_server->certificateAuthorities()));
    card->resize(720, 400);
    card->show();
    return card;
}

void UpdateSettingsCardTest::showsTheVersionAndTheStoredSwitch()
{
    awaitTask(updates().setAutoCheckEnabled(false));
    const auto card = makeCard();
    // The card lays itself out right to left.
    QCOMPARE(card->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(card->versionLabel()->text(), u"الإصدار الحالي 1.0.0 (61)"_s);
    // Until the stored value is read the switch shows the default and takes no clicks.
    QVERIFY(!card->autoCheckSwitch()->isEnabled());
    QVERIFY(card->autoCheckSwitch()->isChecked());
    QVERIFY(!card->messageLabel()->isVisible());
    QCOMPARE(card->checkButton()->text(), u"التحقق من وجود تحديث"_s);

    // The test never calls loadPreference, so the card starts the read itself. QTRY turns the
    // event loop until the stored false arrives and the switch is enabled.
    QTRY_VERIFY(card->autoCheckSwitch()->isEnabled());
    QVERIFY(!card->autoCheckSwitch()->isChecked());
    // The screenshot is written only when the environment variable names a folder.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        card->grab().save(folder + u"/update-settings-card-720x400.png"_s);
}

void UpdateSettingsCardTest::theSwitchStoresItsValue()
{
    const auto card = makeCard();
    // The test waits for the read first, since the switch refuses clicks until then.
    QTRY_VERIFY(card->autoCheckSwitch()->isEnabled());
    QTest::mouseClick(card->autoCheckSwitch(), Qt::LeftButton);
    // The switch changes at once; the stored value is polled because the write lands later.
    QVERIFY(!card->autoCheckSwitch()->isChecked());
    QTRY_COMPARE(awaitTask(updates().isAutoCheckEnabled()), false);

    // A new card reads it again.
    const auto again = makeCard();
    QTRY_VERIFY(again->autoCheckSwitch()->isEnabled());
    QVERIFY(!again->autoCheckSwitch()->isChecked());
}

void UpdateSettingsCardTest::manualCheck_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<int>("dialogs");

    QTest::newRow("up to date") << 61 << true << u"أنت تستخدم أحدث إصدار متاح."_s << false << 0;
    QTest::newRow("newer build") << 62 << true << u"يتوفر إصدار أحدث: 1.0.1"_s << false << 1;
    // The no-connection row still serves build 62, but its card points at a closed port, so that
    // manifest is never read.
    QTest::newRow("no connection") << 62 << false << u"تعذر الاتصال بالإنترنت للتحقق من التحديث."_s << true << 0;
}

void UpdateSettingsCardTest::manualCheck()
{
    QFETCH(int, build);
    QFETCH(bool, reachable);
    QFETCH(QString, message);
    QFETCH(bool, isError);
    QFETCH(int, dialogs);

    ManifestFields fields;
    fields.build = build;
    fields.packageUrl = m_server->url(u"/app-updates/zelvora_62.zip"_s);
    fields.sha256 = sha256Hex("package");
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(fields)));
    // Left empty for reachable rows, where makeCard falls back to the scripted server.
    QUrl url;
    if (!reachable) {
        url = closedPortUrl();
        url.setScheme(u"https"_s);
        url.setPath(manifestPath);
    }
    const auto card = makeCard(url);

    QTest::mouseClick(card->checkButton(), Qt::LeftButton);
    // Right after the click, before the event loop runs, the label already shows the checking
    // sentence.
    QCOMPARE(card->messageLabel()->text(), u"جاري التحقق من وجود تحديث..."_s);
    QTRY_VERIFY(!card->controller().isChecking());
    QVERIFY(card->messageLabel()->isVisible());
    QCOMPARE(card->messageLabel()->text(), message);
    // The tokens come from the card's palette. The status line takes danger for an error row and
    // textSecondary otherwise.
    const AppThemeTokens tokens = AppThemeTokens::fromPalette(card->palette());
    QCOMPARE(card->messageLabel()->palette().color(QPalette::WindowText),
             isError ? tokens.danger : tokens.textSecondary);
    // Once the check ends, the button is back to its idle text and enabled.
    QCOMPARE(card->checkButton()->text(), u"التحقق من وجود تحديث"_s);
    QVERIFY(card->checkButton()->isEnabled());
    QCOMPARE(m_dialogs.size(), dialogs);
}

void UpdateSettingsCardTest::theButtonStaysBusyWhileTheDialogIsOpen()
{
    // build keeps its default 62, newer than the running 61, so the check opens a dialog.
    ManifestFields fields;
    fields.packageUrl = m_server->url(u"/app-updates/zelvora_62.zip"_s);
    fields.sha256 = sha256Hex("package");
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(fields)));
    const PendingResult<bool> closed;
    m_dialogRuns = [closed] { return waitUntilClosed(closed); };
    const auto card = makeCard();

    QTest::mouseClick(card->checkButton(), Qt::LeftButton);
    QTRY_COMPARE(m_dialogs.size(), 1);
    // While the dialog is open, the button shows its busy text, spins and refuses clicks. The
    // status line already names the version found.
    QCOMPARE(card->checkButton()->text(), u"جاري التحقق..."_s);
    QVERIFY(card->checkButton()->isLoading());
    QVERIFY(!card->checkButton()->isEnabled());
    QCOMPARE(card->messageLabel()->text(), u"يتوفر إصدار أحدث: 1.0.1"_s);

    closed.complete(true);
    QTRY_VERIFY(card->checkButton()->isEnabled());
    QVERIFY(!card->checkButton()->isLoading());
}

void UpdateSettingsCardTest::theSettingsUpdatesSectionShowsTheCard()
{
    ScreenTestFixture app;
    app.services().themeController().initialize();
    // A real SettingsScreen on the program's own services, so the card comes from the normal
    // wiring rather than from makeCard.
    auto *screen = new SettingsScreen(settingsPagesServices(app.services()));
    app.showWindow();
    app.start(screen);
    screen->selectSection(SettingsSection::updates);

    // The updates section's view must be an UpdateSettingsCard; a null cast fails the test.
    auto *card = qobject_cast<UpdateSettingsCard *>(screen->sectionView());
    QVERIFY(card);
    QVERIFY(card->isVisible());
    QCOMPARE(card->versionLabel()->text(), u"الإصدار الحالي 1.0.0 (61)"_s);
    QTRY_VERIFY(card->autoCheckSwitch()->isEnabled());
}

void UpdateSettingsCardTest::theProgramOpensTheUpdateDialogThroughItsDialogs()
{
    ScreenTestFixture app;
    app.showWindow();
    // sizeBytes 7 matches the seven bytes of "package", whose hash is the sha256 below.
    UpdateManifest manifest;
    manifest.version = u"1.0.1"_s;
    manifest.build = 62;
    manifest.packageUri = m_server->url(u"/app-updates/zelvora_62.zip"_s);
    manifest.sha256 = QString::fromLatin1(sha256Hex("package"));
    manifest.sizeBytes = 7;
    UpdateService service(m_server->url(manifestPath), m_server->certificateAuthorities());

    // The program's own opener, reached through the fixture's services. The fixture's dialogs
    // record what opened, with its title and texts.
    awaitTask(app.services().updateDialogOpener()(&app.window(), manifest, service));
    QCOMPARE(app.dialogs().openedDialogs(), 1);
    QCOMPARE(app.dialogs().opened().first().title, u"يتوفر تحديث جديد"_s);
    QVERIFY(app.dialogs().opened().first().texts.contains(u"الإصدار 1.0.1"_s));
}

QTEST_MAIN(UpdateSettingsCardTest)
#include "update_settings_card_test.moc"
