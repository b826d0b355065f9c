// The users section offscreen against the real backend, as an administrator sees it: the toolbar's count and pages,
// the list and the details card, the protection of administrators' accounts, and a confirmed suspension.
#include "features/admin/shared/admin_people_fixture.h"
#include "features/admin/shared/admin_section_fixture.h"
#include "app/page_wiring.h"
#include "features/admin/presentation/shared/admin_messages.h"
#include "features/admin/presentation/shared/admin_widgets.h"
#include "features/admin/presentation/users/admin_user_tile.h"
#include "features/admin/presentation/users/admin_users_section.h"
#include "platform/async/manual_timer_clock.h"
#include "platform/text/isolated_text.h"
#include "shared/presentation/widgets/app_badge.h"
#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "support/screen_test_fixture.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QGlyphRun>
#include <QTextLayout>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using AdminPeopleFixture::Caller;

namespace {

// Looks the child up by object name first as a QLabel and then as an AdminElidedLabel, so one
// helper reads either kind of text. A null parent, or a name that matches neither kind, gives an
// empty string, so a missing widget fails the comparison instead of crashing.
QString labelText(const QWidget *parent, const QString &name)
{
    if (!parent)
        return QString();
    if (const auto *label = parent->findChild<QLabel *>(name))
        return label->text();
    const auto *elided = parent->findChild<AdminElidedLabel *>(name);
    return elided ? elided->text() : QString();
}

} // namespace

// Every test shares one backend, one database, one manual clock and one administrator. Each test
// makes its own accounts under a unique token and searches for that token, so the rows of one test
// never reach another test's list.
class AdminUsersSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests. If the backend is not reachable from the environment, the whole
    // run fails here. Otherwise it opens the database and creates the administrator, an admin by
    // an app_admins row, whom every section is opened as.
    void initTestCase();

    void showsTheCountThePagesAndAnEmptyResult();
    void theDetailsCardOffersWhatTheAccountAllows_data();
    void theDetailsCardOffersWhatTheAccountAllows();
    void aConfirmedSuspensionIsWrittenAndAnnounced();
    void aLongEmailShowsWholeInANarrowDetailsCard();
    void aTileClickChoosesItsAccountAndKeepsTheList();
    void theToolbarFollowsTheWidthInsideItsCardAndKeepsItsLabels_data();
    void theToolbarFollowsTheWidthInsideItsCardAndKeepsItsLabels();

private:
    using Opened = OpenedAdminSection<AdminUsersSection>;
    // An administrator's section in a window, searched for the token by typing it and loaded.
    void open(Opened &opened, const QString &token, const QString &currentUserId = {});
    // Loads go to the real backend, so the controller is polled for up to 15 seconds while events
    // are processed and the replies are delivered.
    void waitForLoad(AdminUsersSection &section);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // The section's timers run on this clock, so the search delay passes only when a test advances
    // it.
    ManualTimerClock m_clock;
    // Filled in by initTestCase; it is empty until then.
    std::optional<TestUser> m_admin;
};

void AdminUsersSectionTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

void AdminUsersSectionTest::waitForLoad(AdminUsersSection &section)
{
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isLoading(), 15000);
}

// Each call builds a fresh program and signs in the administrator. The manual clock is installed
// first, so the section's timers use it. The window is 1000 by 900, shown right to left. The
// current user defaults to the administrator; passing another id makes the section treat that
// account as the viewer's own.
void AdminUsersSectionTest::open(Opened &opened, const QString &token, const QString &currentUserId)
{
    opened.app = std::make_unique<ScreenTestFixture>();
    opened.app->services().setTimerClock(m_clock);
    awaitTask(opened.app->signIn(m_backend->url(), m_backend->anonKey(), *m_admin));
    placeAdminSection(opened, {{1000, 900}, true}, currentUserId.isEmpty() ? m_admin->id : currentUserId);
    // The first load, with an empty search, has to finish here; otherwise the check below could
    // not tell a debounced search from the start-up load.
    waitForLoad(*opened.section);
    // Typing waits for a pause before it loads.
    opened.section->searchField()->setText(token);
    // Setting the text alone must not start a load. This proves the search waits for its delay.
    QVERIFY2(!opened.section->controller().isLoading(), "loaded before the pause");
    // Advancing by exactly the delay fires the pending search.
    m_clock.advance(AdminUsersController::searchDelay);
    waitForLoad(*opened.section);
}

