/*
 * Drives the sequential card game page through Qt Test: each test builds a CardSequentialGamePage
 * over a CardPlayFixture's dependencies, shows it, and then works it only through named child
 * widgets, checking labels, badges, visibility and the controller's round counts. The fixture
 * supplies a clock that tests advance by hand and a dialog presenter that records each question
 * asked and answers it from a queue, so timing and leave confirmations need no real waiting. init
 * builds a fresh fixture before each test and cleanup deletes the page before resetting that
 * fixture, so the page never outlives the dependencies it was built on. The helpers in the
 * anonymous namespace return empty text, false or null when a named child is missing, so a missing
 * widget fails a comparison instead of crashing.
 */
#include "features/games/presentation/cards/card_game_test_support.h"
#include "features/games/presentation/cards/card_game_widgets.h"
#include "features/games/presentation/cards/card_sequential_game_page.h"
#include "shared/presentation/widgets/app_tappable_card.h"
#include "shared/presentation/widgets/navigator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Text of the first AppBadge found under page by that object name, searching recursively, or an
// empty string when none exists.
QString pillText(const QWidget *page, const QString &name)
{
    auto *pill = page->findChild<AppBadge *>(name);
    return pill ? pill->text() : QString();
}

// Same as pillText for QLabel children; an empty string means no such label.
QString labelText(const QWidget *parent, const QString &name)
{
    auto *label = parent->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// The shown row of that name; rows of a question answered already may wait for their deletion.
AppTappableCard *shownRow(const QWidget *page, const QString &name)
{
    // Flushes pending events so visibility changes from the last click are applied before the
    // search; the isVisible test then passes over rows of an answered question that still exist.
    QCoreApplication::processEvents();
    for (AppTappableCard *row : page->findChildren<AppTappableCard *>(name)) {
        if (row->isVisible())
            return row;
    }
    return nullptr;
}

// isVisible also needs every ancestor to be shown, so a card inside a hidden part of the page
// counts as not shown.
bool shown(const QWidget *parent, const QString &name)
{
    auto *widget = parent->findChild<QWidget *>(name);
    return widget && widget->isVisible();
}

} // namespace

// Qt Test object whose private slots run as test functions in declaration order, each between init
// and cleanup; a slot with a _data twin runs once per row that the twin adds.
class CardSequentialGamePageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aRoundRunsFromTheStartCardToItsResult();
    void theClockShowsEverySecondButZeroAndEndsTheRound();
    void aDoubleClickOnAJudgeButtonJudgesOneQuestion();
    void anOptionTappedJudgesAndShowsTheNextQuestion();
    void anEmptyListAnnouncesNoQuestions();
    void digitOnlyTextsSitBesideTheirNumbers();
    void leavingARunningRoundAsksFirst_data();
    void leavingARunningRoundAsksFirst();

private:
    CardSequentialGamePage *openPage(QList<Question> questions, CardGameSettings settings);
    void click(const QString &name);

    // Rebuilt for each test in init; holds the clock, the dialog presenter and the dependencies
    // the page is built on.
    std::unique_ptr<CardPlayFixture> m_fixture;
    // A QPointer reads as null once its page is destroyed, so cleanup's delete does nothing when
    // no page was opened or the page is already gone.
    QPointer<CardSequentialGamePage> m_page;
};

void CardSequentialGamePageTest::init()
{
    m_fixture = std::make_unique<CardPlayFixture>();
}

void CardSequentialGamePageTest::cleanup()
{
    // The page goes first because it was built on the fixture's dependencies; the events processed
    // next run work posted during its teardown while the fixture still exists.
    delete m_page;
    QCoreApplication::processEvents();
    m_fixture.reset();
}

CardSequentialGamePage *CardSequentialGamePageTest::openPage(QList<Question> questions, CardGameSettings settings)
{
    // Sized and shown so visibility checks and clicks act on a laid-out page; the caller gets the
    // same pointer the test keeps for cleanup.
    m_page = new CardSequentialGamePage(std::move(settings), std::move(questions),
                                        m_fixture->dependenciesInGivenOrder());
    m_page->resize(1366, 768);
    m_page->show();
    return m_page;
}

