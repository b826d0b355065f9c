/*
 * Exercises the question panel of the honeycomb game. The panel takes its content from a
 * HoneycombQuestionPanelInputs value passed to setInputs, and its callbacks from
 * HoneycombQuestionPanelActions; it shows the question, badges, options, answer, clock and buttons
 * from these. Every test builds its panel with makePanel, whose callbacks each append their own
 * name to m_pressed, so a test can click buttons and compare the names in press order. The toggles
 * only report presses, and what is shown follows the next setInputs call. The answer and options
 * boxes fade in and out through named QVariantAnimations, which finishFade runs to their end.
 */
#include "features/games/presentation/honeycomb/honeycomb_question_panel.h"

#include "shared/presentation/widgets/app_primary_button.h"
#include "shared/presentation/widgets/app_secondary_button.h"
#include "theme/app_theme_tokens.h"

#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

using namespace Qt::StringLiterals;
using Badge = HoneycombQuestionDisplay::Badge;

namespace {

// The urgent clock colour, compared exactly against the panel's clock tint and time label; the
// normal colour is the theme's primary.
const QColor urgentRed(0xC6, 0x28, 0x28);

// Builds a question of the given type with a fixed id and text. Each option gets i + 1 as its id
// string, and only the first option has its flag set. An empty list leaves the question without
// options.
Question questionOf(QuestionType type, const QStringList &options = {})
{
    Question question;
    question.id = u"q1"_s;
    question.text = u"ما عاصمة المملكة؟"_s;
    question.type = type;
    for (qsizetype i = 0; i < options.size(); ++i)
        question.options.append(QuestionOption{QString::number(i + 1), options.at(i), i == 0});
    return question;
}

// Wraps the question with a default answer and no third value, a cell label of 7 and 30 seconds
// left. The cell label is what the cell badge shows when no letter is required.
HoneycombQuestionPanelInputs inputsFor(Question question, const QString &answer = u"الرياض"_s)
{
    HoneycombQuestionPanelInputs inputs;
    inputs.question = HoneycombPreparedQuestion{std::move(question), answer, std::nullopt};
    inputs.cellLabel = u"7"_s;
    inputs.remainingSeconds = 30;
    return inputs;
}

// The option rows as shown: each row's marker, then its text.
QStringList shownOptionRows(const HoneycombQuestionPanel &panel)
{
    QStringList rows;
    // Rows are found by the object name optionRow anywhere below the options box, and their labels
    // are joined with a single space in child order.
    for (const QWidget *row : panel.optionsBox()->findChildren<QWidget *>(u"optionRow"_s)) {
        QStringList parts;
        for (const QLabel *label : row->findChildren<QLabel *>())
            parts.append(label->text());
        rows.append(parts.join(u' '));
    }
    return rows;
}

// Jumps a running fade to its full duration so it ends at once. A missing or stopped animation is
// left alone, so calling this when no fade has started does nothing.
void finishFade(const HoneycombQuestionPanel &panel, const QString &name)
{
    if (auto *fade = panel.findChild<QVariantAnimation *>(name); fade && fade->state() == QAbstractAnimation::Running)
        fade->setCurrentTime(fade->duration());
}

} // namespace

class HoneycombQuestionPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theOptionsFollowTheQuestionAndTheirToggle_data();
    void theOptionsFollowTheQuestionAndTheirToggle();
    void theBadgesNameCategoryTypeUnitAndLetterOrCell_data();
    void theBadgesNameCategoryTypeUnitAndLetterOrCell();
    void theClockShowsTheTimeAndTurnsRedInItsLastRunningSeconds_data();
    void theClockShowsTheTimeAndTurnsRedInItsLastRunningSeconds();
    void theButtonsFollowTheModeAndStage_data();
    void theButtonsFollowTheModeAndStage();
    void theClockButtonStartsOrPausesAsTheClockStands();
    void theAnswerAndOptionsFadeInAndOut();
    void everyBankTextIsShownAsTyped();
    void textsStandAtThePageSideAndALongWordWraps();
    void theTogglesShowAListAnEyeOrACrossedEye_data();
    void theTogglesShowAListAnEyeOrACrossedEye();

