// The admin panel's frame offscreen against the real backend: who gets in, which sections are offered, where it
// opens, the two layouts and the hosted views.
#include "features/admin/shared/admin_people_fixture.h"
#include "app/page_wiring.h"
#include "app/root_view.h"
#include "features/admin/domain/admin_audit_log_entry.h"
#include "features/admin/presentation/audit_log/admin_audit_log_section.h"
#include "features/admin/presentation/overview/admin_overview_section.h"
#include "features/admin/presentation/panel/admin_navigation_entry.h"
#include "features/admin/presentation/panel/admin_panel_page.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/theme/admin_theme_section.h"
#include "features/admin/presentation/users/admin_user_tile.h"
#include "features/admin/presentation/users/admin_users_section.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_spinner.h"
#include "shared/presentation/widgets/navigator.h"
#include "platform/async/detach.h"
#include "support/route_refusing_proxy.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"
#include "support/theme_pixels.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

const QString dashboardRoute = u"/rest/v1/rpc/admin_get_dashboard_metrics"_s;

QStringList entryTitles(const AdminPanelPage &page)
{
    QStringList titles;
    for (const AdminNavigationEntry *entry : page.navigationEntries())
        titles.append(entry->text());
    return titles;
}

QStringList selectorTitles(const AdminPanelPage &page)
{
    QStringList titles;
    for (int i = 0; i < page.compactSelector()->count(); ++i)
        titles.append(page.compactSelector()->itemText(i));
    return titles;
}

QString shownHeader(const AdminPanelPage &page)
{
    const auto *header = page.findChild<AdminSectionHeader *>();
    return header ? header->title() : QString();
}

// The window as it stands, for a person to look at; only when ZELVORA_SCREEN_GRABS names a folder.
void grabWindowIfAsked(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (!folder.isEmpty())
        window.grab().save(folder + u'/' + name + u".png"_s);
}

void resizeBody(AdminPanelPage &page, int width)
{
    QResizeEvent event(QSize(width, 700), page.body()->size());
    QApplication::sendEvent(page.body(), &event);
}

} // namespace

class AdminPanelPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void opensAtTheSectionItsKeyNames_data();
    void opensAtTheSectionItsKeyNames();
    void aSuperAdministratorIsOfferedTheAdministratorsSectionFifth();
    void refusesAnyoneWithoutAdministratorRightsAndLoadsNothing_data();
    void refusesAnyoneWithoutAdministratorRightsAndLoadsNothing();
    void theNavigationColumnGivesWayToTheSelectorBelow900Pixels();
    void sectionsAreMadeAfreshAndNoneIsBeingPrepared();
    void theReviewQueueIsHostedWithAnAdministratorsAccess();
    void aPlainAdministratorIsToldTheAdministratorsSectionIsNotTheirs();
    void aMessageWaitsBehindTheOneShown();
    void aSectionsMessagesGoWithIt();
    void leavingTheThemesWithUnsavedEditsAsksFirst();
    void goingBackFromThePanelWithUnsavedEditsAsksFirst();
    void theSupportEmailWaitsToBeChosenInTheCompactLayout_data();
    void theSupportEmailWaitsToBeChosenInTheCompactLayout();
    void aTappedAuditEntryShowsItsDetailsBelowTheListAtANarrowWidth();
    void anAuditLogNarrowedAfterItWasWideFitsTheWindow();
    void aTappedAuditEntrysDetailsComeWhollyIntoViewInTheWindow_data();
    void theReviewQueueScrollsOnlyItsOwnListInTheWindow_data();
    void theReviewQueueScrollsOnlyItsOwnListInTheWindow();
    void aTappedAuditEntrysDetailsComeWhollyIntoViewInTheWindow();
    void anOpenSectionTakesAThemeChangedUnderIt_data();
    void anOpenSectionTakesAThemeChangedUnderIt();
    void everySectionIsGrabbedAtThreeSizesWhenAsked();
    // Last: the program's window installs the application's style for the rest of the process.
    void closingTheWindowWithUnsavedEditsAsksFirst();

private:
    // A panel of a signed-in caller, opened with the key, after its rights check and first loads.
    std::unique_ptr<AdminPanelPage> openPanel(ScreenTestFixture &app, Caller caller, const QString &key, QUrl url = {});

    std::unique_ptr<TestBackend> m_backend;
};

void AdminPanelPageTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

std::unique_ptr<AdminPanelPage> AdminPanelPageTest::openPanel(ScreenTestFixture &app, Caller caller, const QString &key,
                                                              QUrl url)
{
    const QUrl address = url.isEmpty() ? m_backend->url() : url;
    if (const std::optional<TestUser> user = AdminPeopleFixture::createCaller(*m_backend, caller))
        awaitTask(app.signIn(address, m_backend->anonKey(), *user));
    else
        awaitTask(app.open(address, m_backend->anonKey()));
    auto page = std::make_unique<AdminPanelPage>(adminPagesServices(app.services()), key);
    return page;
}

void AdminPanelPageTest::opensAtTheSectionItsKeyNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("header");

    QTest::newRow("empty/overview") << QString() << u"نظرة عامة"_s;
    QTest::newRow("support/spaces around") << u"  support "_s << u"الدعم الفني"_s;
    QTest::newRow("support/capital first letter") << u"Support"_s << u"نظرة عامة"_s;
    QTest::newRow("reviewQueue") << u"reviewQueue"_s << u"مراجعة البلاغات"_s;
    QTest::newRow("overview named") << u"overview"_s << u"نظرة عامة"_s;
    QTest::newRow("another section's key") << u"users"_s << u"نظرة عامة"_s;
}

