/*
 * Checks how question sources are read, offered and described for a game, first on hand-built
 * values and then against a running test backend. The pure tests feed JSON rows to
 * GameQuestionSourceRow::fromRow and GameQuestionSource values to its availability and description
 * methods. The backend tests seed prefixed rows once in initTestCase and read them through
 * GameQuestionSourcesRepository. The reads go through a gateway capped at three rows per answer,
 * so paging, order, subject filtering and row rules are all exercised. cleanupTestCase deletes
 * every code seedSources and otherSubjectsSourcesAreNotRead recorded, because the sources table
 * outlives the run.
 */
#include "features/games/data/shared/game_question_source_row.h"
#include "features/games/data/shared/game_question_sources_repository.h"
#include "features/games/domain/shared/game_question_source.h"
#include "platform/backend/backend_client.h"
#include "support/route_refusing_proxy.h"
#include "support/second_gateway.h"
#include "support/test_await.h"
#include "support/test_backend.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Catalog id that science() carries; rows linked to it are offered for that subject.
const QString scienceCatalogId = u"6f1c2a10-5e1d-4c2b-9a51-0d3e7c00a001"_s;
// A second catalog id that science() never matches, so rows linked to it belong to another
// subject.
const QString mathsCatalogId = u"6f1c2a10-5e1d-4c2b-9a51-0d3e7c00a002"_s;
// Codes of the built-in sources, which the availability tests expect to need an active subject and
// which the backend list keeps when comparing order.
const QStringList systemCodes{u"bank"_s, u"my"_s, u"my_fav"_s};

// Active subject whose catalog id is scienceCatalogId; the other fields only fill the value.
ActiveUserSubject science()
{
    return ActiveUserSubject{u"us-1"_s, scienceCatalogId, u"الابتدائية"_s, u"الخامس"_s, u"الفصل الأول"_s, u"العلوم"_s};
}

// Builds a source with just a code, a type (custom unless given) and an optional catalog link,
// leaving every other field at its default.
GameQuestionSource sourceOf(const QString &code, const QString &type = u"custom"_s,
                            std::optional<QString> catalogId = std::nullopt)
{
    GameQuestionSource source;
    source.code = code;
    source.sourceType = type;
    source.subjectCatalogId = std::move(catalogId);
    return source;
}

// Aggregate source coded "agg" with its scope parts set; empty parts stay empty, which the
// description tests rely on.
GameQuestionSource aggregate(const QString &stage, const QString &grade, const QString &period)
{
    GameQuestionSource source = sourceOf(u"agg"_s, u"aggregate"_s);
    source.scopeStage = stage;
    source.scopeGrade = grade;
    source.scopePeriod = period;
    return source;
}

QStringList codesOf(const QList<GameQuestionSource> &sources)
{
    QStringList codes;
    for (const GameQuestionSource &source : sources)
        codes.append(source.code);
    return codes;
}

} // namespace

class GameQuestionSourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void readsRowsLeniently_data();
    void readsRowsLeniently();
    void offersSourcesByTheActiveSubject_data();
    void offersSourcesByTheActiveSubject();
    void describesEachKindOfSource_data();
    void describesEachKindOfSource();

    void enabledSourcesComeInTheBackendsOrderForTheSubject_data();
    void enabledSourcesComeInTheBackendsOrderForTheSubject();
    void otherSubjectsSourcesAreNotRead();
    void rowRulesHideDisabledSourcesAndRefuseTeachersWrites();
    void aFailedReadReachesTheCaller();

private:
    void seedSources();

    // Each backend member is created in initTestCase and shared by all tests of this class.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Gateway that answers at most three rows per request, so the repository must page to read
    // every source.
    std::unique_ptr<SecondGateway> m_cappedGateway;
    // Unique per run, so this run's codes never collide with rows left by other tests or runs.
    QString m_prefix;
    // Every code written to the table, kept so cleanupTestCase can delete them; includes the blank
    // code "   ".
    QStringList m_seededCodes;
};

void GameQuestionSourcesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    // Without a started backend nothing below can run, so the whole case fails here.
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // Three rows per answer: the system sources alone already fill a page.
    m_cappedGateway = std::make_unique<SecondGateway>(*m_backend, QStringList{u"--max-rows"_s, u"3"_s});
    // Example: a unique name N gives codes like "N_high"; the trailing underscore separates prefix
    // from name.
    m_prefix = TestDatabase::uniqueName(u"src"_s) + u'_';
    // Seeding runs once, after the prefix is set, because the row lambda builds codes from it.
    seedSources();
}

