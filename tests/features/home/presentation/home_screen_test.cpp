#include "app/page_wiring.h"
#include "features/home/presentation/home_screen.h"

#include "features/home/presentation/home_dashboard.h"
#include "features/home/presentation/home_shortcut_picker.h"
#include "features/home/presentation/home_shortcut_store.h"
#include "features/home/presentation/home_widgets.h"
#include "features/home/presentation/unread_count_tracker.h"
#include "features/settings/presentation/settings_screen.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/backend/backend_client.h"
#include "platform/preferences/preferences_store.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_drawer.h"
#include "shared/presentation/widgets/app_load_state_stack.h"
#include "shared/presentation/widgets/app_main_sidebar.h"
#include "shared/presentation/widgets/app_message_bar.h"
#include "shared/presentation/widgets/navigator.h"
#include "support/fake_dialog_presenter.h"
#include "support/holding_proxy.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "theme/app_theme_tokens.h"
#include "theme/theme_palette.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Sections = QList<AppMainSection>;

const QString subjectMissing = u"يرجى اختيار المادة من الإعدادات أولاً"_s;
const QString notActive = u"حسابك غير مفعل"_s;

// Saves the window at both sizes when ZELVORA_SCREEN_GRABS names a folder.
void grabHomeIfAsked(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        return;
    for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
        window.resize(size);
        QCoreApplication::processEvents();
        window.grab().save(folder + u"/home-%1-%2x%3.png"_s.arg(name).arg(size.width()).arg(size.height()));
    }
}

} // namespace

class HomeScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void anOlderUnreadAnswerNeverReplacesANewerOne_data();
    void anOlderUnreadAnswerNeverReplacesANewerOne();
    void showsTheHomeRecord_data();
    void showsTheHomeRecord();
    void routesEachSectionThroughItsGate_data();
    void routesEachSectionThroughItsGate();
    void aSecondTapWhileTheGateReadsOpensNothingMore();
    void theSubjectCheckShowsItsProgressAndFailureAndTheNewestClickWins();
    void theSubjectButtonOpensTheSettingsOnTheSubjectSection();
    void theSubjectNameFollowsAThemeChange();
    void theGateShowsTheTermNoticeBeforeItOpens();
    void reloadsTheRecordOnlyAfterPagesThatChangeIt_data();
    void reloadsTheRecordOnlyAfterPagesThatChangeIt();
    void backFromTheSettingsTheDashboardStaysWhileItReloads();
    void placesTheSidebarByWindowWidth_data();
    void placesTheSidebarByWindowWidth();
    void showsTheUnreadCountOnTheMenuAndTheNotificationsCard_data();
    void showsTheUnreadCountOnTheMenuAndTheNotificationsCard();
    void pollsTheUnreadCountAndKeepsItWhenTheCountFails();
    void showsTheTermNoticeOnceUnlessBlank_data();
    void showsTheTermNoticeOnceUnlessBlank();
    void showsTheStoredShortcutsAndSavesTheTeachersChoice();
    void aFailedShortcutSaveSaysSo();
    void signingOutReachesSignInEvenWhenTheServiceIsUnreachable();

private:
    TestUser newTeacher(const QString &status = u"active"_s, bool withSubject = true, const QString &fullName = {});
    HomeScreen *openHome(ScreenTestFixture &host, std::optional<QString> notice = std::nullopt);
    void waitLoaded(HomeScreen *screen);
    void addUnread(const QString &userId, int count);
    QString message(HomeScreen *screen) const;

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ManualTimerClock> m_clock;
    std::unique_ptr<FakeDialogPresenter> m_dialogs;
    QList<AppMainSection> m_opened;
};

void HomeScreenTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
}

void HomeScreenTest::init()
{
    m_clock = std::make_unique<ManualTimerClock>();
    m_dialogs = std::make_unique<FakeDialogPresenter>();
    m_opened.clear();
}

void HomeScreenTest::cleanup()
{
    QCoreApplication::processEvents();
}

