/*
 * Integration tests that drive QuestionsController against a running test backend. Each test
 * reaches it through its own gateway, capped at three rows per response, so a list takes several
 * requests and a test can stop the gateway to make loads fail. init builds a fresh gateway, scope,
 * teacher, signed-in session and repository, in that order, and cleanup releases them in reverse.
 * The tests check that each load notifies twice, from loading to done, that a failed load keeps
 * the earlier list, that only the newest of overlapping loads applies, that a load may outlive its
 * controller, and the lead-in text of forwarded errors.
 */
#include "features/questions/data/supabase_questions_repository.h"
#include "features/questions/presentation/questions_controller.h"
#include "features/questions/question_test_rows.h"
#include "platform/errors/app_error.h"
#include "support/second_gateway.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the list's order, so one QCOMPARE checks both which questions are listed and in what
// order.
QStringList idsOf(const QList<Question> &questions)
{
    QStringList ids;
    for (const Question &question : questions)
        ids.append(question.id);
    return ids;
}

} // namespace

class QuestionsControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void withoutAnActiveSubjectTheListIsEmptyWithAMessage();
    void aLoadReadsTheScopeOfTheActiveSubjectAndNotifiesTwice();
    void aFailedLoadKeepsTheEarlierList();
    void onlyTheNewestOfOverlappingLoadsApplies();
    void aLoadOutlivingItsControllerIsHarmless();
    void forwardedFailuresCarryTheirLeadIn();

private:
    void chooseActiveSubject();
    QString seedBank(int count);

    // Null when no backend is running; initTestCase then fails the whole run.
    std::unique_ptr<TestBackend> m_backend;
    std::unique_ptr<SecondGateway> m_gateway;
    TestScope m_scope;
    TestUser m_teacher;
    // The teacher's session signed in through m_gateway; stopping the gateway makes this session's
    // requests fail.
    std::unique_ptr<TestClient> m_session;
    // Reads through m_session's client, so it must be released before the session.
    std::unique_ptr<SupabaseQuestionsRepository> m_repository;
};