void GameQuestionSourcesTest::cleanupTestCase()
{
    // The sources table is shared by every test of the run.
    for (const QString &code : std::as_const(m_seededCodes))
        m_database->query(u"DELETE FROM public.question_sources WHERE code = $1"_s, {code});
}

// Each row pairs a raw JSON object with the source fromRow must produce, one field rule per case.
void GameQuestionSourcesTest::readsRowsLeniently_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<GameQuestionSource>("expected");

    GameQuestionSource complete = sourceOf(u"science_extra"_s, u"custom"_s, scienceCatalogId);
    complete.nameAr = u"إثراء العلوم"_s;
    complete.lockUnits = true;
    complete.forcedBoardType = u"arabic_letters"_s;
    // The empty scope_stage is read as the default empty value, so the expected source leaves
    // scopeStage unset.
    QTest::newRow("complete/every column")
        << QJsonObject{{u"code"_s, u"science_extra"_s}, {u"name_ar"_s, u"إثراء العلوم"_s},
                       {u"source_type"_s, u"custom"_s}, {u"subject_catalog_id"_s, scienceCatalogId},
                       {u"scope_stage"_s, u""_s}, {u"lock_units"_s, true},
                       {u"forced_board_type"_s, u"arabic_letters"_s}}
        << complete;

    // An empty object must give a source equal to the defaults field by field.
    QTest::newRow("missing/every default") << QJsonObject{} << GameQuestionSource{};
    // JSON null in any of these columns counts the same as the key being absent.
    QTest::newRow("missing/nulls read as missing")
        << QJsonObject{{u"code"_s, QJsonValue()}, {u"source_type"_s, QJsonValue()},
                       {u"subject_catalog_id"_s, QJsonValue()}, {u"forced_board_type"_s, QJsonValue()}}
        << GameQuestionSource{};

    GameQuestionSource trimmed = aggregate(u"المرحلة المتوسطة"_s, u"الثاني"_s, u"الفصل الأول"_s);
    trimmed.code = u"mid"_s;
    trimmed.nameAr = u"المتوسطة"_s;
    // Leading and trailing spaces are removed from code, name, type and each scope part.
    QTest::newRow("text/trimmed")
        << QJsonObject{{u"code"_s, u"  mid "_s}, {u"name_ar"_s, u" المتوسطة "_s}, {u"source_type"_s, u" aggregate "_s},
                       {u"scope_stage"_s, u" المرحلة المتوسطة"_s}, {u"scope_grade"_s, u"الثاني "_s},
                       {u"scope_period"_s, u" الفصل الأول "_s}}
        << trimmed;
    // A numeric code is read as its decimal digits, 42 giving "42".
    QTest::newRow("text/number gives its digits") << QJsonObject{{u"code"_s, 42}} << sourceOf(u"42"_s);

    // A catalog id of only spaces trims to empty and yields no link rather than an empty id.
    QTest::newRow("catalog/spaces only is no link")
        << QJsonObject{{u"code"_s, u"c"_s}, {u"subject_catalog_id"_s, u"   "_s}} << sourceOf(u"c"_s);
    QTest::newRow("catalog/padded id trimmed")
        << QJsonObject{{u"code"_s, u"c"_s}, {u"subject_catalog_id"_s, u" "_s + scienceCatalogId + u" "_s}}
        << sourceOf(u"c"_s, u"custom"_s, scienceCatalogId);

    // Only a JSON boolean true sets lockUnits; the string "true" and the number 1 both leave it
    // false.
    QTest::newRow("lock/text true is no lock")
        << QJsonObject{{u"code"_s, u"c"_s}, {u"lock_units"_s, u"true"_s}} << sourceOf(u"c"_s);
    QTest::newRow("lock/number 1 is no lock")
        << QJsonObject{{u"code"_s, u"c"_s}, {u"lock_units"_s, 1}} << sourceOf(u"c"_s);

    GameQuestionSource padded = sourceOf(u"c"_s);
    padded.forcedBoardType = u" numbers"_s;
    // Unlike the text fields above, forced_board_type keeps its leading space.
    QTest::newRow("board/kept untrimmed")
        << QJsonObject{{u"code"_s, u"c"_s}, {u"forced_board_type"_s, u" numbers"_s}} << padded;
    // A non-string value such as an array leaves forcedBoardType unset.
    QTest::newRow("board/list is missing")
        << QJsonObject{{u"code"_s, u"c"_s}, {u"forced_board_type"_s, QJsonArray{u"numbers"_s}}} << sourceOf(u"c"_s);
}