TestUser HomeScreenTest::newTeacher(const QString &status, bool withSubject, const QString &fullName)
{
    const TestUser user = awaitTask(m_backend->createUser());
    m_database->query(u"UPDATE public.profiles SET status = $1, full_name = $2 WHERE id = $3 RETURNING id"_s,
                      {status, fullName, user.id});
    if (withSubject) {
        // The texts come from the catalog entry, spaces and all.
        m_database->query(u"WITH entry AS (INSERT INTO public.subjects_catalog (stage, grade, period, subject) "
                          u"VALUES (' الابتدائية', 'الخامس', 'الفصل الأول', 'العلوم ') RETURNING id) "
                          u"INSERT INTO public.user_subjects (user_id, subject_catalog_id, is_active) "
                          u"SELECT $1, entry.id, true FROM entry RETURNING id"_s,
                          {user.id});
    }
    return user;
}

HomeScreen *HomeScreenTest::openHome(ScreenTestFixture &host, std::optional<QString> notice)
{
    HomeScreenSeams seams;
    for (const AppMainSection section :
         {AppMainSection::questions, AppMainSection::questionCards, AppMainSection::games,
          AppMainSection::notifications, AppMainSection::support, AppMainSection::moderationReview,
          AppMainSection::admin, AppMainSection::settings}) {
        seams.pages.insert(section, [this, section] {
            m_opened.append(section);
            auto *page = new QWidget;
            page->setObjectName(appMainSectionName(section));
            return page;
        });
    }
    seams.pollClock = m_clock.get();
    seams.dialogs = m_dialogs.get();
    auto *screen = new HomeScreen(homePagesServices(host.services()), std::move(notice), std::move(seams));
    host.start(screen);
    return screen;
}

void HomeScreenTest::waitLoaded(HomeScreen *screen)
{
    QTRY_COMPARE_WITH_TIMEOUT(screen->loadState()->state(), AppLoadStateStack::State::loaded, 20000);
}

void HomeScreenTest::addUnread(const QString &userId, int count)
{
    m_database->query(u"INSERT INTO public.user_notifications (user_id, title) "
                      u"SELECT $1, 'تنبيه ' || n FROM generate_series(1, $2::integer) n RETURNING id"_s,
                      {userId, QString::number(count)});
}

QString HomeScreenTest::message(HomeScreen *screen) const
{
    auto *bar = screen->findChild<AppMessageBar *>(QString(), Qt::FindDirectChildrenOnly);
    return bar ? bar->text() : QString();
}

void HomeScreenTest::anOlderUnreadAnswerNeverReplacesANewerOne_data()
{
    QTest::addColumn<QList<int>>("answerOrder"); // refresh numbers, in the order their answers arrive
    QTest::addColumn<int>("shown");

    // Refresh n answers with the count 10 * n.
    QTest::newRow("in order") << QList<int>{1, 2} << 20;
    QTest::newRow("overtaken") << QList<int>{2, 1} << 20;
    QTest::newRow("middle one lost, last first") << QList<int>{3, 1} << 30;
    QTest::newRow("older after nothing newer") << QList<int>{1} << 10;
}

void HomeScreenTest::anOlderUnreadAnswerNeverReplacesANewerOne()
{
    QFETCH(QList<int>, answerOrder);
    QFETCH(int, shown);
    UnreadCountTracker tracker;
    QList<quint64> tickets;
    for (int i = 0; i < 3; ++i)
        tickets.append(tracker.begin());
    for (const int refresh : answerOrder)
        tracker.offer(tickets[refresh - 1], 10 * refresh);
    QCOMPARE(tracker.count(), shown);
}

void HomeScreenTest::showsTheHomeRecord_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QString>("pill");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("subjectHeading");
    QTest::addColumn<QString>("subjectButton");

    QTest::newRow("active with subject") << u"  سارة أحمد "_s << u"active"_s << true << u"مرحبًا، سارة أحمد"_s
                                         << u"جاهز للاستخدام"_s << u"نشط"_s << u"المادة النشطة"_s << u"تغيير المادة"_s;
    QTest::newRow("blank name, no subject") << u"   "_s << u"active"_s << false << u"مرحبًا بك"_s << u"جاهز للاستخدام"_s
                                            << u"نشط"_s << u"لم يتم تحديد مادة نشطة"_s << u"اختيار المادة"_s;
    QTest::newRow("suspended") << u"<b>ليلى</b>"_s << u"suspended"_s << true << u"مرحبًا، <b>ليلى</b>"_s
                               << u"يحتاج مراجعة"_s << u"suspended"_s << u"المادة النشطة"_s << u"تغيير المادة"_s;
}

