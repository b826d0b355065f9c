/*
 * Drives QuestionReviewController against a running test backend. Each test files reports through
 * a ReviewFixture, signs a user in and waits on the controller's coroutine tasks with awaitTask.
 * Proxies between client and backend stop, hold requests, drop answers or refuse routes, which
 * reaches the failure paths: failed loads, refused and possibly stored decisions, suspended
 * accounts and eligibility checks. QSignalSpy records the changed, listChanged and message
 * signals, so tests check both how many were emitted and the exact Arabic text shown. The session
 * from the latest sign-in is kept in a member so the client it provides stays alive while a
 * controller uses it.
 */
#include "features/moderation/presentation/question_review_controller.h"
#include "features/moderation/review_fixture.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/second_gateway.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class QuestionReviewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test and fails the whole run when no backend is reachable.
    void initTestCase();
    // Runs before each test and creates a new fixture, on which the exact report counts asserted
    // below depend.
    void init();

    void loadsCountsAndFiltersTheQueue();
    void aReloadWithoutTheChosenSubjectShowsAllSubjects();
    void aFailedLoadKeepsTheLastQueue();
    void aDecisionReloadsAndSaysSo();
    void aRefusedDecisionSaysWhyAndDoesNotReload();
    void aSuspendedModeratorIsToldTheAccountIsSuspended();
    void aDecisionWhoseReportWentOutOfSightIsNotToldFailed_data();
    void aDecisionWhoseReportWentOutOfSightIsNotToldFailed();
    void aDecisionWaitsForTheOneBeforeIt();
    void selfApprovalStopsAtTheEligibilityCheck();
    void messagesAndHistory();
    void aControllerGoneMidRequestIsLeftAlone();

private:
    // Signs the user in, through url when a proxy is used, and stores the session in m_session,
    // which replaces the previous one. It then builds a controller with the access snapshot
    // {false, false, true, user id}.
    std::unique_ptr<QuestionReviewController> controllerFor(const TestUser &user, const QUrl &url = {});

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<ReviewFixture> m_fixture;
    // Owns the signed-in client that the controller returned by controllerFor is built on.
    std::unique_ptr<TestClient> m_session;
};

void QuestionReviewControllerTest::initTestCase()
{
    // A null result means no backend is running, and QFAIL stops initTestCase with the notStarted
    // text.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionReviewControllerTest::init()
{
    m_fixture = std::make_unique<ReviewFixture>(*m_backend);
}

std::unique_ptr<QuestionReviewController> QuestionReviewControllerTest::controllerFor(const TestUser &user,
                                                                                      const QUrl &url)
{
    m_session = awaitTask(m_backend->signIn(user, url));
    return std::make_unique<QuestionReviewController>(m_session->client(),
                                                      ModerationAccessSnapshot{false, false, true, user.id});
}

void QuestionReviewControllerTest::loadsCountsAndFiltersTheQueue()
{
    // Files two reports with the default status plus one awaiting_review and one resolved report,
    // four in all.
    const QStringList open = m_fixture->fileReports({u"سؤال التبخر"_s, u"سؤال الجذور"_s});
    const QStringList awaiting = m_fixture->fileReports({u"سؤال الكواكب"_s}, u"awaiting_review"_s);
    const QStringList closed = m_fixture->fileReports({u"سؤال مغلق"_s}, u"resolved"_s);
    const auto controller = controllerFor(m_fixture->moderator);
    // The controller reports loading as soon as it is built, before load() is awaited.
    QVERIFY(controller->isLoading());

    awaitTask(controller->load());
    QVERIFY(!controller->isLoading());
    QVERIFY(!controller->errorText());
    QCOMPARE(controller->reports().size(), 4);
    // Open is 3 because the two default reports and the awaiting one all count as open. Awaiting
    // is 1, needs_changes is 0 and closed is 1.
    QCOMPARE(controller->counters(), (ReviewCounters{3, 1, 0, 1}));
    QCOMPARE(controller->subjects(), QStringList{m_fixture->scope.subject});
    // The default open filter passes three of the four reports.
    QCOMPARE(controller->passing().size(), 3); // open by default
    QCOMPARE(controller->countText(), u"المعروض 3 من 4"_s);

    QSignalSpy changed(controller.get(), &QuestionReviewController::changed);
    QSignalSpy lists(controller.get(), &QuestionReviewController::listChanged);
    controller->setSearch(u"  مصحح "_s); // the proposed text, which the card shows
    // A single setter call emits changed exactly once.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(controller->passing().size(), 1);
    // passing() holds indexes into reports(), not reports themselves.
    QCOMPARE(controller->reports().at(controller->passing().first()).id, awaiting.first());
    controller->setSearch(QString());
    controller->setStatusFilter(u"closed"_s);
    // The closed filter passes only the resolved report.
    QCOMPARE(controller->reports().at(controller->passing().first()).id, closed.first());
    controller->setStatusFilter(u"open"_s);
    controller->setSubjectFilter(m_fixture->scope.subject);
    QCOMPARE(controller->passing().size(), 3);
    QCOMPARE(lists.size(), 0); // filtering reads no new list
}

// Reloading after the only report of the chosen subject is gone must reset the subject filter to
// reviewAllSubjects.
void QuestionReviewControllerTest::aReloadWithoutTheChosenSubjectShowsAllSubjects()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}).first();
    const auto controller = controllerFor(m_fixture->moderator);
    awaitTask(controller->load());
    controller->setSubjectFilter(m_fixture->scope.subject);
    QCOMPARE(controller->filter().subject, m_fixture->scope.subject);

    // Deletes the report in the database directly, so only the next load can notice it is gone.
    m_fixture->database.execute(u"DELETE FROM public.question_reports WHERE id = '%1'"_s.arg(reportId));
    awaitTask(controller->load());
    QVERIFY(controller->subjects().isEmpty());
    QCOMPARE(controller->filter().subject, reviewAllSubjects);
}