void GameQuestionSourcesTest::readsRowsLeniently()
{
    QFETCH(QJsonObject, row);
    QFETCH(GameQuestionSource, expected);

    // Each field is compared on its own, so a failure names the field that differs.
    const GameQuestionSource source = GameQuestionSourceRow::fromRow(row);
    QCOMPARE(source.code, expected.code);
    QCOMPARE(source.nameAr, expected.nameAr);
    QCOMPARE(source.sourceType, expected.sourceType);
    QCOMPARE(source.subjectCatalogId, expected.subjectCatalogId);
    QCOMPARE(source.scopeStage, expected.scopeStage);
    QCOMPARE(source.scopeGrade, expected.scopeGrade);
    QCOMPARE(source.scopePeriod, expected.scopePeriod);
    QCOMPARE(source.lockUnits, expected.lockUnits);
    QCOMPARE(source.forcedBoardType, expected.forcedBoardType);
}

void GameQuestionSourcesTest::offersSourcesByTheActiveSubject_data()
{
    QTest::addColumn<GameQuestionSource>("source");
    QTest::addColumn<std::optional<ActiveUserSubject>>("activeSubject");
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("requiresSubject");

    // none stands for no active subject; subject is the science subject.
    const std::optional<ActiveUserSubject> none;
    const std::optional<ActiveUserSubject> subject = science();

    for (const QString &code : systemCodes) {
        // Built-in codes are never offered without a subject and are offered with any subject.
        QTest::addRow("built-in %s/no subject", qPrintable(code)) << sourceOf(code) << none << false << true;
        QTest::addRow("built-in %s/any subject", qPrintable(code)) << sourceOf(code) << subject << true << true;
    }
    // Built-in codes are matched case-sensitively: "BANK" is a plain unlinked custom source,
    // offered without a subject.
    QTest::newRow("built-in/letter case is not built in") << sourceOf(u"BANK"_s) << none << true << false;
    QTest::newRow("unlinked/general without a subject")
        << sourceOf(u"general"_s, u"general"_s) << none << true << false;
    QTest::newRow("unlinked/custom with a subject") << sourceOf(u"extra"_s) << subject << true << false;
    // A linked source needs a subject and is offered only when that subject's catalog id equals
    // its link.
    QTest::newRow("linked/same subject")
        << sourceOf(u"extra"_s, u"custom"_s, scienceCatalogId) << subject << true << true;
    QTest::newRow("linked/other subject")
        << sourceOf(u"extra"_s, u"custom"_s, mathsCatalogId) << subject << false << true;
    QTest::newRow("linked/no subject") << sourceOf(u"extra"_s, u"custom"_s, scienceCatalogId) << none << false << true;
    // An unlinked aggregate is offered with no subject and needs none.
    QTest::newRow("aggregate/no subject") << aggregate(u"المرحلة المتوسطة"_s, {}, {}) << none << true << false;
    // Being an aggregate outweighs the catalog link: a maths-linked aggregate is still offered for
    // science, yet it reports needing a subject because it is linked.
    QTest::newRow("aggregate/linked to another subject still offered")
        << sourceOf(u"agg"_s, u"aggregate"_s, mathsCatalogId) << subject << true << true;
    // The aggregate type is matched case-sensitively; "Aggregate" falls back to the linked-custom
    // rule and is refused for science.
    QTest::newRow("aggregate/type letter case matters")
        << sourceOf(u"agg"_s, u"Aggregate"_s, mathsCatalogId) << subject << false << true;
}

void GameQuestionSourcesTest::offersSourcesByTheActiveSubject()
{
    QFETCH(GameQuestionSource, source);
    QFETCH(std::optional<ActiveUserSubject>, activeSubject);
    QFETCH(bool, available);
    QFETCH(bool, requiresSubject);

    QCOMPARE(source.isAvailableForContext(activeSubject), available);
    QCOMPARE(source.requiresActiveSubject(), requiresSubject);
}