void AdminPanelPageTest::opensAtTheSectionItsKeyNames()
{
    QFETCH(QString, key);
    QFETCH(QString, header);

    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::adminByRow, key);
    QCOMPARE(page->bodyState(), AdminPanelPage::BodyState::checkingAccess);
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);

    QCOMPARE(shownHeader(*page), header);
    // A plain administrator: eleven sections, none of them the administrators'.
    QCOMPARE(entryTitles(*page).size(), 11);
    QVERIFY(!entryTitles(*page).contains(u"إدارة المديرين"_s));
    QCOMPARE(selectorTitles(*page), entryTitles(*page));
    QCOMPARE(page->compactSelector()->currentText(), header);
    int current = 0;
    for (const AdminNavigationEntry *entry : page->navigationEntries())
        current += entry->isCurrent() ? 1 : 0;
    QCOMPARE(current, 1);
}

void AdminPanelPageTest::aSuperAdministratorIsOfferedTheAdministratorsSectionFifth()
{
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);

    const QStringList titles = entryTitles(*page);
    QCOMPARE(titles.size(), 12);
    QCOMPARE(titles.at(4), u"إدارة المديرين"_s);
    QCOMPARE(selectorTitles(*page), titles);

    page->navigationEntries().at(4)->click();
    QCOMPARE(shownHeader(*page), u"إدارة المديرين"_s);
    QCOMPARE(page->sectionView()->objectName(), u"adminAdministratorsSection"_s);
}

void AdminPanelPageTest::refusesAnyoneWithoutAdministratorRightsAndLoadsNothing_data()
{
    QTest::addColumn<Caller>("caller");

    QTest::newRow("signed out") << Caller::anon;
    QTest::newRow("teacher") << Caller::teacher;
    QTest::newRow("user metadata claims super admin") << Caller::userMetadataClaim;
}

void AdminPanelPageTest::refusesAnyoneWithoutAdministratorRightsAndLoadsNothing()
{
    QFETCH(Caller, caller);

    RouteRefusingProxy proxy(m_backend->url(), {dashboardRoute});
    ScreenTestFixture app;
    Navigator &navigator = app.showWindow();
    app.start(new QWidget);
    auto page = openPanel(app, caller, u"support"_s, proxy.url());
    QPointer<AdminPanelPage> shown(page.release());
    QCoro::Task<QVariant> pushed = navigator.push(shown);
    QTRY_COMPARE(shown->bodyState(), AdminPanelPage::BodyState::accessDenied);

    QVERIFY(shown->findChild<QWidget *>(u"accessDeniedCard"_s)->isVisible());
    QCOMPARE(shown->findChild<QLabel *>(u"deniedTitle"_s)->text(), u"لا توجد صلاحية مدير لهذا الحساب"_s);
    QVERIFY(!shown->shownSection());
    QVERIFY(shown->navigationEntries().isEmpty());
    QCOMPARE(proxy.refusedCount(), 0);

    shown->findChild<AppPrimaryButton *>(u"deniedBackButton"_s)->click();
    awaitTask(std::move(pushed));
    QTRY_VERIFY(!shown);
}

void AdminPanelPageTest::theNavigationColumnGivesWayToTheSelectorBelow900Pixels()
{
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::adminByRow, u"support"_s);
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    QWidget *view = page->sectionView();

    resizeBody(*page, 900);
    QVERIFY(page->isWideLayout());
    QVERIFY(!page->findChild<QWidget *>(u"adminNavigation"_s)->isHidden());
    QVERIFY(page->findChild<QWidget *>(u"compactSelectorBox"_s)->isHidden());
    QCOMPARE(page->findChild<QWidget *>(u"adminNavigation"_s)->width(), 254);

    resizeBody(*page, 899);
    QVERIFY(!page->isWideLayout());
    QVERIFY(page->findChild<QWidget *>(u"adminNavigation"_s)->isHidden());
    QVERIFY(!page->findChild<QWidget *>(u"compactSelectorBox"_s)->isHidden());
    // The section chosen before, and its view, survive the change of layout.
    QCOMPARE(page->shownSection(), AdminSection::support);
    QCOMPARE(page->sectionView(), view);

    // The selector chooses a section as the navigation does.
    QComboBox *selector = page->compactSelector();
    const int users = selector->findText(u"المستخدمون"_s);
    selector->setCurrentIndex(users);
    Q_EMIT selector->activated(users);
    QCOMPARE(page->shownSection(), AdminSection::users);
}

void AdminPanelPageTest::sectionsAreMadeAfreshAndNoneIsBeingPrepared()
{
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::adminByRow, QString());
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    QVERIFY(qobject_cast<AdminOverviewSection *>(page->sectionView()));

    // Every section the caller is offered is built: none is left "being prepared".
    for (AdminSection section : page->controller().visibleSections()) {
        page->controller().selectSection(section);
        QVERIFY2(page->sectionView()->objectName() != u"adminPreparingView"_s,
                 qPrintable(AdminSections::text(section).title));
        QCOMPARE(shownHeader(*page), AdminSections::text(section).title);
    }
    page->controller().selectSection(AdminSection::questionSources);
    QCOMPARE(page->sectionView()->objectName(), u"adminQuestionSourcesSection"_s);
    page->controller().selectSection(AdminSection::moderators);
    QCOMPARE(page->sectionView()->objectName(), u"adminModeratorsSection"_s);

    page->controller().selectSection(AdminSection::users);
    const QPointer<QWidget> users = page->sectionView();
    QCOMPARE(users->objectName(), u"adminUsersSection"_s);
    page->controller().selectSection(AdminSection::users);
    QCOMPARE(page->sectionView(), users.data()); // choosing the shown section changes nothing
    page->controller().selectSection(AdminSection::overview);
    page->controller().selectSection(AdminSection::users);
    QTRY_VERIFY(!users); // left, it went; chosen again, it is a new one
    QVERIFY(page->sectionView());
}