private:
    HoneycombQuestionPanel *makePanel(const HoneycombQuestionPanelInputs &inputs);

    // Holds the current panel: makePanel replaces it and cleanup destroys it.
    std::unique_ptr<HoneycombQuestionPanel> m_panel;
    // Names of the actions fired, in order; cleared in init.
    QStringList m_pressed;
};

void HoneycombQuestionPanelTest::init()
{
    m_pressed.clear();
}

void HoneycombQuestionPanelTest::cleanup()
{
    m_panel.reset();
}

HoneycombQuestionPanel *HoneycombQuestionPanelTest::makePanel(const HoneycombQuestionPanelInputs &inputs)
{
    // record builds a callback that appends the given name. Because the name is captured by value,
    // each callback keeps its own name after the factory returns.
    const auto record = [this](const QString &name) { return [this, name] { m_pressed.append(name); }; };
    HoneycombQuestionPanelActions actions;
    actions.onToggleOptions = record(u"options"_s);
    actions.onToggleAnswer = record(u"answer"_s);
    actions.onStartTimer = record(u"start"_s);
    actions.onPauseTimer = record(u"pause"_s);
    actions.onResetTimer = record(u"reset"_s);
    actions.onCorrect = record(u"correct"_s);
    actions.onWrong = record(u"wrong"_s);
    actions.onReplaceQuestion = record(u"replace"_s);
    actions.onSkip = record(u"skip"_s);
    // Actions are fixed at construction and setInputs then fills in the content. The fixed 382 ×
    // 760 size gives a stable width for the layout checks.
    m_panel = std::make_unique<HoneycombQuestionPanel>(std::move(actions));
    m_panel->setInputs(inputs);
    m_panel->resize(382, 760);
    // The panel is shown so that isVisible reflects which children the panel itself hides.
    m_panel->show();
    return m_panel.get();
}

void HoneycombQuestionPanelTest::theOptionsFollowTheQuestionAndTheirToggle_data()
{
    QTest::addColumn<Question>("question");
    QTest::addColumn<bool>("showOptions");
    QTest::addColumn<QString>("toggle");      // empty: no options toggle
    QTest::addColumn<QStringList>("rows");    // as shown; empty when covered

    // This list holds five entries: the empty one and the whitespace-only one are dropped and the
    // spaces around the first are trimmed, leaving three rows.
    const Question fourOptions
        = questionOf(QuestionType::multipleChoice, {u" الرياض "_s, u""_s, u"جدة"_s, u"  "_s, u"مكة"_s});
    const QStringList seven{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};

    QTest::newRow("choice/covered") << fourOptions << false << u"إظهار الخيارات"_s << QStringList();
    QTest::newRow("choice/uncovered, blanks left out")
        << fourOptions << true << u"إخفاء الخيارات"_s << QStringList{u"أ الرياض"_s, u"ب جدة"_s, u"ج مكة"_s};
    // Markers run through six letters, and the seventh row's marker is its number, 7.
    QTest::newRow("choice/seven options, numbers past six")
        << questionOf(QuestionType::multipleChoice, seven) << true << u"إخفاء الخيارات"_s
        << QStringList{u"أ 1"_s, u"ب 2"_s, u"ج 3"_s, u"د 4"_s, u"هـ 5"_s, u"و 6"_s, u"7 7"_s};
    // With every option blank there are no rows, so the toggle disappears too, even with
    // showOptions set.
    QTest::newRow("choice/all blank") << questionOf(QuestionType::multipleChoice, {u" "_s, u""_s}) << true
                                      << QString() << QStringList();
    // A true-or-false question with no stored options still gets two rows made up by the panel.
    QTest::newRow("true or false/stored without options")
        << questionOf(QuestionType::trueFalse) << true << u"إخفاء الخيارات"_s
        << QStringList{u"أ صح"_s, u"ب خطأ"_s};
    // Fill-in-the-blank has no options, so it gets no toggle.
    QTest::newRow("fill in the blank") << questionOf(QuestionType::fillBlank) << true << QString() << QStringList();
}