void HomeScreenTest::showsTheHomeRecord()
{
    QFETCH(QString, fullName);
    QFETCH(QString, status);
    QFETCH(bool, withSubject);
    QFETCH(QString, greeting);
    QFETCH(QString, pill);
    QFETCH(QString, account);
    QFETCH(QString, subjectHeading);
    QFETCH(QString, subjectButton);
    const TestUser user = newTeacher(status, withSubject, fullName);
    ScreenTestFixture host(*m_backend);
    host.signIn(user);

    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    auto *greetingLabel = screen->findChild<QLabel *>(u"greetingTitle"_s);
    QCOMPARE(greetingLabel->text(), greeting);
    QCOMPARE(greetingLabel->textFormat(), Qt::PlainText);
    auto *statusPill = screen->findChild<AppBadge *>(u"statusPill"_s);
    QCOMPARE(statusPill->text(), pill);
    QCOMPARE(statusPill->fill(), status == u"active"_s ? HomeColors::success : HomeColors::danger);
    auto *accountLabel = screen->findChild<QLabel *>(u"accountStatus"_s);
    QCOMPARE(accountLabel->text(), account);
    QCOMPARE(accountLabel->palette().color(QPalette::WindowText),
             status == u"active"_s ? HomeColors::success : HomeColors::danger);
    QCOMPARE(screen->findChild<QLabel *>(u"subjectHeading"_s)->text(), subjectHeading);
    QCOMPARE(screen->findChild<QAbstractButton *>(u"subjectButton"_s)->text(), subjectButton);
    if (withSubject) {
        QCOMPARE(screen->findChild<QLabel *>(u"subjectName"_s)->text(), u"العلوم"_s);
        QStringList pills;
        const QList<AppBadge *> scope = screen->findChildren<AppBadge *>(u"scopePill"_s);
        for (const AppBadge *scopePill : scope)
            pills.append(scopePill->text());
        QCOMPARE(pills, (QStringList{u"الابتدائية"_s, u"الخامس"_s, u"الفصل الأول"_s}));
    }
    grabHomeIfAsked(host.window(), QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u','));
}

void HomeScreenTest::routesEachSectionThroughItsGate_data()
{
    QTest::addColumn<QString>("role"); // teacher, admin, moderator
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<AppMainSection>("section");
    QTest::addColumn<QString>("message"); // empty: the page opens

    const auto home = AppMainSection::home;
    QTest::newRow("questions/active with subject")
        << u"teacher"_s << u"active"_s << true << AppMainSection::questions << QString();
    QTest::newRow("question cards/no subject")
        << u"teacher"_s << u"active"_s << false << AppMainSection::questionCards << subjectMissing;
    QTest::newRow("games/suspended") << u"teacher"_s << u"suspended"_s << true << AppMainSection::games << notActive;
    QTest::newRow("settings/active") << u"teacher"_s << u"active"_s << false << AppMainSection::settings << QString();
    QTest::newRow("settings/suspended") << u"teacher"_s << u"suspended"_s << true << AppMainSection::settings
                                        << notActive;
    QTest::newRow("notifications/suspended")
        << u"teacher"_s << u"suspended"_s << false << AppMainSection::notifications << QString();
    QTest::newRow("support/suspended") << u"teacher"_s << u"suspended"_s << false << AppMainSection::support
                                       << QString();
    QTest::newRow("reports") << u"admin"_s << u"active"_s << true << AppMainSection::reports
                             << u"سيتم إضافة هذا القسم قريبًا"_s;
    QTest::newRow("admin/teacher") << u"teacher"_s << u"active"_s << true << AppMainSection::admin
                                   << u"لا توجد صلاحية مدير لهذا الحساب"_s;
    QTest::newRow("admin/admin") << u"admin"_s << u"active"_s << false << AppMainSection::admin << QString();
    QTest::newRow("review/teacher") << u"teacher"_s << u"active"_s << true << AppMainSection::moderationReview
                                    << u"لا توجد صلاحية لمراجعة الأسئلة لهذا الحساب"_s;
    QTest::newRow("review/moderator") << u"moderator"_s << u"active"_s << false << AppMainSection::moderationReview
                                      << QString();
    QTest::newRow("home") << u"teacher"_s << u"active"_s << true << home << QString();
}

