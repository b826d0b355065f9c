// Every page and every admin section, left while its first request is out: the answer is held at a proxy until the
// page has gone (popped, replaced by another section, or closed with the window), then let through. Whatever the
// page started runs to its end without the page: nothing may touch what went with it (the sanitizer build reports
// any such touch), show anything afterwards, or leave a write half done.
#include "app/page_wiring.h"
#include "features/admin/data/question_moderators_admin_repository.h"
#include "features/admin/presentation/panel/admin_panel_page.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/games/presentation/cards/setup/card_game_settings_page.h"
#include "features/games/presentation/honeycomb/honeycomb_round_portal_page.h"
#include "features/games/presentation/honeycomb/setup/honeycomb_game_settings_page.h"
#include "features/home/presentation/home_screen.h"
#include "features/moderation/presentation/question_review_panel.h"
#include "features/session/presentation/access_check_screen.h"
#include "features/source_bank/presentation/admin_source_questions_page.h"
#include "platform/async/detach.h"
#include "platform/backend/backend_client.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/holding_proxy.h"
#include "support/requests_in_flight.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "support/test_environment.h"
#include "support/test_scope.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Text in the request line of every request: the proxy holds the answer of each one sent from now on.
const QByteArray everyRequest = " HTTP/1.1";
const QString basePageName = u"basePage"_s;

using PageFactory = std::function<QWidget *(AppServices &)>;

// How a test leaves the page while its answer is held.
enum class Leaving { pop, closeWindow };

// Pages other than the window itself that are shown: a dialog or message box raised by a flow after its page went.
QStringList strayWindows(const QWidget *window)
{
    QStringList shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != window && widget->isVisible())
            shown.append(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->windowTitle());
    }
    return shown;
}

} // namespace

class LeaveWhileLoadingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void aPageLeftWhileItsFirstAnswerIsHeld_data();
    void aPageLeftWhileItsFirstAnswerIsHeld();
    void anAdminSectionLeftWhileItsFirstAnswerIsHeld_data();
    void anAdminSectionLeftWhileItsFirstAnswerIsHeld();
    void aModeratorSaveRunsToItsEndAfterItsRepositoryWent();

private:
    // The held answers go through, and every flow they resume runs to its end (or to its next request, and so on).
    void releaseAndSettle(HoldingProxy &proxy, ScreenTestFixture &app);

    std::unique_ptr<TestBackend> m_backend;
    TestUser m_admin;
    AdminQuestionSource m_curatedSource;
};

void LeaveWhileLoadingTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    // A super administrator who teaches too: every page and every section is open to them.
    m_admin = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, u"مدير الاختبار"_s}}));
    RestQuery admins(u"app_admins"_s);
    awaitTask(m_backend->service().insert(
        std::move(admins), QJsonObject{{u"user_id"_s, m_admin.id}, {u"admin_role"_s, u"super_admin"_s}}));
    awaitTask(m_backend->chooseActiveSubject(m_admin.id, TestScope::unique()));

    TestDatabase database(m_backend->databaseUrl());
    m_curatedSource.code = TestDatabase::uniqueName(u"lwl"_s);
    m_curatedSource.nameAr = u"مصدر للمغادرة"_s;
    m_curatedSource.id = database
                             .query(u"INSERT INTO public.question_sources (code, name_ar, source_type) "
                                    "VALUES ($1, $2, 'custom') RETURNING id::text"_s,
                                    {m_curatedSource.code, m_curatedSource.nameAr})
                             .value(0)
                             .value(0)
                             .value_or(QString());
}

// Every teacher of the run would be offered the source in the games, and every game page shown would build its card.
void LeaveWhileLoadingTest::cleanupTestCase()
{
    if (m_backend && !m_curatedSource.code.isEmpty()) {
        TestDatabase database(m_backend->databaseUrl());
        database.query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {m_curatedSource.code});
    }
}