void AdminPanelPageTest::theReviewQueueIsHostedWithAnAdministratorsAccess()
{
    ScreenTestFixture app;
    const TestUser admin = *AdminPeopleFixture::createCaller(*m_backend, Caller::superAdmin);
    awaitTask(app.signIn(m_backend->url(), m_backend->anonKey(), admin));
    AdminPagesServices services = adminPagesServices(app.services());
    std::optional<ModerationAccessSnapshot> given;
    services.questionReviewPanel = [&given](ModerationAccessSnapshot access, ReviewMessageSink) {
        given = access;
        auto *panel = new QLabel(u"review queue"_s);
        panel->setObjectName(u"hostedQueue"_s);
        return panel;
    };
    AdminPanelPage page(services, u"reviewQueue"_s);
    QTRY_COMPARE(page.bodyState(), AdminPanelPage::BodyState::sections);

    QVERIFY(given);
    QCOMPARE(*given, (ModerationAccessSnapshot{true, true, false, admin.id}));
    QCOMPARE(page.sectionView()->objectName(), u"reviewQueueBox"_s);
    QCOMPARE(page.sectionView()->height(), 760);
    QVERIFY(page.sectionView()->findChild<QLabel *>(u"hostedQueue"_s));

    // The program's own wiring hosts the moderation area's panel there.
    AdminPanelPage wired(adminPagesServices(app.services()), u"reviewQueue"_s);
    QTRY_COMPARE(wired.bodyState(), AdminPanelPage::BodyState::sections);
    QCOMPARE(wired.sectionView()->objectName(), u"reviewQueueBox"_s);
    const QList<QWidget *> hosted = wired.sectionView()->findChildren<QWidget *>();
    QVERIFY(std::any_of(hosted.begin(), hosted.end(), [](const QWidget *widget) {
        return qstrcmp(widget->metaObject()->className(), "QuestionReviewPanel") == 0;
    }));
}

void AdminPanelPageTest::aPlainAdministratorIsToldTheAdministratorsSectionIsNotTheirs()
{
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::adminByAppMetadata, u"support"_s);
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);

    page->controller().selectSection(AdminSection::administrators);
    QCOMPARE(page->shownSection(), AdminSection::support);
    QCOMPARE(page->messages().current(), u"إدارة المديرين متاحة للمدير الأعلى فقط"_s);
}

// The themes' form keeps its edits only while the section is open: leaving it asks first, and staying keeps them.
void AdminPanelPageTest::leavingTheThemesWithUnsavedEditsAsksFirst()
{
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    awaitTask(page->goToSection(AdminSection::themes));
    auto *themes = qobject_cast<AdminThemeSection *>(page->sectionView());
    QVERIFY(themes);
    QTRY_VERIFY_WITH_TIMEOUT(!themes->controller().isLoading(), 15000);
    QVERIFY(!themes->controller().loadError());

    // Nothing edited: no question.
    awaitTask(page->goToSection(AdminSection::overview));
    QCOMPARE(app.dialogs().questions().size(), 0);
    QCOMPARE(page->shownSection(), AdminSection::overview);

    awaitTask(page->goToSection(AdminSection::themes));
    themes = qobject_cast<AdminThemeSection *>(page->sectionView());
    QTRY_VERIFY_WITH_TIMEOUT(!themes->controller().isLoading(), 15000);
    themes->controller().setOccasionName(themes->controller().settings().occasionName + u" (مسودة)"_s);
    app.dialogs().queueConfirmAnswer(false);
    awaitTask(page->goToSection(AdminSection::overview));
    QCOMPARE(app.dialogs().questions().size(), 1);
    QCOMPARE(app.dialogs().questions().first().title, u"تعديلات غير محفوظة"_s);
    QCOMPARE(page->shownSection(), AdminSection::themes);
    QCOMPARE(page->sectionView(), themes);
    QVERIFY(themes->hasUnsavedEdits());

    app.dialogs().queueConfirmAnswer(true);
    awaitTask(page->goToSection(AdminSection::overview));
    QCOMPARE(app.dialogs().questions().size(), 2);
    QCOMPARE(page->shownSection(), AdminSection::overview);
}

// The back arrow leaves the panel, and the section on screen with it: unsaved edits are asked about as a change of
// section asks.
void AdminPanelPageTest::goingBackFromThePanelWithUnsavedEditsAsksFirst()
{
    ScreenTestFixture app;
    Navigator &navigator = app.showWindow();
    auto *first = new QWidget;
    detach(&navigator, navigator.replaceAll(first));
    AdminPanelPage *page = openPanel(app, Caller::superAdmin, QString()).release();
    const QPointer<AdminPanelPage> panel(page);
    detach(&navigator, navigator.push(page));
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    awaitTask(page->goToSection(AdminSection::themes));
    auto *themes = qobject_cast<AdminThemeSection *>(page->sectionView());
    QVERIFY(themes);
    QTRY_VERIFY_WITH_TIMEOUT(!themes->controller().isLoading(), 15000);
    themes->controller().setOccasionName(themes->controller().settings().occasionName + u" (مسودة)"_s);

    app.dialogs().queueConfirmAnswer(false);
    QVERIFY(!awaitTask(navigator.maybePop()));
    QCOMPARE(app.dialogs().questions().size(), 1);
    QCOMPARE(app.dialogs().questions().first().title, u"تعديلات غير محفوظة"_s);
    QCOMPARE(navigator.currentPage(), page);
    QVERIFY(themes->hasUnsavedEdits());

    app.dialogs().queueConfirmAnswer(true);
    QVERIFY(awaitTask(navigator.maybePop()));
    QCOMPARE(app.dialogs().questions().size(), 2);
    QCOMPARE(navigator.currentPage(), first);
    QTRY_VERIFY(!panel);
}