// 26 accounts make two pages: 25 tiles on the first page and 1 on the second. The first tile is
// selected without a click.
void AdminUsersSectionTest::showsTheCountThePagesAndAnEmptyResult()
{
    const QString token = TestDatabase::uniqueName(u"view-pages"_s);
    AdminPeopleFixture::insertAccounts(*m_database, token, 26);
    Opened opened;
    open(opened, token);
    // A failed check inside open() returns only from open(), so each test looks at the failure
    // flag and stops here.
    if (QTest::currentTestFailed())
        return;
    AdminUsersSection &section = *opened.section;

    QCOMPARE(section.countLabel()->text(), u"26 مستخدمًا"_s);
    QCOMPARE(section.pageLabel()->text(), u"صفحة 1 من 2"_s);
    QVERIFY(!section.previousButton()->isEnabled());
    // Next is enabled only because a second page exists.
    QVERIFY(section.nextButton()->isEnabled());
    QCOMPARE(section.tiles().size(), 25);
    QVERIFY(section.tiles().first()->isSelected());

    section.nextButton()->click();
    waitForLoad(section);
    QCOMPARE(section.pageLabel()->text(), u"صفحة 2 من 2"_s);
    QCOMPARE(section.tiles().size(), 1);
    QVERIFY(section.previousButton()->isEnabled());
    QVERIFY(!section.nextButton()->isEnabled());

    // A new search starts again from the first page; nothing found is the empty card.
    section.searchField()->setText(token + u"-nobody"_s);
    // Changing the term and letting the delay pass reloads from page one. Zero matches still shows
    // page 1 of 1, with both buttons disabled, and the count uses its zero wording.
    m_clock.advance(AdminUsersController::searchDelay);
    waitForLoad(section);
    QCOMPARE(section.countLabel()->text(), u"0 مستخدم"_s);
    QCOMPARE(section.pageLabel()->text(), u"صفحة 1 من 1"_s);
    QVERIFY(!section.previousButton()->isEnabled() && !section.nextButton()->isEnabled());
    // With nothing found, the body is swapped for the empty card, which is recognised by its
    // object name.
    QCOMPARE(section.bodyView()->objectName(), u"adminEmptyCard"_s);
    QCOMPARE(labelText(section.bodyView(), u"emptyText"_s), u"لا توجد حسابات مطابقة"_s);
}

// kind chooses how the single account is prepared. action is the object name of the one control
// the details card must hold. statusBadge is the status text expected in both the tile and the
// card.
void AdminUsersSectionTest::theDetailsCardOffersWhatTheAccountAllows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("statusBadge");

    QTest::newRow("ordinary/active") << u"active"_s << u"suspendButton"_s << u"فعال"_s;
    QTest::newRow("ordinary/suspended") << u"suspended"_s << u"activateButton"_s << u"موقوف"_s;
    // An empty status string still offers suspension and shows a placeholder badge.
    QTest::newRow("ordinary/status empty") << u"empty status"_s << u"suspendButton"_s << u"غير محدد"_s;
    // Any role in app_admins, and also the viewer's own account, replaces the action buttons with
    // the protection note.
    QTest::newRow("protected/any administrator role") << u"owner"_s << u"protectedNote"_s << u"فعال"_s;
    QTest::newRow("protected/own account") << u"own"_s << u"protectedNote"_s << u"فعال"_s;
}

