// The subject catalog section's state against the real backend: each test's entries carry a token of their own in
// their stage, which the search finds them by.
#include "features/admin/data/admin_subject_catalog_repository.h"
#include "features/admin/presentation/subject_catalog/admin_subject_catalog_controller.h"
#include "features/admin/shared/admin_people_fixture.h"
#include "platform/async/manual_timer_clock.h"
#include "support/holding_proxy.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using AdminPeopleFixture::Caller;

namespace {

// Collects each entry's grade in list order, so a test can check a page's order, or its first
// grade, against the zero-padded grades that insertEntries writes.
QStringList gradesOf(const QList<AdminSubjectCatalogEntry> &entries)
{
    QStringList grades;
    for (const AdminSubjectCatalogEntry &entry : entries)
        grades.append(entry.grade);
    return grades;
}

// Takes the first argument of each recorded message signal as text, in the order they were
// emitted; a spy that recorded nothing gives an empty list.
QStringList messageTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.first().toString());
    return texts;
}

} // namespace

// Each test seeds rows under a fresh token and builds its own session and controller through
// openSection. Across tests they share only the backend, the database connection, the manual clock
// and the administrator.
class AdminSubjectCatalogControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void quickKeystrokesSendOneLoadAfterThePauseFromTheFirstPage();
    void anOlderReplyArrivingLastIsIgnored();
    void aStrandedPageLoadsTheLastPageOnce();
    void writesAnnounceTheirResultAndReload();
    void writesOnAnEntryDeletedElsewhereSayItIsGoneAndReload();
    void aWriteAskedForDuringAnotherWaitsItsTurn();
    void theListsFilterIsMatchedAsTheBackendMatchesIt_data();
    void theListsFilterIsMatchedAsTheBackendMatchesIt();

private:
    // Keeps a session and the controller built on its client together. The session is declared
    // first, so it is destroyed after the controller, because members are destroyed in reverse
    // order.
    struct Section {
        std::unique_ptr<TestClient> session;
        std::unique_ptr<AdminSubjectCatalogController> controller;
    };
    // Signs in as the administrator, through url when one is given (a holding proxy in the tests
    // that delay replies). It then searches for token, so the controller lists only that test's
    // rows.
    Section openSection(const QString &token, QUrl url = {});
    // Sets the search text and moves the manual clock by the search pause, so the delayed load
    // starts. It then waits up to 15 seconds for that load to finish.
    void searchFor(AdminSubjectCatalogController &controller, const QString &text);
    // count entries of the token's stage, grades "0001" on; every other one active when alternate.
    void insertEntries(const QString &token, int count, bool alternate = false);

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Passed to every controller as its timer source. The search pause ends only when a test
    // advances this clock by hand.
    ManualTimerClock m_clock;
    std::optional<TestUser> m_admin;
};

void AdminSubjectCatalogControllerTest::initTestCase()
{
    // Without a reachable backend, QFAIL in initTestCase stops the whole run with the fixture's
    // message instead of letting each test fail on its own.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // One administrator serves the whole run; each test's rows are kept apart by its token, not by
    // the caller.
    m_admin = AdminPeopleFixture::createCaller(*m_backend, Caller::adminByRow);
}

void AdminSubjectCatalogControllerTest::insertEntries(const QString &token, int count, bool alternate)
{
    // The stage is the fixed prefix joined with the token. The grade is i padded to four digits (1
    // gives 0001, 61 gives 0061), so grade order is insertion order. Without alternate every row
    // is active; with it only odd i are, so 40 rows give 20 active and 20 inactive, and 0002 is
    // the first inactive one.
    m_database->query(u"insert into public.subjects_catalog (stage, grade, period, subject, is_active) "
                      "select 'مرحلة ' || $1, lpad(i::text, 4, '0'), 'فصل', 'مادة', not $3::boolean or i % 2 = 1 "
                      "from generate_series(1, $2::int) i"_s,
                      {token, QString::number(count), alternate ? u"true"_s : u"false"_s});
}

void AdminSubjectCatalogControllerTest::searchFor(AdminSubjectCatalogController &controller, const QString &text)
{
    controller.setSearchText(text);
    // Advancing by exactly searchDelay is enough to fire the pending search, as the keystroke test
    // shows to the millisecond.
    m_clock.advance(AdminSubjectCatalogController::searchDelay);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
}

