// The update dialog as the teacher sees it: its title, notice, notes and size for an optional and a required update,
// who may leave it, what it shows while the update runs and after a failure, and its opening through the program's
// dialogs.

#include "features/updates/presentation/update_available_dialog.h"
#include "features/updates/presentation/update_available_dialog_controller.h"
#include "features/updates/presentation/update_prompt_parts.h"
#include "features/updates/update_flow_fixture.h"
#include "platform/async/detach.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "shared/presentation/widgets/dialog_presenter.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/fake_dialog_presenter.h"
#include "support/test_await.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace UpdateTestManifests;

// The tests drive the real dialog widget, which is built from a manifest, the shared service, an
// installer and prompt services whose exit hook records codes in the fixture. They then read its
// labels, buttons and progress bar.
class UpdateAvailableDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheOffer_data();
    void showsTheOffer();
    void whoMayLeaveIt_data();
    void whoMayLeaveIt();
    void whileTheUpdateRuns();
    void aPackageOfUnknownSizeMovesTheBarWithoutAnAmount();
    void aFailureShowsItsMessageAndTheUpdateMayStartAgain();
    void successShowsTheClosingTextThenEndsTheProgram();
    void opensThroughTheProgramsDialogs();
    void aPageReplacingItselfLeavesARequiredUpdateRunning();

private:
    std::unique_ptr<UpdateAvailableDialog> makeDialog(const UpdateManifest &manifest);
    QString packagePath() const { return QString::fromLatin1(UpdateFlowFixture::packagePath); }

    // Recreated by init. The preferences and the service both depend on it, so cleanup destroys
    // them first.
    std::unique_ptr<UpdateFlowFixture> m_flow;
    std::unique_ptr<PreferencesStore> m_preferences;
    // Made from the fixture in init. Tests that change m_flow->limits make it again afterwards,
    // before any dialog uses it.
    std::unique_ptr<UpdateService> m_service;
    QByteArray m_package = packageBytes();
};

void UpdateAvailableDialogTest::init()
{
    m_flow = std::make_unique<UpdateFlowFixture>();
    QVERIFY2(m_flow->ready(), qPrintable(m_flow->server.problem()));
    m_preferences = std::make_unique<PreferencesStore>(m_flow->install.filePath(u"preferences.ini"_s));
    m_service = m_flow->makeService();
}

void UpdateAvailableDialogTest::cleanup()
{
    // Torn down in reverse order of making, so nothing outlives the fixture it refers to.
    m_service.reset();
    m_preferences.reset();
    m_flow.reset();
}

std::unique_ptr<UpdateAvailableDialog> UpdateAvailableDialogTest::makeDialog(const UpdateManifest &manifest)
{
    UpdateFlowFixture *flow = m_flow.get();
    // The exit hook only appends the code to the fixture's list, so the test program itself never
    // ends.
    UpdatePromptServices services{*m_preferences, flow->launcher, flow->clock,
                                  [flow](int code) { flow->exits.append(code); }};
    auto dialog = std::make_unique<UpdateAvailableDialog>(
        manifest, *m_service, std::make_shared<UpdateInstaller>(flow->launcher, flow->host()), services);
    // Shown so that visibility checks on its children reflect what the user would see.
    dialog->show();
    return dialog;
}

void UpdateAvailableDialogTest::showsTheOffer_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<int>("minimumSupportedBuild");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("shownNotes");
    QTest::addColumn<QString>("sizeText");

    const QString optional = u"يتوفر تحديث جديد"_s;
    const QString required = u"تحديث مطلوب"_s;
    const QString noNotes = u"يتضمن هذا الإصدار تحسينات وإصلاحات جديدة."_s;
    // One note holds markup, so that plain-text display can be checked by seeing it come back
    // unchanged.
    const QStringList twoNotes{u"تحسينات في الأداء"_s, u"إصلاح <b>الطباعة</b>"_s};
    // Sizes cross the units at 1024. For example, 1048576 bytes shows "1.0 MB", 1024 shows "1 KB",
    // 1023 stays "1023 B", and 0 shows the unknown-size text.
    QTest::newRow("optional/two notes, in megabytes")
        << false << 0 << twoNotes << qint64(1048576) << optional << twoNotes << u"1.0 MB"_s;
    // With no release notes, the dialog shows one general note instead.
    QTest::newRow("optional/no notes, size unknown")
        << false << 0 << QStringList() << qint64(0) << optional << QStringList{noNotes} << u"غير محدد"_s;
    QTest::newRow("required/mandatory, in kilobytes")
        << true << 0 << twoNotes << qint64(1024) << required << twoNotes << u"1 KB"_s;
    QTest::newRow("required/below the minimum build, in bytes")
        << false << 62 << QStringList() << qint64(1023) << required << QStringList{noNotes} << u"1023 B"_s;
}

