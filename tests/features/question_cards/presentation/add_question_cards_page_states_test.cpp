/*
 * Exercises the numbered cards wizard state and the letter card page state, each built over the
 * creations() of a QuestionCardsController that talks to the test backend as a freshly started
 * teacher. Tests read each state's defaults, step moves, unit selection texts and saving flag.
 * They watch messageRequested through a QSignalSpy and await create() with awaitTask. Where a run
 * should make cards, the controller's loadCards over the teacher's own tab is awaited afterwards
 * and its cards() counted, so the result is checked through the backend rather than through the
 * page state.
 */
#include "features/question_cards/data/supabase_question_cards_repository.h"
#include "features/question_cards/presentation/add_letter_question_card_page_state.h"
#include "features/question_cards/presentation/add_number_question_cards_page_state.h"
#include "features/question_cards/presentation/question_cards_controller.h"
#include "features/question_cards/question_cards_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives the text of the newest messageRequested emission, whose first argument carries a
// QuestionCardsMessage, or an empty string when nothing was emitted, so a missing message fails
// the comparison instead of reading past an empty spy.
QString lastMessage(QSignalSpy &messages)
{
    return messages.isEmpty() ? QString() : messages.last().first().value<QuestionCardsMessage>().text;
}

} // namespace

// The numbered cards wizard's and the letter card page's states, over a controller on the real backend.
class AddQuestionCardsPageStatesTest : public QObject, QuestionCardsTeacherFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void theWizardStartsOnTheUnitsStepWithUnitOne();
    void theWizardWantsAUnitBeforeMovingOn();
    void theWizardReviewsTheUnitsInNumberOrderAndGoesBack();
    void theWizardStaysOnReviewWhenNoQuestionFits();
    void theWizardMakesTheCardsAndSaysHowMany();
    void closingTheWizardWhileItCreatesLetsTheRunFinish();

    void theLetterPageStartsWithAlefAndUnitOne();
    void theLetterPageWantsAUnitAndAsksNothingWithout();
    void theLetterPageAsksForTheUnitsInTextOrder();
    void theLetterPageNamesTheLetterThatFitsNoQuestion();

private:
    std::unique_ptr<QuestionCardsController> m_controller;
};

