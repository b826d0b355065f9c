/*
 * Exercises SubjectSectionController end to end against a live test backend. Each test makes its
 * own catalog stage and teacher and signs that teacher in. It then drives the controller through
 * load, choose, toggleSubject, save and activate, and checks three things: the controller's
 * selection, the texts it sends through messageRequested (captured by a QSignalSpy), and the
 * user_subjects rows the database holds. Some tests route the client through a HoldingProxy,
 * SilentServer or SecondGateway to delay, silence or cap responses. A load must come before any
 * toggle, because offeredRow and entryFor look rows up in the loaded selection.
 */
#include "features/settings/presentation/subject_section_controller.h"
#include "platform/backend/backend_errors.h"
#include "support/holding_proxy.h"
#include "support/second_gateway.h"
#include "support/silent_server.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Expected message texts, each compared exactly or by prefix with what messageRequested carries;
// grade and period are the same for every test catalog, so only the stage tells them apart.
const QString savedText = u"تم حفظ إعدادات المادة بنجاح"_s;
const QString saveFailedText = u"تعذر حفظ إعدادات المادة"_s;
const QString activatedText = u"تم تفعيل المادة بنجاح"_s;
const QString activateFailedText = u"تعذر تفعيل المادة"_s;
const QString unsavedText = u"تعذر تحديد المادة المطلوبة"_s;
const QString noUserText = u"لم يتم العثور على المستخدم الحالي"_s;
const QString grade = u"الخامس"_s;
const QString period = u"الفصل الأول"_s;

// Catalog entries of a stage no other test uses (the catalog is shared by every test): ids by subject.
struct TestCatalog {
    // Unique per call, so one test's entries never appear among another test's offered subjects.
    QString stage;
    // Subject text to the catalog id that createCatalogEntry returned for it.
    QHash<QString, QString> ids;
};

// One user_subjects row reduced to the two columns the tests compare; the defaulted == compares
// both.
struct SavedRow {
    QString catalogId;
    bool active = false;
    friend bool operator==(const SavedRow &, const SavedRow &) = default;
};

// In one order whatever the ids, so lists compare as sets.
QList<SavedRow> sorted(QList<SavedRow> rows)
{
    // Ordering by catalogId alone makes equal row sets compare equal: {b,true},{a,false} and
    // {a,false},{b,true} both come out with a first.
    std::sort(rows.begin(), rows.end(),
              [](const SavedRow &left, const SavedRow &right) { return left.catalogId < right.catalogId; });
    return rows;
}

QStringList messagesOf(const QSignalSpy &spy)
{
    // The first argument of each messageRequested emission, in emission order, so comparisons
    // check both count and order.
    QStringList texts;
    for (const QList<QVariant> &call : spy)
        texts.append(call.at(0).toString());
    return texts;
}

// Keeps the rows' order, so comparisons against a literal list also check how the controller
// orders them.
QStringList catalogIdsOf(const QList<QJsonObject> &rows)
{
    QStringList ids;
    for (const QJsonObject &row : rows)
        ids.append(SubjectSelection::textOf(row, u"id"));
    return ids;
}

// The selected entry with this catalog id, or an empty object when none is selected.
QJsonObject entryFor(const SubjectSelection &selection, const QString &catalogId)
{
    for (const QJsonObject &entry : selection.selectedSubjects) {
        if (SubjectSelection::textOf(entry, u"id") == catalogId)
            return entry;
    }
    return {};
}

// Searches selection.subjects, which stays empty until stage, grade and period are chosen, so this
// returns an empty object before choose.
QJsonObject offeredRow(const SubjectSelection &selection, const QString &catalogId)
{
    for (const QJsonObject &row : selection.subjects) {
        if (SubjectSelection::textOf(row, u"id") == catalogId)
            return row;
    }
    return {};
}

} // namespace