void UpdateAvailableDialogTest::showsTheOffer()
{
    QFETCH(bool, mandatory);
    QFETCH(int, minimumSupportedBuild);
    QFETCH(QStringList, notes);
    QFETCH(qint64, sizeBytes);
    QFETCH(QString, title);
    QFETCH(QStringList, shownNotes);
    QFETCH(QString, sizeText);

    UpdateManifest manifest = m_flow->manifest(m_package, sizeBytes, mandatory);
    manifest.minimumSupportedBuild = minimumSupportedBuild;
    manifest.releaseNotes = notes;
    const auto dialog = makeDialog(manifest);

    QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog->findChild<QLabel *>(u"title"_s)->text(), title);
    QCOMPARE(dialog->findChild<QLabel *>(u"version"_s)->text(), u"الإصدار 1.0.1"_s);
    // The expected title tells whether the row is a required update. That decides whether the
    // notice is expected and whether the Later button shows.
    const bool required = title == u"تحديث مطلوب";
    QCOMPARE(dialog->requiredNotice() != nullptr, required);
    if (required)
        QCOMPARE(dialog->requiredNotice()->findChild<QLabel *>()->text(),
                 u"يلزم تثبيت هذا التحديث قبل متابعة استخدام هذا الإصدار."_s);
    QStringList shown;
    for (const QLabel *note : dialog->findChildren<QLabel *>(u"releaseNote"_s)) {
        // Each note is shown as plain text, so the markup in the second note is displayed as
        // written and not rendered.
        QCOMPARE(note->textFormat(), Qt::PlainText);
        shown.append(note->text());
    }
    QCOMPARE(shown, shownNotes);
    // The size is wrapped in the Unicode isolate marks U+2066 and U+2069. These keep the
    // left-to-right number and unit in order inside right-to-left text.
    QCOMPARE(dialog->findChild<QLabel *>(u"size"_s)->text(),
             u"حجم التحديث: "_s + QChar(0x2066) + sizeText + QChar(0x2069));
    // Nothing runs yet.
    QVERIFY(!dialog->progressBar()->isVisible());
    QVERIFY(!dialog->errorLabel()->isVisible());
    QCOMPARE(dialog->updateButton()->text(), u"تحديث الآن"_s);
    QVERIFY(dialog->updateButton()->isEnabled());
    QCOMPARE(dialog->laterButton()->isVisible(), !required);
    // Saves a picture of each row only when this environment variable names a folder. The tag's
    // slashes and spaces become dashes and its commas are dropped, so it forms a valid file name.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'-').replace(u' ', u'-');
        dialog->grab().save(folder + u"/update-dialog-"_s + tag.remove(u',') + u".png"_s);
    }
}

void UpdateAvailableDialogTest::whoMayLeaveIt_data()
{
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");

    QTest::newRow("optional/later") << false << u"later"_s << true;
    QTest::newRow("optional/escape") << false << u"escape"_s << true;
    QTest::newRow("optional/window close") << false << u"close"_s << true;
    // A required update ignores Escape and the window's close. It has no Later button to press.
    QTest::newRow("required/escape") << true << u"escape"_s << false;
    QTest::newRow("required/window close") << true << u"close"_s << false;
}