void AddQuestionCardsPageStatesTest::initTestCase()
{
    // Without a reachable backend every test fails here at once.
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

void AddQuestionCardsPageStatesTest::init()
{
    // startTeacher must run first, because the controller below is built from the repository and
    // session it fills.
    startTeacher();
    m_controller = std::make_unique<QuestionCardsController>(m_repository, m_session->client());
}

void AddQuestionCardsPageStatesTest::cleanup()
{
    // The controller is released before the session whose client it was given, undoing init in
    // reverse.
    m_controller.reset();
    m_session.reset();
}

void AddQuestionCardsPageStatesTest::theWizardStartsOnTheUnitsStepWithUnitOne()
{
    AddNumberQuestionCardsPageState wizard(m_controller->creations());
    QCOMPARE(wizard.step(), AddNumberQuestionCardsPageState::Step::units);
    QCOMPARE(wizard.selectedUnits(), QStringList{u"1"_s});
    QCOMPARE(wizard.selectionText(), u"تم اختيار وحدة واحدة"_s);
    QVERIFY(!wizard.shuffle());
    QVERIFY(!wizard.isSaving());
}

void AddQuestionCardsPageStatesTest::theWizardWantsAUnitBeforeMovingOn()
{
    AddNumberQuestionCardsPageState wizard(m_controller->creations());
    QSignalSpy messages(&wizard, &AddNumberQuestionCardsPageState::messageRequested);
    // Toggling the preselected unit 1 removes it, leaving an empty selection.
    wizard.toggleUnit(u"1"_s);
    QCOMPARE(wizard.selectionText(), u"تم اختيار 0 وحدة"_s);
    // With nothing chosen, next() stays on the units step and asks, for three seconds, for at
    // least one unit.
    wizard.next();
    QCOMPARE(wizard.step(), AddNumberQuestionCardsPageState::Step::units);
    QCOMPARE(lastMessage(messages), u"يرجى اختيار وحدة واحدة على الأقل"_s);
    QCOMPARE(messages.last().first().value<QuestionCardsMessage>().duration, std::chrono::milliseconds(3000));

    wizard.toggleUnit(u"3"_s);
    wizard.toggleUnit(u"7"_s);
    QCOMPARE(wizard.selectionText(), u"تم اختيار وحدتين"_s);
    // Two units, 3 and 7, are enough to reach the order step.
    wizard.next();
    QCOMPARE(wizard.step(), AddNumberQuestionCardsPageState::Step::order);
}

void AddQuestionCardsPageStatesTest::theWizardReviewsTheUnitsInNumberOrderAndGoesBack()
{
    AddNumberQuestionCardsPageState wizard(m_controller->creations());
    // Starting from the default {1}, unit 1 is toggled off and then 10 and 2 are added, giving
    // {10, 2}.
    wizard.toggleUnit(u"1"_s);
    wizard.toggleUnit(u"10"_s);
    wizard.toggleUnit(u"2"_s);
    // Three calls reach review from the units step, as the next test shows; the two extra calls
    // show that next() stays on the last step.
    for (int i = 0; i < 5; ++i)
        wizard.next();
    QCOMPARE(wizard.step(), AddNumberQuestionCardsPageState::Step::review);
    // The review text sorts by number, putting 2 before 10.
    QCOMPARE(wizard.reviewUnitsText(), u"الوحدات 2، 10"_s);
    QCOMPARE(wizard.selectedUnits(), (QStringList{u"10"_s, u"2"_s})); // as chosen

    wizard.setShuffle(true);
    // Each previous() short of the units step moves back one step and returns false, and going
    // from review to units takes three such calls.
    QVERIFY(!wizard.previous());
    QVERIFY(!wizard.previous());
    QVERIFY(!wizard.previous());
    QCOMPARE(wizard.step(), AddNumberQuestionCardsPageState::Step::units);
    // Going back keeps both the shuffle choice and the chosen units.
    QVERIFY(wizard.shuffle());
    QCOMPARE(wizard.selectedUnits(), (QStringList{u"10"_s, u"2"_s}));
    QVERIFY(wizard.previous()); // "إلغاء" on the first step closes without an answer
}

void AddQuestionCardsPageStatesTest::theWizardStaysOnReviewWhenNoQuestionFits()
{
    AddNumberQuestionCardsPageState wizard(m_controller->creations());
    // Three next() calls reach review with the default unit 1, which holds no seeded question.
    for (int i = 0; i < 3; ++i)
        wizard.next();
    QSignalSpy messages(&wizard, &AddNumberQuestionCardsPageState::messageRequested);
    QList<bool> savingSeen;
    // Records isSaving at each changed emission, to see the flag rise and fall around the failing
    // run.
    connect(&wizard, &AddNumberQuestionCardsPageState::changed, this,
            [&wizard, &savingSeen] { savingSeen.append(wizard.isSaving()); });

    QVERIFY(!awaitTask(wizard.create()));
    QCOMPARE(lastMessage(messages), u"تعذر إنشاء البطاقات المرقمة: Exception: لا توجد أسئلة في الوحدات المختارة"_s);
    // Exactly two changes are seen: saving is set when create() starts and cleared when it fails,
    // with nothing in between.
    QCOMPARE(savingSeen, (QList<bool>{true, false}));
    QCOMPARE(wizard.step(), AddNumberQuestionCardsPageState::Step::review);
    QCOMPARE(wizard.selectedUnits(), QStringList{u"1"_s});
}

void AddQuestionCardsPageStatesTest::theWizardMakesTheCardsAndSaysHowMany()
{
    QList<OwnQuestion> questions;
    // Odd i go to unit 2 and even i go to unit 1, fifteen questions each.
    for (int i = 0; i < 30; ++i)
        questions.append(OwnQuestion{m_prefix + u'_' + QString::number(i), i % 2 ? u"2"_s : u"1"_s, u"أ"_s, i});
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, questions);

    AddNumberQuestionCardsPageState wizard(m_controller->creations());
    // Adding unit 2 to the preselected unit 1 takes all thirty questions; at twelve to a card that
    // gives 12, 12 and 6, which is three cards.
    wizard.toggleUnit(u"2"_s);
    QSignalSpy messages(&wizard, &AddNumberQuestionCardsPageState::messageRequested);
    QVERIFY(awaitTask(wizard.create()));
    QCOMPARE(lastMessage(messages), u"تم إنشاء 3 بطاقات مرقمة بنجاح"_s);
    QCOMPARE(messages.last().first().value<QuestionCardsMessage>().kind, QuestionCardsMessage::Kind::success);
    QVERIFY(!wizard.isSaving());

    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    QCOMPARE(m_controller->cards().size(), 3);
}