// Each slot is one scenario; they share only m_backend, and each builds its own catalog stage and
// users.
class SubjectSectionControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void aFreshTeacherChoosesSubjectsAndTheFirstBecomesActive();
    void aSaveKeepsTheActiveSubjectAndDropsEntriesSwitchedOff();
    void activationMovesTheMarkButNotOntoAnUnsavedSubject();
    void readsThatOutlastTheLimitSaySo();
    void withoutASignedInUserTheSectionSaysSo();
    void theNewestLoadWinsWhenAnOlderOneAnswersLast();
    void aCatalogPastTheRowCapArrivesWhole();
    void anotherTeachersSubjectsStayOutOfReach();
    void aRefusedSaveLeavesTheRowsAsTheyWere_data();
    void aRefusedSaveLeavesTheRowsAsTheyWere();
    void aSaveThatTheBackendRefusesKeepsTheSelectionOnScreen();
    void aSaveThatOutlastsTheLimitSaysWhatTheServerHolds_data();
    void aSaveThatOutlastsTheLimitSaysWhatTheServerHolds();
    void theTermNoticeShowsAtEveryLoadThatReportsAReset();

private:
    TestCatalog createCatalog(const QStringList &subjects);
    QList<SavedRow> savedRows(const TestUser &teacher);
    void choose(SubjectSectionController &controller, const TestCatalog &catalog);

    // Set once in initTestCase and used by every test and helper.
    std::unique_ptr<TestBackend> m_backend;
};