void HomeScreenTest::routesEachSectionThroughItsGate()
{
    QFETCH(QString, role);
    QFETCH(QString, status);
    QFETCH(bool, withSubject);
    QFETCH(AppMainSection, section);
    QFETCH(QString, message);

    TestUser user;
    if (role == u"admin"_s) {
        user = awaitTask(m_backend->createAdmin());
        m_database->query(u"UPDATE public.profiles SET status = $1 WHERE id = $2 RETURNING id"_s, {status, user.id});
    } else {
        user = newTeacher(status, withSubject);
    }
    if (role == u"moderator"_s) {
        m_database->query(u"INSERT INTO public.question_moderators (user_id, enabled) VALUES ($1, true) "
                          u"RETURNING user_id"_s,
                          {user.id});
    }
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    QCOMPARE(screen->record()->isAdmin, role == u"admin"_s);
    QCOMPARE(screen->record()->canReviewQuestions, role != u"teacher"_s);

    QCoro::Task<> routing = screen->openSection(section);
    if (message.isEmpty() && section != AppMainSection::home) {
        QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), appMainSectionName(section), 20000);
        QCOMPARE(m_opened, Sections{section});
        QCOMPARE(this->message(screen), QString());
        host.navigator().pop();
    } else {
        awaitTask(std::move(routing));
        QCOMPARE(this->message(screen), message);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(host.currentPageName(), u"HomeScreen"_s);
    }
}

void HomeScreenTest::aSecondTapWhileTheGateReadsOpensNothingMore()
{
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    auto *card = screen->dashboard()->findChild<HomeShortcutCard *>(u"shortcut_questions"_s);
    QTest::mouseClick(card, Qt::LeftButton);
    QTest::mouseClick(card, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"questions"_s, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(m_opened, Sections{AppMainSection::questions});
    QCOMPARE(host.navigator().depth(), 2);
}

// The questions, cards and games open after a read of the active subject: the wait shows at once, a newer click
// overtakes an older one still reading, and a read that fails says so with a retry.
void HomeScreenTest::theSubjectCheckShowsItsProgressAndFailureAndTheNewestClickWins()
{
    const TestUser user = newTeacher();
    RouteRefusingProxy refusing(m_backend->url(), {});
    HoldingProxy holding(refusing.url());
    ScreenTestFixture host(*m_backend, holding.url());
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    const auto strip = [screen] { return screen->findChild<QWidget *>(u"openingStatus"_s); };
    const auto shown = [screen](const QString &name) {
        const QWidget *widget = screen->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(screen);
    };
    const auto stripText = [screen] {
        const auto *label = screen->findChild<QLabel *>(u"openingText"_s);
        return label ? label->text() : QString();
    };
    const QByteArray subjectRead = "GET /rest/v1/user_subjects";

    // Slow: the strip shows at once; the games, clicked while the questions' read waits, are what opens.
    holding.holdRequestsBefore(subjectRead);
    const int readsBefore = holding.requestsTo(subjectRead);
    QTest::mouseClick(screen->dashboard()->findChild<HomeShortcutCard *>(u"shortcut_questions"_s), Qt::LeftButton);
    QVERIFY(strip());
    QVERIFY(shown(u"openingStatus"_s) && shown(u"openingSpinner"_s) && !shown(u"openingRetry"_s));
    QCOMPARE(stripText(), u"جارٍ فتح الأسئلة…"_s);
    QTRY_COMPARE_WITH_TIMEOUT(holding.requestsTo(subjectRead), readsBefore + 1, 20000);
    grabHomeIfAsked(host.window(), u"opening"_s);
    QCoro::Task<> games = screen->openSection(AppMainSection::games);
    QCOMPARE(stripText(), u"جارٍ فتح الألعاب…"_s);
    holding.release();
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"games"_s, 20000);
    QCoreApplication::processEvents();
    QCOMPARE(m_opened, Sections{AppMainSection::games});
    QVERIFY(!shown(u"openingStatus"_s));
    host.navigator().pop();
    awaitTask(std::move(games));
    QCoreApplication::processEvents();
    QCOMPARE(m_opened, Sections{AppMainSection::games}); // the questions' read, overtaken, opened nothing

    // Failed: the strip says so in place of opening nothing in silence, and its retry opens the page.
    refusing.refuse(QString::fromLatin1(subjectRead));
    awaitTask(screen->openSection(AppMainSection::questionCards));
    QVERIFY(shown(u"openingStatus"_s) && shown(u"openingRetry"_s) && !shown(u"openingSpinner"_s));
    QCOMPARE(stripText(), u"تعذر فتح بطاقات الأسئلة: لم نتمكن من التحقق من المادة النشطة. تحقق من اتصالك "
                          u"بالإنترنت ثم أعد المحاولة."_s);
    QCOMPARE(host.currentPageName(), u"HomeScreen"_s);
    grabHomeIfAsked(host.window(), u"opening-failed"_s);
    refusing.heal();
    screen->findChild<QAbstractButton *>(u"openingRetry"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"questionCards"_s, 20000);
    QCOMPARE(m_opened, (Sections{AppMainSection::games, AppMainSection::questionCards}));
    QVERIFY(!shown(u"openingStatus"_s));
}