// Closing the program's window leaves the panel too: asked as the back arrow asks, the window staying open until the
// answer lets it go.
void AdminPanelPageTest::closingTheWindowWithUnsavedEditsAsksFirst()
{
    ScreenTestFixture app;
    app.standInSessionScreens();
    // The window's first screen for a signed-in teacher checks the account and moves on by itself: a page that stays.
    app.services().sessionScreens().accessCheck = [] { return new QWidget; };
    AdminPanelPage *page = openPanel(app, Caller::superAdmin, QString()).release();
    // The window closes here without ending the test's event loops, and goes before the services, as a fixture's
    // window does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    auto rootView = std::make_unique<RootView>(app.services(), app.services().timerClock(), false);
    const auto windowGone = qScopeGuard([&rootView] {
        rootView.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QGuiApplication::setQuitOnLastWindowClosed(true);
    });
    RootView &root = *rootView;
    root.resize(1100, 700);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    detach(root.navigator(), root.navigator()->push(page));
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    awaitTask(page->goToSection(AdminSection::themes));
    auto *themes = qobject_cast<AdminThemeSection *>(page->sectionView());
    QVERIFY(themes);
    QTRY_VERIFY_WITH_TIMEOUT(!themes->controller().isLoading(), 15000);

    // Nothing edited: the window closes without a question.
    root.close();
    QTRY_VERIFY(!root.isVisible());
    QCOMPARE(app.dialogs().questions().size(), 0);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    themes->controller().setOccasionName(themes->controller().settings().occasionName + u" (مسودة)"_s);
    app.dialogs().queueConfirmAnswer(false);
    root.close();
    QTRY_COMPARE(app.dialogs().questions().size(), 1);
    QCOMPARE(app.dialogs().questions().first().title, u"تعديلات غير محفوظة"_s);
    QCOMPARE(app.dialogs().questions().first().message,
             u"في هذا القسم تعديلات لم تُحفظ بعد، وستضيع إذا غادرته. هل تريد المغادرة دون حفظ؟"_s);
    QCoreApplication::processEvents(); // a close the answer might have queued
    QVERIFY(root.isVisible());
    QCOMPARE(root.navigator()->currentPage(), page);
    QVERIFY(themes->hasUnsavedEdits());

    app.dialogs().queueConfirmAnswer(true);
    root.close();
    QTRY_VERIFY(!root.isVisible());
    QCOMPARE(app.dialogs().questions().size(), 2);
}

// Below 900 px the sections stand under a drop-down: the support e-mail's field waits to be chosen instead of taking
// the focus with its address selected, where a key would replace it.
void AdminPanelPageTest::theSupportEmailWaitsToBeChosenInTheCompactLayout_data()
{
    QTest::addColumn<bool>("narrowedAfter");
    QTest::newRow("chosen in the drop-down") << false;
    QTest::newRow("chosen in the column, then the window narrows") << true;
}