void SubjectSectionControllerTest::initTestCase()
{
    // A null result means no backend could be reached, and initTestCase then fails.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

TestCatalog SubjectSectionControllerTest::createCatalog(const QStringList &subjects)
{
    TestCatalog catalog;
    // A fixed prefix plus the first 12 of the 32 hex digits that Id128 gives, so the stage name is
    // practically never reused.
    catalog.stage = u"مرحلة %1"_s.arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    for (const QString &subject : subjects)
        catalog.ids.insert(subject, awaitTask(m_backend->createCatalogEntry(catalog.stage, grade, period, subject)));
    return catalog;
}

// The teacher's saved subjects as the database holds them, by catalog id.
QList<SavedRow> SubjectSectionControllerTest::savedRows(const TestUser &teacher)
{
    // Reads through the service client, not the teacher's session;
    // anotherTeachersSubjectsStayOutOfReach shows one teacher's session cannot read another
    // teacher's rows, yet this helper can read both.
    RestQuery query(u"user_subjects"_s);
    query.select(u"subject_catalog_id,is_active"_s).eq(u"user_id"_s, teacher.id);
    const QJsonArray rows = awaitTask(m_backend->service().select(std::move(query)));
    QList<SavedRow> saved;
    for (const QJsonValue &row : rows)
        saved.append({row[u"subject_catalog_id"].toString(), row[u"is_active"].toBool()});
    return sorted(saved);
}

// The same grade and period for every catalog; after these three calls the selection lists the
// stage's offered subjects.
void SubjectSectionControllerTest::choose(SubjectSectionController &controller, const TestCatalog &catalog)
{
    controller.chooseStage(catalog.stage);
    controller.chooseGrade(grade);
    controller.choosePeriod(period);
}

// A new teacher has nothing saved; the first subject toggled becomes the active one after save.
void SubjectSectionControllerTest::aFreshTeacherChoosesSubjectsAndTheFirstBecomesActive()
{
    const TestCatalog catalog = createCatalog({u"لغتي"_s, u"العلوم"_s, u"الرياضيات"_s});
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    SubjectSectionController controller(session->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);

    // Nothing is selected yet, and the stage list already contains the new stage.
    awaitTask(controller.load());
    QVERIFY(!controller.isLoading());
    QVERIFY(!controller.error());
    QVERIFY(controller.selection().selectedSubjects.isEmpty());
    QVERIFY(controller.selection().selectedStage.isEmpty());
    QVERIFY(controller.selection().subjects.isEmpty());
    QVERIFY(controller.selection().stages.contains(catalog.stage));

    choose(controller, catalog);
    const QStringList offered = catalogIdsOf(controller.selection().subjects);
    // The expected list is not in creation order, so this also checks the order in which subjects
    // are offered.
    QCOMPARE(offered, QStringList({catalog.ids[u"الرياضيات"_s], catalog.ids[u"العلوم"_s], catalog.ids[u"لغتي"_s]}));
    // One subject is toggled before the other, and that order decides which one becomes active.
    controller.toggleSubject(offeredRow(controller.selection(), catalog.ids[u"لغتي"_s]));
    controller.toggleSubject(offeredRow(controller.selection(), catalog.ids[u"العلوم"_s]));

    // A successful save is followed by a reload, which is what the checks after the comment
    // inspect.
    awaitTask(controller.save());
    QCOMPARE(messagesOf(messages), QStringList{savedText});
    QVERIFY(!controller.isSaving());
    // Only the first toggled subject is active; the second is saved inactive.
    QCOMPARE(savedRows(teacher), sorted({{catalog.ids[u"لغتي"_s], true}, {catalog.ids[u"العلوم"_s], false}}));

    // The reload shows the saved state: the active subject's choices and both entries with their row ids.
    const SubjectSelection &shown = controller.selection();
    QCOMPARE(shown.selectedStage, catalog.stage);
    QCOMPARE(shown.activeCatalogId, catalog.ids[u"لغتي"_s]);
    QCOMPARE(shown.selectedSubjects.size(), 2);
    for (const QJsonObject &entry : shown.selectedSubjects)
        QVERIFY(!SubjectSelection::textOf(entry, u"user_subject_id").isEmpty());

    // The texts were copied from the catalog.
    RestQuery stored(u"user_subjects"_s);
    // Filters on is_active, so single() expects exactly one active row for the teacher.
    stored.select(u"stage,grade,period,subject"_s).eq(u"user_id"_s, teacher.id).eq(u"is_active"_s, true);
    const QJsonObject active = awaitTask(session->client().single(std::move(stored)));
    QCOMPARE(active.value(u"stage"_s).toString(), catalog.stage);
    QCOMPARE(active.value(u"subject"_s).toString(), u"لغتي"_s);
}

void SubjectSectionControllerTest::aSaveKeepsTheActiveSubjectAndDropsEntriesSwitchedOff()
{
    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s, u"ج"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s], c = catalog.ids[u"ج"_s];
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    SubjectSettingsRepository repository(session->client());
    // Seeds b and a directly through the repository, with b active.
    awaitTask(repository.replaceSubjects({b, a}, b));

    // Switching a catalog entry off through the service client makes the teacher's saved entry for
    // it disappear on the next load.
    RestQuery switchOff(u"subjects_catalog"_s);
    switchOff.eq(u"id"_s, a);
    awaitTask(m_backend->service().update(std::move(switchOff), QJsonObject{{u"is_active"_s, false}}));

    SubjectSectionController controller(session->client());
    awaitTask(controller.load());
    // Only b survives the load; a was switched off.
    QCOMPARE(catalogIdsOf(controller.selection().selectedSubjects), QStringList{b});
    controller.toggleSubject(offeredRow(controller.selection(), c));
    awaitTask(controller.save());
    // The save drops a from the database, keeps b active and adds c inactive.
    QCOMPARE(savedRows(teacher), sorted({{b, true}, {c, false}}));

    // The active one switched off: the choices start empty and the next save makes the first listed one active.
    RestQuery switchOffActive(u"subjects_catalog"_s);
    // This time the active entry b is switched off.
    switchOffActive.eq(u"id"_s, b);
    awaitTask(m_backend->service().update(std::move(switchOffActive), QJsonObject{{u"is_active"_s, false}}));
    // The load keeps c but leaves the stage empty, because the active subject's choices went with
    // b.
    awaitTask(controller.load());
    QCOMPARE(catalogIdsOf(controller.selection().selectedSubjects), QStringList{c});
    QVERIFY(controller.selection().selectedStage.isEmpty());
    // The spy starts here, so the earlier save's message is not counted.
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    // Saving with no stage chosen only asks for the choices; the later savedRows check shows
    // nothing was written in between.
    awaitTask(controller.save());
    QCOMPARE(messagesOf(messages), QStringList{u"اختر المرحلة والصف والفصل أولًا"_s});
    // With stage, grade and period chosen, c, the only entry left, becomes active and b's row is
    // gone.
    choose(controller, catalog);
    awaitTask(controller.save());
    QCOMPARE(savedRows(teacher), (QList<SavedRow>{{c, true}}));
}