void QuestionReviewControllerTest::aFailedLoadKeepsTheLastQueue()
{
    m_fixture->fileReports({u"سؤال"_s, u"سؤال آخر"_s});
    // A separate gateway URL that forwards to the backend. Stopping it makes the next load fail at
    // the connection.
    SecondGateway gateway(*m_backend, {});
    const auto controller = controllerFor(m_fixture->moderator, gateway.url());
    awaitTask(controller->load());
    QCOMPARE(controller->reports().size(), 2);

    gateway.stop();
    awaitTask(controller->load());
    QVERIFY(!controller->isLoading());
    // The link is what failed: said so, not sent to set up the backend.
    QVERIFY(controller->errorText());
    QVERIFY2(controller->errorText()->startsWith(u"تعذر تحميل البلاغات: "_s), qPrintable(*controller->errorText()));
    QVERIFY2(!controller->errorText()->contains(u"Batch"_s), qPrintable(*controller->errorText()));
    // After the failure, the reports, counters and count text from the previous successful load
    // are all kept.
    QCOMPARE(controller->reports().size(), 2);
    QCOMPARE(controller->counters().open, 2);
    QCOMPARE(controller->countText(), u"المعروض 2 من 2"_s);
}

void QuestionReviewControllerTest::aDecisionReloadsAndSaysSo()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}, u"awaiting_review"_s).first();
    const auto controller = controllerFor(m_fixture->moderator);
    awaitTask(controller->load());
    QSignalSpy lists(controller.get(), &QuestionReviewController::listChanged);
    QSignalSpy messages(controller.get(), &QuestionReviewController::message);

    // Approving takes an optional note, so an empty one is accepted. The controller then reloads
    // once and emits one message.
    awaitTask(controller->review(reportId, ReviewDecision::approveCorrection, QString()));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), u"تم حفظ قرار المراجعة"_s);
    QVERIFY(!controller->isBusy());
    QCOMPARE(lists.size(), 1);
    // The reload shows the decision: the report is now resolved, so the open filter passes nothing
    // and closed counts 1.
    QCOMPARE(controller->reports().first().status, u"resolved"_s);
    QVERIFY(controller->passing().isEmpty()); // closed now, so gone from the open reports
    QCOMPARE(controller->counters().closed, 1);
}

