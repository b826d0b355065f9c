/*
 * Checks the round panel in a fastest-team race, built over a TestGame and driven through that
 * game's controller rather than through the panel. One test destroys the controller and then
 * refreshes the panel and presses its buttons. The other test is data-driven. It moves the race
 * through up to three cumulative steps and checks which of the four boxes is visible after a
 * refresh. When an environment variable names a folder, it also saves a screenshot of each stage
 * there.
 */
#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_game_test_support.h"
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_round_panel.h"
#include "shared/presentation/widgets/app_primary_button.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a fastest-race round on a numbers board of size 5 with golden cells set to zero and three
// fill-blank questions with ids q1, q2 and q3.
HoneycombRoundInputs fastestRound()
{
    HoneycombRoundInputs inputs;
    inputs.settings.playMode = HoneycombPlayMode::fastest;
    inputs.settings.boardType = HoneycombBoardType::numbers;
    inputs.settings.boardSize = 5;
    inputs.settings.goldenCellCount = 0;
    inputs.sourceCode = u"bank"_s;
    for (int i = 1; i <= 3; ++i) {
        Question question;
        question.id = u"q"_s + QString::number(i);
        question.text = u"سؤال"_s;
        question.type = QuestionType::fillBlank;
        question.correct = u"جواب"_s;
        // Each question id is also entered in sourceQuestionIds, so the round's questions and its
        // source set name the same three ids.
        inputs.sourceQuestionIds.insert(question.id);
        inputs.questions.append(question);
    }
    return inputs;
}

} // namespace

class HoneycombRoundPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outlivesItsControllerHarmlessly();
    void eachStageOfTheRaceShowsItsOwnBox_data();
    void eachStageOfTheRaceShowsItsOwnBox();
};

// The game screen destroys the round's controller before its widgets, and a round may end the screen from inside
// one of the panel's own presses: a panel left behind must neither read nor call the controller that is gone
// (AddressSanitizer reports it when it does).
void HoneycombRoundPanelTest::outlivesItsControllerHarmlessly()
{
    TestGame game(fastestRound());
    // The panel reads the game that TestGame owns, so later taps and judgements made on the game
    // show up only after panel.refresh().
    HoneycombRoundPanel panel(game.game());
    game.tap(0); // a question opens: the race's picker and the judge buttons are live
    panel.refresh();
    const QString header = panel.headerText();
    // Any one team button under the picker is enough, because it is only pressed after the
    // controller is gone.
    auto *teamButton = panel.fastestPicker()->findChild<HoneycombFilledButton *>();
    QVERIFY(teamButton);

    // Only the controller ends here; the panel, its question panel and the button pointer taken
    // above stay alive for the calls below.
    game.controller.reset();

    panel.refresh();
    // After the reset, a refresh must keep the header it last showed rather than read a new one.
    QCOMPARE(panel.headerText(), header);
    teamButton->click();
    panel.questionPanel()->correctButton()->click();
    panel.questionPanel()->wrongButton()->click();
    // Runs whatever the clicks queued, so a deferred call into the destroyed controller would also
    // run inside this test.
    QCoreApplication::processEvents();
}

void HoneycombRoundPanelTest::eachStageOfTheRaceShowsItsOwnBox_data()
{
    // How far the race goes: 0 nothing asked, 1 a question open, 2 the fastest team named, 3 that team wrong.
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("hint");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<bool>("teamCard");
    QTest::addColumn<bool>("transfer");
    // Each row gives the steps and then the expected visibility of hint, picker, team card and
    // transfer card; only the last stage shows two boxes at once.
    QTest::newRow("before a question") << 0 << true << false << false << false;
    QTest::newRow("waiting for the fastest") << 1 << false << true << false << false;
    QTest::newRow("the fastest answers") << 2 << false << false << true << false;
    QTest::newRow("the right passes over") << 3 << false << false << true << true;
}

void HoneycombRoundPanelTest::eachStageOfTheRaceShowsItsOwnBox()
{
    QFETCH(int, steps);
    QFETCH(bool, hint);
    QFETCH(bool, picker);
    QFETCH(bool, teamCard);
    QFETCH(bool, transfer);
    TestGame game(fastestRound());
    HoneycombRoundPanel panel(game.game());
    // The steps add up: for example, steps 3 opens cell 0, names teamOne as fastest and then
    // judges it wrong.
    if (steps >= 1)
        game.tap(0);
    if (steps >= 2)
        game.game().selectFastestTeam(HoneycombCellOwner::teamOne);
    if (steps >= 3)
        game.wrong();
    // The refresh comes before show(), so the visibility read below reflects the state after the
    // steps.
    panel.refresh();
    panel.resize(HoneycombRoundPanel::panelWidth, 700);
    panel.show();
    // Waiting for exposure means the panel has been shown in a real window before visibility is
    // read and before the optional grab.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));

    QCOMPARE(panel.hintBox()->isVisible(), hint);
    QCOMPARE(panel.fastestPicker()->isVisible(), picker);
    QCOMPARE(panel.activeTeamCard()->isVisible(), teamCard);
    QCOMPARE(panel.transferCard()->isVisible(), transfer);
    // Once teamOne is judged wrong, the active team text must name teamTwo, the team the right to
    // answer passes to.
    if (transfer)
        QVERIFY(panel.activeTeamText().contains(honeycombTeamName(HoneycombCellOwner::teamTwo)));

    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty()) {
        // The file name comes from the data tag with spaces turned into hyphens, for example
        // honeycomb-round-panel-before-a-question.png.
        QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        panel.grab().save(folder + u"/honeycomb-round-panel-"_s + name + u".png"_s);
    }
}

QTEST_MAIN(HoneycombRoundPanelTest)
#include "honeycomb_round_panel_test.moc"