void SubjectSectionControllerTest::activationMovesTheMarkButNotOntoAnUnsavedSubject()
{
    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s, u"ج"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s], c = catalog.ids[u"ج"_s];
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    // Seeds a and b with a active.
    awaitTask(SubjectSettingsRepository(session->client()).replaceSubjects({a, b}, a));

    SubjectSectionController controller(session->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    awaitTask(controller.load());
    // Moving the active mark to a saved entry updates the database at once, with no save() call.
    awaitTask(controller.activate(entryFor(controller.selection(), b)));
    QCOMPARE(messagesOf(messages), QStringList{activatedText});
    QCOMPARE(controller.selection().activeCatalogId, b);
    const QList<SavedRow> afterActivation = savedRows(teacher);
    QCOMPARE(afterActivation, sorted({{a, false}, {b, true}}));

    choose(controller, catalog);
    // c is chosen on screen but not yet saved.
    controller.toggleSubject(offeredRow(controller.selection(), c));
    messages.clear();
    // Activating the unsaved c is refused with a message and leaves the database exactly as it was
    // after the first activation.
    awaitTask(controller.activate(entryFor(controller.selection(), c)));
    QCOMPARE(messagesOf(messages), QStringList{unsavedText});
    QCOMPARE(savedRows(teacher), afterActivation);
}

void SubjectSectionControllerTest::readsThatOutlastTheLimitSaySo()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    // A server that never answers, so every read runs into a limit.
    SilentServer silent;
    // Reuses the signed-in session's stored session, so the controller does not fail for lack of a
    // user.
    TestClient stalled(*session); // the same stored session, on a server that never answers
    awaitTask(stalled.client().open(silent.url(), m_backend->anonKey()));
    // The per-request limit of 200 ms is shorter than the controller's 600 ms load limit.
    stalled.client().setDefaultLimit(std::chrono::milliseconds(200)); // the term synchronisation gives up first

    SubjectSectionController controller(stalled.client());
    // Even with the shorter client limit expiring first, the load ends with the time-out error
    // text below.
    controller.setLoadLimit(std::chrono::milliseconds(600));
    awaitTask(controller.load());
    // The error is compared word for word, and loading must have stopped.
    QCOMPARE(controller.error().value_or(QString()),
             u"استغرق تحميل إعدادات المادة وقتًا أطول من المتوقع. تحقق من الاتصال ثم أعد المحاولة."_s);
    QVERIFY(!controller.isLoading());
}

void SubjectSectionControllerTest::withoutASignedInUserTheSectionSaysSo()
{
    // An opened client with no one signed in.
    const auto anonymous = awaitTask(m_backend->openClient());
    SubjectSectionController controller(anonymous->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    awaitTask(controller.load());
    QCOMPARE(controller.error().value_or(QString()), noUserText);
    QVERIFY(!controller.isLoading());

    // The ids are arbitrary; activating without a user reports the same text as a message rather
    // than as an error.
    awaitTask(controller.activate(QJsonObject{{u"id"_s, u"x"_s}, {u"user_subject_id"_s, u"y"_s}}));
    QCOMPARE(messagesOf(messages), QStringList{noUserText});
}

void SubjectSectionControllerTest::theNewestLoadWinsWhenAnOlderOneAnswersLast()
{
    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s];
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto direct = awaitTask(m_backend->signIn(teacher));
    SubjectSettingsRepository repository(direct->client());
    // A session that bypasses the proxy, used to change the saved rows while the proxied load is
    // held.
    awaitTask(repository.replaceSubjects({a}, a));

    // Only the controller's session goes through the proxy.
    HoldingProxy proxy(m_backend->url());
    const auto session = awaitTask(m_backend->signIn(teacher, proxy.url()));
    SubjectSectionController controller(session->client());

    // The older load reads the saved rows now, but its answer is held back.
    proxy.holdRequestsTo("/rest/v1/user_subjects");
    QCoro::Task<> older = controller.load();
    // Waits up to 15 s until the older load's request has reached the proxy and is held.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.heldBytes() > 0, 15000);
    // New requests pass again; the older one stays held until release().
    proxy.holdRequestsTo({});

    // Changes the saved rows through the direct session so the newer load sees b as active.
    awaitTask(repository.replaceSubjects({a, b}, b));
    awaitTask(controller.load());
    QCOMPARE(controller.selection().activeCatalogId, b);

    // Releasing lets the older answer, which still has only a, arrive after the newer one.
    proxy.release();
    awaitTask(std::move(older));
    // The late answer changes nothing: b stays active, both entries stay, and neither an error nor
    // a loading state is left behind.
    QCOMPARE(controller.selection().activeCatalogId, b);
    QCOMPARE(catalogIdsOf(controller.selection().selectedSubjects).size(), 2);
    QVERIFY(!controller.error());
    QVERIFY(!controller.isLoading());
}

