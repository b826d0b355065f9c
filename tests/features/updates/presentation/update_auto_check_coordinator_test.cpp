// The automatic check at start: whether it runs, what it records, when it opens the dialog (a fake that notes what it
// was given), and that runs never overlap and the dialog comes at most once per program run.

#include "features/updates/data/update_preferences_store.h"
#include "features/updates/data/update_service.h"
#include "features/updates/presentation/update_auto_check_coordinator.h"
#include "features/updates/update_test_manifests.h"
#include "platform/preferences/preferences_store.h"
#include "support/scripted_tls_server.h"
#include "support/test_await.h"
#include "support/test_environment.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

namespace {

// The same path is used to serve the manifest, to build each service and to count requests.
const QString manifestPath = u"/app-updates/latest.json"_s;
// A fixed clock given to the coordinator, so a recorded check time can be compared with now
// exactly.
const QDateTime now(QDate(2025, 3, 9), QTime(10, 0), Qt::UTC);

// The fake dialog's task completes at once, so run can finish without user interaction.
QCoro::Task<> closesAtOnce()
{
    co_return;
}

} // namespace

// One entry per call to the fake dialog opener, holding what it was given.
struct OpenedDialog {
    QWidget *context = nullptr;
    UpdateManifest manifest;
    UpdateService *service = nullptr;
};

class UpdateAutoCheckCoordinatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void decidesRecordsAndOffers_data();
    void decidesRecordsAndOffers();
    void aSecondRunWhileOneIsUnderWayDoesNothing();
    void theDialogComesOncePerProgramRun();
    void aCoordinatorGoneDuringTheCheckOffersNothing();

private:
    UpdateAutoCheckCoordinator makeCoordinator();
    UpdateDialogOpener dialogOpener();
    UpdateAutoCheckCoordinator::ServiceFactory serviceFactory();
    void serveManifest(int build, bool mandatory);
    // Each read goes through a fresh UpdatePreferencesStore over the same PreferencesStore, so it
    // sees what the coordinator wrote.
    std::optional<int> pendingBuild()
    {
        return awaitTask(UpdatePreferencesStore(*m_preferences).pendingMandatoryBuild());
    }
    std::optional<QDateTime> lastCheck() { return awaitTask(UpdatePreferencesStore(*m_preferences).lastCheckAt()); }

    std::unique_ptr<ScriptedTlsServer> m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PreferencesStore> m_preferences;
    std::unique_ptr<QWidget> m_context;
    // m_dialogs collects the fake dialog calls; m_servicesMade counts the services the factory
    // built, that is, the checks that were started.
    QList<OpenedDialog> m_dialogs;
    int m_servicesMade = 0;
};

// Each test function gets a new server, preferences in a new temporary folder, and a shown context
// widget, and the counters are reset.
void UpdateAutoCheckCoordinatorTest::init()
{
    m_server = std::make_unique<ScriptedTlsServer>(TestEnvironment::fromProcess());
    QVERIFY2(m_server->isListening(), qPrintable(m_server->problem()));
    m_folder = std::make_unique<QTemporaryDir>();
    m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"preferences.ini"_s));
    m_context = std::make_unique<QWidget>();
    // Shown, because the rows that hide it expect no dialog to open.
    m_context->show();
    m_dialogs.clear();
    m_servicesMade = 0;
}

void UpdateAutoCheckCoordinatorTest::cleanup()
{
    m_context.reset();
    m_server.reset();
}

UpdateAutoCheckCoordinator UpdateAutoCheckCoordinatorTest::makeCoordinator()
{
    // The coordinator's clock always returns now.
    return UpdateAutoCheckCoordinator(*m_preferences, dialogOpener(), serviceFactory(), [] { return now; });
}

UpdateDialogOpener UpdateAutoCheckCoordinatorTest::dialogOpener()
{
    // Records the context, the manifest and the address of the service; the test only checks that
    // this address is non-null.
    return [this](QWidget *context, UpdateManifest manifest, UpdateService &service) {
        m_dialogs.append(OpenedDialog{context, manifest, &service});
        return closesAtOnce();
    };
}

UpdateAutoCheckCoordinator::ServiceFactory UpdateAutoCheckCoordinatorTest::serviceFactory()
{
    return [this] {
        ++m_servicesMade;
        UpdateServiceLimits limits;
        // Limits the wait for the manifest's response headers to 300 ms.
        limits.manifestHeaders = std::chrono::milliseconds(300);
        return std::make_unique<UpdateService>(m_server->url(manifestPath), m_server->certificateAuthorities(), limits);
    };
}