void HoneycombQuestionPanelTest::theOptionsFollowTheQuestionAndTheirToggle()
{
    QFETCH(Question, question);
    QFETCH(bool, showOptions);
    QFETCH(QString, toggle);
    QFETCH(QStringList, rows);
    HoneycombQuestionPanelInputs inputs = inputsFor(question);
    inputs.showOptions = showOptions;

    HoneycombQuestionPanel *panel = makePanel(inputs);

    // The options toggle is shown only when there is something to uncover, and its text is checked
    // only then.
    QCOMPARE(panel->optionsToggle()->isVisible(), !toggle.isEmpty());
    if (!toggle.isEmpty())
        QCOMPARE(panel->optionsToggle()->text(), toggle);
    // With showOptions false the box stays hidden even though options exist, so covered rows are
    // never read.
    QCOMPARE(panel->optionsBox()->isVisible(), !rows.isEmpty());
    if (!rows.isEmpty())
        QCOMPARE(shownOptionRows(*panel), rows);
    // The answer toggle is there whatever the options.
    QVERIFY(panel->answerToggle()->isVisible());
    QCOMPARE(panel->answerToggle()->text(), u"إظهار الإجابة"_s);
    // inputsFor does not set showAnswer, so the answer box stays hidden while its toggle offers to
    // show it.
    QVERIFY(!panel->answerBox()->isVisible());
}

void HoneycombQuestionPanelTest::theBadgesNameCategoryTypeUnitAndLetterOrCell_data()
{
    // Badges come out as text and flag pairs in a fixed order: category, question type, unit, then
    // either the required letter or the cell.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QuestionType>("type");
    QTest::addColumn<std::optional<QString>>("requiredLetter");
    QTest::addColumn<QList<Badge>>("badges");

    // With a required letter, the last badge names that letter instead of the cell. The flag is
    // set on the category badge and on the letter or cell badge, and is clear on the type and unit
    // badges.
    QTest::newRow("all four, letter board")
        << u"جغرافيا"_s << u"3"_s << QuestionType::multipleChoice << std::optional<QString>(u"ر"_s)
        << QList<Badge>{{u"المجال: جغرافيا"_s, true}, {u"اختيار من متعدد"_s, false}, {u"الوحدة 3"_s, false},
                        {u"الحرف ر"_s, true}};
    // A whitespace-only category and unit produce no badge at all, leaving only type and cell. An
    // empty category is dropped the same way in the next row.
    QTest::newRow("blank category and unit, numbers board")
        << u"  "_s << u" "_s << QuestionType::trueFalse << std::optional<QString>()
        << QList<Badge>{{u"صح أو خطأ"_s, false}, {u"الخلية 7"_s, true}};
    QTest::newRow("fill in the blank") << QString() << u"10"_s << QuestionType::fillBlank
                                       << std::optional<QString>()
                                       << QList<Badge>{{u"أكمل الفراغ"_s, false}, {u"الوحدة 10"_s, false},
                                                       {u"الخلية 7"_s, true}};
}

void HoneycombQuestionPanelTest::theBadgesNameCategoryTypeUnitAndLetterOrCell()
{
    QFETCH(QString, category);
    QFETCH(QString, unit);
    QFETCH(QuestionType, type);
    QFETCH(std::optional<QString>, requiredLetter);
    QFETCH(QList<Badge>, badges);
    Question question = questionOf(type);
    question.sourceCategory = category;
    question.unit = unit;
    HoneycombQuestionPanelInputs inputs = inputsFor(question);
    inputs.requiredLetter = requiredLetter;

    const HoneycombQuestionPanel *panel = makePanel(inputs);

    // The whole list is compared, so order, count, texts and flags all matter.
    QCOMPARE(panel->badges(), badges);
}