void HomeScreenTest::theSubjectButtonOpensTheSettingsOnTheSubjectSection()
{
    const TestUser user = newTeacher(u"active"_s, false, u"سارة"_s);
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    auto *button = screen->findChild<QAbstractButton *>(u"subjectButton"_s);
    QCOMPARE(button->text(), u"اختيار المادة"_s);

    button->click();
    SettingsScreen *settings = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(settings = qobject_cast<SettingsScreen *>(host.navigator().currentPage()), 20000);
    QCOMPARE(settings->selectedSection(), SettingsSection::subject);
    QVERIFY(m_opened.isEmpty()); // not the settings page opened on its first section
    host.navigator().pop();
}

void HomeScreenTest::theSubjectNameFollowsAThemeChange()
{
    const TestUser user = newTeacher(u"active"_s, true, u"سارة"_s);
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    auto *name = screen->findChild<QLabel *>(u"subjectName"_s);
    auto *heading = screen->findChild<QLabel *>(u"subjectHeading"_s);
    QCOMPARE(name->palette().color(QPalette::WindowText), AppThemeTokens::fromPalette(screen->palette()).primary);

    const AppThemeTokens next = AppThemeTokens::forPrimary(QColor(0x00, 0x7A, 0x5E));
    QPalette palette = screen->palette();
    applyThemeTokensToPalette(next, palette);
    screen->setPalette(palette);

    QCOMPARE(name->palette().color(QPalette::WindowText), next.primary);
    QCOMPARE(heading->palette().color(QPalette::WindowText), next.textPrimary);
}

void HomeScreenTest::theGateShowsTheTermNoticeBeforeItOpens()
{
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    // As the term-end reset leaves an account it emptied, without touching the calendar others share.
    m_database->query(u"INSERT INTO public.user_academic_term_sync (user_id, pending_reset_at) VALUES ($1, now()) "
                      u"ON CONFLICT (user_id) DO UPDATE SET pending_reset_at = now() RETURNING user_id"_s,
                      {user.id});

    QCoro::Task<> routing = screen->openSection(AppMainSection::games);
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"games"_s, 20000);
    QVERIFY2(message(screen).contains(u"وتم تفريغ المواد السابقة."_s), qPrintable(message(screen)));
    host.navigator().pop();
    awaitTask(std::move(routing));
}

void HomeScreenTest::reloadsTheRecordOnlyAfterPagesThatChangeIt_data()
{
    QTest::addColumn<AppMainSection>("section");
    QTest::addColumn<bool>("reloads");

    QTest::newRow("settings") << AppMainSection::settings << true;
    QTest::newRow("questions") << AppMainSection::questions << false;
    QTest::newRow("support") << AppMainSection::support << false;
}