// The package is placed on the same server, so its address passes the same-host rule.
void UpdateAutoCheckCoordinatorTest::serveManifest(int build, bool mandatory)
{
    ManifestFields fields;
    fields.build = build;
    fields.mandatory = mandatory;
    fields.packageUrl = m_server->url(u"/app-updates/zelvora_62.zip"_s);
    fields.sha256 = sha256Hex("package");
    m_server->serve(manifestPath, ScriptedReply::ok(manifestText(fields)));
}

void UpdateAutoCheckCoordinatorTest::decidesRecordsAndOffers_data()
{
    QTest::addColumn<bool>("autoCheck");
    QTest::addColumn<int>("pendingBefore"); // 0: none
    QTest::addColumn<int>("hoursSinceCheck"); // -1: never checked
    QTest::addColumn<QString>("answer"); // none, optional, required, failure
    QTest::addColumn<bool>("contextShown");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("records");
    QTest::addColumn<int>("pendingAfter");
    QTest::addColumn<bool>("opensDialog");
    // The program's settings folder cannot be written: what the check records is held for this run.
    QTest::addColumn<bool>("unwritableSettings");

    // No request is made when checks are off and nothing is pending, or when the last check was 11
    // hours ago. At 12 hours a check is due.
    QTest::newRow("not due/off") << false << 0 << -1 << u"optional"_s << true << false << false << 0 << false << false;
    QTest::newRow("not due/checked 11 hours ago")
        << true << 0 << 11 << u"optional"_s << true << false << false << 0 << false << false;
    QTest::newRow("due/first start, nothing newer")
        << true << 0 << -1 << u"none"_s << true << true << true << 0 << false << false;
    QTest::newRow("due/12 hours on, optional")
        << true << 0 << 12 << u"optional"_s << true << true << true << 0 << true << false;
    // For a required update the check time is not recorded, but build 62 is stored as pending.
    QTest::newRow("due/required") << true << 0 << -1 << u"required"_s << true << true << false << 62 << true << false;
    // A pending mandatory build makes the check run even with automatic checks off.
    QTest::newRow("due/required pending with checks off")
        << false << 62 << 1 << u"required"_s << true << true << false << 62 << true << false;
    // A pending build is cleared once the server offers nothing newer than build 61.
    QTest::newRow("due/pending build installed since")
        << false << 62 << 1 << u"none"_s << true << true << true << 0 << false << false;
    // An optional build 62 clears the pending build 63.
    QTest::newRow("due/optional replaces a pending one")
        << true << 63 << 1 << u"optional"_s << true << true << true << 0 << true << false;
    // With the context hidden, the request is still made but no dialog opens. An optional answer
    // then records nothing, while a required one still stores its pending build.
    QTest::newRow("context gone/optional")
        << true << 0 << -1 << u"optional"_s << false << true << false << 0 << false << false;
    QTest::newRow("context gone/required")
        << true << 0 << -1 << u"required"_s << false << true << false << 62 << false << false;
    // A 404 answer records the check time and keeps the pending build.
    QTest::newRow("failure/recorded, pending kept")
        << false << 62 << 1 << u"failure"_s << true << true << true << 62 << false << false;
    QTest::newRow("failure/first start")
        << true << 0 << -1 << u"failure"_s << true << true << true << 0 << false << false;
    // With unwritable settings, values are held for this run, so the reads below still return
    // them, and writeNotice reports the failure.
    QTest::newRow("unwritable settings/required")
        << true << 0 << -1 << u"required"_s << true << true << false << 62 << true << true;
    QTest::newRow("unwritable settings/optional")
        << true << 0 << 12 << u"optional"_s << true << true << true << 0 << true << true;
    QTest::newRow("unwritable settings/nothing newer")
        << true << 0 << -1 << u"none"_s << true << true << true << 0 << false << true;
}

