/*
 * Runs SupabaseQuestionsRepository against a live test backend named in the environment. It seeds
 * rows with shared helpers and checks the results either through the repository or with direct SQL
 * through TestDatabase. initTestCase connects once; init gives each test a fresh scope, id prefix
 * and two new users, so rows seeded by one test do not mix with another's. The teacher signs in
 * through a second gateway that answers at most three rows at a time, so every teacher read has to
 * page; the colleague uses the backend directly. The tests cover list scopes and filters, paging,
 * malformed rows, curated sources, reads by id, writes under moderation and favourites.
 */
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/question_test_rows.h"
#include "platform/backend/backend_errors.h"
#include "platform/json/row_format_error.h"
#include "support/second_gateway.h"
#include "support/test_database.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the ids in the order the repository returned them, so the comparisons also check ordering.
QStringList idsOf(const QList<Question> &questions)
{
    QStringList ids;
    for (const Question &question : questions)
        ids.append(question.id);
    return ids;
}

// Fixed times on one morning; the minute alone orders seeded rows, and a larger minute is newer.
QDateTime at(int minute)
{
    return QDateTime(QDate(2025, 1, 1), QTime(8, minute));
}

} // namespace

class SupabaseQuestionsRepositoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void eachScopeReadsItsOwnRowsNewestFirst_data();
    void eachScopeReadsItsOwnRowsNewestFirst();
    void withNobodySignedInOwnListsAreEmpty();
    void filtersAndTheSearchNarrowTheList_data();
    void filtersAndTheSearchNarrowTheList();
    void listsAreReadWholeAcrossPagesAndSlices();
    void aRowWithBrokenOptionsIsLeftOutOfTheList();
    void curatedSourceQuestionsArePublishedReviewedOnes();
    void oneQuestionIsReadByIdWhenVisible();

    void addingStoresAPublishedQuestionOfTheSignedInTeacher();
    void addingWithNobodySignedInSendsNothing();
    void updatingAPublishedQuestionWritesItAtOnce();
    void updatingAHeldQuestionSendsACorrectionForReview();
    void aRefusedWriteReachesTheCaller();
    void favouritesAreAddedOnceAndRemoved();

private:
    void seedScopes();
    // Every seeded id carries the per-test prefix, so lookups never reach rows from earlier tests.
    QString scopeId(const QString &name) const { return m_prefix + name; }

    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<TestDatabase> m_database;
    // Gateway that caps each answer at three rows; only the teacher's session goes through it.
    std::unique_ptr<SecondGateway> m_cappedGateway;
    TestScope m_scope;
    QString m_prefix;
    TestUser m_teacher;
    TestUser m_colleague;
    std::unique_ptr<TestClient> m_teacherSession;
    std::unique_ptr<TestClient> m_colleagueSession;
};

void SupabaseQuestionsRepositoryTest::initTestCase()
{
    // Stops the whole run when no backend is configured.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
    m_database = std::make_unique<TestDatabase>(m_backend->databaseUrl());
    // A few rows per answer, so that a handful of rows already needs several pages.
    m_cappedGateway = std::make_unique<SecondGateway>(*m_backend, QStringList{u"--max-rows"_s, u"3"_s});
}

void SupabaseQuestionsRepositoryTest::init()
{
    // A new scope and prefix per test keep the list expectations exact even though the database is
    // shared.
    m_scope = TestScope::unique();
    m_prefix = uniqueQuestionId(u"r"_s) + u'_';
    m_teacher = awaitTask(m_backend->createUser());
    m_colleague = awaitTask(m_backend->createUser());
    // The teacher uses the capped gateway so list reads must follow pages; the colleague signs in
    // directly.
    m_teacherSession = awaitTask(m_backend->signIn(m_teacher, m_cappedGateway->url()));
    m_colleagueSession = awaitTask(m_backend->signIn(m_colleague));
}