void HomeScreenTest::reloadsTheRecordOnlyAfterPagesThatChangeIt()
{
    QFETCH(AppMainSection, section);
    QFETCH(bool, reloads);
    const TestUser user = newTeacher(u"active"_s, true, u"سارة"_s);
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    QCoro::Task<> routing = screen->openSection(section);
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), appMainSectionName(section), 20000);
    // While the page is open the teacher changes the active subject.
    m_database->query(u"WITH entry AS (INSERT INTO public.subjects_catalog (stage, grade, period, subject) "
                      u"VALUES ('الابتدائية', 'الخامس', 'الفصل الأول', 'الرياضيات') RETURNING id) "
                      u"UPDATE public.user_subjects SET subject_catalog_id = entry.id FROM entry "
                      u"WHERE user_id = $1 RETURNING user_subjects.id"_s,
                      {user.id});
    host.navigator().pop();
    awaitTask(std::move(routing));

    waitLoaded(screen);
    QCOMPARE(screen->record()->activeSubject->subject, reloads ? u"الرياضيات"_s : u"العلوم "_s);
    QCOMPARE(screen->findChild<QLabel *>(u"subjectName"_s)->text(), reloads ? u"الرياضيات"_s : u"العلوم"_s);
}

void HomeScreenTest::backFromTheSettingsTheDashboardStaysWhileItReloads()
{
    const TestUser user = newTeacher(u"active"_s, true, u"سارة"_s);
    HoldingProxy proxy(m_backend->url());
    ScreenTestFixture host(*m_backend, proxy.url());
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    QCoro::Task<> routing = screen->openSection(AppMainSection::settings);
    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), appMainSectionName(AppMainSection::settings), 20000);
    m_database->query(u"WITH entry AS (INSERT INTO public.subjects_catalog (stage, grade, period, subject) "
                      u"VALUES ('الابتدائية', 'الخامس', 'الفصل الأول', 'الرياضيات') RETURNING id) "
                      u"UPDATE public.user_subjects SET subject_catalog_id = entry.id FROM entry "
                      u"WHERE user_id = $1 RETURNING user_subjects.id"_s,
                      {user.id});
    // The link is slow: the reload's first answer does not come yet.
    proxy.holdRequestsTo("/rest/v1/profiles");
    host.navigator().pop();
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 20000);
    QCOMPARE(screen->loadState()->state(), AppLoadStateStack::State::loaded);
    QCOMPARE(screen->findChild<QLabel *>(u"subjectName"_s)->text(), u"العلوم"_s);

    proxy.release();
    proxy.holdRequestsTo({});
    awaitTask(std::move(routing));
    QCOMPARE(screen->loadState()->state(), AppLoadStateStack::State::loaded);
    QCOMPARE(screen->findChild<QLabel *>(u"subjectName"_s)->text(), u"الرياضيات"_s);
}

void HomeScreenTest::placesTheSidebarByWindowWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("drawer");

    QTest::newRow("980 inline") << 980 << false;
    QTest::newRow("979 drawer") << 979 << true;
    QTest::newRow("1366 inline") << 1366 << false;
}

void HomeScreenTest::placesTheSidebarByWindowWidth()
{
    QFETCH(int, width);
    QFETCH(bool, drawer);
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend, {}, QSize(width, 768));
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    QCOMPARE(screen->width(), width);
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        host.window().grab().save(folder + u"/home-"_s + QString::number(width) + u".png"_s);
    QCOMPARE(screen->isDrawerMode(), drawer);
    QCOMPARE(screen->inlineSidebar()->isVisible(), !drawer);
    QCOMPARE(bool(screen->drawer()), drawer);
    auto *menu = screen->findChild<HomeMenuButton *>(u"menuButton"_s);
    QCOMPARE(menu->isVisible(), drawer);
    if (!drawer) {
        QVERIFY(screen->inlineSidebar()->showCollapseButton());
        QVERIFY(!screen->isSidebarCollapsed());
        screen->inlineSidebar()->collapseToggleRequested();
        QVERIFY(screen->inlineSidebar()->isCollapsed());
        return;
    }
    QCOMPARE(screen->drawer()->panelWidth(), HomeScreen::drawerWidth);
    auto *drawerSidebar = screen->drawer()->findChild<AppMainSidebar *>(u"drawerSidebar"_s);
    QVERIFY(!drawerSidebar->isCollapsed());
    QVERIFY(!drawerSidebar->showCollapseButton());
    QTest::mouseClick(menu, Qt::LeftButton);
    QVERIFY(screen->drawer()->isOpen());
    // A choice from the drawer closes it before routing.
    drawerSidebar->sectionSelected(AppMainSection::reports);
    QVERIFY(!screen->drawer()->isOpen());
    QCOMPARE(message(screen), u"سيتم إضافة هذا القسم قريبًا"_s);
}