void QuestionReviewControllerTest::aRefusedDecisionSaysWhyAndDoesNotReload()
{
    // The report is filed already resolved, so the backend refuses to dismiss it.
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}, u"resolved"_s).first();
    const auto controller = controllerFor(m_fixture->moderator);
    awaitTask(controller->load());
    QSignalSpy lists(controller.get(), &QuestionReviewController::listChanged);
    QSignalSpy messages(controller.get(), &QuestionReviewController::message);

    awaitTask(controller->review(reportId, ReviewDecision::dismissReport, u"سبب"_s));
    QCOMPARE(messages.size(), 1);
    const QString shown = messages.first().first().toString();
    // The message is a fixed prefix followed by the reason.
    QVERIFY2(shown.startsWith(u"تعذر تنفيذ قرار المراجعة: البلاغ مغلق"_s), qPrintable(shown));
    QCOMPARE(lists.size(), 0);
    QVERIFY(!controller->isBusy());
}

// A suspended account keeps its moderator row but holds no rights: the refusal names the suspension, in Arabic, and
// never shows the database's code.
void QuestionReviewControllerTest::aSuspendedModeratorIsToldTheAccountIsSuspended()
{
    const QString suspended = u"تم إيقاف حسابك، فلا يمكنك مراجعة الأسئلة. تواصل مع الإدارة لرفع الإيقاف."_s;
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}, u"awaiting_review"_s).first();
    const auto controller = controllerFor(m_fixture->moderator);
    awaitTask(controller->load());
    QVERIFY(!controller->errorText());
    // Suspends the moderator only after the first load, which therefore succeeded.
    m_fixture->database.query(u"update public.profiles set status = 'suspended' where id = $1"_s,
                              {m_fixture->moderator.id});
    QSignalSpy messages(controller.get(), &QuestionReviewController::message);

    awaitTask(controller->review(reportId, ReviewDecision::approveCorrection, QString()));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), suspended);
    QVERIFY(!controller->isBusy());

    // A load made while suspended shows the same suspension text as its error.
    awaitTask(controller->load());
    QCOMPARE(controller->errorText().value_or(QString()), suspended);

    // A message to the teacher meets the same refusal; the history says plainly why it cannot be shown. Neither shows
    // a code, nor the history an empty list.
    messages.clear();
    awaitTask(controller->sendMessage(reportId, u"رسالة"_s));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(), suspended);
    QVERIFY(!controller->isBusy());
    messages.clear();
    const std::optional<QList<QuestionModerationEvent>> history = awaitTask(controller->loadHistory(reportId));
    QVERIFY(!history);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().first().toString(),
             u"لا يمكن عرض سجل المراجعة لأن حسابك موقوف: سجل المراجعة يُقرأ بصلاحية المراجعة، وتعود إليك برفع "
             u"الإيقاف. تواصل مع الإدارة لرفع الإيقاف."_s);
    // Restores the moderator's status to active.
    m_fixture->database.query(u"update public.profiles set status = 'active' where id = $1"_s,
                              {m_fixture->moderator.id});
}

// Two ways the moderator can lose sight of the report after the decision is stored.
void QuestionReviewControllerTest::aDecisionWhoseReportWentOutOfSightIsNotToldFailed_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("moderator suspended") << u"suspended"_s;
    QTest::newRow("moderator's subjects changed") << u"subjects"_s;
}