// The teacher's own questions in every state, a colleague's public and private ones, a curated source's
// question and one of another period, with the teacher's favourites among them.
void SupabaseQuestionsRepositoryTest::seedScopes()
{
    // Every seeded row shares the test scope and differs by owner and minute, so other_period at 9
    // is the newest and own_inactive at 2 the oldest.
    const auto question = [this](const QString &name, const TestUser &owner, int minute) {
        SeedQuestion seed;
        seed.id = scopeId(name);
        seed.ownerId = owner.id;
        seed.scope = m_scope;
        seed.createdAt = at(minute);
        return seed;
    };
    SeedQuestion ownPrivate = question(u"own_private"_s, m_teacher, 4);
    ownPrivate.isPublic = false;
    SeedQuestion ownHeld = question(u"own_held"_s, m_teacher, 3);
    ownHeld.moderationStatus = u"reported"_s;
    SeedQuestion ownInactive = question(u"own_inactive"_s, m_teacher, 2);
    ownInactive.isActive = false;
    SeedQuestion colleaguePrivate = question(u"colleague_private"_s, m_colleague, 7);
    colleaguePrivate.isPublic = false;
    SeedQuestion curated = question(u"curated"_s, m_colleague, 8);
    curated.sourceType = u"src_science"_s;
    curated.sourceReviewStatus = u"published"_s;
    SeedQuestion otherPeriod = question(u"other_period"_s, m_colleague, 9);
    otherPeriod.scope.period = u"الفصل الثاني"_s;

    seedQuestions(*m_backend, {question(u"own_public"_s, m_teacher, 5), ownPrivate, ownHeld, ownInactive,
                               question(u"colleague_public"_s, m_colleague, 6), colleaguePrivate, curated,
                               otherPeriod});
    // The teacher favours five rows, including two the favourites scope must still drop: own_held,
    // which is reported, and own_inactive.
    QJsonArray favorites;
    for (const QString &name : {u"colleague_public"_s, u"own_held"_s, u"own_inactive"_s, u"own_private"_s, u"curated"_s})
        favorites.append(QJsonObject{{u"user_id"_s, m_teacher.id}, {u"question_id"_s, scopeId(name)}});
    // Favourites are written through the backend's service() client, outside the repository under
    // test.
    RestQuery target(u"question_favorites"_s);
    awaitTask(m_backend->service().insert(std::move(target), favorites));
}

void SupabaseQuestionsRepositoryTest::eachScopeReadsItsOwnRowsNewestFirst_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("anyPeriod");
    QTest::addColumn<QStringList>("expected");

    // The mine scope keeps every one of the owner's rows, whether private, reported or inactive.
    QTest::newRow("mine/every state of the teacher's own")
        << QuestionScope::mine << false
        << QStringList{u"own_public"_s, u"own_private"_s, u"own_held"_s, u"own_inactive"_s};
    // The bank scope drops private, reported, inactive and curated-source rows and, with a period
    // given, other_period.
    QTest::newRow("bank/public published teachers' questions")
        << QuestionScope::bank << false << QStringList{u"colleague_public"_s, u"own_public"_s};
    // An empty period string turns that filter off, so other_period at minute 9 leads.
    QTest::newRow("bank/no period filter reads every period")
        << QuestionScope::bank << true << QStringList{u"other_period"_s, u"colleague_public"_s, u"own_public"_s};
    // Favourites include the teacher's own private row and the curated one, but drop the reported
    // and inactive rows.
    QTest::newRow("favorites/active published ones of any source")
        << QuestionScope::favorites << false << QStringList{u"curated"_s, u"colleague_public"_s, u"own_private"_s};
    // An unknown scope name yields an empty list rather than an error.
    QTest::newRow("unknown/reads nothing") << u"all"_s << false << QStringList{};
}