AdminSubjectCatalogControllerTest::Section AdminSubjectCatalogControllerTest::openSection(const QString &token,
                                                                                          QUrl url)
{
    Section section;
    section.session = AdminPeopleFixture::openAs(*m_backend, m_admin, url);
    section.controller = std::make_unique<AdminSubjectCatalogController>(section.session->client(), m_clock);
    // The tests read totalCount right after opening, so this first search must have finished
    // before the section is returned.
    searchFor(*section.controller, token);
    return section;
}

void AdminSubjectCatalogControllerTest::quickKeystrokesSendOneLoadAfterThePauseFromTheFirstPage()
{
    const QString token = TestDatabase::uniqueName(u"keys"_s);
    // 61 rows make three pages of 30, 30 and 1.
    insertEntries(token, 61);
    const Section section = openSection(token);
    AdminSubjectCatalogController &controller = *section.controller;
    QCOMPARE(controller.totalCount(), qint64(61));
    // Moving to page 1 first lets the test show that a new search goes back to page 0.
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(controller.page(), qint64(1));

    // Counts changes into the loading state rather than changed signals, since a single load can
    // emit changed more than once.
    int loadsStarted = 0;
    bool wasLoading = false;
    connect(&controller, &AdminSubjectCatalogController::changed, this, [&] {
        if (controller.isLoading() && !wasLoading)
            ++loadsStarted;
        wasLoading = controller.isLoading();
    });
    // Five keystrokes, each within the pause of the one before, ending on the token again.
    for (int cut = 4; cut >= 0; --cut) {
        controller.setSearchText(token.left(token.size() - cut));
        if (cut > 0)
            m_clock.advance(200ms);
    }
    // No time passed after the last keystroke, so 349ms leaves the pause one millisecond short; no
    // load may have started yet.
    m_clock.advance(349ms);
    QCOMPARE(loadsStarted, 0);
    m_clock.advance(1ms);
    QCOMPARE(loadsStarted, 1);
    // The new search starts from page 0, even though the list was on page 1.
    QCOMPARE(controller.page(), qint64(0));
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QCOMPARE(loadsStarted, 1);
    // Grade 0001 at the head confirms that the first page is what was loaded.
    QCOMPARE(gradesOf(controller.entries()).first(), u"0001"_s);

    // Destroyed before its pause ends, a search sends nothing.
    Section gone = openSection(token);
    int goneLoads = 0;
    // Counts any changed signal; after the controller is destroyed, the expired pause must not
    // emit one or start a load.
    connect(gone.controller.get(), &AdminSubjectCatalogController::changed, this, [&] { ++goneLoads; });
    gone.controller->setSearchText(token + u"y"_s);
    gone.controller.reset();
    m_clock.advance(AdminSubjectCatalogController::searchDelay);
    QCOMPARE(goneLoads, 0);
}

void AdminSubjectCatalogControllerTest::anOlderReplyArrivingLastIsIgnored()
{
    const QString token = TestDatabase::uniqueName(u"older"_s);
    // 40 alternating rows: 20 active ones with odd grades and 20 inactive ones with even grades.
    insertEntries(token, 40, true);
    HoldingProxy proxy(m_backend->url());
    const Section section = openSection(token, proxy.url());
    AdminSubjectCatalogController &controller = *section.controller;
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);

    // From here, requests to the list call are held: the load started next is sent but gets no
    // reply until release.
    proxy.holdRequestsTo("/rest/v1/rpc/admin_list_subject_catalog");
    QCoro::Task<> older = controller.load();
    // Waiting for held bytes proves the older request reached the proxy before the newer one is
    // sent.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    // Holding stops here, so the filter change's load passes straight through and finishes first.
    proxy.holdRequestsTo({});
    controller.setStatusFilter(u"inactive"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    // 20 is the inactive half of the 40 rows.
    QCOMPARE(controller.totalCount(), qint64(20));

    // The older unfiltered reply (40 rows, page 1) now completes last; the controller must keep
    // the newer filtered first page.
    proxy.release();
    awaitTask(std::move(older));
    QCOMPARE(controller.page(), qint64(0));
    QCOMPARE(controller.totalCount(), qint64(20));
    QCOMPARE(gradesOf(controller.entries()).first(), u"0002"_s);
    QVERIFY(!controller.isLoading());
}