void CardSequentialGamePageTest::click(const QString &name)
{
    // The button must exist, be visible and enabled, with its name printed on failure;
    // QAbstractButton::click emits its signals synchronously, so the page has reacted by the time
    // this returns.
    auto *button = m_page->findChild<QAbstractButton *>(name);
    QVERIFY2(button && button->isVisible() && button->isEnabled(), qPrintable(name));
    button->click();
}

void CardSequentialGamePageTest::leavingARunningRoundAsksFirst_data()
{
    // Each row gives the stage the round is brought to, the queued answer to the confirmation, and
    // whether a confirmation is expected: only a running round asks.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");

    QTest::newRow("not started/leaves unasked") << u"start"_s << true << false;
    QTest::newRow("running/stays") << u"running"_s << false << true;
    QTest::newRow("running/leaves") << u"running"_s << true << true;
    QTest::newRow("finished/leaves unasked") << u"finished"_s << true << false;
}

void CardSequentialGamePageTest::leavingARunningRoundAsksFirst()
{
    QFETCH(QString, stage);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QStackedWidget stack;
    stack.resize(1366, 768);
    auto *navigator = new Navigator(&stack);
    // A plain widget goes first so the game page sits at depth 2 and leaving it brings the
    // navigator back to depth 1.
    QCoro::Task<QVariant> settingsClosed = navigator->push(new QWidget);
    CardGameSettings settings;
    settings.sequentialQuestionCount = 10;
    m_page = new CardSequentialGamePage(settings, cardQuestions(3), m_fixture->dependenciesInGivenOrder());
    QCoro::Task<QVariant> gameClosed = navigator->push(m_page);
    stack.show();
    // Polls with event processing until the navigator shows the game page.
    QTRY_COMPARE(navigator->currentPage(), m_page.data());
    if (stage != u"start"_s)
        click(u"startRound"_s);
    if (stage == u"finished"_s) {
        // With 10 questions allowed but only 3 given, judging three finishes the round.
        for (int question = 0; question < 3; ++question)
            click(u"judgeCorrect"_s);
    }
    // Queued before the back press because the confirmation is asked while that press is handled;
    // in rows that expect no question it stays unused.
    m_fixture->dialogs.queueConfirmAnswer(answer);

    // The rail's "العودة" at this width, the title bar's arrow on a narrower window: both ask the navigator.
    auto *back = m_page->findChild<QAbstractButton *>(u"railBackButton"_s);
    QVERIFY(back && back->isVisible());
    back->click();

    // Leaving happens when no question was asked or the answer confirmed it; for "running/stays"
    // answer is false and asked is true, so leaves is false and the depth must stay 2.
    const bool leaves = answer || !asked;
    QTRY_COMPARE(navigator->depth(), leaves ? 1 : 2);
    QCOMPARE(m_fixture->dialogs.questions().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_fixture->dialogs.questions().first().title, u"مغادرة الجولة؟"_s);
        QCOMPARE(m_fixture->dialogs.questions().first().yesText, u"مغادرة الجولة"_s);
        QCOMPARE(m_fixture->dialogs.questions().first().noText, u"متابعة الجولة"_s);
    }
    // Declining the question leaves the round running as it was.
    if (!leaves)
        QVERIFY(m_page->controller().round().isRunning());
}