void SubjectSectionControllerTest::aCatalogPastTheRowCapArrivesWhole()
{
    QStringList subjects;
    // Zero-padded names, from 00 to 24.
    for (int i = 0; i < 25; ++i)
        subjects.append(u"مادة %1"_s.arg(i, 2, 10, QChar(u'0')));
    const TestCatalog catalog = createCatalog(subjects);
    // A gateway that returns at most 20 rows per request, fewer than this stage alone has.
    SecondGateway capped(*m_backend, {u"--max-rows"_s, u"20"_s});
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher, capped.url()));

    SubjectSectionController controller(session->client());
    awaitTask(controller.load());
    QVERIFY(!controller.error());
    const QList<QJsonObject> &rows = controller.selection().catalogRows;
    // The catalog is shared by all tests, so it holds more than this stage's 25 entries; more than
    // 25 rows means the reads went past the 20-row cap.
    QVERIFY(rows.size() > 25);
    QStringList ids = catalogIdsOf(rows);
    // If removing duplicate ids leaves the count unchanged, no row arrived twice across requests.
    ids.removeDuplicates();
    QCOMPARE(ids.size(), rows.size());
    choose(controller, catalog);
    // All 25 of this stage's subjects are offered.
    QCOMPARE(controller.selection().subjects.size(), 25);
}

void SubjectSectionControllerTest::anotherTeachersSubjectsStayOutOfReach()
{
    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s];
    const TestUser first = awaitTask(m_backend->createUser());
    const TestUser second = awaitTask(m_backend->createUser());
    const auto firstSession = awaitTask(m_backend->signIn(first));
    const auto secondSession = awaitTask(m_backend->signIn(second));
    // The first teacher saves a and b, with a active, so b's row is the inactive one.
    awaitTask(SubjectSettingsRepository(firstSession->client()).replaceSubjects({a, b}, a));
    RestQuery firstRows(u"user_subjects"_s);
    firstRows.select(u"id,is_active"_s).eq(u"user_id"_s, first.id);
    const QJsonArray firstOwn = awaitTask(firstSession->client().select(firstRows));
    QCOMPARE(firstOwn.size(), 2);

    SubjectSectionController controller(secondSession->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    awaitTask(controller.load());
    QVERIFY(controller.selection().selectedSubjects.isEmpty());
    // The second teacher's session gets nothing back for the first teacher's rows.
    QVERIFY(awaitTask(secondSession->client().select(firstRows)).isEmpty());

    // The first teacher's inactive row, named by its id.
    QString inactiveRowId;
    // Picks the id of the first teacher's inactive row, which belongs to b.
    for (const QJsonValue &row : firstOwn) {
        if (!row[u"is_active"].toBool())
            inactiveRowId = row[u"id"].toString();
    }
    // Activating another teacher's row by its id fails with a message.
    awaitTask(controller.activate(QJsonObject{{u"id"_s, b}, {u"user_subject_id"_s, inactiveRowId}}));
    QCOMPARE(messagesOf(messages), QStringList{activateFailedText});

    choose(controller, catalog);
    controller.toggleSubject(offeredRow(controller.selection(), b));
    awaitTask(controller.save());
    // The second teacher's save writes only its own row, and the first teacher's rows stay as they
    // were.
    QCOMPARE(savedRows(second), (QList<SavedRow>{{b, true}}));
    QCOMPARE(savedRows(first), sorted({{a, true}, {b, false}}));
}