void AdminSubjectCatalogControllerTest::aStrandedPageLoadsTheLastPageOnce()
{
    const QString token = TestDatabase::uniqueName(u"stranded"_s);
    insertEntries(token, 61);
    const Section section = openSection(token);
    AdminSubjectCatalogController &controller = *section.controller;
    // Two steps from page 0 reach page 2, whose only row is grade 0061.
    for (int step = 0; step < 2; ++step) {
        controller.goToNextPage();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    }
    QCOMPARE(controller.page(), qint64(2));
    QCOMPARE(gradesOf(controller.entries()), QStringList{u"0061"_s});

    // Switching off the only entry of the last page under the "active" filter leaves that page past the end.
    controller.setStatusFilter(u"active"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    // All 61 rows are active, so the filter still keeps 61 rows, and two steps again reach page 2
    // holding only 0061.
    for (int step = 0; step < 2; ++step) {
        controller.goToNextPage();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    }
    const AdminSubjectCatalogEntry last = controller.entries().first();
    QSignalSpy messages(&controller, &AdminSubjectCatalogController::message);
    // Switching it off leaves 60 active rows, which is two pages. The test expects the controller
    // to land on page 1, which holds grades 0031 to 0060, 30 rows.
    awaitTask(controller.setActive(last, false));
    QCOMPARE(messageTexts(messages), QStringList{u"تم إيقاف المادة."_s});
    QCOMPARE(controller.totalCount(), qint64(60));
    QCOMPARE(controller.page(), qint64(1));
    QCOMPARE(gradesOf(controller.entries()).first(), u"0031"_s);
    QCOMPARE(controller.entries().size(), 30);

    // Nothing left at all: the empty first page, no further loads.
    m_database->query(u"delete from public.subjects_catalog where stage = 'مرحلة ' || $1"_s, {token});
    awaitTask(controller.load());
    QCOMPARE(controller.page(), qint64(1));
    QCOMPARE(controller.totalCount(), qint64(0));
    QVERIFY(controller.entries().isEmpty());
    QVERIFY(!controller.errorText());
}

void AdminSubjectCatalogControllerTest::writesAnnounceTheirResultAndReload()
{
    const QString token = TestDatabase::uniqueName(u"writes"_s);
    // 31 rows, so page 1 holds only grade 0031, the entry that gets edited.
    insertEntries(token, 31);
    const Section section = openSection(token);
    AdminSubjectCatalogController &controller = *section.controller;
    controller.goToNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isLoading(), 15000);
    QSignalSpy messages(&controller, &AdminSubjectCatalogController::message);

    // An edit stays on its page; an addition returns to the first.
    AdminSubjectCatalogEntry edited = controller.entries().first();
    AdminSubjectCatalogDraft draft = AdminSubjectCatalog::draftOf(edited);
    // The blanks around the subject are expected to be trimmed by the save, as the next comparison
    // shows.
    draft.subject = u"  مادة معدلة "_s;
    QVERIFY(awaitTask(controller.save(edited, draft)));
    QCOMPARE(controller.page(), qint64(1));
    QCOMPARE(controller.entries().first().subject, u"مادة معدلة"_s);
    // Grade 0000 sorts before 0001, so the added entry heads the first page.
    draft.grade = u"0000"_s;
    QVERIFY(awaitTask(controller.save(std::nullopt, draft)));
    QCOMPARE(controller.page(), qint64(0));
    // The 31 seeded rows plus the addition.
    QCOMPARE(controller.totalCount(), qint64(32));
    QCOMPARE(gradesOf(controller.entries()).first(), u"0000"_s);

    // The same six texts again are refused; the list stays as it was.
    const QList<AdminSubjectCatalogEntry> before = controller.entries();
    // The same draft saved as a new entry again duplicates the one just added. save returns false,
    // and the list compares equal afterwards.
    QVERIFY(!awaitTask(controller.save(std::nullopt, draft)));
    QCOMPARE(controller.entries(), before);
    QVERIFY(!controller.isBusy());

    // A deleted entry returns to the first page.
    awaitTask(controller.remove(controller.entries().first()));
    // 32 minus the removed entry.
    QCOMPARE(controller.totalCount(), qint64(31));
    // One message per write, in order: the edit, the addition, the refused duplicate and the
    // deletion.
    QCOMPARE(messageTexts(messages),
             (QStringList{u"تم حفظ تعديل المادة."_s, u"تمت إضافة المادة."_s,
                          u"تعذر حفظ المادة. تحقق من الحقول وعدم وجود مادة مطابقة مسبقًا."_s, u"تم حذف المادة."_s}));
}