void CardSequentialGamePageTest::aRoundRunsFromTheStartCardToItsResult()
{
    CardGameSettings settings;
    settings.sequentialQuestionCount = 10;
    settings.sequentialRoundTimeSeconds = 45;
    // Seven questions under a limit of 10 make a round of 7, which the start line and progress
    // pill both name.
    openPage(cardQuestions(7), settings);

    QCOMPARE(m_page->subtitle(), u"السؤال الأول مخفي حتى تبدأ الجولة."_s);
    QVERIFY(shown(m_page, u"startCard"_s));
    QVERIFY(!shown(m_page, u"questionCard"_s));
    QCOMPARE(
        labelText(m_page, u"startLine"_s),
        u"ستظهر 7 أسئلة بترتيب عشوائي. يبدأ الوقت عند الضغط على الزر، والهدف إنهاء أكبر عدد ممكن قبل انتهاء 45 ثانية."_s);
    QCOMPARE(pillText(m_page, u"progressPill"_s), u"7 أسئلة في الجولة"_s);
    QCOMPARE(pillText(m_page, u"timePill"_s), u"45 ثانية للجولة"_s);
    saveCardGameGrabIfAsked(*m_page, u"cards-sequential-start"_s);

    click(u"startRound"_s);
    QCOMPARE(m_page->subtitle(), u"الوقت مستمر؛ أجب عن أكبر عدد ممكن من الأسئلة."_s);
    QVERIFY(shown(m_page, u"questionCard"_s));
    QCOMPARE(pillText(m_page, u"progressPill"_s), u"السؤال 1 من 7"_s);
    QCOMPARE(labelText(m_page, u"questionText"_s), m_page->controller().round().currentQuestion()->text);
    QVERIFY(!shown(m_page, u"toggleOptions"_s)); // fill in the blank
    QVERIFY(!shown(m_page, u"category"_s));
    saveCardGameGrabIfAsked(*m_page, u"cards-sequential-question"_s);

    // Three seconds pass before any judgement, so the 45-second round has 42 left when the seventh
    // judgement ends it; five more seconds then leave the pill at 42 because the clock stopped.
    m_fixture->clock.advance(3s);
    for (int question = 0; question < 7; ++question)
        click(question == 2 ? u"judgeWrong"_s : u"judgeCorrect"_s);

    QVERIFY(shown(m_page, u"resultCard"_s));
    QCOMPARE(labelText(m_page, u"resultTitle"_s), u"اكتملت أسئلة الجولة"_s);
    QCOMPARE(labelText(m_page, u"resultLine"_s), u"تمت الإجابة عن 7 من 7 • صحيح 6 • خطأ 1"_s);
    QCOMPARE(pillText(m_page, u"timePill"_s), u"42 ثانية متبقية"_s); // the clock stopped with the seconds left
    m_fixture->clock.advance(5s);
    QCOMPARE(pillText(m_page, u"timePill"_s), u"42 ثانية متبقية"_s);
    QCOMPARE(m_page->subtitle(), u"انتهت الجولة. راجع النتيجة أو ابدأ جولة جديدة."_s);

    click(u"wideLayout"_s);
    // newRound returns to the start card; the double-click and release that follow send a second
    // press onto startRound, and the checks after show that this press starts no round.
    QTest::mouseClick(m_page->findChild<QAbstractButton *>(u"newRound"_s), Qt::LeftButton);
    auto *start = m_page->findChild<QAbstractButton *>(u"startRound"_s); // now under the pointer
    QTest::mouseDClick(start, Qt::LeftButton);
    QTest::mouseRelease(start, Qt::LeftButton);
    QVERIFY(shown(m_page, u"startCard"_s));
    QVERIFY(!m_page->controller().round().isStarted());
    QCOMPARE(pillText(m_page, u"correctPill"_s), u"صحيح 0"_s);
    QVERIFY(m_page->controller().isWideLayout()); // a new round keeps the wide view
    QCOMPARE(m_page->maxContentWidth(), CardSequentialGamePage::wideContentWidth);
    // The wide layout keeps the page at its wide content width and hides the feature rail.
    QVERIFY(!m_page->showFeatureRail());
}

