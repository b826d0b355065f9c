// The settings' updates card without its view: the running version, the switch, and the manual check with what it
// records and when it opens the dialog (a fake that notes what it was given).

#include "features/updates/data/update_preferences_store.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_settings_card_controller.h"
#include "features/updates/update_test_manifests.h"
#include "platform/async/pending_result.h"
#include "platform/preferences/preferences_store.h"
#include "support/scripted_tls_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

namespace {

// The one path the scripted server answers. makeCard points the service here by default and
// serveManifest registers the reply here, so a check reaches the served text only while both use
// it.
const QString manifestPath = u"/app-updates/latest.json"_s;

// The default dialog run, set again by each init. It finishes on its first resume, so a checkNow
// that opens a dialog completes with nothing more from the test.
QCoro::Task<> closesAtOnce()
{
    co_return;
}

// A dialog run that stays suspended until the test completes the PendingResult it was given, so
// the card's check stays unfinished meanwhile.
QCoro::Task<> waitUntilClosed(PendingResult<bool> closed)
{
    co_await closed;
}

} // namespace

class UpdateSettingsCardControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheRunningVersion();
    void switchLoadsAndStores();
    void manualCheck_data();
    void manualCheck();
    void aFailedCheckIsNotRecorded();
    void busyWhileTheDialogIsOpen();
    void aCardClosedWhileItsFlowsWaitOpensNoDialog();

private:
    // An empty URL stands for the scripted server's manifest path; a failing test passes a closed
    // port instead.
    std::unique_ptr<UpdateSettingsCardController> makeCard(QUrl manifestUrl = {});
    void serveManifest(int build, bool mandatory);
    UpdatePreferencesStore updates() { return UpdatePreferencesStore(*m_preferences); }

    std::unique_ptr<ScriptedTlsServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
    QWidget m_context;
    QList<UpdateManifest> m_dialogs;
    // The opener reads this when it is called, not when the card is built, so a test may replace
    // it after makeCard.
    std::function<QCoro::Task<>()> m_dialogRuns;
};

// Every test gets a new server and a new temporary folder with its own preferences file, so a
// stored switch, pending build or check time never carries over. QVERIFY2 prints the server's
// problem when it is not listening.
void UpdateSettingsCardControllerTest::init()
{
    m_server = std::make_unique<ScriptedTlsServer>(TestEnvironment::fromProcess());
    QVERIFY2(m_server->isListening(), qPrintable(m_server->problem()));
    m_folder = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    m_dialogs.clear();
    m_dialogRuns = closesAtOnce;
}

void UpdateSettingsCardControllerTest::cleanup()
{
    m_server.reset();
}

std::unique_ptr<UpdateSettingsCardController> UpdateSettingsCardControllerTest::makeCard(QUrl manifestUrl)
{
    if (manifestUrl.isEmpty())
        manifestUrl = m_server->url(manifestPath);
    // The manifest is recorded before m_dialogRuns starts, so m_dialogs already holds it while a
    // waiting dialog is still open.
    const auto open = [this](QWidget *context, UpdateManifest manifest, UpdateService &) {
        Q_ASSERT(context == &m_context);
        m_dialogs.append(manifest);
        return m_dialogRuns();
    };
    return std::make_unique<UpdateSettingsCardController>(
        *m_preferences, open, std::make_shared<UpdateService>(manifestUrl, m_server->certificateAuthorities()));
}

void UpdateSettingsCardControllerTest::serveManifest(int build, bool mandatory)
{
    ManifestFields fields;
    fields.build = build;
    fields.mandatory = mandatory;
    fields.packageUrl = m_server->url(u"/app-updates/zelvora_62.zip"_s);
    fields.sha256 = sha256Hex("package");
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(fields)));
}

void UpdateSettingsCardControllerTest::showsTheRunningVersion()
{
    // 61 is the running build in this text, which is why rows serving 61 count as up to date and
    // rows serving 62 as newer.
    QCOMPARE(makeCard()->currentVersionText(), u"الإصدار الحالي 1.0.0 (61)"_s);
}

void UpdateSettingsCardControllerTest::switchLoadsAndStores()
{
    awaitTask(updates().setAutoCheckEnabled(false));
    const auto card = makeCard();
    QVERIFY(card->isLoadingPreference());
    QVERIFY(card->isAutoCheckEnabled());

    awaitTask(card->loadPreference());
    QVERIFY(!card->isLoadingPreference());
    QVERIFY(!card->isAutoCheckEnabled());

    // The card takes the new value synchronously, before its write runs; the store is read back
    // only after the task is awaited.
    QCoro::Task<> storing = card->setAutoCheck(true);
    QVERIFY(card->isAutoCheckEnabled()); // at once, before the store has its turn
    awaitTask(std::move(storing));
    QCOMPARE(awaitTask(updates().isAutoCheckEnabled()), true);
}