// Another administrator deleted the entry after this list was read: each write says so and the list drops it.
void AdminSubjectCatalogControllerTest::writesOnAnEntryDeletedElsewhereSayItIsGoneAndReload()
{
    const QString gone = u"لم تعد هذه المادة موجودة، فربما حذفها مدير آخر. حُدّثت القائمة."_s;
    const QString token = TestDatabase::uniqueName(u"gone"_s);
    // Every pass seeds two rows under the same token, so each pass must delete them at its end
    // before the next one seeds again.
    for (const char *write : {"save", "switch", "delete"}) {
        insertEntries(token, 2);
        const Section section = openSection(token);
        AdminSubjectCatalogController &controller = *section.controller;
        QCOMPARE(controller.totalCount(), qint64(2));
        const AdminSubjectCatalogEntry entry = controller.entries().first();
        // The row is deleted in the database behind the controller, which still holds the entry
        // from its last read.
        m_database->query(u"delete from public.subjects_catalog where id = $1"_s, {entry.id});
        QSignalSpy messages(&controller, &AdminSubjectCatalogController::message);
        if (qstrcmp(write, "save") == 0) {
            AdminSubjectCatalogDraft draft = AdminSubjectCatalog::draftOf(entry);
            draft.subject = u"مادة بعد الحذف"_s;
            QVERIFY2(awaitTask(controller.save(entry, draft)), write); // the editor is done with it
        } else if (qstrcmp(write, "switch") == 0) {
            awaitTask(controller.setActive(entry, !entry.isActive));
        } else {
            awaitTask(controller.remove(entry));
        }
        // A delete that finds the entry gone has what it asked for.
        QCOMPARE(messageTexts(messages), QStringList{qstrcmp(write, "delete") == 0 ? u"تم حذف المادة."_s : gone});
        // One of the two rows is left, which shows the list was reloaded after the write.
        QCOMPARE(controller.totalCount(), qint64(1));
        QVERIFY2(!controller.isBusy(), write);
        // Clears the pass's remaining row, so the next pass again starts from two.
        m_database->query(u"delete from public.subjects_catalog where stage = 'مرحلة ' || $1"_s, {token});
    }
}

void AdminSubjectCatalogControllerTest::aWriteAskedForDuringAnotherWaitsItsTurn()
{
    const QString token = TestDatabase::uniqueName(u"turns"_s);
    insertEntries(token, 3);
    const Section section = openSection(token);
    AdminSubjectCatalogController &controller = *section.controller;
    // A copy taken before any write, as cards built before the click would hold it.
    const QList<AdminSubjectCatalogEntry> entries = controller.entries();
    QCOMPARE(entries.size(), 3);
    QSignalSpy messages(&controller, &AdminSubjectCatalogController::message);

    // The second switch is clicked while the first one's write and reload run (its card was built before): it is
    // carried out after them, not dropped without a word.
    QCoro::Task<> first = controller.setActive(entries.at(0), false);
    // Busy is already true once the first write starts, before any reply arrives.
    QVERIFY(controller.isBusy());
    // Asked for while the controller is busy, so it must wait behind the first write and its
    // reload.
    QCoro::Task<> second = controller.setActive(entries.at(1), false);
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    QVERIFY(!controller.isBusy());
    QCOMPARE(messageTexts(messages), (QStringList{u"تم إيقاف المادة."_s, u"تم إيقاف المادة."_s}));
    // Only the first two rows end inactive; the third is untouched.
    QCOMPARE(controller.entries().size(), 3);
    QVERIFY(!controller.entries().at(0).isActive);
    QVERIFY(!controller.entries().at(1).isActive);
    QVERIFY(controller.entries().at(2).isActive);

    // A write still waiting when the section goes ends quietly, with nothing written.
    Section gone = openSection(token);
    // The first write starts at once; the second waits behind it, and the controller is destroyed
    // while it waits.
    QCoro::Task<> running = gone.controller->setActive(gone.controller->entries().at(0), true);
    QCoro::Task<> waiting = gone.controller->setActive(gone.controller->entries().at(2), false);
    gone.controller.reset();
    awaitTask(std::move(running));
    awaitTask(std::move(waiting));
    // The waiting write would have switched off grade 0003, the third row; finding it still true
    // shows that write never ran.
    QVERIFY(m_database
                ->query(u"select is_active::text from public.subjects_catalog where stage = 'مرحلة ' || $1 "
                        "and grade = '0003'"_s,
                        {token})
                .first()
                .value(0)
                == std::optional<QString>(u"true"_s));
}