void CardSequentialGamePageTest::theClockShowsEverySecondButZeroAndEndsTheRound()
{
    CardGameSettings settings;
    settings.sequentialQuestionCount = 10;
    settings.sequentialRoundTimeSeconds = 30;
    openPage(cardQuestions(10), settings);
    click(u"startRound"_s);
    auto *chip = m_page->findChild<AppBadge *>(u"timerChip"_s);
    QCOMPARE(chip->text(), u"30 ث"_s);
    // Three judgements before the clock runs down make the result 3 of 10 with 7 never shown or
    // answered.
    for (int judged = 0; judged < 3; ++judged)
        click(u"judgeCorrect"_s);

    // The starting text is recorded first; each of the 30 one-second ticks adds the chip's text
    // only while the question card shows. Ticks 1 to 29 add 29 texts down to 1, and tick 30 ends
    // the round and hides the card, so 30 texts are seen, the last being 1 and none being 0.
    QStringList seen{chip->text()};
    for (int tick = 0; tick < 30; ++tick) {
        m_fixture->clock.advance(1s);
        if (shown(m_page, u"questionCard"_s))
            seen.append(chip->text());
    }

    QCOMPARE(seen.size(), 30);
    QCOMPARE(seen.last(), u"1 ث"_s);
    QVERIFY(!seen.contains(u"0 ث"_s));
    QVERIFY(shown(m_page, u"resultCard"_s));
    QCOMPARE(labelText(m_page, u"resultTitle"_s), u"انتهى وقت الجولة"_s);
    QCOMPARE(labelText(m_page, u"resultLine"_s), u"تمت الإجابة عن 3 من 10 • صحيح 3 • خطأ 0 • لم يُعرض/يُجب عن 7"_s);
    QCOMPARE(pillText(m_page, u"timePill"_s), u"0 ثانية متبقية"_s);
}

// After a judgement the next question's button stands under the pointer; the second press of a double-click must
// not judge it.
void CardSequentialGamePageTest::aDoubleClickOnAJudgeButtonJudgesOneQuestion()
{
    CardGameSettings settings;
    settings.sequentialQuestionCount = 5;
    openPage(cardQuestions(5), settings);
    click(u"startRound"_s);
    auto *correct = m_page->findChild<QAbstractButton *>(u"judgeCorrect"_s);

    // The first click judges question 1 and leaves question 2's judge button in the same place;
    // the double-click and release then land on that widget, and a correct count of 1 with
    // progress at question 2 shows they judged nothing.
    QTest::mouseClick(correct, Qt::LeftButton);
    QTest::mouseDClick(correct, Qt::LeftButton);
    QTest::mouseRelease(correct, Qt::LeftButton);

    QCOMPARE(m_page->controller().round().correctCount(), 1);
    QCOMPARE(pillText(m_page, u"progressPill"_s), u"السؤال 2 من 5"_s);
}