void HoneycombQuestionPanelTest::theClockShowsTheTimeAndTurnsRedInItsLastRunningSeconds_data()
{
    // Each row sets the remaining seconds, whether the clock runs and whether timer controls are
    // shown. It then expects the time text, the caption and the urgent state.
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("timerControls");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("urgent");

    const QString answerTime = u"وقت الإجابة"_s;
    const QString answerTimeRunning = u"وقت الإجابة يعمل"_s;
    // Seconds are shown as two-digit minutes and seconds: 75 s is 1 min 15 s, so 01:15; 125 s
    // gives 02:05.
    QTest::newRow("75 s running") << 75 << true << true << u"01:15"_s << answerTimeRunning << false;
    QTest::newRow("180 s standing") << 180 << false << true << u"03:00"_s << answerTime << false;
    // Urgency starts at 10 seconds, and only while the clock runs: 11 running is not urgent, 10
    // running is, and 10, 5 and 0 standing are not.
    QTest::newRow("11 s running") << 11 << true << true << u"00:11"_s << answerTimeRunning << false;
    QTest::newRow("10 s running") << 10 << true << true << u"00:10"_s << answerTimeRunning << true;
    QTest::newRow("10 s paused") << 10 << false << true << u"00:10"_s << answerTime << false;
    QTest::newRow("5 s paused") << 5 << false << true << u"00:05"_s << answerTime << false;
    QTest::newRow("0 s") << 0 << false << true << u"00:00"_s << answerTime << false;
    // Without timer controls the caption changes to a fixed individual-round line. The urgent rule
    // still applies, as the row with 3 seconds running shows.
    QTest::newRow("individual round clock") << 125 << true << false << u"02:05"_s << u"وقت الجولة يعمل تلقائيًا"_s
                                            << false;
    QTest::newRow("individual, last seconds") << 3 << true << false << u"00:03"_s
                                              << u"وقت الجولة يعمل تلقائيًا"_s << true;
}