void AdminUsersSectionTest::theDetailsCardOffersWhatTheAccountAllows()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(QString, statusBadge);

    const QString token = TestDatabase::uniqueName(u"view-details"_s);
    // Without a name: the e-mail stands in for it.
    const QString id = AdminPeopleFixture::insertAccounts(*m_database, token, 1, QString()).first();
    // The changes go in before open(), so the first load already reads them.
    if (kind == u"suspended")
        m_database->query(u"update public.profiles set status = 'suspended' where id = $1::uuid"_s, {id});
    if (kind == u"empty status")
        m_database->query(u"update public.profiles set status = '' where id = $1::uuid"_s, {id});
    if (kind == u"owner")
        AdminPeopleFixture::addAdminRow(*m_backend, id, u"Owner"_s);
    Opened opened;
    // For "own", the account's id is passed as the current user, so the section sees the account
    // as the viewer's own.
    open(opened, token, kind == u"own" ? id : QString());
    if (QTest::currentTestFailed())
        return;
    AdminUsersSection &section = *opened.section;

    QCOMPARE(section.tiles().size(), 1);
    const AdminUserTile *tile = section.tiles().first();
    const QString email = token + u"-001@example.com"_s;
    QCOMPARE(labelText(tile, u"tileName"_s), email);
    // The tile shows the e-mail once, as its name, and has no separate e-mail line.
    QVERIFY(!tile->findChild<QWidget *>(u"tileEmail"_s)); // shown once
    QCOMPARE(tile->findChild<AppBadge *>(u"statusBadge"_s)->text(), statusBadge);

    QWidget *details = section.detailsCard();
    QCOMPARE(labelText(details, u"detailsName"_s), email);
    QCOMPARE(labelText(details, u"detailsEmail"_s), email);
    // With no real name there is no name row in the card.
    QVERIFY(!details->findChild<QLabel *>(u"nameValue"_s));
    QCOMPARE(labelText(details, u"statusValue"_s), statusBadge);
    QVERIFY(details->findChild<QWidget *>(action));
    // The loop makes sure that exactly one of the three controls is present.
    for (const QString &other : {u"suspendButton"_s, u"activateButton"_s, u"protectedNote"_s}) {
        if (other != action)
            QVERIFY2(!details->findChild<QWidget *>(other), qPrintable(other));
    }
    const auto *role = details->findChild<AppBadge *>(u"roleBadge"_s);
    // A missing role badge compares as an empty string, so only the owner row expects a role.
    QCOMPARE(role ? role->text() : QString(), kind == u"owner" ? u"مالك"_s : QString());
}

// The section as a 1100 px window gives it: the details card beside the list is narrow. A long e-mail broke over two
// lines inside its address, and where it was cut the ellipsis stood at its start: it stays on one line, whole in its
// tooltip, cut at its end with the ellipsis there, at the right of the left-to-right address.
void AdminUsersSectionTest::aLongEmailShowsWholeInANarrowDetailsCard()
{
    const QString token = TestDatabase::uniqueName(u"long-mail"_s);
    const QString id = AdminPeopleFixture::insertAccounts(*m_database, token, 1, QString()).first();
    // The address contains the token, so the search still finds the account after the e-mail is
    // changed.
    const QString email = u"jonathan.alexander.whitfield-montgomery."_s + token
        + u"@riverside-international-academy.example.org"_s;
    // Only the profile's e-mail is replaced, and it is the one the section shows.
    m_database->query(u"update public.profiles set email = $2 where id = $1::uuid"_s, {id, email});
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;
    AdminUsersSection &section = *opened.section;
    // At 780 pixels wide the details card beside the list becomes narrow.
    opened.host->resize(780, 900);
    section.resize(780, 900);
    QTRY_COMPARE(section.tiles().size(), 1);
    const auto *value = section.detailsCard()->findChild<AdminElidedLabel *>(u"emailValue"_s);
    QVERIFY(value);
    QCOMPARE(value->text(), email);
    QVERIFY(value->toolTip().contains(email));
    // The label must be narrower than the full address, or there would be nothing to cut.
    QTRY_VERIFY(value->width() > 0 && value->width() < value->fontMetrics().horizontalAdvance(email));
    // A height of one line of the font shows the address does not wrap.
    QCOMPARE(value->height(), value->fontMetrics().height());
    const QString shown = value->shownText();
    // The shown text must be a prefix of the address followed by U+2026. That puts the cut at the
    // end, not the start.
    QVERIFY2(shown.endsWith(QChar(0x2026)) && email.startsWith(shown.chopped(1)), qPrintable(shown));
    // As the label lays it out in the right-to-left card: the address from the left, the ellipsis last at the right.
    QTextLayout layout(isolatedLines(shown), value->font());
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    // Looks the character up inside the isolated text, because the isolation can shift indexes
    // away from those in shown. It returns the x of the character's first glyph, or -1 when there
    // is no glyph, so a missing glyph fails the check.
    const auto xOf = [&line, &shown](QChar c) {
        const QList<QGlyphRun> runs = line.glyphRuns(int(isolatedLines(shown).indexOf(c)), 1);
        return runs.isEmpty() || runs.first().positions().isEmpty() ? -1.0 : runs.first().positions().first().x();
    };
    QVERIFY2(xOf(email.at(0)) >= 0 && xOf(QChar(0x2026)) > xOf(email.at(0)),
             "the ellipsis at the right of the address");
}