void SupabaseQuestionsRepositoryTest::eachScopeReadsItsOwnRowsNewestFirst()
{
    QFETCH(QString, scope);
    QFETCH(bool, anyPeriod);
    QFETCH(QStringList, expected);

    seedScopes();
    SupabaseQuestionsRepository repository(m_teacherSession->client());
    // The fields run stage, grade, period, scope and subject, then the optional unit, type and
    // search filters.
    QuestionQuery query{m_scope.stage, m_scope.grade, anyPeriod ? QString() : m_scope.period, scope, m_scope.subject,
                        std::nullopt, std::nullopt, std::nullopt};
    const QList<Question> questions = awaitTask(repository.getQuestions(query));

    QStringList expectedIds;
    for (const QString &name : expected)
        expectedIds.append(scopeId(name));
    QCOMPARE(idsOf(questions), expectedIds);
}

void SupabaseQuestionsRepositoryTest::withNobodySignedInOwnListsAreEmpty()
{
    seedScopes();
    // A client opened without signing in: the owner-based scopes and the favourite ids come back
    // empty instead of failing.
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    SupabaseQuestionsRepository repository(nobody->client());
    for (const QString &scope : {QuestionScope::mine, QuestionScope::favorites}) {
        QuestionQuery query{m_scope.stage, m_scope.grade, m_scope.period, scope, {}, {}, {}, {}};
        QVERIFY(awaitTask(repository.getQuestions(query)).isEmpty());
    }
    QVERIFY(awaitTask(repository.getFavoriteQuestionIds()).isEmpty());
}

void SupabaseQuestionsRepositoryTest::filtersAndTheSearchNarrowTheList_data()
{
    QTest::addColumn<std::optional<QString>>("unit");
    QTest::addColumn<std::optional<QuestionType>>("type");
    QTest::addColumn<std::optional<QString>>("search");
    QTest::addColumn<QStringList>("expected");

    using Text = std::optional<QString>;
    using Type = std::optional<QuestionType>;
    // Newest first, from unit10 at minute 4 down to water at minute 1.
    const QStringList all{u"unit10"_s, u"fill"_s, u"sum"_s, u"water"_s};
    QTest::newRow("none") << Text() << Type() << Text() << all;
    QTest::newRow("unit/3") << Text(u"3"_s) << Type() << Text() << QStringList{u"water"_s};
    // An empty unit counts as no filter.
    QTest::newRow("unit/empty filters nothing") << Text(u""_s) << Type() << Text() << all;
    QTest::newRow("type/true-false") << Text() << Type(QuestionType::trueFalse) << Text() << QStringList{u"sum"_s};
    // Both filters apply together; only fill has unit 2 and the fill-in type.
    QTest::newRow("type and unit") << Text(u"2"_s) << Type(QuestionType::fillBlank) << Text() << QStringList{u"fill"_s};
    // The search matches water by its unit 3 and sum by the '3' inside its text.
    QTest::newRow("search/unit or text holding 3") << Text() << Type() << Text(u"3"_s)
                                                   << QStringList{u"sum"_s, u"water"_s};
    // Spaces are trimmed and letter case is ignored, so 'egypt' finds 'EGYPT'. The Arabic word for
    // Egypt in fill is not matched.
    QTest::newRow("search/trimmed, any letter case") << Text() << Type() << Text(u"  egypt "_s)
                                                     << QStringList{u"unit10"_s};
    // A search of spaces alone trims to nothing and filters nothing.
    QTest::newRow("search/only spaces") << Text() << Type() << Text(u"   "_s) << all;
    // A search for the grade word is expected to keep all four rows.
    QTest::newRow("search/the grade") << Text() << Type() << Text(u"الرابع"_s) << all;
}