void LeaveWhileLoadingTest::releaseAndSettle(HoldingProxy &proxy, ScreenTestFixture &app)
{
    proxy.holdRequestsTo({});
    proxy.release();
    BackendClient &backend = app.services().backend();
    QTRY_VERIFY_WITH_TIMEOUT(requestsRunning(backend) == 0, 30'000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(requestsRunning(backend) == 0, 30'000);
}

void LeaveWhileLoadingTest::aPageLeftWhileItsFirstAnswerIsHeld_data()
{
    QTest::addColumn<PageFactory>("makePage");
    QTest::addColumn<Leaving>("leaving");

    // The games page itself is left out: it asks the backend nothing; its two setup pages do.
    const QList<std::pair<QString, PageFactory>> pages{
        {u"home"_s, [](AppServices &s) { return new HomeScreen(homePagesServices(s)); }},
        {u"access check"_s, [](AppServices &s) { return new AccessCheckScreen(sessionPagesServices(s)); }},
        {u"questions"_s, [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::questions)(); }},
        {u"question cards"_s,
         [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::questionCards)(); }},
        {u"notifications"_s, [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::notifications)(); }},
        {u"support"_s, [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::support)(); }},
        {u"review queue"_s,
         [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::moderationReview)(); }},
        {u"review panel of an administrator"_s,
         [](AppServices &s) {
             return new QuestionReviewPanel(moderationPagesServices(s),
                                            ModerationAccessSnapshot{true, true, false, {}});
         }},
        {u"admin panel"_s, [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::admin)(); }},
        {u"settings"_s, [](AppServices &s) { return defaultHomePages(s).value(AppMainSection::settings)(); }},
        {u"honeycomb setup"_s,
         [](AppServices &s) {
             return new HoneycombGameSettingsPage(gamePagesServices(s), [&s](HoneycombRoundInputs inputs) {
                 return new HoneycombRoundPortalPage(gamePagesServices(s), std::move(inputs));
             });
         }},
        {u"card game setup"_s, [](AppServices &s) { return new CardGameSettingsPage(gamePagesServices(s)); }},
        {u"curated questions of a source"_s,
         [source = m_curatedSource](AppServices &s) {
             return new AdminSourceQuestionsPage(sourceBankPagesServices(s), source);
         }},
    };
    for (const auto &[name, factory] : pages) {
        QTest::addRow("%s/popped", qPrintable(name)) << factory << Leaving::pop;
        QTest::addRow("%s/window closed", qPrintable(name)) << factory << Leaving::closeWindow;
    }
}