void HomeScreenTest::showsTheUnreadCountOnTheMenuAndTheNotificationsCard_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("badge");

    QTest::newRow("none") << 0 << u"القائمة"_s << QString();
    QTest::newRow("one") << 1 << u"القائمة - إشعار واحد غير مقروء"_s << u"1"_s;
    QTest::newRow("99") << 99 << u"القائمة - 99 إشعارًا غير مقروء"_s << u"99"_s;
    QTest::newRow("100 or more") << 130 << u"القائمة - 100 إشعار غير مقروء"_s << u"99+"_s;
}

void HomeScreenTest::showsTheUnreadCountOnTheMenuAndTheNotificationsCard()
{
    QFETCH(int, unread);
    QFETCH(QString, tooltip);
    QFETCH(QString, badge);
    const TestUser user = newTeacher();
    addUnread(user.id, unread);
    ScreenTestFixture host(*m_backend, {}, QSize(900, 768));
    host.services().preferences().setValue(HomeShortcutStore::keyForUser(user.id),
                                           QStringList{u"notifications"_s, u"support"_s});
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    QTRY_COMPARE_WITH_TIMEOUT(screen->unreadCount(), qMin(unread, 100), 20000);
    QTRY_COMPARE(screen->dashboard()->shortcutCards().size(), 2);
    auto *menu = screen->findChild<HomeMenuButton *>(u"menuButton"_s);
    QCOMPARE(menu->toolTip(), tooltip);
    QCOMPARE(menu->showsDot(), unread > 0);
    QCOMPARE(screen->dashboard()->shortcutCards().at(0)->badgeText(), badge);
    QCOMPARE(screen->dashboard()->shortcutCards().at(1)->badgeText(), QString());
    QCOMPARE(screen->drawer()->findChild<AppMainSidebar *>()->unreadCount(), qMin(unread, 100));
}

void HomeScreenTest::pollsTheUnreadCountAndKeepsItWhenTheCountFails()
{
    const TestUser user = newTeacher();
    addUnread(user.id, 2);
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    QTRY_COMPARE_WITH_TIMEOUT(screen->unreadCount(), 2, 20000);

    // Nothing is asked before the first 20 seconds have passed.
    addUnread(user.id, 1);
    m_clock->advance(std::chrono::milliseconds(19999));
    QCoreApplication::processEvents();
    QCOMPARE(screen->unreadCount(), 2);
    m_clock->advance(std::chrono::milliseconds(1));
    QTRY_COMPARE_WITH_TIMEOUT(screen->unreadCount(), 3, 20000);

    // Coming back from the notifications page asks again.
    addUnread(user.id, 1);
    QCoro::Task<> routing = screen->openSection(AppMainSection::notifications);
    QTRY_COMPARE(host.currentPageName(), u"notifications"_s);
    host.navigator().pop();
    awaitTask(std::move(routing));
    QCOMPARE(screen->unreadCount(), 4);

    // A count that cannot be read leaves the one shown.
    awaitTask(host.services().backend().open(closedPortUrl(), m_backend->anonKey()));
    awaitTask(screen->refreshUnreadCount());
    QCOMPARE(screen->unreadCount(), 4);
}

void HomeScreenTest::showsTheTermNoticeOnceUnlessBlank_data()
{
    QTest::addColumn<std::optional<QString>>("notice");
    QTest::addColumn<QString>("shown");

    const QString ended = u"انتهى الفصل الدراسي وتم تفريغ المواد السابقة. يمكنك اختيار مواد الفصل التالي عند الحاجة."_s;
    QTest::newRow("notice") << std::optional<QString>(ended) << ended;
    QTest::newRow("spaces only") << std::optional<QString>(u"   "_s) << QString();
    QTest::newRow("none") << std::optional<QString>() << QString();
}

void HomeScreenTest::showsTheTermNoticeOnceUnlessBlank()
{
    QFETCH(std::optional<QString>, notice);
    QFETCH(QString, shown);
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host, notice);

    QTRY_COMPARE(message(screen), shown);
    waitLoaded(screen);
    if (!shown.isEmpty()) {
        screen->findChild<AppMessageBar *>()->dismiss();
        screen->hide();
        screen->show();
        QCoreApplication::processEvents();
        QCOMPARE(message(screen), QString());
    }
}