void SupabaseQuestionsRepositoryTest::filtersAndTheSearchNarrowTheList()
{
    QFETCH(std::optional<QString>, unit);
    QFETCH(std::optional<QuestionType>, type);
    QFETCH(std::optional<QString>, search);
    QFETCH(QStringList, expected);

    const auto question = [this](const QString &name, const QString &unit, const QString &type, const QString &text,
                                 int minute) {
        SeedQuestion seed;
        seed.id = scopeId(name);
        seed.ownerId = m_colleague.id;
        seed.scope = m_scope;
        seed.unit = unit;
        seed.type = type;
        seed.text = text;
        seed.createdAt = at(minute);
        return seed;
    };
    // Four colleague rows with distinct units, types, texts and minutes; the types here are
    // written as the backend stores them.
    seedQuestions(*m_backend, {question(u"water"_s, u"3"_s, u"multiple_choice"_s, u"ما حالة الماء؟"_s, 1),
                               question(u"sum"_s, u"1"_s, u"true_false"_s, u"ناتج 3 + 4 يساوي 7"_s, 2),
                               question(u"fill"_s, u"2"_s, u"fill_blank"_s, u"عاصمة مصر هي ____"_s, 3),
                               question(u"unit10"_s, u"10"_s, u"multiple_choice"_s, u"The capital of EGYPT"_s, 4)});

    SupabaseQuestionsRepository repository(m_teacherSession->client());
    QuestionQuery query{m_scope.stage, m_scope.grade, m_scope.period, QuestionScope::bank, m_scope.subject,
                        unit, type, search};
    QStringList expectedIds;
    for (const QString &name : expected)
        expectedIds.append(scopeId(name));
    QCOMPARE(idsOf(awaitTask(repository.getQuestions(query))), expectedIds);
}

void SupabaseQuestionsRepositoryTest::listsAreReadWholeAcrossPagesAndSlices()
{
    // More favourites than one in.(…) slice holds, on a gateway that answers three rows at a time; many rows share
    // one creation time, so only the id keeps the pages apart.
    constexpr int count = 105;
    QList<SeedQuestion> seeds;
    QJsonArray favorites;
    QStringList expected;
    for (int i = 0; i < count; ++i) {
        SeedQuestion seed;
        // Zero-padded to three digits, so text order matches number order: 007 comes before 010.
        seed.id = scopeId(QString::number(i).rightJustified(3, u'0'));
        seed.ownerId = m_colleague.id;
        seed.scope = m_scope;
        // Ten rows share each minute, so page boundaries inside a minute depend on the id alone.
        seed.createdAt = at(i / 10);
        seeds.append(seed);
        favorites.append(QJsonObject{{u"user_id"_s, m_teacher.id}, {u"question_id"_s, seed.id}});
        // Prepending builds the newest-first order, 104 down to 000, which also expects ties in
        // time to fall back to the id, descending.
        expected.prepend(seed.id);
    }
    seedQuestions(*m_backend, seeds);
    RestQuery target(u"question_favorites"_s);
    awaitTask(m_backend->service().insert(std::move(target), favorites));

    SupabaseQuestionsRepository repository(m_teacherSession->client());
    // Both scopes must return all 105 rows in the same order, despite the three-row cap and the
    // slicing of the favourites.
    for (const QString &scope : {QuestionScope::bank, QuestionScope::favorites}) {
        QuestionQuery query{m_scope.stage, m_scope.grade, m_scope.period, scope, {}, {}, {}, {}};
        QCOMPARE(idsOf(awaitTask(repository.getQuestions(query))), expected);
    }
    // The favourite ids are also read in full past the cap.
    QCOMPARE(awaitTask(repository.getFavoriteQuestionIds()).size(), count);
}