void GameQuestionSourcesTest::describesEachKindOfSource_data()
{
    QTest::addColumn<GameQuestionSource>("source");
    QTest::addColumn<QString>("description");

    // Each built-in code has its own fixed text, chosen by code alone.
    QTest::newRow("built-in/bank") << sourceOf(u"bank"_s)
                                   << u"الأسئلة العامة المتاحة للمادة النشطة في بنك الأسئلة."_s;
    QTest::newRow("built-in/my") << sourceOf(u"my"_s) << u"الأسئلة التي أنشأها صاحب الحساب للمادة النشطة."_s;
    QTest::newRow("built-in/my_fav") << sourceOf(u"my_fav"_s)
                                     << u"أسئلتي مع الأسئلة التي أضفتها إلى المفضلة من بنك الأسئلة."_s;
    // A general source gets the same text whether or not it is linked to a subject.
    QTest::newRow("general/even when linked") << sourceOf(u"general"_s, u"general"_s, scienceCatalogId)
                                              << u"أسئلة ثقافة عامة مستقلة عن المادة والوحدات الدراسية."_s;
    QTest::newRow("aggregate/full scope")
        << aggregate(u"المرحلة الابتدائية"_s, u"الخامس"_s, u"الفصل الأول"_s)
        << u"مصدر مستقل عن المادة النشطة، يجمع الأسئلة المنشورة من جميع مواد "_s
               u"المرحلة الابتدائية • الخامس • الفصل الأول."_s;
    // Empty grade and period still leave both " • " separators, giving "المرحلة المتوسطة •  • ."
    // with a double space.
    QTest::newRow("aggregate/stage only keeps both separators")
        << aggregate(u"المرحلة المتوسطة"_s, {}, {})
        << u"مصدر مستقل عن المادة النشطة، يجمع الأسئلة المنشورة من جميع مواد المرحلة المتوسطة •  • ."_s;
    // An empty stage is replaced by a fixed phrase naming the chosen scope, while grade and period
    // follow as usual.
    QTest::newRow("aggregate/no stage names the scope")
        << aggregate({}, u"الخامس"_s, u"الفصل الأول"_s)
        << u"مصدر مستقل عن المادة النشطة، يجمع الأسئلة المنشورة من جميع مواد "_s
               u"النطاق الأكاديمي المحدد • الخامس • الفصل الأول."_s;
    // Custom sources differ only by whether a catalog link is set.
    QTest::newRow("custom/unlinked") << sourceOf(u"extra"_s) << u"مصدر أسئلة عام إضافي يديره مدير البرنامج."_s;
    QTest::newRow("custom/linked") << sourceOf(u"extra"_s, u"custom"_s, scienceCatalogId)
                                   << u"مصدر إضافي مرتبط بالمادة النشطة، يديره مدير البرنامج."_s;
}

void GameQuestionSourcesTest::describesEachKindOfSource()
{
    QFETCH(GameQuestionSource, source);
    QFETCH(QString, description);

    QCOMPARE(source.description(), description);
}

// Besides the three system sources: sort orders 500, two of 150 told apart by their names, one of 101, a disabled one,
// one linked to the test's subject and one to another, an aggregate linked to another subject, and one whose code
// is blank. All come before the sources other tests make (100 unless told): those come and go while the pages here
// are read, and one going from a page already read would move the next page's first row onto it.
void GameQuestionSourcesTest::seedSources()
{
    // One request inserts them all, so every row names the same columns.
    const auto row = [this](const QString &name, const QString &nameAr, qint64 sortOrder) {
        // Every code made here is recorded for cleanup at the moment its row is built.
        const QString code = m_prefix + name;
        m_seededCodes.append(code);
        // Every row sets the same keys, including null and empty ones, so the single insert names
        // one column list for all rows.
        return QJsonObject{{u"code"_s, code},           {u"name_ar"_s, nameAr},
                           {u"sort_order"_s, sortOrder}, {u"enabled"_s, true},
                           {u"source_type"_s, u"custom"_s}, {u"subject_catalog_id"_s, QJsonValue()},
                           {u"scope_stage"_s, u""_s}};
    };
    // Sort order 600 would put it first if disabled rows were offered; the expected lists leave it
    // out.
    QJsonObject disabled = row(u"disabled"_s, u"معطل"_s, 600);
    disabled.insert(u"enabled"_s, false);
    // 140 places it between the 150 ties and the aggregate at 130, where only the science read
    // expects it.
    QJsonObject linked = row(u"linked"_s, u"مرتبط"_s, 140);
    linked.insert(u"subject_catalog_id"_s, scienceCatalogId);
    QJsonObject otherSubject = row(u"other_subject"_s, u"مادة أخرى"_s, 145);
    otherSubject.insert(u"subject_catalog_id"_s, mathsCatalogId);
    // An aggregate linked to maths at 130; both expected lists keep it, matching the rule that
    // aggregates ignore their link.
    QJsonObject scoped = row(u"aggregate"_s, u"تجميعي"_s, 130);
    scoped.insert(u"source_type"_s, u"aggregate"_s);
    scoped.insert(u"subject_catalog_id"_s, mathsCatalogId);
    scoped.insert(u"scope_stage"_s, u"الابتدائية"_s);
    QJsonObject blank = row(u"blank"_s, u"بلا رمز"_s, 700);
    // The lambda recorded the prefixed blank code, which is overwritten below; it is swapped for "
    // " so cleanup deletes the row actually stored.
    m_seededCodes.removeLast();
    blank.insert(u"code"_s, u"   "_s);
    m_seededCodes.append(u"   "_s);

    // Array order differs from the expected order on purpose, so any sorting must come from the
    // backend read.
    const QJsonArray rows{row(u"high"_s, u"ب"_s, 500), row(u"tie_alef"_s, u"أ"_s, 150), row(u"tie_yaa"_s, u"ي"_s, 150),
                          row(u"low"_s, u"ج"_s, 101), disabled, linked, otherSubject, scoped, blank};
    RestQuery target(u"question_sources"_s);
    awaitTask(m_backend->service().insert(std::move(target), rows));
}