void UpdateSettingsCardControllerTest::manualCheck_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pendingAfter");
    QTest::addColumn<bool>("opensDialog");
    // The program's settings folder cannot be written: what the check records is held for this run.
    QTest::addColumn<bool>("unwritableSettings");

    // The pending build is seeded as 60 in each row. A pendingAfter of 0 means it was cleared (up
    // to date, or newer but optional); 62 means the required build replaced it.
    QTest::newRow("up to date") << 61 << false << u"أنت تستخدم أحدث إصدار متاح."_s << 0 << false << false;
    QTest::newRow("newer, optional") << 62 << false << u"يتوفر إصدار أحدث: 1.0.1"_s << 0 << true << false;
    QTest::newRow("newer, required") << 62 << true << u"يتوفر إصدار أحدث: 1.0.1"_s << 62 << true << false;
    QTest::newRow("newer, required, settings unwritable")
        << 62 << true << u"يتوفر إصدار أحدث: 1.0.1"_s << 62 << true << true;
    QTest::newRow("up to date, settings unwritable")
        << 61 << false << u"أنت تستخدم أحدث إصدار متاح."_s << 0 << false << true;
}

void UpdateSettingsCardControllerTest::manualCheck()
{
    QFETCH(int, build);
    QFETCH(bool, mandatory);
    QFETCH(QString, message);
    QFETCH(int, pendingAfter);
    QFETCH(bool, opensDialog);
    QFETCH(bool, unwritableSettings);
    // Unwritable rows swap the store for one whose path runs through a regular file, so its writes
    // fail. The checks below still read back what was recorded and require a write report.
    if (unwritableSettings) {
        // A folder that cannot exist, because a file holds its name (also refused to root).
        QFile blocker(m_folder->filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"blocker/preferences.ini"_s));
    }

    // A required build pending from before: a check that finds nothing newer removes it.
    awaitTask(updates().setPendingMandatoryBuild(60));
    serveManifest(build, mandatory);
    const auto card = makeCard();

    awaitTask(card->checkNow(&m_context));
    QVERIFY(!card->isChecking());
    QCOMPARE(card->message(), std::optional<QString>(message));
    QVERIFY(!card->messageIsError());
    // A 0 in pendingAfter maps to no pending build. For the "newer, optional" row that means the
    // seeded 60 was removed, not kept.
    QCOMPARE(awaitTask(updates().pendingMandatoryBuild()),
             pendingAfter ? std::optional<int>(pendingAfter) : std::nullopt);
    QVERIFY(awaitTask(updates().lastCheckAt()));
    QCOMPARE(m_dialogs.size(), opensDialog ? 1 : 0);
    QCOMPARE(m_preferences->writeNotice().hasReport(), unwritableSettings);
}

void UpdateSettingsCardControllerTest::aFailedCheckIsNotRecorded()
{
    // An https URL to a port nothing listens on, carrying the manifest path, so the check fails at
    // connecting.
    QUrl closed = closedPortUrl();
    closed.setScheme(u"https"_s);
    closed.setPath(manifestPath);
    const auto card = makeCard(closed);

    awaitTask(card->checkNow(&m_context));
    QCOMPARE(card->message(), std::optional<QString>(u"تعذر الاتصال بالإنترنت للتحقق من التحديث."_s));
    QVERIFY(card->messageIsError());
    QVERIFY(!card->isChecking());
    QCOMPARE(awaitTask(updates().lastCheckAt()), std::optional<QDateTime>());
    QVERIFY(m_dialogs.isEmpty());
}

void UpdateSettingsCardControllerTest::busyWhileTheDialogIsOpen()
{
    serveManifest(62, false);
    const auto card = makeCard();
    const PendingResult<bool> closed;
    m_dialogRuns = [closed]() -> QCoro::Task<> { return waitUntilClosed(closed); };

    QCoro::Task<> check = card->checkNow(&m_context);
    // QTRY turns the event loop until the manifest has come back and the opener was called.
    QTRY_COMPARE(m_dialogs.size(), 1);
    QVERIFY(card->isChecking());
    // A second press while the dialog is open starts nothing.
    awaitTask(card->checkNow(&m_context));
    // A single request shows the second press neither fetched nor opened anything.
    QCOMPARE(m_server->requestCount(manifestPath), 1);
    closed.complete(true);
    awaitTask(std::move(check));
    QVERIFY(!card->isChecking());
}

void UpdateSettingsCardControllerTest::aCardClosedWhileItsFlowsWaitOpensNoDialog()
{
    serveManifest(62, false);
    auto card = makeCard();
    QCoro::Task<> loading = card->loadPreference();
    QCoro::Task<> check = card->checkNow(&m_context);

    card.reset(); // the teacher leaves the settings while the preference loads and the manifest is on its way

    // The tasks still run to their end after the card is gone. The single request shows the fetch
    // had already been sent, and the empty list shows its answer opened no dialog.
    awaitTask(std::move(loading));
    awaitTask(std::move(check));
    QCOMPARE(m_server->requestCount(manifestPath), 1);
    QVERIFY(m_dialogs.isEmpty());
}

QTEST_MAIN(UpdateSettingsCardControllerTest)
#include "update_settings_card_controller_test.moc"