void SupabaseQuestionsRepositoryTest::aRowWithBrokenOptionsIsLeftOutOfTheList()
{
    SeedQuestion good;
    good.id = scopeId(u"good"_s);
    good.ownerId = m_colleague.id;
    good.scope = m_scope;
    // One valid option object.
    good.options = QJsonArray{QJsonObject{{u"id"_s, u"A"_s}, {u"text"_s, u"نعم"_s}, {u"is_correct"_s, true}}};
    SeedQuestion broken = good;
    broken.id = scopeId(u"broken"_s);
    // An option missing its text next to a bare number, which cannot be read as an option.
    broken.options = QJsonArray{QJsonObject{{u"id"_s, u"A"_s}}, 3};
    SeedQuestion textOptions = good;
    textOptions.id = scopeId(u"text_options"_s);
    textOptions.createdAt = good.createdAt.addSecs(60);
    // Options stored as a JSON string rather than an array; created a minute later so that it
    // lists first.
    textOptions.options = u"[{\"id\": \"A\"}]"_s;
    seedQuestions(*m_backend, {good, broken, textOptions});

    SupabaseQuestionsRepository repository(m_teacherSession->client());
    QuestionQuery query{m_scope.stage, m_scope.grade, m_scope.period, QuestionScope::bank, {}, {}, {}, {}};
    const QList<Question> questions = awaitTask(repository.getQuestions(query));
    // The broken row is dropped from the list while the others stay, and the string options read
    // as no options.
    QCOMPARE(idsOf(questions), (QStringList{scopeId(u"text_options"_s), scopeId(u"good"_s)}));
    QVERIFY(questions.first().options.isEmpty());
    QCOMPARE(questions.last().options.size(), 1);

    // Read by id, the same row raises RowFormatError instead of being skipped.
    QVERIFY_THROWS_EXCEPTION(RowFormatError, awaitTask(repository.getQuestionById(broken.id)));
}

void SupabaseQuestionsRepositoryTest::curatedSourceQuestionsArePublishedReviewedOnes()
{
    const auto curated = [this](const QString &name, int minute) {
        SeedQuestion seed;
        seed.id = scopeId(name);
        seed.ownerId = m_colleague.id;
        seed.scope = m_scope;
        // The source code is unique per test through the prefix.
        seed.sourceType = u"src_%1"_s.arg(m_prefix);
        seed.sourceReviewStatus = u"published"_s;
        seed.createdAt = at(minute);
        return seed;
    };
    SeedQuestion otherSubject = curated(u"other_subject"_s, 2);
    otherSubject.scope.subject = u"الرياضيات"_s;
    SeedQuestion pendingReview = curated(u"pending"_s, 3);
    pendingReview.sourceReviewStatus = u"draft"_s;
    SeedQuestion inactive = curated(u"inactive"_s, 4);
    inactive.isActive = false;
    SeedQuestion withdrawn = curated(u"withdrawn"_s, 5);
    withdrawn.moderationStatus = u"reported"_s;
    SeedQuestion teachers = curated(u"teachers"_s, 6);
    // A different source type puts this row outside the code's results.
    teachers.sourceType = u"my"_s;
    seedQuestions(*m_backend, {curated(u"science"_s, 1), otherSubject, pendingReview, inactive, withdrawn, teachers});

    SupabaseQuestionsRepository repository(m_teacherSession->client());
    const QString code = u"src_%1"_s.arg(m_prefix);
    // Given only a stage, the code returns active, unreported rows whose review status is
    // published, across subjects: other_subject at minute 2, then science at minute 1. pending,
    // inactive, withdrawn and teachers are left out.
    QCOMPARE(idsOf(awaitTask(repository.getQuestionsBySourceCode(code, m_scope.stage))),
             (QStringList{scopeId(u"other_subject"_s), scopeId(u"science"_s)}));
    // Adding grade, period and subject narrows the result to science.
    QCOMPARE(idsOf(awaitTask(repository.getQuestionsBySourceCode(code, m_scope.stage, m_scope.grade, m_scope.period,
                                                                 m_scope.subject))),
             QStringList{scopeId(u"science"_s)});
}

void SupabaseQuestionsRepositoryTest::oneQuestionIsReadByIdWhenVisible()
{
    seedScopes();
    SupabaseQuestionsRepository repository(m_teacherSession->client());

    // The owner can read their own reported row, with its status and creation time intact.
    const std::optional<Question> own = awaitTask(repository.getQuestionById(scopeId(u"own_held"_s)));
    QVERIFY(own);
    QCOMPARE(own->ownerId, m_teacher.id);
    QCOMPARE(own->moderationStatus, u"reported"_s);
    QCOMPARE(own->createdAt, at(3));
    // A colleague's private row and an unknown id both give an empty optional, not an error.
    QVERIFY(!awaitTask(repository.getQuestionById(scopeId(u"colleague_private"_s))));
    QVERIFY(!awaitTask(repository.getQuestionById(scopeId(u"missing"_s))));
}