// The decision is carried out, its answer lost; before the report is read back, the moderator loses sight of it. The
// report that cannot be read is neither decided nor not: the decision may have been stored, and is told so.
void QuestionReviewControllerTest::aDecisionWhoseReportWentOutOfSightIsNotToldFailed()
{
    QFETCH(QString, change);
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}, u"awaiting_review"_s).first();
    // HoldingProxy sits between the client and the backend, so this test can drop and hold
    // individual requests.
    HoldingProxy proxy(m_backend->url());
    const auto controller = controllerFor(m_fixture->moderator, proxy.url());
    awaitTask(controller->load());
    QCOMPARE(controller->reports().size(), 1);
    QSignalSpy messages(controller.get(), &QuestionReviewController::message);
    QSignalSpy held(&proxy, &HoldingProxy::requestHeld);
    // The review RPC reaches the backend and is stored, but its answer never comes back to the
    // client.
    proxy.loseAnswersTo("POST /rest/v1/rpc/review_question_report", 100);
    // The read-back of the reports is held, which leaves a window to change the moderator's access
    // after the decision was stored.
    proxy.holdRequestsBefore("GET /rest/v1/question_reports");

    QCoro::Task<> deciding = controller->review(reportId, ReviewDecision::approveCorrection, QString());
    // Waits up to 20 s for the controller's read-back request to reach the proxy and be held.
    QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty(), 20000);
    if (change == u"suspended") {
        m_fixture->database.query(u"update public.profiles set status = 'suspended' where id = $1"_s,
                                  {m_fixture->moderator.id});
    } else {
        m_fixture->database.query(u"delete from public.question_moderator_subjects where user_id = $1"_s,
                                  {m_fixture->moderator.id});
    }
    // Lets the held read go on, now under the reduced access, so the report cannot be read back.
    proxy.release();
    awaitTask(std::move(deciding));

    // The backend did store the decision, while the message calls it possibly saved.
    QCOMPARE(m_fixture->status(reportId), u"resolved"_s);
    QCOMPARE(messages.size(), 1);
    const QString told = messages.first().first().toString();
    QVERIFY2(told.startsWith(u"ربما حُفظ قرار المراجعة: "_s), qPrintable(told));
    // The message signal's second argument marks the outcome as uncertain rather than failed.
    QCOMPARE(messages.first().at(1).value<ReviewMessageKind>(), ReviewMessageKind::uncertain);
    QVERIFY(!controller->isBusy());
}

void QuestionReviewControllerTest::aDecisionWaitsForTheOneBeforeIt()
{
    const QStringList ids = m_fixture->fileReports({u"أ"_s, u"ب"_s}, u"awaiting_review"_s);
    const auto controller = controllerFor(m_fixture->moderator);
    awaitTask(controller->load());

    // This first task is not awaited, so the controller is still busy when the second review is
    // started.
    QCoro::Task<> first = controller->review(ids.at(0), ReviewDecision::approveCorrection, QString());
    QVERIFY(controller->isBusy());
    awaitTask(controller->review(ids.at(1), ReviewDecision::approveCorrection, QString())); // ignored while busy
    awaitTask(std::move(first));
    QCOMPARE(m_fixture->status(ids.at(0)), u"resolved"_s);
    // The second report is untouched, which shows a review started while busy is dropped rather
    // than queued.
    QCOMPARE(m_fixture->status(ids.at(1)), u"awaiting_review"_s);
}

void QuestionReviewControllerTest::selfApprovalStopsAtTheEligibilityCheck()
{
    const TestUser superAdmin = awaitTask(m_backend->createUser(QJsonObject{{u"role"_s, u"super_admin"_s}}));
    // The third argument makes the super admin the owner of the filed report.
    const QString reportId = m_fixture->fileReports({u"سؤالي"_s}, u"awaiting_review"_s, superAdmin.id).first();
    m_session = awaitTask(m_backend->signIn(superAdmin));
    QuestionReviewController controller(m_session->client(),
                                        ModerationAccessSnapshot{true, true, false, superAdmin.id});
    awaitTask(controller.load());
    const auto own = std::find_if(controller.reports().cbegin(), controller.reports().cend(),
                                  [&](const QuestionReport &report) { return report.id == reportId; });
    QVERIFY(own != controller.reports().cend());
    QVERIFY(controller.actionsFor(*own).selfOverride); // offered; the backend decides

    QSignalSpy messages(&controller, &QuestionReviewController::message);
    // The backend refuses self approval while another eligible reviewer exists. The check returns
    // false and says why.
    QVERIFY(!awaitTask(controller.checkSelfOverride(reportId)));
    QCOMPARE(messages.last().first().toString(),
             u"لا يمكن الاعتماد الذاتي ما دام يوجد مدير أو مشرف آخر مؤهل لمراجعة هذا السؤال."_s);
    QVERIFY(!controller.isBusy());

    // A second session whose proxy refuses only the eligibility RPC, so the failure to check can
    // be told apart from a refusal.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/rpc/can_self_override_question_report"_s});
    const std::unique_ptr<TestClient> refused = awaitTask(m_backend->signIn(superAdmin, proxy.url()));
    QuestionReviewController unchecked(refused->client(), ModerationAccessSnapshot{true, true, false, superAdmin.id});
    QSignalSpy uncheckedMessages(&unchecked, &QuestionReviewController::message);
    QVERIFY(!awaitTask(unchecked.checkSelfOverride(reportId)));
    const QString unchecked503 = uncheckedMessages.last().first().toString();
    QVERIFY(unchecked503.startsWith(u"تعذر التحقق من أهلية الاعتماد الاستثنائي: "_s));
    // The cause in the user's words, not the server's.
    QVERIFY2(unchecked503.endsWith(u": حدث خطأ في الخادم. أعد المحاولة بعد قليل"_s), qPrintable(unchecked503));

    // Self override is attempted even though the check failed; the backend refuses it and the
    // report stays awaiting_review.
    awaitTask(controller.selfOverride(reportId, u"سبب"_s));
    QVERIFY(messages.last().first().toString().startsWith(u"تعذر تنفيذ الاعتماد الاستثنائي: "_s));
    QCOMPARE(m_fixture->status(reportId), u"awaiting_review"_s);
}