void UpdateAutoCheckCoordinatorTest::decidesRecordsAndOffers()
{
    QFETCH(bool, autoCheck);
    QFETCH(int, pendingBefore);
    QFETCH(int, hoursSinceCheck);
    QFETCH(QString, answer);
    QFETCH(bool, contextShown);
    QFETCH(bool, asks);
    QFETCH(bool, records);
    QFETCH(int, pendingAfter);
    QFETCH(bool, opensDialog);
    QFETCH(bool, unwritableSettings);
    // A file named blocker stands where the settings folder should be, so the folder cannot be
    // created.
    if (unwritableSettings) {
        // A folder that cannot exist, because a file holds its name (also refused to root).
        QFile blocker(m_folder->filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_preferences = std::make_unique<PreferencesStore>(m_folder->filePath(u"blocker/preferences.ini"_s));
    }

    // Hours are turned into seconds before now. A value of -1 is clamped to 0, but then
    // markCheckedNow is skipped anyway.
    const QDateTime before = now.addSecs(-3600 * std::max(hoursSinceCheck, 0));
    // The setup store's clock returns before, so markCheckedNow records that earlier time.
    UpdatePreferencesStore setup(*m_preferences, [before] { return before; });
    awaitTask(setup.setAutoCheckEnabled(autoCheck));
    awaitTask(setup.setPendingMandatoryBuild(pendingBefore));
    if (hoursSinceCheck >= 0)
        awaitTask(setup.markCheckedNow());
    if (answer == u"none"_s)
        serveManifest(61, false);
    else if (answer == u"optional"_s)
        serveManifest(62, false);
    else if (answer == u"required"_s)
        serveManifest(62, true);
    else
        m_server->serve(manifestPath, ScriptedReply::withStatus(404));
    if (!contextShown)
        m_context->hide();

    UpdateAutoCheckCoordinator coordinator = makeCoordinator();
    awaitTask(coordinator.run(m_context.get()));

    QVERIFY(!coordinator.isRunning());
    // asks covers both the request count and the factory count, so a service is built only when a
    // check is due.
    QCOMPARE(m_server->requestCount(manifestPath), asks ? 1 : 0);
    QCOMPARE(m_servicesMade, asks ? 1 : 0);
    const std::optional<QDateTime> recorded = lastCheck();
    if (records)
        QCOMPARE(recorded, std::optional<QDateTime>(now));
    else
        QVERIFY(recorded != std::optional<QDateTime>(now));
    // A pendingAfter of 0 means no pending build is stored at all.
    QCOMPARE(pendingBuild(), pendingAfter ? std::optional<int>(pendingAfter) : std::nullopt);
    QCOMPARE(m_dialogs.size(), opensDialog ? 1 : 0);
    QCOMPARE(coordinator.hasShownDialog(), opensDialog);
    if (opensDialog) {
        QCOMPARE(m_dialogs.first().context, m_context.get());
        QCOMPARE(m_dialogs.first().manifest.build, 62);
        QVERIFY(m_dialogs.first().service);
    }
    QCOMPARE(m_preferences->writeNotice().hasReport(), unwritableSettings);
}

void UpdateAutoCheckCoordinatorTest::aSecondRunWhileOneIsUnderWayDoesNothing()
{
    serveManifest(61, false);
    UpdateAutoCheckCoordinator coordinator = makeCoordinator();

    QCoro::Task<> first = coordinator.run(m_context.get());
    // isRunning is already true before the first run is awaited, so the second run returns without
    // a request.
    QVERIFY(coordinator.isRunning());
    awaitTask(coordinator.run(m_context.get()));
    awaitTask(std::move(first));
    QVERIFY(!coordinator.isRunning());
    QCOMPARE(m_server->requestCount(manifestPath), 1);
}

void UpdateAutoCheckCoordinatorTest::theDialogComesOncePerProgramRun()
{
    serveManifest(62, true);
    UpdateAutoCheckCoordinator coordinator = makeCoordinator();

    awaitTask(coordinator.run(m_context.get()));
    QCOMPARE(m_dialogs.size(), 1);
    // A required update stays due, yet this program run does not ask again.
    awaitTask(coordinator.run(m_context.get()));
    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_server->requestCount(manifestPath), 1);
}

void UpdateAutoCheckCoordinatorTest::aCoordinatorGoneDuringTheCheckOffersNothing()
{
    serveManifest(62, false);
    auto coordinator = std::make_unique<UpdateAutoCheckCoordinator>(*m_preferences, dialogOpener(), serviceFactory(),
                                                                   [] { return now; });
    QCoro::Task<> run = coordinator->run(m_context.get());
    // Waits until the factory has been called, so the coordinator is destroyed while its check is
    // in flight.
    QTRY_COMPARE(m_servicesMade, 1); // the check is on its way

    coordinator.reset();

    // The check ends with its service intact, and offers nothing for a coordinator that is gone.
    awaitTask(std::move(run));
    QCOMPARE(m_server->requestCount(manifestPath), 1);
    // Destroying the coordinator before the check ends means the manifest is fetched but no dialog
    // is opened.
    QVERIFY(m_dialogs.isEmpty());
}

QTEST_MAIN(UpdateAutoCheckCoordinatorTest)
#include "update_auto_check_coordinator_test.moc"