void HomeScreenTest::showsTheStoredShortcutsAndSavesTheTeachersChoice()
{
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend);
    const QString key = HomeShortcutStore::keyForUser(user.id);
    host.services().preferences().setValue(key, QStringList{u"questions"_s, u"admin"_s, u"questions"_s});
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    QTRY_COMPARE(screen->shortcuts(), (Sections{AppMainSection::questions, AppMainSection::questions}));
    QCOMPARE(screen->dashboard()->shortcutCards().size(), 2);

    // Cancelled: nothing changes.
    m_dialogs->queueDialogResult(QDialog::Rejected);
    awaitTask(screen->customizeShortcuts());
    QCOMPARE(screen->shortcuts(), (Sections{AppMainSection::questions, AppMainSection::questions}));
    QCOMPARE(host.services().preferences().value(key, QStringList()),
             (QStringList{u"questions"_s, u"admin"_s, u"questions"_s}));

    // Unticking everything is a choice of its own, kept as an empty list.
    m_dialogs->setOnOpen([](QDialog *dialog) {
        auto *picker = qobject_cast<HomeShortcutPicker *>(dialog);
        picker->checkBoxFor(AppMainSection::questions)->setChecked(false);
    });
    m_dialogs->queueDialogResult(QDialog::Accepted);
    awaitTask(screen->customizeShortcuts());
    QCOMPARE(screen->shortcuts(), Sections{});
    QVERIFY(screen->findChild<QWidget *>(u"emptyShortcuts"_s)->isVisible());
    QCOMPARE(message(screen), u"تم حفظ اختصارات الاستخدام"_s);
    QCOMPARE(host.services().preferences().optionalValue<QStringList>(key), std::optional<QStringList>(QStringList{}));

    // Saved in catalog order, whatever the order of ticking.
    m_dialogs->setOnOpen([](QDialog *dialog) {
        auto *picker = qobject_cast<HomeShortcutPicker *>(dialog);
        picker->checkBoxFor(AppMainSection::settings)->setChecked(true);
        picker->checkBoxFor(AppMainSection::notifications)->setChecked(true);
    });
    m_dialogs->queueDialogResult(QDialog::Accepted);
    awaitTask(screen->customizeShortcuts());
    QCOMPARE(host.services().preferences().value(key, QStringList()), (QStringList{u"notifications"_s, u"settings"_s}));
    QCOMPARE(screen->dashboard()->shortcutCards().size(), 2);
}

void HomeScreenTest::aFailedShortcutSaveSaysSo()
{
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend, {}, {1366, 768}, ScreenTestFixture::Preferences::unwritable);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);
    QCOMPARE(screen->shortcuts(), (Sections{AppMainSection::questionCards, AppMainSection::questions}));

    m_dialogs->setOnOpen([](QDialog *dialog) {
        qobject_cast<HomeShortcutPicker *>(dialog)->checkBoxFor(AppMainSection::games)->setChecked(true);
    });
    m_dialogs->queueDialogResult(QDialog::Accepted);
    awaitTask(screen->customizeShortcuts());

    // The screen keeps the new choice while it stays open, and says that it was not kept.
    QCOMPARE(screen->shortcuts(),
             (Sections{AppMainSection::questionCards, AppMainSection::questions, AppMainSection::games}));
    QVERIFY2(message(screen).startsWith(u"تعذر حفظ اختصارات الاستخدام: "_s), qPrintable(message(screen)));
}

void HomeScreenTest::signingOutReachesSignInEvenWhenTheServiceIsUnreachable()
{
    const TestUser user = newTeacher();
    ScreenTestFixture host(*m_backend);
    host.signIn(user);
    HomeScreen *screen = openHome(host);
    waitLoaded(screen);

    awaitTask(host.services().backend().open(closedPortUrl(), m_backend->anonKey()));
    screen->inlineSidebar()->logoutRequested();

    QTRY_COMPARE_WITH_TIMEOUT(host.currentPageName(), u"login"_s, 20000);
    QCOMPARE(host.navigator().depth(), 1);
    QVERIFY(!host.services().backend().currentSession());
}

QTEST_MAIN(HomeScreenTest)
#include "home_screen_test.moc"
