/*
 * Checks the text and colour helpers that the honeycomb game screen shows. Each case builds only
 * the inputs a helper reads: a play mode, a hand-made game state, a team or the game settings. It
 * then compares the returned Arabic string or colour with the expected one. Each data-driven slot
 * pairs a _data function that fills QTest rows with a body that fetches the columns by name and
 * makes its comparisons. No controller, clock or audio is involved here.
 */
#include "features/games/presentation/honeycomb/honeycomb_game_texts.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Short names keep the data rows readable. Red is team one and green is team two, matching the
// colour names the expected chip texts use.
constexpr auto turns = HoneycombPlayMode::turns;
constexpr auto fastest = HoneycombPlayMode::fastest;
constexpr auto individual = HoneycombPlayMode::individual;
constexpr auto red = HoneycombCellOwner::teamOne;
constexpr auto green = HoneycombCellOwner::teamTwo;
using Stage = HoneycombFastestStage;

// Builds a default state that differs only in the fastest-mode stage and, optionally, the armed
// golden bonus, which are the two fields the fastest and turns rows vary.
HoneycombGameState stateAt(Stage stage, std::optional<HoneycombGoldenTargetMode> target = std::nullopt)
{
    HoneycombGameState state;
    state.fastestStage = stage;
    state.goldenTargetMode = target;
    return state;
}

} // namespace

class HoneycombGameTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHintFollowsTheModeAndWhereTheRoundStands_data();
    void theHintFollowsTheModeAndWhereTheRoundStands();
    void theFastestChipNamesWhoAnswersOrWhatToDo_data();
    void theFastestChipNamesWhoAnswersOrWhatToDo();
    void theTimerIsDarkRedOnlyInItsLastRunningSeconds_data();
    void theTimerIsDarkRedOnlyInItsLastRunningSeconds();
    void theBoardAndModeLinesNameSizeTypeAndMode();
    void theTransferCardNamesBothTeamsOrTheOtherTeam();
};

void HoneycombGameTextsTest::theHintFollowsTheModeAndWhereTheRoundStands_data()
{
    QTest::addColumn<HoneycombPlayMode>("mode");
    QTest::addColumn<HoneycombGameState>("state");
    QTest::addColumn<QString>("hint");

    // The timedOut state also has roundClockStarted set, yet its row expects the timeout text, so
    // individual mode must check the timeout before the running clock.
    HoneycombGameState timedOut;
    timedOut.roundClockStarted = true;
    timedOut.roundTimedOut = true;
    HoneycombGameState running;
    running.roundClockStarted = true;
    QTest::newRow("individual/timed out") << individual << timedOut << u"انتهى وقت الجولة قبل اكتمال المسار."_s;
    QTest::newRow("individual/clock running")
        << individual << running << u"الوقت مستمر. الإجابة الصحيحة تملك الخلية، والخطأ أو التجاوز يغلقها بالأسود."_s;
    QTest::newRow("individual/before the first cell")
        << individual << HoneycombGameState{}
        << u"اختر أول خلية لبدء وقت الجولة تلقائيًا. أكمل مسارًا أفقيًا أو رأسيًا قبل انتهاء الوقت."_s;
    // An armed golden target outranks the stage. The shield row sets stage goldenTeam, which on
    // its own gives the last row's text, but it expects the shield text instead.
    QTest::newRow("turns/remove opponent armed")
        << turns << stateAt(Stage::waitingForCell, HoneycombGoldenTargetMode::removeOpponent)
        << u"مكافأة ذهبية: اختر خلية مملوكة للمنافس. إذا كانت محمية بدرع فسينكسر الدرع فقط."_s;
    QTest::newRow("fastest/shield armed wins over the stage")
        << fastest << stateAt(Stage::goldenTeam, HoneycombGoldenTargetMode::shieldOwnCell)
        << u"مكافأة ذهبية: اختر خلية من خلايا فريقك لوضع الدرع عليها."_s;
    // With nothing armed, turns mode has one hint for a default state, while fastest mode picks
    // one line per stage in the rows below.
    QTest::newRow("turns/otherwise") << turns << HoneycombGameState{}
                                     << u"اختر خلية، اعرض السؤال، ثم شغّل الوقت عندما يصبح الفريق جاهزًا للإجابة."_s;
    QTest::newRow("fastest/waiting for a cell")
        << fastest << stateAt(Stage::waitingForCell) << u"اختر خلية لعرض السؤال، ثم حدّد الفريق الأسرع."_s;
    QTest::newRow("fastest/waiting for the buzz")
        << fastest << stateAt(Stage::waitingForBuzz) << u"السؤال ظاهر الآن. حدّد الفريق الأسرع."_s;
    QTest::newRow("fastest/first answer")
        << fastest << stateAt(Stage::firstAnswer)
        << u"الفريق الأسرع يجيب الآن. إذا أخطأ ينتقل حق الإجابة للفريق الآخر."_s;
    QTest::newRow("fastest/second ready")
        << fastest << stateAt(Stage::secondReady) << u"أكمل قراءة السؤال أو أعده للفريق الآخر، ثم ابدأ وقت إجابته."_s;
    QTest::newRow("fastest/second answer")
        << fastest << stateAt(Stage::secondAnswer)
        << u"الفريق الثاني يجيب الآن. إذا لم يجب صحيحًا يتغير السؤال وتبدأ منافسة الأسرع من جديد."_s;
    QTest::newRow("fastest/golden team") << fastest << stateAt(Stage::goldenTeam)
                                         << u"تم اكتشاف خلية ذهبية. حدّد الفريق المستفيد منها يدويًا."_s;
}