void SupabaseQuestionsRepositoryTest::addingStoresAPublishedQuestionOfTheSignedInTeacher()
{
    Question question;
    question.id = scopeId(u"new"_s);
    question.isPublic = true;
    question.stage = m_scope.stage;
    question.grade = m_scope.grade;
    question.period = m_scope.period;
    question.subject = m_scope.subject;
    question.unit = u"4"_s;
    // A text starting with '=' must be stored as written.
    question.text = u"=SUM(A1:A3) ليست معادلة هنا"_s;
    question.options = {{u"A"_s, u"الشمس"_s, true}, {u"B"_s, u"القمر"_s, false}};
    question.correct = u"الشمس"_s;
    question.author = u"المستخدم"_s;
    // Milliseconds are included to check that the timestamp keeps them through the round trip.
    question.createdAt = QDateTime(QDate(2025, 2, 3), QTime(9, 10, 11, 120));
    question.updatedAt = question.createdAt;

    SupabaseQuestionsRepository repository(m_teacherSession->client());
    awaitTask(repository.addQuestion(question));

    const std::optional<Question> stored = awaitTask(repository.getQuestionById(question.id));
    QVERIFY(stored);
    Question expected = question;
    // The repository fills in the owner from the signed-in teacher; every other field must read
    // back unchanged.
    expected.ownerId = m_teacher.id;
    QCOMPARE(*stored, expected);
}

void SupabaseQuestionsRepositoryTest::addingWithNobodySignedInSendsNothing()
{
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    SupabaseQuestionsRepository repository(nobody->client());
    Question question;
    question.id = scopeId(u"orphan"_s);
    question.text = u"سؤال"_s;
    try {
        awaitTask(repository.addQuestion(question));
        QFAIL("the question was added");
    } catch (const AppError &error) {
        // The error says in Arabic that no current user was found.
        QCOMPARE(error.message(), u"لم يتم العثور على المستخدم الحالي"_s);
    }
    // Direct SQL confirms that no row reached the table.
    QVERIFY(m_database->query(u"SELECT id FROM public.questions WHERE id = $1"_s, {question.id}).isEmpty());
}

void SupabaseQuestionsRepositoryTest::updatingAPublishedQuestionWritesItAtOnce()
{
    seedScopes();
    SupabaseQuestionsRepository repository(m_teacherSession->client());
    Question question = *awaitTask(repository.getQuestionById(scopeId(u"own_public"_s)));
    question.text = u"نص معدل"_s;
    // The type changes to fill-in with its options cleared. A published row takes every change at
    // once, so the stored row equals the edited one.
    question.type = QuestionType::fillBlank;
    question.options.clear();
    question.correct = u"الماء"_s;
    question.updatedAt = QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9));
    awaitTask(repository.updateQuestion(question));

    const Question stored = *awaitTask(repository.getQuestionById(question.id));
    QCOMPARE(stored, question);
}