void LeaveWhileLoadingTest::aPageLeftWhileItsFirstAnswerIsHeld()
{
    QFETCH(PageFactory, makePage);
    QFETCH(Leaving, leaving);

    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app(*m_backend, proxy.url());
    app.signIn(m_admin);
    auto *base = new QWidget;
    base->setObjectName(basePageName);
    app.start(base);

    proxy.holdRequestsTo(everyRequest);
    QWidget *page = makePage(app.services());
    detach(&app.navigator(), app.navigator().push(page));
    QTRY_VERIFY2_WITH_TIMEOUT(proxy.heldBytes() > 0, "the page sent no request to hold", 15'000);

    if (leaving == Leaving::pop) {
        app.navigator().pop();
    } else {
        app.closeWindow();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    releaseAndSettle(proxy, app);

    if (leaving == Leaving::pop) {
        QCOMPARE(app.navigator().depth(), 1);
        QCOMPARE(app.currentPageName(), basePageName);
        QCOMPARE(strayWindows(&app.window()), QStringList());
    } else {
        QCOMPARE(strayWindows(nullptr), QStringList());
    }
    QCOMPARE(app.dialogs().openedDialogs(), 0);
    QCOMPARE(app.dialogs().questions().size(), 0);
}

void LeaveWhileLoadingTest::anAdminSectionLeftWhileItsFirstAnswerIsHeld_data()
{
    QTest::addColumn<AdminSection>("section");
    QTest::addColumn<Leaving>("leaving");

    // The overview shows what the panel read as it opened (the "admin panel" page above holds that read).
    for (const AdminSection section : AdminSections::all()) {
        if (section == AdminSection::overview)
            continue;
        const QByteArray name = AdminSections::text(section).title.toUtf8();
        QTest::addRow("%s/another section chosen", name.constData()) << section << Leaving::pop;
        QTest::addRow("%s/window closed", name.constData()) << section << Leaving::closeWindow;
    }
}

void LeaveWhileLoadingTest::anAdminSectionLeftWhileItsFirstAnswerIsHeld()
{
    QFETCH(AdminSection, section);
    QFETCH(Leaving, leaving);

    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app(*m_backend, proxy.url());
    app.signIn(m_admin);
    auto *base = new QWidget;
    base->setObjectName(basePageName);
    app.start(base);
    auto *panel = new AdminPanelPage(adminPagesServices(app.services()), QString());
    detach(&app.navigator(), app.navigator().push(panel));
    QTRY_COMPARE_WITH_TIMEOUT(panel->bodyState(), AdminPanelPage::BodyState::sections, 15'000);
    QTRY_VERIFY_WITH_TIMEOUT(requestsRunning(app.services().backend()) == 0, 30'000);
    // From the overview, whose figures the panel read as it opened: choosing the section makes it afresh.
    const AdminSection other = AdminSection::overview;
    panel->controller().selectSection(other);
    QTRY_VERIFY_WITH_TIMEOUT(requestsRunning(app.services().backend()) == 0, 30'000);
    const QStringList messagesBefore = QStringList{panel->messages().current()} + panel->messages().pending();

    proxy.holdRequestsTo(everyRequest);
    panel->controller().selectSection(section);
    QCOMPARE(panel->shownSection(), std::optional<AdminSection>(section));
    QTRY_VERIFY2_WITH_TIMEOUT(proxy.heldBytes() > 0, "the section sent no request to hold", 15'000);

    if (leaving == Leaving::pop) {
        panel->controller().selectSection(other);
        QCOMPARE(panel->shownSection(), std::optional<AdminSection>(other));
    } else {
        app.closeWindow();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    releaseAndSettle(proxy, app);

    if (leaving == Leaving::pop) {
        QCOMPARE(panel->shownSection(), std::optional<AdminSection>(other));
        // The section that went reports nothing into the panel that outlived it.
        QCOMPARE(QStringList{panel->messages().current()} + panel->messages().pending(), messagesBefore);
        QCOMPARE(strayWindows(&app.window()), QStringList());
    } else {
        QCOMPARE(strayWindows(nullptr), QStringList());
    }
    QCOMPARE(app.dialogs().openedDialogs(), 0);
    QCOMPARE(app.dialogs().questions().size(), 0);
}

// A write of several steps whose owner goes after the first: the later steps still run, so the assignment is stored
// whole, its subjects with it.
void LeaveWhileLoadingTest::aModeratorSaveRunsToItsEndAfterItsRepositoryWent()
{
    const TestUser moderator = awaitTask(m_backend->createUser());
    const QString subjectId = awaitTask(m_backend->createCatalogEntry(u"المتوسطة"_s, u"الأول"_s, u"الفصل الأول"_s,
                                                                      u"العلوم "_s + TestDatabase::uniqueName(u"s"_s)));
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture app(*m_backend, proxy.url());
    app.signIn(m_admin);

    proxy.holdRequestsTo("question_moderators");
    auto repository = std::make_unique<QuestionModeratorsAdminRepository>(app.services().backend());
    bool finished = false;
    QObject context;
    detach(&context, repository->saveAssignment(moderator.id, u"subject"_s, true, u"ملاحظة"_s, QStringList{subjectId}),
           [&finished] { finished = true; });
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15'000);
    repository.reset();

    releaseAndSettle(proxy, app);
    QVERIFY(finished);

    RestQuery subjects(u"question_moderator_subjects"_s);
    subjects.select(u"subject_catalog_id"_s).eq(u"user_id"_s, moderator.id);
    const QJsonArray rows = awaitTask(m_backend->service().select(std::move(subjects)));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().toObject().value(u"subject_catalog_id"_s).toString(), subjectId);
}

QTEST_MAIN(LeaveWhileLoadingTest)
#include "leave_while_loading_test.moc"