void AdminPanelPageTest::theSupportEmailWaitsToBeChosenInTheCompactLayout()
{
    QFETCH(bool, narrowedAfter);
    ScreenTestFixture app;
    // Made before the panel, so that the panel goes first and the window does not delete it a second time.
    QWidget window;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    AdminPanelPage *panel = page.get();
    window.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    window.resize(narrowedAfter ? 1366 : 880, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(panel->bodyState(), AdminPanelPage::BodyState::sections);
    QTRY_COMPARE(panel->isWideLayout(), narrowedAfter);
    if (narrowedAfter) {
        // Chosen in the navigation column, which keeps the focus, then the window narrows and the column goes.
        AdminNavigationEntry *entry = nullptr;
        for (AdminNavigationEntry *each : panel->navigationEntries()) {
            if (each->text() == AdminSections::text(AdminSection::appSettings).title)
                entry = each;
        }
        QVERIFY(entry);
        QTRY_VERIFY(entry->isVisible());
        entry->setFocus(Qt::MouseFocusReason);
        entry->click();
    } else {
        QComboBox *selector = panel->compactSelector();
        selector->setFocus(Qt::MouseFocusReason);
        const int index = selector->findData(int(AdminSection::appSettings));
        selector->setCurrentIndex(index);
        Q_EMIT selector->activated(index);
    }
    QTRY_COMPARE(panel->shownSection(), AdminSection::appSettings);
    QLineEdit *email = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((email = panel->findChild<QLineEdit *>(u"supportEmailField"_s)) && email->isVisible()
                                 && !email->text().isEmpty(),
                             15000);
    if (narrowedAfter) {
        window.resize(880, 700);
        QTRY_VERIFY(!panel->isWideLayout());
        QTRY_VERIFY(!panel->findChild<QWidget *>(u"adminNavigation"_s)->isVisible());
    }
    QTRY_VERIFY(!email->hasFocus() && !email->hasSelectedText());
}

// Narrower than the list and the details side by side (the program's window at 1100 or 900 px), the audit log's details
// stand under its 25 entries: a tap on an entry brings them into view.
void AdminPanelPageTest::aTappedAuditEntryShowsItsDetailsBelowTheListAtANarrowWidth()
{
    TestDatabase database(m_backend->databaseUrl());
    const QString token = TestDatabase::uniqueName(u"audit-narrow"_s);
    database.query(
        u"insert into public.admin_audit_log (actor_email, category, action, entity_type, entity_id, summary, details, "
        "created_at) select 'boss@school.example', 'system', 'update', 'academic_terms', 't' || i, $1 || ' ' || i, "
        "'{}'::jsonb, now() - make_interval(days => 30, secs => i) from generate_series(1, 25) i"_s,
        {token}); // a month old, so that the log's first page still shows the other tests' entries
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    page->resize(1000, 700);
    page->show();
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    awaitTask(page->goToSection(AdminSection::auditLog));
    auto *section = qobject_cast<AdminAuditLogSection *>(page->sectionView());
    QVERIFY(section);
    QTRY_VERIFY(section->width() < AdminAuditLogSection::wideMinWidth);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    // The search's own rows, listed: the first page's rows stay shown until its answer comes.
    const auto entryBoxes = [section] { return section->findChildren<QWidget *>(u"auditEntry"_s); };
    const auto showsTheSearch = [&] {
        const QList<QWidget *> boxes = entryBoxes();
        return !section->controller().isLoading() && boxes.size() == 25
               && std::all_of(boxes.cbegin(), boxes.cend(), [&token](const QWidget *box) {
                      // A new box is shown by its layout a turn of the event loop later, and only then takes a tap.
                      return box->isVisible() && box->findChild<QLabel *>(u"entrySummary"_s)->text().contains(token);
                  });
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsTheSearch(), 15000);
    auto *scroll = page->findChild<QScrollArea *>(u"sectionScroll"_s);
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(0);

    const AdminAuditLogEntry second = section->controller().entries().at(1);
    const QList<QWidget *> boxes = entryBoxes();
    const auto tapped = std::find_if(boxes.cbegin(), boxes.cend(), [&second](const QWidget *box) {
        return box->findChild<QLabel *>(u"entrySummary"_s)->text() == AdminAuditLog::shownSummary(second.summary);
    });
    QVERIFY(tapped != boxes.cend());
    // The tap goes to the window at that point, as a real one does: it reaches the box once the list is laid out.
    QWidget *box = *tapped;
    const QPoint tapPoint(20, 10);
    QTRY_VERIFY([&] {
        QWidget *hit = box->window()->childAt(box->mapTo(box->window(), tapPoint));
        return hit && (hit == box || box->isAncestorOf(hit));
    }());
    QTest::mouseClick(box, Qt::LeftButton, {}, tapPoint);
    QCOMPARE(section->controller().selectedId().value_or(QString()), second.id);
    const auto detailsTopInView = [&] {
        const QWidget *details = section->findChild<QWidget *>(u"auditDetails"_s);
        const int top = details->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        return details->height() > 60 && top >= 0 && top < scroll->viewport()->height();
    };
    QTRY_VERIFY(detailsTopInView());
}

// The two columns need more room than their breakpoint when an entry's details hold a long unbroken value (an
// e-mail): narrowed from a wide window, the log still goes to one column instead of holding the width it had and
// being cut off at the window's edge.
void AdminPanelPageTest::anAuditLogNarrowedAfterItWasWideFitsTheWindow()
{
    TestDatabase database(m_backend->databaseUrl());
    const QString token = TestDatabase::uniqueName(u"audit-wide"_s);
    database.query(
        u"insert into public.admin_audit_log (actor_email, category, action, entity_type, entity_id, summary, details, "
        "created_at) values ('jonathanwhitfieldmontgomery@riversideacademy.example', 'system', "
        "'update', 'academic_terms', 't1', $1, '{}'::jsonb, now() - make_interval(days => 30))"_s,
        {token});
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    page->resize(1366, 768);
    page->show();
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    awaitTask(page->goToSection(AdminSection::auditLog));
    auto *section = qobject_cast<AdminAuditLogSection *>(page->sectionView());
    QVERIFY(section);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading() && section->controller().entries().size() == 1
                                 && section->controller().entries().first().summary == token,
                             15000);
    section->controller().select(section->controller().entries().first().id);
    auto *scroll = page->findChild<QScrollArea *>(u"sectionScroll"_s);
    QVERIFY(scroll);
    const auto columns = [section] {
        const QWidget *list = section->findChild<QWidget *>(u"auditList"_s);
        const QWidget *details = section->findChild<QWidget *>(u"auditDetails"_s);
        return list && details && details->mapTo(section, QPoint(0, 0)).y() < list->mapTo(section, QPoint(0, list->height())).y()
                   ? 2
                   : 1;
    };
    QTRY_COMPARE(columns(), 2);

    page->resize(1100, 700);
    QTRY_COMPARE(columns(), 1);
    QTRY_VERIFY(section->width() <= scroll->viewport()->width());
}

// In the program's own window at the three sizes of the walk, as the program shows the panel (a page of the window's
// navigator): an entry far down the list is scrolled to and tapped, and its details come wholly into view, whether
// they stand under the list or beside it at the page's top.
void AdminPanelPageTest::aTappedAuditEntrysDetailsComeWhollyIntoViewInTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1100x700") << QSize(1100, 700);
    QTest::newRow("900x700") << QSize(900, 700);
}