void QuestionReviewControllerTest::messagesAndHistory()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}).first();
    const auto controller = controllerFor(m_fixture->moderator);
    awaitTask(controller->load());
    QSignalSpy lists(controller.get(), &QuestionReviewController::listChanged);
    QSignalSpy messages(controller.get(), &QuestionReviewController::message);

    // The note is sent with spaces around it; the history below shows it stored trimmed.
    awaitTask(controller->sendMessage(reportId, u" شكرًا لملاحظتك "_s));
    QCOMPARE(messages.last().first().toString(), u"تم إرسال الرسالة"_s);
    QCOMPARE(lists.size(), 0); // a message does not reload the queue
    awaitTask(controller->sendMessage(reportId, u"  "_s));
    // A message of only spaces fails with the send-failure prefix.
    QVERIFY(messages.last().first().toString().startsWith(u"تعذر إرسال الرسالة: "_s));

    const std::optional<QList<QuestionModerationEvent>> history = awaitTask(controller->loadHistory(reportId));
    QVERIFY(history);
    // The history holds two events, the first of them being the message just sent.
    QCOMPARE(history->size(), 2);
    QCOMPARE(history->first().action, u"reviewer_message"_s);
    QCOMPARE(history->first().note, u"شكرًا لملاحظتك"_s);

    // Refusing the events route makes loading the history fail: nullopt and a fixed message.
    RouteRefusingProxy proxy(m_backend->url(), {u"/rest/v1/question_moderation_events"_s});
    const std::unique_ptr<TestClient> refused = awaitTask(m_backend->signIn(m_fixture->moderator, proxy.url()));
    // Reuses the first controller's access snapshot, so only the refused route differs.
    QuestionReviewController unread(refused->client(), controller->access());
    QSignalSpy unreadMessages(&unread, &QuestionReviewController::message);
    QVERIFY(!awaitTask(unread.loadHistory(reportId)));
    QCOMPARE(unreadMessages.last().first().toString(), u"تعذر تحميل سجل المراجعة"_s);
}

// Destroys the controller while its load and its review are still running. Awaiting those tasks
// must finish without touching the destroyed controller.
void QuestionReviewControllerTest::aControllerGoneMidRequestIsLeftAlone()
{
    const QString reportId = m_fixture->fileReports({u"سؤال"_s}, u"awaiting_review"_s).first();
    auto controller = controllerFor(m_fixture->moderator);
    QCoro::Task<> loading = controller->load();
    // The controller is destroyed before its load finishes.
    controller.reset();
    awaitTask(std::move(loading));

    controller = controllerFor(m_fixture->moderator);
    QCoro::Task<> deciding = controller->review(reportId, ReviewDecision::approveCorrection, QString());
    // The review request has already been sent when the controller is destroyed, so the backend
    // still applies it.
    controller.reset();
    awaitTask(std::move(deciding));
    QCOMPARE(m_fixture->status(reportId), u"resolved"_s); // sent before the controller went
}

// Generates a main that runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(QuestionReviewControllerTest)
#include "question_review_controller_test.moc"