void HoneycombGameTextsTest::theHintFollowsTheModeAndWhereTheRoundStands()
{
    QFETCH(HoneycombPlayMode, mode);
    QFETCH(HoneycombGameState, state);
    QFETCH(QString, hint);

    QCOMPARE(HoneycombGameTexts::modeSummary(mode, state), hint);
}

void HoneycombGameTextsTest::theFastestChipNamesWhoAnswersOrWhatToDo_data()
{
    // An empty team means nobody holds the answer. The rows give a team only in the answer stages,
    // where the chip names it. Elsewhere the team is empty and the chip says what to do next.
    QTest::addColumn<std::optional<HoneycombCellOwner>>("team");
    QTest::addColumn<HoneycombFastestStage>("stage");
    QTest::addColumn<QString>("chip");

    using Team = std::optional<HoneycombCellOwner>;
    QTest::newRow("green answers") << Team(green) << Stage::firstAnswer << u"يجيب الآن: الأخضر"_s;
    QTest::newRow("red answers second") << Team(red) << Stage::secondAnswer << u"يجيب الآن: الأحمر"_s;
    QTest::newRow("waiting for the buzz") << Team() << Stage::waitingForBuzz << u"حدّد الأسرع"_s;
    QTest::newRow("golden team") << Team() << Stage::goldenTeam << u"حدّد مستفيد الذهبية"_s;
    QTest::newRow("waiting for a cell") << Team() << Stage::waitingForCell << u"جاهز للسؤال"_s;
}

void HoneycombGameTextsTest::theFastestChipNamesWhoAnswersOrWhatToDo()
{
    QFETCH(std::optional<HoneycombCellOwner>, team);
    QFETCH(HoneycombFastestStage, stage);
    QFETCH(QString, chip);

    QCOMPARE(HoneycombGameTexts::fastestChip(team, stage), chip);
}

void HoneycombGameTextsTest::theTimerIsDarkRedOnlyInItsLastRunningSeconds_data()
{
    QTest::addColumn<HoneycombPlayMode>("mode");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("red");

    // Red starts at ten seconds: 11 seconds running keeps the primary colour, while 10 and 3
    // running turn dark red. A paused or stopped timer is not red, even at 5 or 0. The two team
    // modes share one caption and individual mode has another, with a running suffix added only
    // while the timer runs.
    QTest::newRow("team mode, 11 s running") << turns << 11 << true << u"وقت الإجابة • يعمل"_s << false;
    QTest::newRow("team mode, 10 s running") << fastest << 10 << true << u"وقت الإجابة • يعمل"_s << true;
    QTest::newRow("team mode, 5 s paused") << turns << 5 << false << u"وقت الإجابة"_s << false;
    QTest::newRow("individual, 0 s stopped") << individual << 0 << false << u"وقت الجولة"_s << false;
    QTest::newRow("individual, 3 s running") << individual << 3 << true << u"وقت الجولة • يعمل"_s << true;
}

void HoneycombGameTextsTest::theTimerIsDarkRedOnlyInItsLastRunningSeconds()
{
    QFETCH(HoneycombPlayMode, mode);
    QFETCH(int, seconds);
    QFETCH(bool, running);
    QFETCH(QString, caption);
    QFETCH(bool, red);
    // Any primary colour will do here. It must come back unchanged whenever the timer is outside
    // its red window.
    const QColor primary(0x6D, 0x4A, 0xD8);

    QCOMPARE(HoneycombGameTexts::timerCaption(mode, running), caption);
    QCOMPARE(HoneycombGameTexts::timerColor(seconds, running, primary), red ? QColor(0xC6, 0x28, 0x28) : primary);
}

void HoneycombGameTextsTest::theBoardAndModeLinesNameSizeTypeAndMode()
{
    HoneycombGameSettings settings;
    settings.boardSize = 5;
    settings.boardType = HoneycombBoardType::numbers;
    settings.playMode = turns;
    // The chip puts the size first. The portal line runs mode, board type and size, joined by
    // bullets with double spaces. The second block shows that a new size and the mixed board type
    // flow through as well.
    QCOMPARE(HoneycombGameTexts::boardChip(settings), u"5×5 • أرقام"_s);
    QCOMPARE(HoneycombGameTexts::portalModeLine(settings), u"نظام الأدوار  •  أرقام  •  5×5"_s);

    settings.boardSize = 7;
    settings.boardType = HoneycombBoardType::mixedLetters;
    settings.playMode = fastest;
    QCOMPARE(HoneycombGameTexts::portalModeLine(settings),
             u"الأسرع في الإجابة  •  حروف عربية + إنجليزية  •  7×7"_s);
}

void HoneycombGameTextsTest::theTransferCardNamesBothTeamsOrTheOtherTeam()
{
    // A known team is named by its colour, and an empty team falls back to a generic other-team
    // wording. The transfer line is checked only by how it starts, so the text after its first
    // sentence is free to change.
    QCOMPARE(HoneycombGameTexts::transferTitle(green), u"انتقل حق الإجابة إلى الفريق الأخضر"_s);
    QCOMPARE(HoneycombGameTexts::transferTitle(std::nullopt), u"انتقل حق الإجابة إلى الفريق الآخر"_s);
    QVERIFY(HoneycombGameTexts::transferLine(red).startsWith(u"الفريق الأحمر لم يجب إجابة صحيحة."_s));
    QVERIFY(HoneycombGameTexts::transferLine(std::nullopt).startsWith(u"الفريق الآخر لم يجب"_s));
}

QTEST_MAIN(HoneycombGameTextsTest)
#include "honeycomb_game_texts_test.moc"