void AdminPanelPageTest::aTappedAuditEntrysDetailsComeWhollyIntoViewInTheWindow()
{
    QFETCH(QSize, window);
    TestDatabase database(m_backend->databaseUrl());
    const QString token = TestDatabase::uniqueName(u"audit-reveal"_s);
    database.query(
        u"insert into public.admin_audit_log (actor_email, category, action, entity_type, entity_id, summary, details, "
        "created_at) select 'boss@school.example', 'system', 'update', 'academic_terms', 't' || i, $1 || ' ' || i, "
        "case when i = 25 then jsonb_build_object("
        "'before', jsonb_build_object('term_name', 'قديم', 'academic_year_label', '2030-2031', 'starts_on', "
        "'2030-09-01', 'ends_on', '2031-01-20', 'is_enabled', false), "
        "'after', jsonb_build_object('term_name', 'جديد', 'academic_year_label', '2031-2032', 'starts_on', "
        "'2031-09-01', 'ends_on', '2032-01-20', 'is_enabled', true)) else '{}'::jsonb end, "
        "now() - make_interval(days => 30, secs => i) from generate_series(1, 25) i"_s,
        {token}); // the last entry's details, with its five changes, stand taller than the first one's
    ScreenTestFixture app;
    Navigator &navigator = app.showWindow(window);
    AdminPanelPage *page = openPanel(app, Caller::superAdmin, QString()).release();
    detach(&navigator, navigator.replaceAll(page));
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QTRY_COMPARE(page->size(), window);
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    awaitTask(page->goToSection(AdminSection::auditLog));
    auto *section = qobject_cast<AdminAuditLogSection *>(page->sectionView());
    QVERIFY(section);
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading(), 15000);
    section->searchField()->setText(token);
    QTest::keyClick(section->searchField(), Qt::Key_Return);
    const auto entryBoxes = [section] { return section->findChildren<QWidget *>(u"auditEntry"_s); };
    QTRY_VERIFY_WITH_TIMEOUT(!section->controller().isLoading() && entryBoxes().size() == 25
                                 && std::ranges::all_of(entryBoxes(),
                                                        [&token](const QWidget *box) {
                                                            return box->isVisible()
                                                                && box->findChild<QLabel *>(u"entrySummary"_s)
                                                                       ->text()
                                                                       .contains(token);
                                                        }),
                             15000);
    auto *scroll = page->findChild<QScrollArea *>(u"sectionScroll"_s);
    QVERIFY(scroll);

    // The last entry of the page, scrolled to as an administrator would, then tapped where it stands.
    const AdminAuditLogEntry last = section->controller().entries().last();
    const QList<QWidget *> boxes = entryBoxes();
    const auto found = std::ranges::find_if(boxes, [&last](const QWidget *box) {
        return box->findChild<QLabel *>(u"entrySummary"_s)->text() == AdminAuditLog::shownSummary(last.summary);
    });
    QVERIFY(found != boxes.end());
    QWidget *box = *found;
    const QPoint tapPoint(20, 10);
    QTRY_VERIFY([&] {
        scroll->ensureWidgetVisible(box, 0, 40);
        QWidget *hit = box->window()->childAt(box->mapTo(box->window(), tapPoint));
        return hit && (hit == box || box->isAncestorOf(hit));
    }());
    QVERIFY(scroll->verticalScrollBar()->value() > 0);
    QTest::mouseClick(box, Qt::LeftButton, {}, tapPoint);
    QCOMPARE(section->controller().selectedId().value_or(QString()), last.id);

    const auto detailsInView = [&] {
        const QWidget *details = section->findChild<QWidget *>(u"auditDetails"_s);
        const auto *summary = details ? details->findChild<QLabel *>(u"detailsSummary"_s) : nullptr;
        if (!summary || summary->text() != AdminAuditLog::shownSummary(last.summary))
            return false;
        const int top = details->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        const int bottom = top + details->height();
        const int shown = scroll->viewport()->height();
        // Whole, or from its top when it is taller than the view.
        return top >= 0 && (bottom <= shown || top == 0);
    };
    QTRY_VERIFY2(detailsInView(), qPrintable(u"at %1 px"_s.arg(window.width())));
    grabWindowIfAsked(app.window(), u"admin-audit-tapped-"_s + QString::number(window.width()));
}

// The review queue's box holds a list that scrolls itself: in the program's window at the three sizes of the walk
// the section around it does not scroll too, so no second scroll bar stands beside the list's.
void AdminPanelPageTest::theReviewQueueScrollsOnlyItsOwnListInTheWindow_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1100x700") << QSize(1100, 700);
    QTest::newRow("900x700") << QSize(900, 700);
}

void AdminPanelPageTest::theReviewQueueScrollsOnlyItsOwnListInTheWindow()
{
    QFETCH(QSize, window);
    ScreenTestFixture app;
    Navigator &navigator = app.showWindow(window);
    AdminPanelPage *page = openPanel(app, Caller::superAdmin, u"reviewQueue"_s).release();
    detach(&navigator, navigator.replaceAll(page));
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QTRY_COMPARE(page->size(), window);
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    QTRY_COMPARE(page->sectionView()->objectName(), u"reviewQueueBox"_s);
    auto *scroll = page->findChild<QScrollArea *>(u"sectionScroll"_s);
    QVERIFY(scroll);
    QWidget *box = page->sectionView();
    QTRY_VERIFY2(scroll->verticalScrollBar()->maximum() == 0 && !scroll->verticalScrollBar()->isVisible(),
                 qPrintable(u"the section scrolls by %1 px around a box %2 px high"_s
                                .arg(scroll->verticalScrollBar()->maximum())
                                .arg(box->height())));
    QVERIFY(box->height() <= 760);
    const int bottom = box->mapTo(scroll->viewport(), QPoint(0, box->height())).y();
    QVERIFY(bottom <= scroll->viewport()->height());
    grabWindowIfAsked(app.window(), u"admin-review-"_s + QString::number(window.width()));
}

void AdminPanelPageTest::aMessageWaitsBehindTheOneShown()
{
    QWidget host;
    host.resize(800, 600);
    AdminMessages messages(&host);
    messages.show(u"تم حفظ الصلاحية الإدارية."_s, AdminMessageKind::success);
    messages.show(u"تعذر سحب الصلاحية الإدارية."_s, AdminMessageKind::failure);
    messages.show(u"تم إيقاف الحساب"_s, AdminMessageKind::success);

    QCOMPARE(messages.current(), u"تم حفظ الصلاحية الإدارية."_s);
    QCOMPARE(messages.pending(), (QStringList{u"تعذر سحب الصلاحية الإدارية."_s, u"تم إيقاف الحساب"_s}));
    messages.bar()->dismiss(); // its four seconds are up
    QCOMPARE(messages.current(), u"تعذر سحب الصلاحية الإدارية."_s);
    messages.bar()->dismiss();
    QCOMPARE(messages.current(), u"تم إيقاف الحساب"_s);
    QVERIFY(messages.pending().isEmpty());
    messages.bar()->dismiss();
    QCOMPARE(messages.current(), QString());
}