void GameQuestionSourcesTest::enabledSourcesComeInTheBackendsOrderForTheSubject_data()
{
    QTest::addColumn<std::optional<ActiveUserSubject>>("activeSubject");
    QTest::addColumn<QStringList>("expected");

    // Highest sort order first: 500, then the two 150s with tie_yaa (name ي) before tie_alef (name
    // أ), then 130 and 101.
    QTest::newRow("no subject/unlinked and aggregate only")
        << std::optional<ActiveUserSubject>()
        << QStringList{u"high"_s, u"tie_yaa"_s, u"tie_alef"_s, u"aggregate"_s, u"low"_s};
    // With science active the built-in codes lead and the science-linked row at 140 joins; the
    // maths-linked custom row at 145 stays out.
    QTest::newRow("subject/built-in and its own linked source too")
        << std::optional<ActiveUserSubject>(science())
        << QStringList{u"bank"_s, u"my"_s, u"my_fav"_s, u"high"_s, u"tie_yaa"_s, u"tie_alef"_s, u"linked"_s,
                       u"aggregate"_s, u"low"_s};
}

void GameQuestionSourcesTest::enabledSourcesComeInTheBackendsOrderForTheSubject()
{
    QFETCH(std::optional<ActiveUserSubject>, activeSubject);
    QFETCH(QStringList, expected);

    const TestUser teacher = awaitTask(m_backend->createUser());
    // Signed in through the capped gateway, so the nine offered codes here span several pages of
    // three.
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher, m_cappedGateway->url()));
    GameQuestionSourcesRepository repository(session->client());

    // Only codes of the system sources or this run's prefix are compared below, with the prefix
    // stripped.
    const QList<GameQuestionSource> sources = awaitTask(repository.getEnabledSources(activeSubject));

    // Other tests of the run may add sources of their own: only the system ones and this test's are compared.
    QStringList codes;
    for (const QString &code : codesOf(sources)) {
        // The seeded blank code must be dropped by the repository, not merely sorted last.
        QVERIFY2(!code.trimmed().isEmpty(), "a source without a code was offered");
        if (systemCodes.contains(code))
            codes.append(code);
        else if (code.startsWith(m_prefix))
            codes.append(code.mid(m_prefix.size()));
    }
    QCOMPARE(codes, expected);

    // Checks that a row read through the backend keeps its aggregate type, name and scope, not
    // just its code.
    const auto scoped = std::find_if(sources.cbegin(), sources.cend(), [this](const GameQuestionSource &source) {
        return source.code == m_prefix + u"aggregate"_s;
    });
    QVERIFY(scoped != sources.cend());
    QVERIFY(scoped->isAggregate());
    QCOMPARE(scoped->nameAr, u"تجميعي"_s);
    QCOMPARE(scoped->scopeStage, u"الابتدائية"_s);
}