void SubjectSectionControllerTest::aRefusedSaveLeavesTheRowsAsTheyWere_data()
{
    // Each data row names one kind of refused input: an id in no catalog, a switched-off entry,
    // text that is not an id, and an active id missing from the list.
    QTest::addColumn<QString>("named");
    QTest::newRow("unknown entry") << u"unknown"_s;
    QTest::newRow("switched-off entry") << u"inactive"_s;
    QTest::newRow("not an id") << u"text"_s;
    QTest::newRow("active one not chosen") << u"active outside"_s;
}

void SubjectSectionControllerTest::aRefusedSaveLeavesTheRowsAsTheyWere()
{
    QFETCH(QString, named);
    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s];
    // The extra argument creates this entry already switched off.
    const QString inactive = awaitTask(m_backend->createCatalogEntry(catalog.stage, grade, period, u"ج"_s, false));
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    SubjectSettingsRepository repository(session->client());
    awaitTask(repository.replaceSubjects({a, b}, b));
    const QList<SavedRow> before = savedRows(teacher);

    // The baseline saved state has b active; each case starts from {a} with a active and then adds
    // one bad part.
    QStringList ids{a};
    QString active = a;
    if (named == u"unknown")
        ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
    else if (named == u"inactive")
        ids.append(inactive);
    else if (named == u"text")
        ids.append(u"ب"_s);
    else
        active = b;
    // The repository call throws BackendError for every case.
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.replaceSubjects(ids, active)));
    // Refusal is whole: the previously saved rows, b included, are unchanged.
    QCOMPARE(savedRows(teacher), before);
}

void SubjectSectionControllerTest::aSaveThatTheBackendRefusesKeepsTheSelectionOnScreen()
{
    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s];
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    awaitTask(SubjectSettingsRepository(session->client()).replaceSubjects({a}, a));

    SubjectSectionController controller(session->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    awaitTask(controller.load());
    // b is toggled while still switched on, so the controller accepts it on screen.
    controller.toggleSubject(offeredRow(controller.selection(), b));
    // Switched off after the load: the backend refuses the new choice.
    RestQuery switchOff(u"subjects_catalog"_s);
    // Switching b off before the save makes the backend refuse it.
    switchOff.eq(u"id"_s, b);
    awaitTask(m_backend->service().update(std::move(switchOff), QJsonObject{{u"is_active"_s, false}}));

    // The save fails with the failure text and the saving state is cleared.
    awaitTask(controller.save());
    QCOMPARE(messagesOf(messages), QStringList{saveFailedText});
    QVERIFY(!controller.isSaving());
    // The unsaved choice of a and b stays on screen, and the database still holds only a.
    QCOMPARE(catalogIdsOf(controller.selection().selectedSubjects), (QStringList{a, b}));
    QCOMPARE(savedRows(teacher), (QList<SavedRow>{{a, true}}));
}

void SubjectSectionControllerTest::aSaveThatOutlastsTheLimitSaysWhatTheServerHolds_data()
{
    QTest::addColumn<bool>("reachesTheServer");

    // The server saves at once and only its answer is late: the save took effect.
    QTest::newRow("answer held past the limit") << true;
    // The request itself waits past the limit: nothing was saved, and the time-out is named.
    QTest::newRow("request held past the limit") << false;
}

