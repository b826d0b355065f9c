#include "features/games/honeycomb_game_test_support.h"
#include "features/games/presentation/honeycomb/honeycomb_filled_button.h"
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"
#include "features/games/presentation/honeycomb/honeycomb_round_panel.h"
#include "shared/presentation/widgets/app_primary_button.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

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
};

// The game screen destroys the round's controller before its widgets, and a round may end the screen from inside
// one of the panel's own presses: a panel left behind must neither read nor call the controller that is gone
// (AddressSanitizer reports it when it does).
void HoneycombRoundPanelTest::outlivesItsControllerHarmlessly()
{
    TestGame game(fastestRound());
    HoneycombRoundPanel panel(game.game());
    game.tap(0); // a question opens: the race's picker and the judge buttons are live
    panel.refresh();
    const QString header = panel.headerText();
    auto *teamButton = panel.fastestPicker()->findChild<HoneycombFilledButton *>();
    QVERIFY(teamButton);

    game.controller.reset();

    panel.refresh();
    QCOMPARE(panel.headerText(), header);
    teamButton->click();
    panel.questionPanel()->correctButton()->click();
    panel.questionPanel()->wrongButton()->click();
    QCoreApplication::processEvents();
}

QTEST_MAIN(HoneycombRoundPanelTest)
#include "honeycomb_round_panel_test.moc"