void SupabaseQuestionsRepositoryTest::updatingAHeldQuestionSendsACorrectionForReview()
{
    seedScopes();
    const QString id = scopeId(u"own_public"_s);
    RestQuery report(u"question_reports"_s);
    // The colleague files a report as an ordinary signed-in client.
    awaitTask(m_colleagueSession->client().insert(
        std::move(report), QJsonObject{{u"question_id"_s, id}, {u"reason"_s, u"wording"_s}, {u"details"_s, QString()}}));
    // SQL moves both the report and the question to needs_changes, the state in which the owner
    // may send a correction.
    m_database->execute(u"UPDATE public.question_reports SET status = 'needs_changes' WHERE question_id = '%1';"
                        "UPDATE public.questions SET moderation_status = 'needs_changes' WHERE id = '%1'"_s.arg(id));

    SupabaseQuestionsRepository repository(m_teacherSession->client());
    const Question before = *awaitTask(repository.getQuestionById(id));
    Question corrected = before;
    corrected.text = u"نص مصحح"_s;
    corrected.unit = u"2"_s;
    awaitTask(repository.updateQuestion(corrected));

    // The question row keeps its old text and unit; only its status moves to under_review.
    Question expected = before;
    expected.moderationStatus = u"under_review"_s;
    QCOMPARE(*awaitTask(repository.getQuestionById(id)), expected);
    // The correction sits in the report's proposed_snapshot, and the report now awaits review.
    const auto proposed = m_database->query(
        u"SELECT status, proposed_snapshot ->> 'text', proposed_snapshot ->> 'unit' FROM public.question_reports "
        "WHERE question_id = $1"_s,
        {id});
    QCOMPARE(proposed.first(), (QList<std::optional<QString>>{u"awaiting_review"_s, u"نص مصحح"_s, u"2"_s}));
}

void SupabaseQuestionsRepositoryTest::aRefusedWriteReachesTheCaller()
{
    seedScopes();
    SupabaseQuestionsRepository repository(m_teacherSession->client());

    Question colleagues = *awaitTask(repository.getQuestionById(scopeId(u"colleague_public"_s)));
    colleagues.text = u"تغيير"_s;
    // Another teacher's question can be neither changed nor deleted; both calls throw AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(repository.updateQuestion(colleagues)));
    QVERIFY_THROWS_EXCEPTION(AppError, awaitTask(repository.deleteQuestion(colleagues.id)));
    // The row still holds its seeded text, so the refused update left it untouched.
    QCOMPARE(awaitTask(repository.getQuestionById(colleagues.id))->text, u"سؤال"_s);

    // Held without an open report: the correction procedure refuses, with its own words.
    Question held = *awaitTask(repository.getQuestionById(scopeId(u"own_held"_s)));
    try {
        awaitTask(repository.updateQuestion(held));
        QFAIL("the correction was accepted");
    } catch (const BackendError &error) {
        // The BackendError carries the backend's own message, checked by a phrase in it.
        QVERIFY(error.message().contains(u"لا يوجد بلاغ مفتوح"_s));
    }

    // Deleting one's own published question succeeds, and the row then reads as absent.
    awaitTask(repository.deleteQuestion(scopeId(u"own_public"_s)));
    QVERIFY(!awaitTask(repository.getQuestionById(scopeId(u"own_public"_s))));
}

void SupabaseQuestionsRepositoryTest::favouritesAreAddedOnceAndRemoved()
{
    seedScopes();
    SupabaseQuestionsRepository repository(m_colleagueSession->client());
    const QString id = scopeId(u"own_public"_s);
    awaitTask(repository.addFavoriteQuestion(id));
    // A second add of the same id is accepted and still leaves a single favourite.
    awaitTask(repository.addFavoriteQuestion(id));
    QCOMPARE(awaitTask(repository.getFavoriteQuestionIds()), QSet<QString>{id});

    awaitTask(repository.removeFavoriteQuestion(id));
    QVERIFY(awaitTask(repository.getFavoriteQuestionIds()).isEmpty());
    // The teacher's own favourites are untouched by a colleague's.
    QCOMPARE(awaitTask(SupabaseQuestionsRepository(m_teacherSession->client()).getFavoriteQuestionIds()).size(), 5);

    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    SupabaseQuestionsRepository anonymous(nobody->client());
    // Both adding and removing need a signed-in user, and both fail with the same English message,
    // unlike the Arabic one from addQuestion.
    for (bool adding : {true, false}) {
        try {
            awaitTask(adding ? anonymous.addFavoriteQuestion(id) : anonymous.removeFavoriteQuestion(id));
            QFAIL("a favourite was changed with nobody signed in");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), u"User is not logged in"_s);
        }
    }
}

QTEST_GUILESS_MAIN(SupabaseQuestionsRepositoryTest)
#include "supabase_questions_repository_test.moc"