void QuestionsControllerTest::initTestCase()
{
    // fromEnvironment gives null when no backend was started; QFAIL here stops every test of the
    // class.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void QuestionsControllerTest::init()
{
    // A gateway of its own, capped at three rows: a test may stop it, and lists need several pages.
    m_gateway = std::make_unique<SecondGateway>(*m_backend, QStringList{u"--max-rows"_s, u"3"_s});
    // A fresh scope per test keeps rows seeded by one test out of another test's lists.
    m_scope = TestScope::unique();
    m_teacher = awaitTask(m_backend->createUser());
    // Passing the gateway's url routes every request of this session through the capped gateway
    // rather than straight to the backend.
    m_session = awaitTask(m_backend->signIn(m_teacher, m_gateway->url()));
    m_repository = std::make_unique<SupabaseQuestionsRepository>(m_session->client());
}

void QuestionsControllerTest::cleanup()
{
    // Released in the reverse of init's order: the repository uses the session's client, and the
    // session talks through the gateway.
    m_repository.reset();
    m_session.reset();
    m_gateway.reset();
}

void QuestionsControllerTest::chooseActiveSubject()
{
    // Makes m_scope the teacher's active subject; a test that skips this sees the controller's
    // no-subject message instead of a list.
    awaitTask(m_backend->chooseActiveSubject(m_teacher.id, m_scope));
}

// Bank questions of the active subject, owned by a colleague, newest last; plus one of another subject.
QString QuestionsControllerTest::seedBank(int count)
{
    // A colleague owns the seeds, so they show in the teacher's bank but not in the teacher's own
    // list, which stays empty.
    const TestUser colleague = awaitTask(m_backend->createUser());
    const QString prefix = uniqueQuestionId();
    QList<SeedQuestion> seeds;
    for (int i = 0; i < count; ++i) {
        SeedQuestion seed;
        seed.id = prefix + u'_' + QString::number(i);
        seed.ownerId = colleague.id;
        seed.scope = m_scope;
        // Units alternate "1", "2", "1", ...: with five seeds, _1 and _3 are in unit 2.
        seed.unit = QString::number(i % 2 + 1);
        // Seed i is created at minute i, so _0 is the oldest and a newest-first list reads _4 down
        // to _0.
        seed.createdAt = QDateTime(QDate(2025, 1, 1), QTime(8, i));
        seeds.append(seed);
    }
    // A copy of the first seed under another subject; the active subject's lists must leave it
    // out, so five seeds still list as five.
    SeedQuestion otherSubject = seeds.first();
    otherSubject.id = prefix + u"_math"_s;
    otherSubject.scope.subject = u"الرياضيات"_s;
    seeds.append(otherSubject);
    seedQuestions(*m_backend, seeds);
    return prefix;
}

void QuestionsControllerTest::withoutAnActiveSubjectTheListIsEmptyWithAMessage()
{
    QuestionsController controller(m_session->client(), *m_repository);
    QSignalSpy changes(&controller, &QuestionsController::changed);
    // No subject was chosen, so the load ends without a question list and sets a message instead.
    awaitTask(controller.loadQuestions(QString(), QuestionScope::bank));

    QVERIFY(controller.questions().isEmpty());
    QCOMPARE(controller.errorMessage(), std::optional<QString>(u"يرجى اختيار مادة نشطة من الإعدادات أولًا."_s));
    QVERIFY(!controller.isLoading());
    // Still two notifications with no request made: one as loading starts and one as it ends.
    QCOMPARE(changes.size(), 2);
}

void QuestionsControllerTest::aLoadReadsTheScopeOfTheActiveSubjectAndNotifiesTwice()
{
    chooseActiveSubject();
    const QString prefix = seedBank(5);
    QuestionsController controller(m_session->client(), *m_repository);

    QList<bool> loadingSeen;
    connect(&controller, &QuestionsController::changed, this,
            [&controller, &loadingSeen] { loadingSeen.append(controller.isLoading()); });
    awaitTask(controller.loadQuestions(QString(), QuestionScope::bank));
    QCOMPARE(loadingSeen, (QList<bool>{true, false}));
    QCOMPARE(idsOf(controller.questions()),
             (QStringList{prefix + u"_4"_s, prefix + u"_3"_s, prefix + u"_2"_s, prefix + u"_1"_s, prefix + u"_0"_s}));
    QCOMPARE(controller.errorMessage(), std::optional<QString>());

    // A blank search does not narrow; unit "2" keeps _3 and _1, newest first.
    awaitTask(controller.loadQuestions(u" "_s, QuestionScope::bank, QuestionType::multipleChoice, u"2"_s));
    QCOMPARE(idsOf(controller.questions()), (QStringList{prefix + u"_3"_s, prefix + u"_1"_s}));

    // Every seed belongs to the colleague, so the teacher's own scope is empty.
    awaitTask(controller.loadQuestions(QString(), QuestionScope::mine));
    QVERIFY(controller.questions().isEmpty());
}

void QuestionsControllerTest::aFailedLoadKeepsTheEarlierList()
{
    chooseActiveSubject();
    seedBank(2);
    QuestionsController controller(m_session->client(), *m_repository);
    awaitTask(controller.loadQuestions(QString(), QuestionScope::bank));
    const QList<Question> earlier = controller.questions();
    QCOMPARE(earlier.size(), 2);

    // With the gateway stopped, this session's next load fails.
    m_gateway->stop();
    QSignalSpy changes(&controller, &QuestionsController::changed);
    awaitTask(controller.loadQuestions(QString(), QuestionScope::bank));
    // A failed load still notifies twice, and it leaves the list as it was.
    QCOMPARE(changes.size(), 2);
    QVERIFY(!controller.isLoading());
    QVERIFY(controller.errorMessage());
    QVERIFY2(controller.errorMessage()->startsWith(u"Failed to load questions: "_s),
             qPrintable(*controller.errorMessage()));
    QCOMPARE(controller.questions(), earlier);

    // The next good load clears the message.
    m_session = awaitTask(m_backend->signIn(m_teacher));
    SupabaseQuestionsRepository repository(m_session->client());
    QuestionsController recovered(m_session->client(), repository);
    awaitTask(recovered.loadQuestions(QString(), QuestionScope::bank));
    QCOMPARE(recovered.errorMessage(), std::optional<QString>());
}

void QuestionsControllerTest::onlyTheNewestOfOverlappingLoadsApplies()
{
    chooseActiveSubject();
    const QString prefix = seedBank(12);
    QJsonArray favorites;
    for (int i = 0; i < 12; ++i)
        favorites.append(
            QJsonObject{{u"user_id"_s, m_teacher.id}, {u"question_id"_s, prefix + u'_' + QString::number(i)}});
    RestQuery target(u"question_favorites"_s);
    awaitTask(m_backend->service().insert(std::move(target), favorites));

    QuestionsController controller(m_session->client(), *m_repository);
    QSignalSpy changes(&controller, &QuestionsController::changed);
    // The favourites need many pages on this gateway; the teacher's own list (empty) needs one request. The first
    // load therefore finishes last, and must not replace the second one's list.
    QCoro::Task<> slower = controller.loadQuestions(QString(), QuestionScope::favorites);
    QCoro::Task<> newer = controller.loadQuestions(QString(), QuestionScope::mine);
    awaitTask(std::move(newer));
    // The loading flag follows the newest load: it is already off while the overtaken one is still
    // running.
    QVERIFY(!controller.isLoading());
    awaitTask(std::move(slower));

    QVERIFY(controller.questions().isEmpty());
    QVERIFY(!controller.isLoading());
    QCOMPARE(controller.errorMessage(), std::optional<QString>());
    // One notification per start and one when the newest ends: the overtaken load's end adds none
    // and leaves the empty list in place.
    QCOMPARE(changes.size(), 3);
}

void QuestionsControllerTest::aLoadOutlivingItsControllerIsHarmless()
{
    chooseActiveSubject();
    seedBank(6);
    auto *controller = new QuestionsController(m_session->client(), *m_repository);
    QCoro::Task<> loading = controller->loadQuestions(QString(), QuestionScope::bank);
    // Deleted while its load is suspended, waiting for a reply.
    delete controller;
    awaitTask(std::move(loading)); // resumes after each reply; must not touch the deleted controller
}

void QuestionsControllerTest::forwardedFailuresCarryTheirLeadIn()
{
    chooseActiveSubject();
    const QString prefix = seedBank(1);
    QuestionsController controller(m_session->client(), *m_repository);

    // Awaits the task and fails the test if it succeeds; otherwise the AppError's message must
    // begin with the given lead-in.
    const auto expectFailure = [](QCoro::Task<> task, const QString &leadIn) {
        try {
            awaitTask(std::move(task));
            QFAIL("the operation succeeded");
        } catch (const AppError &error) {
            QVERIFY2(error.message().startsWith(leadIn), qPrintable(error.message()));
        }
    };
    expectFailure(controller.deleteQuestion(prefix + u"_0"_s), u"Failed to delete question: "_s);

    // A client with no user signed in, used to reach the favourites calls' not-logged-in failure.
    const std::unique_ptr<TestClient> nobody = awaitTask(m_backend->openClient());
    SupabaseQuestionsRepository anonymous(nobody->client());
    QuestionsController signedOut(nobody->client(), anonymous);
    expectFailure(signedOut.addFavoriteQuestion(prefix + u"_0"_s),
                  u"Failed to add favorite question: User is not logged in"_s);
    expectFailure(signedOut.removeFavoriteQuestion(prefix + u"_0"_s),
                  u"Failed to remove favorite question: User is not logged in"_s);

    awaitTask(controller.addFavoriteQuestion(prefix + u"_0"_s));
    // Reading favourites works through the gateway until it is stopped; the same read afterwards
    // must throw with its own lead-in.
    QCOMPARE(awaitTask(controller.getFavoriteQuestionIds()), QSet<QString>{prefix + u"_0"_s});
    m_gateway->stop();
    try {
        awaitTask(controller.getFavoriteQuestionIds());
        QFAIL("the favourites were read");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(u"Failed to load favorite questions: "_s), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(QuestionsControllerTest)
#include "questions_controller_test.moc"