void AddQuestionCardsPageStatesTest::closingTheWizardWhileItCreatesLetsTheRunFinish()
{
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, {{m_prefix + u"_1"_s, u"1"_s, u"أ"_s, 0}});
    auto wizard = std::make_unique<AddNumberQuestionCardsPageState>(m_controller->creations());
    // create() has already marked the wizard as saving before its first suspension, so isSaving is
    // true right away.
    QCoro::Task<bool> creating = wizard->create();
    QVERIFY(wizard->isSaving());
    // Destroying the wizard mid-run must not cancel the run: the task is still awaited to success,
    // and the one question gives one card.
    wizard.reset();

    QVERIFY(awaitTask(std::move(creating)));
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    QCOMPARE(m_controller->cards().size(), 1);
}

void AddQuestionCardsPageStatesTest::theLetterPageStartsWithAlefAndUnitOne()
{
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope,
                     {{m_prefix + u"_lion"_s, u"1"_s, u"الأسد"_s, 0}, {m_prefix + u"_door"_s, u"1"_s, u"باب"_s, 1}});
    AddLetterQuestionCardPageState page(m_controller->creations());
    QCOMPARE(page.selectedLetter(), u"أ"_s);
    QCOMPARE(page.selectedUnits(), QStringList{u"1"_s});

    QSignalSpy messages(&page, &AddLetterQuestionCardPageState::messageRequested);
    // The two unit-1 questions yield one card, whose title pairs the letter with the unit.
    QVERIFY(awaitTask(page.create()));
    QCOMPARE(lastMessage(messages), u"تم إنشاء بطاقة حرف أ بنجاح"_s);
    awaitTask(m_controller->loadCards(QString(), QuestionCardsTab::mine));
    QCOMPARE(m_controller->cards().size(), 1);
    QCOMPARE(m_controller->cards().first().title, u"بطاقة حرف أ - الوحدة 1"_s);
}

void AddQuestionCardsPageStatesTest::theLetterPageWantsAUnitAndAsksNothingWithout()
{
    AddLetterQuestionCardPageState page(m_controller->creations());
    // Toggling off the only preselected unit leaves none.
    page.toggleUnit(u"1"_s);
    QSignalSpy messages(&page, &AddLetterQuestionCardPageState::messageRequested);
    QSignalSpy changes(&page, &AddLetterQuestionCardPageState::changed);
    // create() refuses an empty selection before touching the saving flag, so no changed signal is
    // emitted at all.
    QVERIFY(!awaitTask(page.create()));
    QCOMPARE(lastMessage(messages), u"يرجى اختيار وحدة واحدة على الأقل"_s);
    QVERIFY(changes.isEmpty()); // never saving
}

void AddQuestionCardsPageStatesTest::theLetterPageAsksForTheUnitsInTextOrder()
{
    AddLetterQuestionCardPageState page(m_controller->creations());
    // Starting from {1}, unit 1 is toggled off and units 4 and 2 are toggled on.
    page.toggleUnit(u"1"_s);
    page.toggleUnit(u"4"_s);
    page.toggleUnit(u"2"_s);
    // requestUnits sorts as text, giving {2, 4} here and, after swapping 4 for 10, {10, 2}, since
    // "1" sorts before "2"; the wizard's review text sorts by number instead.
    QCOMPARE(page.requestUnits(), (QStringList{u"2"_s, u"4"_s}));
    page.toggleUnit(u"4"_s);
    page.toggleUnit(u"10"_s);
    QCOMPARE(page.requestUnits(), (QStringList{u"10"_s, u"2"_s}));
}

void AddQuestionCardsPageStatesTest::theLetterPageNamesTheLetterThatFitsNoQuestion()
{
    // The only unit-1 question has an answer that does not begin with ب, so the chosen letter
    // finds nothing.
    seedOwnQuestions(*m_backend, m_teacher.id, m_scope, {{m_prefix + u"_lion"_s, u"1"_s, u"الأسد"_s, 0}});
    AddLetterQuestionCardPageState page(m_controller->creations());
    page.setLetter(u"ب"_s);
    QSignalSpy messages(&page, &AddLetterQuestionCardPageState::messageRequested);
    QVERIFY(!awaitTask(page.create()));
    // The failure names the chosen letter, and the page keeps its letter and units for another try
    // with saving cleared.
    QCOMPARE(lastMessage(messages),
             u"تعذر إنشاء البطاقة: Exception: لا توجد أسئلة تبدأ إجاباتها بحرف ب في الوحدات المختارة"_s);
    QCOMPARE(page.selectedLetter(), u"ب"_s);
    QCOMPARE(page.selectedUnits(), QStringList{u"1"_s});
    QVERIFY(!page.isSaving());
}

QTEST_GUILESS_MAIN(AddQuestionCardsPageStatesTest)
#include "add_question_cards_page_states_test.moc"