// A section's sentence that stays until closed ("ربما…"), and one waiting behind it, speak of that section: switching
// to another takes them off the screen.
void AdminPanelPageTest::aSectionsMessagesGoWithIt()
{
    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::adminByRow, u"support"_s);
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    QCOMPARE(page->shownSection(), AdminSection::support);
    page->messages().show(u"ربما حُذف المصدر: لم يصل رد الخادم وتعذر التحقق من الحذف. أعد الحذف للتحقق من حالته."_s,
                          AdminMessageKind::uncertain);
    page->messages().show(u"تعذر حذف المصدر"_s, AdminMessageKind::failure);
    QVERIFY(!page->messages().current().isEmpty());

    awaitTask(page->goToSection(AdminSection::overview));
    QCOMPARE(page->shownSection(), AdminSection::overview);
    QCOMPARE(page->messages().current(), QString());
    QVERIFY(page->messages().pending().isEmpty());
    QVERIFY(page->messages().bar()->isHidden());

    // The new section's own messages are shown as ever.
    page->messages().show(u"تم حفظ الإعدادات"_s, AdminMessageKind::success);
    QCOMPARE(page->messages().current(), u"تم حفظ الإعدادات"_s);
}

void AdminPanelPageTest::anOpenSectionTakesAThemeChangedUnderIt_data()
{
    QTest::addColumn<QString>("title");

    // The themes section is left out: its swatches show every theme's colours, the one in force among them.
    for (const QString &title :
         {u"نظرة عامة"_s, u"مصادر الأسئلة"_s, u"كتالوج المواد"_s, u"المشرفون والصلاحيات"_s, u"إدارة المديرين"_s,
          u"المستخدمون"_s, u"الدعم الفني"_s, u"التقويم الدراسي"_s, u"إعدادات البرنامج"_s, u"سجل العمليات"_s})
        QTest::newRow(qPrintable(title)) << title;
}

void AdminPanelPageTest::anOpenSectionTakesAThemeChangedUnderIt()
{
    QFETCH(QString, title);

    ScreenTestFixture app;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    page->resize(1366, 768);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    const QList<AdminNavigationEntry *> entries = page->navigationEntries();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const AdminNavigationEntry *each) { return each->text() == title; });
    QVERIFY(entry != entries.cend());
    (*entry)->click();
    QTRY_VERIFY(std::ranges::none_of(page->findChildren<QWidget *>(u"adminProgressCard"_s),
                                     [](const QWidget *card) { return card->isVisible(); }));
    QWidget *section = page->sectionView();
    const AppThemeTokens before = AppThemeTokens::fromPalette(page->palette());
    QVERIFY(ThemePixels::countIn(*page, before) > 0);

    const AppThemeTokens next = ThemePixels::otherTheme();
    QVERIFY(next.primary != before.primary);
    ThemePixels::changeTheme(*page, next);

    // The section stays the one built before, every part of it in the new colours.
    QCOMPARE(page->sectionView(), section);
    QCOMPARE(ThemePixels::countIn(*page, before), 0);
    QVERIFY(ThemePixels::countIn(*page, next) > 0);
    QCOMPARE(shownHeader(*page), title);
    const QImage selectorIcon = page->compactSelector()->itemIcon(0).pixmap(40, 40).toImage().convertToFormat(
        QImage::Format_ARGB32);
    QVERIFY(ThemePixels::countIn(selectorIcon, {next.primary.rgb()}) > 0);
}