void UpdateAvailableDialogTest::whoMayLeaveIt()
{
    QFETCH(bool, mandatory);
    QFETCH(QString, how);
    QFETCH(bool, closes);

    const auto dialog = makeDialog(m_flow->manifest(m_package, m_package.size(), mandatory));
    // Counts finished signals, so a refused close is seen as no signal, not only as a dialog that
    // stays visible.
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    if (how == u"later")
        QTest::mouseClick(dialog->laterButton(), Qt::LeftButton);
    else if (how == u"escape")
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        dialog->close();

    QCOMPARE(dialog->isVisible(), !closes);
    QCOMPARE(finished.size(), closes ? 1 : 0);
    // Every allowed way out, including Later, ends the dialog as Rejected.
    if (closes)
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void UpdateAvailableDialogTest::whileTheUpdateRuns()
{
    // The package's headers never come: the update stays busy for as long as the test looks.
    m_flow->server.serve(packagePath(), ScriptedReply::never());
    // A 30-second header limit keeps the hanging request alive while the test looks.
    m_flow->limits.packageHeaders = std::chrono::seconds(30);
    // Made again so that the new limit is used by this service.
    m_service = m_flow->makeService();
    const auto dialog = makeDialog(m_flow->manifest(m_package, m_package.size()));
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QVERIFY(dialog->controller().isBusy());
    QCOMPARE(dialog->updateButton()->text(), u"جاري التجهيز..."_s);
    QVERIFY(dialog->updateButton()->isLoading());
    QVERIFY(!dialog->updateButton()->isEnabled());
    QVERIFY(!dialog->laterButton()->isVisible());
    QVERIFY(dialog->progressBar()->isVisible());
    QCOMPARE(dialog->progressBar()->fraction(), std::optional<double>(0.0));
    QCOMPARE(dialog->statusLabel()->text(), u"جاري تنزيل التحديث..."_s);
    QVERIFY(dialog->statusLabel()->isVisible());

    // Neither the keyboard nor the window's button leaves a running update, nor does a second press start another.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    dialog->close();
    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QCOMPARE(finished.size(), 0);
    // Only one request reaches the server, so the second press started nothing.
    QTRY_COMPARE(m_flow->server.requestCount(packagePath()), 1);

    // Let it fail so that nothing waits on the server after the test.
    m_flow->server.serve(packagePath(), ScriptedReply::withStatus(503));
    m_flow->server.dropConnections();
    QTRY_VERIFY(!dialog->controller().isBusy());
}

void UpdateAvailableDialogTest::aPackageOfUnknownSizeMovesTheBarWithoutAnAmount()
{
    // No length from the server and none in the manifest; the body stalls halfway.
    ScriptedReply reply = ScriptedReply::ok(m_package);
    // Neither the server nor the manifest (size 0) gives a length. Half the body is sent and then
    // the connection stalls.
    reply.contentLength = std::optional<qint64>();
    reply.sentBytes = m_package.size() / 2;
    reply.ending = ScriptedReply::Ending::stall;
    m_flow->server.serve(packagePath(), reply);
    // Gives the stalled body 30 seconds before the idle limit ends it.
    m_flow->limits.bodyIdle = std::chrono::seconds(30);
    m_service = m_flow->makeService();
    const auto dialog = makeDialog(m_flow->manifest(m_package, 0));

    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    // With no total size there is no fraction. The bar moves without an amount, and the status
    // keeps the plain downloading text.
    QTRY_VERIFY(dialog->progressBar()->isMoving());
    QCOMPARE(dialog->progressBar()->fraction(), std::optional<double>());
    QCOMPARE(dialog->statusLabel()->text(), u"جاري تنزيل التحديث..."_s);

    // Dropping the connection ends the stalled download. The bar must stop moving once the update
    // is no longer busy.
    m_flow->server.dropConnections();
    QTRY_VERIFY(!dialog->controller().isBusy());
    QVERIFY(!dialog->progressBar()->isMoving());
}

void UpdateAvailableDialogTest::aFailureShowsItsMessageAndTheUpdateMayStartAgain()
{
    m_flow->server.serve(packagePath(), ScriptedReply::ok(m_package));
    // The direct start fails, so the download and verification succeed but the installer does not
    // start.
    m_flow->launcher.detachedStarts = false;
    const auto dialog = makeDialog(m_flow->manifest(m_package, m_package.size(), true));

    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog->controller().isBusy());
    QVERIFY(dialog->errorLabel()->isVisible());
    QCOMPARE(dialog->errorLabel()->text(), u"تعذر تشغيل أداة تثبيت التحديث."_s);
    QVERIFY(!dialog->progressBar()->isVisible());
    QVERIFY(!dialog->statusLabel()->isVisible());
    QCOMPARE(dialog->updateButton()->text(), u"تحديث الآن"_s);
    QVERIFY(dialog->updateButton()->isEnabled());
    // Required: still no way out but the update.
    QVERIFY(!dialog->laterButton()->isVisible());
    QCOMPARE(m_flow->workingFolders(), QStringList());

    // The next press must hide the old error at once. The launch count reaches 2 because the
    // failed launch was recorded too.
    m_flow->launcher.detachedStarts = true;
    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QVERIFY(!dialog->errorLabel()->isVisible());
    QTRY_COMPARE(m_flow->launcher.launches().size(), 2);
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay);
    QCOMPARE(m_flow->exits, QList<int>{0});
}