void SubjectSectionControllerTest::aSaveThatOutlastsTheLimitSaysWhatTheServerHolds()
{
    QFETCH(bool, reachesTheServer);

    const TestCatalog catalog = createCatalog({u"أ"_s, u"ب"_s});
    const QString a = catalog.ids[u"أ"_s], b = catalog.ids[u"ب"_s];
    const TestUser teacher = awaitTask(m_backend->createUser());
    HoldingProxy proxy(m_backend->url());
    const auto session = awaitTask(m_backend->signIn(teacher, proxy.url()));
    awaitTask(SubjectSettingsRepository(session->client()).replaceSubjects({a}, a));

    SubjectSectionController controller(session->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    awaitTask(controller.load());
    controller.toggleSubject(offeredRow(controller.selection(), b));

    // The program's 30 seconds, shortened.
    session->client().setDefaultLimit(std::chrono::milliseconds(1500));
    // holdRequestsTo lets the request through and holds its answer; holdRequestsBefore holds the
    // request before it reaches the server.
    if (reachesTheServer)
        proxy.holdRequestsTo("/rest/v1/rpc/replace_my_subjects");
    else
        proxy.holdRequestsBefore("/rest/v1/rpc/replace_my_subjects");
    awaitTask(controller.save());

    QVERIFY(!controller.isSaving());
    // Even past the limit, a save the server applied is reported as saved, and the database shows
    // both rows.
    if (reachesTheServer) {
        QCOMPARE(messagesOf(messages), QStringList{savedText});
        QCOMPARE(sorted(savedRows(teacher)), sorted(QList<SavedRow>{{a, true}, {b, false}}));
    } else {
        // Exactly one message: the failure text, a colon, and text that contains the time-out
        // phrase.
        QCOMPARE(messagesOf(messages).size(), 1);
        const QString message = messagesOf(messages).first();
        QVERIFY2(message.startsWith(saveFailedText + u": "_s) && message.contains(u"انتهت مهلة الاتصال"_s),
                 qPrintable(message));
        QCOMPARE(savedRows(teacher), (QList<SavedRow>{{a, true}}));
        // The selection stays on screen to be saved again.
        QCOMPARE(catalogIdsOf(controller.selection().selectedSubjects), (QStringList{a, b}));
    }
    // Stops holding so that later requests in this test pass through.
    proxy.holdRequestsTo({});
}

void SubjectSectionControllerTest::theTermNoticeShowsAtEveryLoadThatReportsAReset()
{
    const TestCatalog catalog = createCatalog({u"أ"_s});
    const TestUser teacher = awaitTask(m_backend->createUser());
    const auto session = awaitTask(m_backend->signIn(teacher));
    TestDatabase database(m_backend->databaseUrl());
    // What a term-end reset leaves for the account; the backend reports it to the next synchronisation only.
    const auto markReset = [&] {
        database.query(u"insert into public.user_academic_term_sync (user_id, pending_reset_at) values ($1, now()) "
                       "on conflict (user_id) do update set pending_reset_at = excluded.pending_reset_at"_s,
                       {teacher.id});
    };
    // Either of the two notice openings counts; the rest of the text may vary.
    const auto isTermNotice = [](const QString &text) {
        return text.startsWith(u"انتهى الفصل الدراسي وتم تفريغ المواد السابقة."_s)
            || text.startsWith(u"بدأ فصل دراسي جديد وتم تفريغ المواد السابقة."_s);
    };

    SubjectSectionController controller(session->client());
    QSignalSpy messages(&controller, &SubjectSectionController::messageRequested);
    // The reset is marked before the first load so that load's synchronisation reports it.
    markReset();
    awaitTask(controller.load());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(isTermNotice(messagesOf(messages).first()), qPrintable(messagesOf(messages).first()));

    messages.clear();
    // A second load reports nothing, so each marked reset is shown once.
    awaitTask(controller.load());
    QVERIFY(messages.isEmpty());

    // Also the reload that follows a save shows it.
    markReset();
    // Marks a new reset, then saves one subject; the reload after the save picks up that reset.
    choose(controller, catalog);
    controller.toggleSubject(controller.selection().subjects.first());
    awaitTask(controller.save());
    QCOMPARE(messages.size(), 2);
    // The notice comes first and the saved message last, and there are only these two.
    QVERIFY(isTermNotice(messagesOf(messages).first()));
    QCOMPARE(messagesOf(messages).last(), savedText);
}

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(SubjectSectionControllerTest)
#include "subject_section_controller_test.moc"