// Three accounts, newest first; ids.at(0) is "حساب 1", the account selected when the section
// loads.
void AdminUsersSectionTest::aConfirmedSuspensionIsWrittenAndAnnounced()
{
    const QString token = TestDatabase::uniqueName(u"view-suspend"_s);
    const QStringList ids = AdminPeopleFixture::insertAccounts(*m_database, token, 3);
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;
    AdminUsersSection &section = *opened.section;

    // Answered no: nothing is written.
    section.detailsCard()->findChild<AppSecondaryButton *>(u"suspendButton"_s)->click();
    // The fake presenter records each question. The click posts the question asynchronously, so
    // the test waits for it.
    QTRY_COMPARE(opened.app->dialogs().questions().size(), 1);
    const FakeDialogPresenter::Question question = opened.app->dialogs().questions().first();
    QCOMPARE(question.title, u"إيقاف الحساب"_s);
    QCOMPARE(question.yesText, u"إيقاف"_s);
    QCOMPARE(question.noText, u"إلغاء"_s);
    QVERIFY(question.message.contains(u"«حساب 1»"_s));
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(0)), u"active"_s);

    // The yes answer is queued before the click, because the question is answered as soon as it is
    // asked.
    opened.app->dialogs().queueConfirmAnswer(true);
    section.detailsCard()->findChild<AppSecondaryButton *>(u"suspendButton"_s)->click();
    QTRY_COMPARE(opened.messages->current(), u"تم إيقاف الحساب"_s);
    // The controller stays busy through the write and the reload that follows it.
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy(), 15000);
    QCOMPARE(AdminPeopleFixture::statusOf(*m_database, ids.at(0)), u"suspended"_s);
    // The reloaded page keeps the account selected, now with its way back.
    QVERIFY(section.detailsCard()->findChild<AppPrimaryButton *>(u"activateButton"_s));
    QCOMPARE(labelText(section.detailsCard(), u"statusValue"_s), u"موقوف"_s);

    // Under the "active" filter the second account leaves the list when suspended; it stays in the details, and no
    // other account is put under the pointer.
    section.controller().setStatusFilter(u"active"_s);
    waitForLoad(section);
    section.controller().selectUser(ids.at(1));
    opened.app->dialogs().queueConfirmAnswer(true);
    section.detailsCard()->findChild<AppSecondaryButton *>(u"suspendButton"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(AdminPeopleFixture::statusOf(*m_database, ids.at(1)) == u"suspended"_s, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!section.controller().isBusy() && !section.controller().isLoading(), 15000);
    // The second account left the list when it was suspended.
    QCOMPARE(section.controller().users().size(), 1); // the third account alone
    QCOMPARE(section.controller().selectedUserId(), std::optional<QString>(ids.at(1)));
    QCOMPARE(labelText(section.detailsCard(), u"statusValue"_s), u"موقوف"_s);
    QVERIFY(section.detailsCard()->findChild<AppPrimaryButton *>(u"activateButton"_s));
    // The selected account is no longer listed, so no tile may show as selected.
    for (const AdminUserTile *tile : section.tiles())
        QVERIFY(!tile->isSelected());
    // Screenshots are taken only when the variable names a folder. Posted layout requests are
    // flushed before each grab, so the picture shows the new size.
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(900, 700)}) {
            opened.host->resize(size);
            section.resize(size);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the new size, laid out
            opened.host->grab().save(folder + u"/users-acted-on-%1.png"_s.arg(size.width()));
        }
    }
}