void UpdateAvailableDialogTest::successShowsTheClosingTextThenEndsTheProgram()
{
    m_flow->server.serve(packagePath(), ScriptedReply::ok(m_package));
    const auto dialog = makeDialog(m_flow->manifest(m_package, m_package.size()));

    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QTRY_COMPARE(m_flow->launcher.launches().size(), 1);
    QCOMPARE(dialog->statusLabel()->text(), u"سيُغلق البرنامج الآن لإكمال التحديث ثم يُفتح تلقائيًا."_s);
    QCOMPARE(dialog->progressBar()->fraction(), std::optional<double>(1.0));
    QVERIFY(!dialog->laterButton()->isVisible());
    QVERIFY(m_flow->exits.isEmpty());
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay);
    QCOMPARE(m_flow->exits, QList<int>{0});
}

void UpdateAvailableDialogTest::opensThroughTheProgramsDialogs()
{
    // The fake presenter hands each dialog to the handler below. The handler records it and closes
    // it as Rejected at once.
    FakeDialogPresenter dialogs;
    QWidget context;
    context.show();
    UpdateFlowFixture *flow = m_flow.get();
    UpdatePromptServices services{*m_preferences, flow->launcher, flow->clock,
                                  [flow](int code) { flow->exits.append(code); }};
    QPointer<QDialog> opened;
    bool modal = false;
    dialogs.setDialogHandler([&](QDialog *dialog) {
        opened = dialog;
        modal = dialog->isModal();
        return int(QDialog::Rejected);
    });

    // Opening through the presenter, with a required manifest, must produce exactly one modal
    // dialog showing the required title and the version.
    awaitTask(showUpdateAvailableDialog(&context, m_flow->manifest(m_package, m_package.size(), true), *m_service,
                                        services, dialogs));
    QCOMPARE(dialogs.openedDialogs(), 1);
    QVERIFY(modal);
    QCOMPARE(dialogs.opened().first().title, u"تحديث مطلوب"_s);
    QVERIFY(dialogs.opened().first().texts.contains(u"الإصدار 1.0.1"_s));
    // Gone once closed.
    QTRY_VERIFY(!opened);
}

void UpdateAvailableDialogTest::aPageReplacingItselfLeavesARequiredUpdateRunning()
{
    m_flow->server.serve(packagePath(), ScriptedReply::ok(m_package));
    // A real window and navigator, with the sign-in page as the dialog's context.
    auto window = std::make_unique<QStackedWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    window->resize(1100, 700);
    auto *navigator = new Navigator(window.get());
    auto *signIn = new QWidget;
    // The push is a task that nobody awaits here. detach lets it run on its own.
    detach(navigator, navigator->push(signIn));
    window->show();
    UpdateFlowFixture *flow = m_flow.get();
    UpdatePromptServices services{*m_preferences, flow->launcher, flow->clock,
                                  [flow](int code) { flow->exits.append(code); }};
    // The program's real presenter, so the dialog is shown as it would be in the program.
    AppDialogPresenter dialogs;

    // This task stays pending until the dialog ends, which happens only when the window goes at
    // the end of the test.
    QCoro::Task<> closed = showUpdateAvailableDialog(signIn, m_flow->manifest(m_package, m_package.size(), true),
                                                     *m_service, services, dialogs);
    // The dialog is found under the window. It must outlive the sign-in page, which is deleted
    // below.
    const QPointer<UpdateAvailableDialog> dialog = window->findChild<UpdateAvailableDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->updateButton(), Qt::LeftButton);
    QVERIFY(dialog->controller().isBusy());

    // The sign-in hands over to the next page while the package downloads.
    const QPointer<QWidget> replaced(signIn);
    detach(navigator, navigator->pushReplacement(new QWidget));
    // Runs the queued deletions now, so the replaced page is really gone before the dialog is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!replaced);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->controller().isBusy());
    QVERIFY(m_flow->launcher.launches().isEmpty());

    // The download goes on to the installer, and the program ends.
    QTRY_COMPARE(m_flow->launcher.launches().size(), 1);
    QCOMPARE(dialog->statusLabel()->text(), u"سيُغلق البرنامج الآن لإكمال التحديث ثم يُفتح تلقائيًا."_s);
    m_flow->clock.advance(UpdateAvailableDialogController::exitDelay);
    QCOMPARE(m_flow->exits, QList<int>{0});
    // The test's program does not end: the window's going takes the dialog and ends the wait.
    window.reset();
    QVERIFY(!dialog);
    awaitTask(std::move(closed));
}

QTEST_MAIN(UpdateAvailableDialogTest)
#include "update_available_dialog_test.moc"