void AdminSubjectCatalogControllerTest::theListsFilterIsMatchedAsTheBackendMatchesIt_data()
{
    QTest::addColumn<QString>("search"); // %1: the entry's token
    QTest::addColumn<bool>("capitals"); // the token typed in capitals
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("listed");

    // %1 becomes the token, which the entry's grade "Grade <token>" contains.
    QTest::newRow("part of the grade") << u"%1"_s << false << QString() << true;
    // Capitals and surrounding blanks still match, since the grade's own casing differs from the
    // search.
    QTest::newRow("other case, blanks at the ends") << u" \t GRADE %1\n "_s << true << QString() << true;
    // Blanks of every kind, the no-break space among them, are trimmed before the text is sent.
    QTest::newRow("no-break space before") << u"\u00A0grade %1"_s << false << QString() << true;
    // Extra text that no field of the entry holds, so the entry is not listed.
    QTest::newRow("another text") << u"%1 فيزياء"_s << false << QString() << false;
    // The status is trimmed and matched regardless of case.
    QTest::newRow("active, asked with blanks") << u"%1"_s << false << u" Active "_s << true;
    // The entry is active, so the inactive filter leaves it out.
    QTest::newRow("inactive asked") << u"%1"_s << false << u"inactive"_s << false;
}

// The rule by which a list read after an unknown delete is taken to show the entry gone: an entry of the filter is one
// the backend lists for it, and only such an entry.
void AdminSubjectCatalogControllerTest::theListsFilterIsMatchedAsTheBackendMatchesIt()
{
    QFETCH(QString, search);
    QFETCH(bool, capitals);
    QFETCH(QString, status);
    QFETCH(bool, listed);

    // Lowercased, so the capitals rows differ from the grade only in case.
    const QString token = TestDatabase::uniqueName(u"cat"_s).toLower();
    AdminSubjectCatalogEntry entry;
    entry.stage = u"مرحلة"_s;
    entry.grade = u"Grade "_s + token;
    entry.period = u"فصل"_s;
    entry.subject = u"مادة"_s;
    entry.isActive = true;
    entry.id = m_database
                   ->query(u"insert into public.subjects_catalog (stage, grade, period, subject, is_active) "
                           "values ($1, $2, $3, $4, true) returning id::text"_s,
                           {entry.stage, entry.grade, entry.period, entry.subject})
                   .first()
                   .value(0)
                   .value_or(QString());
    const QString searched = search.arg(capitals ? token.toUpper() : token);
    const std::unique_ptr<TestClient> session = AdminPeopleFixture::openAs(*m_backend, m_admin);
    AdminSubjectCatalogRepository repository(session->client());
    // The first page read straight from the repository is the backend's own answer for this
    // filter.
    const AdminSubjectCatalogPageResult page = awaitTask(repository.getEntries(searched, status, 0));
    // The row is deleted right after the read, so it does not stay in the table after the test.
    m_database->query(u"delete from public.subjects_catalog where id = $1::uuid"_s, {entry.id});

    const bool backendLists = std::any_of(page.entries.cbegin(), page.entries.cend(),
                                          [&entry](const AdminSubjectCatalogEntry &row) { return row.id == entry.id; });
    // The backend's answer and matchesFilter must agree on every data row.
    QCOMPARE(backendLists, listed);
    QCOMPARE(AdminSubjectCatalog::matchesFilter(entry, searched, status), listed);
}

// No widgets are made here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(AdminSubjectCatalogControllerTest)
#include "admin_subject_catalog_controller_test.moc"