// Where each subject has sources of its own, most of the table belongs to other subjects: reading it whole, page after
// page, made the game pages wait longer as the table grew.
void GameQuestionSourcesTest::otherSubjectsSourcesAreNotRead()
{
    // Twelve maths-linked rows, enough for four extra pages of three if the read fetched other
    // subjects' rows.
    QJsonArray rows;
    for (int index = 0; index < 12; ++index) {
        const QString code = m_prefix + u"maths_"_s + QString::number(index);
        m_seededCodes.append(code);
        rows.append(QJsonObject{{u"code"_s, code},
                                {u"name_ar"_s, u"رياضيات"_s},
                                {u"enabled"_s, true},
                                {u"source_type"_s, u"custom"_s},
                                {u"subject_catalog_id"_s, mathsCatalogId}});
    }
    RestQuery target(u"question_sources"_s);
    awaitTask(m_backend->service().insert(std::move(target), rows));

    const TestUser teacher = awaitTask(m_backend->createUser());
    // The proxy sits between client and capped gateway and counts requests per path.
    RouteRefusingProxy proxy(m_cappedGateway->url(), {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher, proxy.url()));
    GameQuestionSourcesRepository repository(session->client());

    const QList<GameQuestionSource> sources = awaitTask(repository.getEnabledSources(science()));

    // A maths row in the result would mean subject filtering failed outright, before the request
    // count is even checked.
    QVERIFY(!codesOf(sources).contains(m_prefix + u"maths_0"_s));
    // Three rows an answer, and one empty answer to end: what is offered, the blank code dropped here, and a page
    // of slack for a source another test adds meanwhile. The other subject's twelve alone would take four more.
    const qsizetype read = sources.size() + 1;
    // Example: nine offered sources give read 10, 10 / 3 = 3 pages, plus the empty final answer
    // and one slack page, allowing at most 5 requests.
    QVERIFY2(proxy.requestsTo(u"/rest/v1/question_sources"_s) <= read / 3 + 2,
             qPrintable(u"%1 requests for %2 sources"_s.arg(proxy.requestsTo(u"/rest/v1/question_sources"_s))
                            .arg(sources.size())));
}

void GameQuestionSourcesTest::rowRulesHideDisabledSourcesAndRefuseTeachersWrites()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));

    RestQuery disabled(u"question_sources"_s);
    // A teacher's select returns no rows for the disabled source, which the row rules hide from
    // it.
    disabled.select(u"code"_s).eq(u"code"_s, m_prefix + u"disabled"_s);
    QVERIFY(awaitTask(session->client().select(std::move(disabled))).isEmpty());

    const QString code = m_prefix + u"teacher"_s;
    RestQuery insert(u"question_sources"_s);
    QVERIFY_THROWS_EXCEPTION(std::exception,
                             awaitTask(session->client().insert(std::move(insert), QJsonObject{{u"code"_s, code}})));
    RestQuery rename(u"question_sources"_s);
    rename.eq(u"code"_s, u"bank"_s);
    // Update and delete are expected to return without error yet change nothing; the direct
    // database query below proves it.
    awaitTask(session->client().update(std::move(rename), QJsonObject{{u"name_ar"_s, u"مخترق"_s}}));
    RestQuery remove(u"question_sources"_s);
    remove.eq(u"code"_s, u"my"_s);
    awaitTask(session->client().deleteRows(std::move(remove)));

    // Read with the test database's own connection, so teacher row rules do not hide what changed.
    const auto rows = m_database->query(
        u"SELECT name_ar FROM public.question_sources WHERE code IN ('bank', 'my', $1) ORDER BY code"_s, {code});
    // Two rows mean the teacher's insert left no row; ORDER BY code puts bank before my, whose
    // names must be unchanged.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0), std::optional<QString>(u"بنك الأسئلة"_s));
    QCOMPARE(rows.at(1).at(0), std::optional<QString>(u"أسئلتي"_s));

    // The anonymous key alone reads no source at all.
    const std::unique_ptr<TestClient> anonymous = awaitTask(m_backend->openClient());
    GameQuestionSourcesRepository anonymousRepository(anonymous->client());
    // An empty result, not an exception, is what a read with no signed-in user gives.
    QVERIFY(awaitTask(anonymousRepository.getEnabledSources(science())).isEmpty());
}

void GameQuestionSourcesTest::aFailedReadReachesTheCaller()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    // A private gateway so stopping it cannot disturb the shared capped gateway.
    SecondGateway gateway(*m_backend, {});
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher, gateway.url()));
    // Stopped after sign-in, so the session exists but its next request cannot be answered.
    gateway.stop();
    GameQuestionSourcesRepository repository(session->client());

    // The repository must let the failure reach the caller as an exception instead of returning an
    // empty list.
    QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(repository.getEnabledSources(science())));
}

QTEST_GUILESS_MAIN(GameQuestionSourcesTest)
#include "game_question_sources_test.moc"