void HoneycombQuestionPanelTest::theClockShowsTheTimeAndTurnsRedInItsLastRunningSeconds()
{
    QFETCH(int, seconds);
    QFETCH(bool, running);
    QFETCH(bool, timerControls);
    QFETCH(QString, time);
    QFETCH(QString, caption);
    QFETCH(bool, urgent);
    HoneycombQuestionPanelInputs inputs = inputsFor(questionOf(QuestionType::fillBlank));
    inputs.remainingSeconds = seconds;
    inputs.timerRunning = running;
    inputs.showTimerControls = timerControls;

    const HoneycombQuestionPanel *panel = makePanel(inputs);

    QCOMPARE(panel->timeLabel()->text(), time);
    // The time reads left to right even inside the right-to-left panel, so the digits and colon
    // are not mirrored.
    QCOMPARE(panel->timeLabel()->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(panel->clockLabel()->text(), caption);
    QCOMPARE(panel->isUrgent(), urgent);
    const QColor primary = AppThemeTokens::fromPalette(panel->palette()).primary;
    // The clock tint and the time label's text colour switch between urgentRed and the theme
    // primary together.
    QCOMPARE(panel->clockTint(), urgent ? urgentRed : primary);
    QCOMPARE(panel->timeLabel()->palette().color(QPalette::WindowText), urgent ? urgentRed : primary);
    // The start/pause and reset buttons appear exactly when showTimerControls is set.
    QCOMPARE(panel->startPauseButton()->isVisible(), timerControls);
    QCOMPARE(panel->resetButton()->isVisible(), timerControls);
}

void HoneycombQuestionPanelTest::theButtonsFollowTheModeAndStage_data()
{
    QTest::addColumn<bool>("timerControlsEnabled");
    QTest::addColumn<bool>("judgeEnabled");
    QTest::addColumn<bool>("twoTeams");
    QTest::addColumn<bool>("actionsForMode");   // replace in the team modes, skip in individual mode
    QTest::addColumn<QStringList>("pressed");   // after a click on every button shown

    // twoTeams drives three inputs at once: timer controls and the replace button for the team
    // modes, and the skip button for individual mode.
    QTest::newRow("turns") << true << true << true << true
                           << QStringList{u"start"_s, u"reset"_s, u"correct"_s, u"wrong"_s, u"replace"_s};
    // A disabled button is still shown and clicked, but a click on a disabled button fires
    // nothing, so only replace, which stays enabled, is recorded.
    QTest::newRow("fastest/waiting for the quicker team") << false << false << true << true
                                                          << QStringList{u"replace"_s};
    QTest::newRow("fastest/second team ready") << true << false << true << true
                                               << QStringList{u"start"_s, u"reset"_s, u"replace"_s};
    QTest::newRow("fastest/first answer") << true << true << true << true
                                          << QStringList{u"start"_s, u"reset"_s, u"correct"_s, u"wrong"_s,
                                                         u"replace"_s};
    QTest::newRow("individual") << true << true << false << true
                                << QStringList{u"correct"_s, u"wrong"_s, u"skip"_s};
    // In individual mode skip follows judgeEnabled, so with judging off nothing at all is
    // recorded.
    QTest::newRow("individual/judging off") << true << false << false << true << QStringList();
    // Action sets without a replace or skip callback hide those buttons even when the inputs ask
    // for them.
    QTest::newRow("team mode without a replace action") << true << true << true << false
                                                        << QStringList{u"start"_s, u"reset"_s, u"correct"_s,
                                                                       u"wrong"_s};
    QTest::newRow("individual without a skip action") << true << true << false << false
                                                      << QStringList{u"correct"_s, u"wrong"_s};
}

void HoneycombQuestionPanelTest::theButtonsFollowTheModeAndStage()
{
    QFETCH(bool, timerControlsEnabled);
    QFETCH(bool, judgeEnabled);
    QFETCH(bool, twoTeams);
    QFETCH(bool, actionsForMode);
    QFETCH(QStringList, pressed);
    HoneycombQuestionPanelInputs inputs = inputsFor(questionOf(QuestionType::fillBlank));
    inputs.timerControlsEnabled = timerControlsEnabled;
    inputs.judgeEnabled = judgeEnabled;
    inputs.showTimerControls = twoTeams;
    inputs.showReplaceButton = twoTeams;
    inputs.showSkipButton = !twoTeams;
    HoneycombQuestionPanel *panel = makePanel(inputs);
    // setActions after construction swaps in callbacks with no replace, skip or pause entry, and
    // the panel must then hide the replace or skip button.
    if (!actionsForMode) {
        HoneycombQuestionPanelActions actions;
        const auto record = [this](const QString &name) { return [this, name] { m_pressed.append(name); }; };
        actions.onStartTimer = record(u"start"_s);
        actions.onResetTimer = record(u"reset"_s);
        actions.onCorrect = record(u"correct"_s);
        actions.onWrong = record(u"wrong"_s);
        panel->setActions(actions);
    }

    const QList<QAbstractButton *> buttons{panel->startPauseButton(), panel->resetButton(), panel->correctButton(),
                                           panel->wrongButton(), panel->replaceButton(), panel->skipButton()};
    // Buttons are clicked in this fixed order, so pressed lists names in the same order; hidden
    // buttons are skipped.
    for (QAbstractButton *button : buttons) {
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
    }

    QCOMPARE(m_pressed, pressed);
    QCOMPARE(panel->replaceButton()->isVisible(), twoTeams && actionsForMode);
    QCOMPARE(panel->skipButton()->isVisible(), !twoTeams && actionsForMode);
    // Correct, wrong and skip all follow judgeEnabled, replace is enabled in every row, and the
    // two timer buttons follow timerControlsEnabled.
    QCOMPARE(panel->correctButton()->isEnabled(), judgeEnabled);
    QCOMPARE(panel->wrongButton()->isEnabled(), judgeEnabled);
    QCOMPARE(panel->skipButton()->isEnabled(), judgeEnabled);
    QVERIFY(panel->replaceButton()->isEnabled());
    QCOMPARE(panel->startPauseButton()->isEnabled(), timerControlsEnabled);
    QCOMPARE(panel->resetButton()->isEnabled(), timerControlsEnabled);
}

void HoneycombQuestionPanelTest::theClockButtonStartsOrPausesAsTheClockStands()
{
    HoneycombQuestionPanelInputs inputs = inputsFor(questionOf(QuestionType::fillBlank));
    HoneycombQuestionPanel *panel = makePanel(inputs);
    // The clock starts out standing, so the button offers to start and a click fires onStartTimer.
    QCOMPARE(panel->startPauseButton()->toolTip(), u"بدء الوقت"_s);
    QCOMPARE(panel->resetButton()->toolTip(), u"إعادة الوقت"_s);
    QTest::mouseClick(panel->startPauseButton(), Qt::LeftButton);

    // Once the inputs say the clock runs, the same button becomes pause: its tooltip changes and a
    // click fires onPauseTimer instead.
    inputs.timerRunning = true;
    panel->setInputs(inputs);
    QCOMPARE(panel->startPauseButton()->toolTip(), u"إيقاف الوقت"_s);
    QTest::mouseClick(panel->startPauseButton(), Qt::LeftButton);

    QCOMPARE(m_pressed, (QStringList{u"start"_s, u"pause"_s}));
}

void HoneycombQuestionPanelTest::theAnswerAndOptionsFadeInAndOut()
{
    HoneycombQuestionPanelInputs inputs = inputsFor(questionOf(QuestionType::trueFalse), u"صح"_s);
    HoneycombQuestionPanel *panel = makePanel(inputs);
    // Each toggle click fires its own callback, and the names appear in the order of the clicks.
    QTest::mouseClick(panel->answerToggle(), Qt::LeftButton);
    QTest::mouseClick(panel->optionsToggle(), Qt::LeftButton);
    QCOMPARE(m_pressed, (QStringList{u"answer"_s, u"options"_s}));
    // The panel shows what the game screen says, not what was pressed.
    QVERIFY(!panel->answerBox()->isVisible());

    // Showing the answer makes its box visible at once and starts answerFade, and finishing both
    // fades leaves both boxes shown.
    inputs.showAnswer = true;
    inputs.showOptions = true;
    panel->setInputs(inputs);
    QVERIFY(panel->answerBox()->isVisible());
    QVERIFY(panel->optionsBox()->isVisible());
    QCOMPARE(panel->findChild<QVariantAnimation *>(u"answerFade"_s)->state(), QAbstractAnimation::Running);
    QCOMPARE(panel->answerLabel()->text(), u"صح"_s);
    QCOMPARE(panel->answerToggle()->text(), u"إخفاء الإجابة"_s);
    QCOMPARE(panel->optionsToggle()->text(), u"إخفاء الخيارات"_s);
    finishFade(*panel, u"answerFade"_s);
    finishFade(*panel, u"optionsFade"_s);
    QVERIFY(panel->answerBox()->isVisible());

    // Hiding goes through the same answerFade, and the box is hidden only when that fade ends,
    // after the 200 ms checked last. The options box is left shown.
    inputs.showAnswer = false;
    panel->setInputs(inputs);
    QVERIFY(panel->answerBox()->isVisible());      // still fading out
    finishFade(*panel, u"answerFade"_s);
    QVERIFY(!panel->answerBox()->isVisible());
    QVERIFY(panel->optionsBox()->isVisible());
    QCOMPARE(panel->findChild<QVariantAnimation *>(u"answerFade"_s)->duration(), 200);
}

void HoneycombQuestionPanelTest::everyBankTextIsShownAsTyped()
{
    // Markup is placed in every source field: the options, the question, the answer and the
    // category.
    Question question = questionOf(QuestionType::multipleChoice, {u"<b>أ</b>"_s, u"<i>ب</i>"_s});
    question.text = u"<h1>ما الناتج؟</h1>"_s;
    question.sourceCategory = u"<u>رياضيات</u>"_s;
    HoneycombQuestionPanelInputs inputs = inputsFor(question, u"<b>أ</b>"_s);
    inputs.showOptions = true;
    inputs.showAnswer = true;

    const HoneycombQuestionPanel *panel = makePanel(inputs);

    QCOMPARE(panel->questionLabel()->text(), u"<h1>ما الناتج؟</h1>"_s);
    QCOMPARE(panel->answerLabel()->text(), u"<b>أ</b>"_s);
    QCOMPARE(shownOptionRows(*panel), (QStringList{u"أ <b>أ</b>"_s, u"ب <i>ب</i>"_s}));
    QCOMPARE(panel->badges().first().text, u"المجال: <u>رياضيات</u>"_s);
    // Every label uses plain text format, so markup is displayed as typed rather than rendered.
    for (const QLabel *label : panel->findChildren<QLabel *>())
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

void HoneycombQuestionPanelTest::textsStandAtThePageSideAndALongWordWraps()
{
    // A 210-letter word with no break points, along with signed numbers, an English word and
    // Arabic text, tests both alignment and wrapping.
    const QString longWord(210, u'ب');
    Question question = questionOf(QuestionType::multipleChoice, {u"+2"_s, u"-3"_s, u"Paris"_s, u"الرياض"_s, longWord});
    question.text = u"1 + 1 = ?"_s;
    HoneycombQuestionPanelInputs inputs = inputsFor(question, u"+2"_s);
    inputs.showOptions = true;
    inputs.showAnswer = true;
    const HoneycombQuestionPanel *panel = makePanel(inputs);
    QCOMPARE(panel->layoutDirection(), Qt::RightToLeft);

    // Every text at the page's side, an English option ("Paris") included; each reads in its own order inside it.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;
    // Masks off the vertical flags, keeping the horizontal side and AlignAbsolute; AlignAbsolute
    // stops right-to-left layout from mirroring the side.
    const auto side = [](const QLabel *label) {
        return label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    };
    QCOMPARE(side(panel->questionLabel()), right);
    QCOMPARE(side(panel->answerLabel()), right);
    QList<Qt::Alignment> options;
    for (const QWidget *row : panel->optionsBox()->findChildren<QWidget *>(u"optionRow"_s))
        options.append(side(row->findChildren<QLabel *>().last()));
    QCOMPARE(options, (QList<Qt::Alignment>{right, right, right, right, right}));

    // The long word breaks inside the panel: no text is wider than the panel.
    QCoreApplication::processEvents();
    for (const QLabel *label : panel->findChildren<QLabel *>()) {
        if (!label->isVisible())
            continue;
        // Each visible label's rectangle, in panel coordinates, must start at 0 or later and end
        // inside the panel width. The failure message names the label by its first 20 characters.
        const QRect placed(label->mapTo(panel, QPoint()), label->size());
        QVERIFY2(placed.left() >= 0 && placed.right() < panel->width(), qPrintable(label->text().left(20)));
    }
    if (const QString folder = qEnvironmentVariable("ZELVORA_SCREEN_GRABS"); !folder.isEmpty())
        m_panel->grab().save(folder + u"/honeycomb-panel-mixed-texts.png"_s);
}

void HoneycombQuestionPanelTest::theTogglesShowAListAnEyeOrACrossedEye_data()
{
    // One flag drives both showOptions and showAnswer.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<AppIcon>("optionsIcon");
    QTest::addColumn<AppIcon>("answerIcon");

    // When covered, the options toggle shows a list icon and the answer toggle an open eye; when
    // uncovered, both show the crossed eye.
    QTest::newRow("covered") << false << AppIcon::list << AppIcon::eyeOpen;
    QTest::newRow("uncovered") << true << AppIcon::eyeOff << AppIcon::eyeOff;
}

void HoneycombQuestionPanelTest::theTogglesShowAListAnEyeOrACrossedEye()
{
    QFETCH(bool, shown);
    QFETCH(AppIcon, optionsIcon);
    QFETCH(AppIcon, answerIcon);
    HoneycombQuestionPanelInputs inputs = inputsFor(questionOf(QuestionType::multipleChoice, {u"1"_s, u"2"_s}));
    inputs.showOptions = shown;
    inputs.showAnswer = shown;

    const HoneycombQuestionPanel *panel = makePanel(inputs);

    QCOMPARE(panel->optionsToggle()->appIcon(), optionsIcon);
    QCOMPARE(panel->answerToggle()->appIcon(), answerIcon);
}

QTEST_MAIN(HoneycombQuestionPanelTest)
#include "honeycomb_question_panel_test.moc"