void CardSequentialGamePageTest::anOptionTappedJudgesAndShowsTheNextQuestion()
{
    QList<Question> questions;
    // Two multiple-choice questions whose correct option is the third of four; the category has
    // spaces around it, which the category label keeps as given.
    for (const QString &id : {u"a"_s, u"b"_s}) {
        Question question = cardQuestion(id, QuestionType::multipleChoice, u"٣"_s);
        question.sourceCategory = u"  الجبر "_s;
        for (const QString &text : {u"١"_s, u"٢"_s, u"٣"_s, u"٤"_s})
            question.options.append(QuestionOption{QString(), text, text == u"٣"});
        questions.append(question);
    }
    CardGameSettings settings;
    settings.sequentialQuestionCount = 5;
    // Every question opens with its options shown and its judge buttons hidden.
    settings.showOptionsInitially = true;
    openPage(questions, settings);
    click(u"startRound"_s);

    QVERIFY(shown(m_page, u"options"_s));
    QVERIFY(!shown(m_page, u"judgeButtons"_s));
    QCOMPARE(labelText(m_page, u"category"_s), u"المجال:   الجبر "_s);
    QCOMPARE(m_page->findChild<QAbstractButton *>(u"toggleOptions"_s)->text(), u"إخفاء خيارات الإجابة"_s);
    // option2 is a wrong option, so the first question is judged wrong.
    QTest::mouseClick(shownRow(m_page, u"option2"_s), Qt::LeftButton);
    // The next question's row now under the pointer gets the second press of the double-click.
    AppTappableCard *next = shownRow(m_page, u"option2"_s);
    QVERIFY(next);
    QTest::mouseDClick(next, Qt::LeftButton);
    QTest::mouseRelease(next, Qt::LeftButton);

    QCOMPARE(m_page->controller().round().wrongCount(), 1);
    QCOMPARE(m_page->controller().round().correctCount(), 0);
    QCOMPARE(pillText(m_page, u"progressPill"_s), u"السؤال 2 من 2"_s);
    QVERIFY(shown(m_page, u"options"_s)); // the next question's options show at first too
    // Toggling twice shows the judge buttons and then the options again, so option3, the correct
    // one, ends the round at 1 right and 1 wrong.
    click(u"toggleOptions"_s);
    QVERIFY(shown(m_page, u"judgeButtons"_s));
    click(u"toggleOptions"_s);
    QTest::mouseClick(shownRow(m_page, u"option3"_s), Qt::LeftButton);
    QCOMPARE(labelText(m_page, u"resultLine"_s), u"تمت الإجابة عن 2 من 2 • صحيح 1 • خطأ 1"_s);
}

void CardSequentialGamePageTest::digitOnlyTextsSitBesideTheirNumbers()
{
    // The question and all options but one hold only digits, signs and spaces, which have no
    // strong direction of their own.
    Question question = cardQuestion(u"d"_s, QuestionType::multipleChoice, u"+2"_s);
    question.text = u"15 + 3"_s;
    const QStringList options{u"+2"_s, u"-3"_s, u"18"_s, u"ثمانية"_s};
    for (const QString &text : options)
        question.options.append(QuestionOption{QString(), text, text == u"+2"});
    CardGameSettings settings;
    settings.showOptionsInitially = true;
    openPage({question}, settings);
    click(u"startRound"_s);

    // Without a strong letter a label would put its text at the far left, away from the option's number.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    // Keeps only the horizontal bits and AlignAbsolute, so vertical flags do not affect the
    // comparison with the right-absolute value.
    const auto horizontal = [](const QLabel *label) {
        return label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    };
    QCOMPARE(horizontal(m_page->findChild<QLabel *>(u"questionText"_s)), right);
    QStringList shownTexts;
    // Rows are named option1 to option4; the shown texts are compared after sorting, so the check
    // ignores the order the page shows them in.
    for (int row = 1; row <= options.size(); ++row) {
        AppTappableCard *card = shownRow(m_page, u"option%1"_s.arg(row));
        QVERIFY(card);
        const QLabel *text = card->findChild<QLabel *>(u"optionText"_s);
        shownTexts.append(text->text());
        QCOMPARE(horizontal(text), right);
    }
    shownTexts.sort();
    QStringList expected = options;
    expected.sort();
    QCOMPARE(shownTexts, expected);
}

void CardSequentialGamePageTest::anEmptyListAnnouncesNoQuestions()
{
    // An empty list with default settings.
    openPage({}, CardGameSettings());

    QCOMPARE(pillText(m_page, u"progressPill"_s), u"0 سؤال في الجولة"_s);
    QVERIFY(labelText(m_page, u"startLine"_s).startsWith(u"ستظهر 0 سؤال"_s));
    QVERIFY(!m_page->findChild<QAbstractButton *>(u"startRound"_s)->isEnabled());
    // Starting through the controller, past the disabled button, still leaves the start card
    // showing.
    m_page->controller().startRound();
    QVERIFY(shown(m_page, u"startCard"_s));
}

QTEST_MAIN(CardSequentialGamePageTest)
#include "card_sequential_game_page_test.moc"