// Pictures of every section at the three window sizes the walk uses, for a person to look at; only when
// ZELVORA_SCREEN_GRABS names a folder. Texts that mix scripts are seeded on purpose: a long e-mail, a year
// "2043-2044", a version "1.0.0+61", an English note.
void AdminPanelPageTest::everySectionIsGrabbedAtThreeSizesWhenAsked()
{
    const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS");
    if (folder.isEmpty())
        QSKIP("no ZELVORA_SCREEN_GRABS folder");
    TestDatabase database(m_backend->databaseUrl());
    // The same in every run, so that grabs before and after a change can be compared pixel for pixel; each run has
    // a backend of its own.
    const QString tag = u"a7c3e9"_s;
    const TestUser teacher = awaitTask(m_backend->createUser({}, QJsonObject{{u"full_name"_s, u"Jonathan Alexander Whitfield-Montgomery"_s}}));
    database.query(u"update public.profiles set email = $2 where id = $1"_s,
                   {teacher.id, u"jonathan.alexander.whitfield-montgomery."_s + tag + u"@riverside-international-academy.example.org"_s});
    database.query(u"insert into public.question_moderators (user_id, role, enabled, note) values ($1, 'general', true, "
                   "'Science committee, term 2043-2044') on conflict do nothing"_s,
                   {teacher.id});
    database.query(u"insert into public.academic_terms (academic_year_label, term_name, starts_on, ends_on, is_enabled) "
                   "values ($1, 'الفصل الدراسي الأول', '2043-09-01', '2044-01-20', false)"_s,
                   {u"2043-2044 "_s + tag});
    {
        const auto session = awaitTask(m_backend->signIn(teacher));
        awaitTask(session->client().rpc(u"create_my_support_ticket"_s,
                                        QJsonObject{{u"p_product_key"_s, u"zelvora"_s},
                                                    {u"p_subject"_s, u"The game window stays black"_s},
                                                    {u"p_category"_s, u"technical"_s},
                                                    {u"p_message"_s, u"لا تعمل اللعبة على جهازي"_s},
                                                    {u"p_app_version"_s, u"1.0.0+61"_s}}));
    }
    // A ticket's status changed, for the audit log's details.
    database.query(u"update public.support_tickets set status = 'waiting_user' where requester_id = $1"_s, {teacher.id});

    ScreenTestFixture app;
    // Made before the panel, so that the panel goes first and the window does not delete it a second time.
    QWidget window;
    const auto page = openPanel(app, Caller::superAdmin, QString());
    QTRY_COMPARE(page->bodyState(), AdminPanelPage::BodyState::sections);
    window.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    AdminPanelPage *panel = page.get();
    layout->addWidget(panel);
    window.show();
    const QList<std::pair<AdminSection, QString>> sections{
        {AdminSection::overview, u"overview"_s},           {AdminSection::users, u"users"_s},
        {AdminSection::administrators, u"administrators"_s}, {AdminSection::moderators, u"moderators"_s},
        {AdminSection::questionSources, u"sources"_s},     {AdminSection::subjectCatalog, u"catalog"_s},
        {AdminSection::themes, u"themes"_s},               {AdminSection::support, u"support"_s},
        {AdminSection::academicCalendar, u"calendar"_s},   {AdminSection::appSettings, u"settings"_s},
        {AdminSection::auditLog, u"audit"_s},             {AdminSection::reviewQueue, u"review"_s}};
    // A section is ready for its picture once nothing in the panel is still loading and the navigation's fill has
    // moved to the chosen entry.
    const auto settled = [panel] {
        const QList<AppSpinner *> spinners = panel->findChildren<AppSpinner *>();
        const QList<QAbstractAnimation *> fills = panel->findChild<QWidget *>(u"adminNavigation"_s)
                                                      ->findChildren<QAbstractAnimation *>();
        return std::ranges::none_of(spinners, [](const AppSpinner *spinner) { return spinner->isVisible(); })
            && std::ranges::none_of(fills, [](const QAbstractAnimation *fill) {
                   return fill->state() == QAbstractAnimation::Running;
               });
    };
    for (const auto &[section, name] : sections) {
        panel->controller().selectSection(section);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 15000);
        // The audit entry whose details a grab shows: a ticket's change, with its changed fields, else the newest.
        const auto auditEntry = [panel]() -> QWidget * {
            const QList<QWidget *> entries = panel->findChildren<QWidget *>(u"auditEntry"_s);
            for (QWidget *entry : entries) {
                const auto *summary = entry->findChild<QLabel *>(u"entrySummary"_s);
                if (summary && summary->text().startsWith(u"تعديل تذكرة"_s))
                    return entry;
            }
            return entries.value(0);
        };
        if (section == AdminSection::auditLog) {
            if (QWidget *entry = auditEntry())
                QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, 10));
        }
        if (section == AdminSection::users) {
            // The long e-mail's account, found by searching for it and chosen.
            const auto teacherTile = [panel, &teacher]() -> AdminUserTile * {
                const QList<AdminUserTile *> tiles = panel->findChildren<AdminUserTile *>();
                const auto found = std::ranges::find_if(
                    tiles, [&teacher](const AdminUserTile *tile) { return tile->accountId() == teacher.id; });
                return found == tiles.end() ? nullptr : *found;
            };
            if (auto *search = panel->findChild<QLineEdit *>(u"searchField"_s)) {
                search->setText(tag);
                // The search has answered once the teacher's tile is the only one listed.
                const auto onlyTheTeacher = [panel, &teacherTile] {
                    const QList<AdminUserTile *> tiles = panel->findChildren<AdminUserTile *>();
                    return teacherTile() && std::ranges::count_if(tiles, [](const AdminUserTile *tile) {
                                                return tile->isVisible();
                                            }) == 1;
                };
                QTRY_VERIFY_WITH_TIMEOUT(onlyTheTeacher() && settled(), 15000);
            }
            if (AdminUserTile *tile = teacherTile())
                tile->click();
            QTRY_VERIFY(settled());
        }
        for (const QSize size : {QSize(1366, 768), QSize(1100, 700), QSize(900, 700)}) {
            window.resize(size);
            QTRY_COMPARE(panel->size(), size);
            // Qt lays the new size out from posted requests, nested scroll areas one level a turn; the picture is of
            // the laid-out window, so every layout is settled now, the outer ones first.
            for (int pass = 0; pass < 4; ++pass) {
                for (QLayout *each : window.findChildren<QLayout *>())
                    each->activate();
            }
            if (section == AdminSection::auditLog && size.width() < 1366) {
                // Tapped at this width, as an administrator would, from the top of the section: the details come
                // into view (beside the list where the section is wide enough for two columns, else below it).
                if (auto *scroll = window.findChild<QScrollArea *>(u"sectionScroll"_s))
                    scroll->verticalScrollBar()->setValue(0);
                if (QWidget *entry = auditEntry())
                    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(20, 10));
                const auto detailsInView = [&window] {
                    const QWidget *details = window.findChild<QWidget *>(u"auditDetails"_s);
                    const auto *scroll = window.findChild<QScrollArea *>(u"sectionScroll"_s);
                    if (!details || !scroll)
                        return true;
                    const int top = details->mapTo(scroll->viewport(), QPoint(0, 0)).y();
                    return top >= 0 && top < scroll->viewport()->height();
                };
                QVERIFY(QTest::qWaitFor(detailsInView, 5000));
            }
            if (const auto *email = window.findChild<QLabel *>(u"emailValue"_s)) {
                // A wrapped label's height follows its width a few turns of the event loop after the resize.
                QVERIFY(QTest::qWaitFor([email] { return email->height() >= email->heightForWidth(email->width()); },
                                        5000));
            }
            window.grab().save(folder + u"/admin-"_s + name + u'-' + QString::number(size.width()) + u".png"_s);
        }
    }
}

QTEST_MAIN(AdminPanelPageTest)
#include "admin_panel_page_test.moc"