// The tile clicked chooses its account and stays: the list is the same one, restyled, not made again under the
// click that is still being delivered to it.
void AdminUsersSectionTest::aTileClickChoosesItsAccountAndKeepsTheList()
{
    const QString token = TestDatabase::uniqueName(u"view-tile-click"_s);
    AdminPeopleFixture::insertAccounts(*m_database, token, 2);
    Opened opened;
    open(opened, token);
    if (QTest::currentTestFailed())
        return;
    AdminUsersSection &section = *opened.section;
    const QList<AdminUserTile *> before = section.tiles();
    QCOMPARE(before.size(), 2);
    QVERIFY(before.at(0)->isSelected() && !before.at(1)->isSelected());
    // A QPointer becomes null if its widget is deleted, so the checks below catch a rebuilt body
    // or a deleted tile.
    const QPointer<QWidget> body = section.bodyView();
    const QPointer<AdminUserTile> second = before.at(1);

    // The click is delivered synchronously, so its effects can be checked right after it.
    second->click();
    QVERIFY2(second, "the tile clicked was deleted by its own click");
    QVERIFY(second->isSelected());
    QVERIFY(!before.at(0)->isSelected());
    // The same tile pointers, in the same order, show the list was restyled and not rebuilt.
    QCOMPARE(section.tiles(), before);
    QCOMPARE(section.bodyView(), body.data());
    QCOMPARE(section.controller().selectedUserId(), std::optional<QString>(second->accountId()));
    // Accounts are newest first, so the second tile belongs to "حساب 2".
    QCOMPARE(labelText(section.detailsCard(), u"detailsName"_s), u"حساب 2"_s);
}

// With 36 pixels of card insets, a width of 790 leaves 754 inside, below the 760 one row needs, so
// the toolbar takes two rows. A width of 800 leaves 764, which fits one row.
void AdminUsersSectionTest::theToolbarFollowsTheWidthInsideItsCardAndKeepsItsLabels_data()
{
    QTest::addColumn<int>("sectionWidth");
    QTest::addColumn<bool>("oneRow");
    // The card's insets take 36 px: a section 790 px wide leaves 754 inside, under the 760 of one row.
    QTest::newRow("790/two rows inside the card") << 790 << false;
    QTest::newRow("800/one row") << 800 << true;
    QTest::newRow("1000/one row") << 1000 << true;
}

void AdminUsersSectionTest::theToolbarFollowsTheWidthInsideItsCardAndKeepsItsLabels()
{
    QFETCH(int, sectionWidth);
    QFETCH(bool, oneRow);
    Opened opened;
    // The token matches no account. Only the toolbar is under test, and the token stays typed in
    // the search field.
    open(opened, TestDatabase::uniqueName(u"toolbar"_s));
    opened.host->resize(sectionWidth, 900);
    opened.section->resize(sectionWidth, 900);
    // Flushing the layout requests lets the geometries reflect the new width before they are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QWidget *search = opened.section->findChild<QWidget *>(u"searchBox"_s);
    const QWidget *status = opened.section->findChild<QWidget *>(u"statusBox"_s);
    // Equal tops mean both boxes sit on one row. QTRY retries while layouts settle.
    QTRY_COMPARE(search->geometry().top() == status->geometry().top(), oneRow);

    // The labels stay over their fields while something is typed.
    QStringList labels;
    // A hidden label adds an empty string, so the list comparison fails if either label is hidden.
    for (const QLabel *label : opened.section->findChildren<QLabel *>(u"fieldLabel"_s))
        labels.append(label->isVisible() ? label->text() : QString());
    QCOMPARE(labels, (QStringList{u"بحث بالاسم أو البريد الإلكتروني"_s, u"حالة الحساب"_s}));
    // The labels must stay visible while the field still holds the token typed in open().
    QVERIFY(!opened.section->searchField()->text().isEmpty());
}

// QTEST_MAIN creates the QApplication that the widgets and the screenshots need.
QTEST_MAIN(AdminUsersSectionTest)
#include "admin_users_section_test.moc"
