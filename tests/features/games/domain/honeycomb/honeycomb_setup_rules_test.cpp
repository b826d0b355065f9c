/*
 * Tests for HoneycombSetupRules, the static helpers behind game setup. They cover choosing the
 * saved question source, normalising settings for a source, golden cell counts per play mode,
 * toggling and filtering units, counting questions, the refusal shown before a start, building
 * round-one inputs and the labels shown to the teacher. Most tests share a source built by
 * sourceWith and a four-question snapshot over units 1 and 2 in which q1 is already used.
 */
#include "features/games/domain/honeycomb/honeycomb_setup_rules.h"
#include "platform/text/arabic_count.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Only id, unit, type and correct answer are set. Those are the only question fields these rules
// are tested against.
Question question(const QString &id, const QString &unit, const QString &answer,
                  QuestionType type = QuestionType::fillBlank)
{
    Question result;
    result.id = id;
    result.unit = unit;
    result.type = type;
    result.correct = answer;
    return result;
}

// The default forced type, none, leaves the board type free. Only the source names tested below
// force a board type.
GameQuestionSource sourceWith(const QString &code, bool lockUnits = false, const QString &forced = u"none"_s)
{
    GameQuestionSource source;
    source.code = code;
    source.lockUnits = lockUnits;
    source.forcedBoardType = forced;
    return source;
}

ActiveUserSubject activeSubject()
{
    return ActiveUserSubject{u"s"_s, u"c"_s, u"المرحلة"_s, u"الصف"_s, u"الفصل"_s, u"العلوم"_s};
}

// Four questions in two units; q1 is used.
HoneycombQuestionSourceSnapshot snapshotOf(const GameQuestionSource &source)
{
    // Unit 1 holds q1 and q3, and unit 2 holds q2 and q4. All answers are written in Arabic
    // script, so an English-letter board finds none suitable.
    HoneycombQuestionSourceSnapshot snapshot;
    snapshot.source = source;
    snapshot.activeSubject = activeSubject();
    snapshot.questions = {question(u"q1"_s, u"1"_s, u"أسد"_s), question(u"q2"_s, u"2"_s, u"بحر"_s),
                          question(u"q3"_s, u"1"_s, u"تمر"_s), question(u"q4"_s, u"2"_s, u"ثلج"_s)};
    snapshot.usedQuestionIds = {u"q1"_s};
    return snapshot;
}

} // namespace

class HoneycombSetupRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedSourceFallsBackToTheBankThenToTheFirst_data();
    void savedSourceFallsBackToTheBankThenToTheFirst();
    void normalisingFollowsWhatTheSourceImposes_data();
    void normalisingFollowsWhatTheSourceImposes();
    void goldenCellsFollowThePlayMode_data();
    void goldenCellsFollowThePlayMode();
    void unitsToggleInCodeUnitOrder();
    void filteringAndCountingFollowTheSelectedUnits();
    void startIsRefusedByTheFirstFailingCheck_data();
    void startIsRefusedByTheFirstFailingCheck();
    void roundOneCarriesTheWholeSourceAsTheCycle();
    void textsReadAsTheTeacherSeesThem_data();
    void textsReadAsTheTeacherSeesThem();
};

// The resolution order is the saved code if it is offered, then bank if it is offered, then the
// first source offered. An empty saved code counts as not offered.
void HoneycombSetupRulesTest::savedSourceFallsBackToTheBankThenToTheFirst_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("saved/offered") << QStringList{u"bank"_s, u"my"_s, u"x"_s} << u"x"_s << u"x"_s;
    QTest::newRow("saved gone/bank offered") << QStringList{u"my"_s, u"bank"_s} << u"x"_s << u"bank"_s;
    QTest::newRow("saved gone/no bank") << QStringList{u"y"_s, u"z"_s} << u"x"_s << u"y"_s;
    QTest::newRow("saved empty/no bank") << QStringList{u"z"_s} << QString() << u"z"_s;
}

void HoneycombSetupRulesTest::savedSourceFallsBackToTheBankThenToTheFirst()
{
    QFETCH(QStringList, offered);
    QFETCH(QString, saved);
    QFETCH(QString, resolved);

    QList<GameQuestionSource> sources;
    for (const QString &code : offered)
        sources.append(sourceWith(code));
    QCOMPARE(HoneycombSetupRules::resolveSavedSource(sources, saved).code, resolved);
}

void HoneycombSetupRulesTest::normalisingFollowsWhatTheSourceImposes_data()
{
    QTest::addColumn<bool>("lockUnits");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<HoneycombBoardType>("boardType");

    // Locked units clear the selection, and the three source names each force their board type.
    // The camelCase settings spelling matches none of them, so the English-letter type is kept.
    const QStringList kept{u"1"_s, u"2"_s};
    QTest::newRow("free") << false << u"none"_s << kept << HoneycombBoardType::englishLetters;
    QTest::newRow("locked units") << true << u"none"_s << QStringList() << HoneycombBoardType::englishLetters;
    QTest::newRow("forced/numbers") << false << u"numbers"_s << kept << HoneycombBoardType::numbers;
    QTest::newRow("forced/arabic") << false << u"arabic_letters"_s << kept << HoneycombBoardType::arabicLetters;
    QTest::newRow("forced/mixed") << false << u"mixed_letters"_s << kept << HoneycombBoardType::mixedLetters;
    QTest::newRow("forced/settings name is not a source name")
        << false << u"arabicLetters"_s << kept << HoneycombBoardType::englishLetters;
}

void HoneycombSetupRulesTest::normalisingFollowsWhatTheSourceImposes()
{
    QFETCH(bool, lockUnits);
    QFETCH(QString, forced);
    QFETCH(QStringList, units);
    QFETCH(HoneycombBoardType, boardType);

    // Only the source code, the units and the board type may change. The row checks that board
    // size 7 survives normalising.
    HoneycombGameSettings settings;
    settings.questionSource = u"old"_s;
    settings.selectedUnits = {u"1"_s, u"2"_s};
    settings.boardType = HoneycombBoardType::englishLetters;
    settings.boardSize = 7;

    const HoneycombGameSettings normalised = HoneycombSetupRules::normalizedForSource(
        settings, sourceWith(u"new"_s, lockUnits, forced));
    QCOMPARE(normalised.questionSource, u"new"_s);
    QCOMPARE(normalised.selectedUnits, units);
    QCOMPARE(normalised.boardType, boardType);
    QCOMPARE(normalised.boardSize, 7);
}

void HoneycombSetupRulesTest::goldenCellsFollowThePlayMode_data()
{
    QTest::addColumn<HoneycombPlayMode>("mode");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");

    // Individual play always clears golden cells. The team modes keep a count above zero and turn
    // zero into two.
    QTest::newRow("individual/clears") << HoneycombPlayMode::individual << 4 << 0;
    QTest::newRow("turns/keeps") << HoneycombPlayMode::turns << 4 << 4;
    QTest::newRow("turns/none gives two") << HoneycombPlayMode::turns << 0 << 2;
    QTest::newRow("fastest/none gives two") << HoneycombPlayMode::fastest << 0 << 2;
    QTest::newRow("fastest/keeps one") << HoneycombPlayMode::fastest << 1 << 1;
}

void HoneycombSetupRulesTest::goldenCellsFollowThePlayMode()
{
    QFETCH(HoneycombPlayMode, mode);
    QFETCH(int, before);
    QFETCH(int, after);

    HoneycombGameSettings settings;
    settings.goldenCellCount = before;
    const HoneycombGameSettings changed = HoneycombSetupRules::withPlayMode(settings, mode);
    QCOMPARE(changed.playMode, mode);
    QCOMPARE(changed.goldenCellCount, after);
}

void HoneycombSetupRulesTest::unitsToggleInCodeUnitOrder()
{
    // Insertion keeps the list sorted by UTF-16 code unit. "10" comes before "2" because '1'
    // (0x31) is below '2' (0x32), and both are below 'ب' (0x628). Toggling a unit that is already
    // present removes it.
    QStringList units = HoneycombSetupRules::toggledUnit({}, u"ب"_s);
    units = HoneycombSetupRules::toggledUnit(units, u"10"_s);
    units = HoneycombSetupRules::toggledUnit(units, u"2"_s);
    QCOMPARE(units, (QStringList{u"10"_s, u"2"_s, u"ب"_s}));
    QCOMPARE(HoneycombSetupRules::toggledUnit(units, u"2"_s), (QStringList{u"10"_s, u"ب"_s}));

    // Saved units the loaded source lacks are dropped, the rest keep their order.
    QCOMPARE(HoneycombSetupRules::keptUnits({u"3"_s, u"1"_s, u"9"_s}, {u"1"_s, u"2"_s, u"3"_s}, false),
             (QStringList{u"3"_s, u"1"_s}));
    QCOMPARE(HoneycombSetupRules::keptUnits({u"1"_s}, {u"1"_s}, true), QStringList());
}

void HoneycombSetupRulesTest::filteringAndCountingFollowTheSelectedUnits()
{
    const HoneycombQuestionSourceSnapshot snapshot = snapshotOf(sourceWith(u"bank"_s));
    const auto ids = [](const QList<Question> &questions) {
        QStringList result;
        for (const Question &question : questions)
            result.append(question.id);
        return result;
    };
    // An empty unit list selects every question, and a chosen unit keeps source order, so unit 1
    // gives q1 then q3.
    QCOMPARE(ids(HoneycombSetupRules::filteredQuestions(snapshot, {})),
             (QStringList{u"q1"_s, u"q2"_s, u"q3"_s, u"q4"_s}));
    const QList<Question> unitOne = HoneycombSetupRules::filteredQuestions(snapshot, {u"1"_s});
    QCOMPARE(ids(unitOne), (QStringList{u"q1"_s, u"q3"_s}));
    // A selected unit is one of the trimmed units offered: one with blanks around it selects nothing.
    QVERIFY(HoneycombSetupRules::filteredQuestions(snapshot, {u" 1"_s}).isEmpty());
    // With no snapshot there is nothing to filter, so the result is empty.
    QVERIFY(HoneycombSetupRules::filteredQuestions(std::nullopt, {}).isEmpty());

    // Over unit 1 with q1 used: total 2, used 1, remaining 2 - 1 = 1.
    const HoneycombSetupRules::QuestionCounts counts = HoneycombSetupRules::countQuestions(unitOne,
                                                                                           snapshot.usedQuestionIds);
    QCOMPARE(counts.total, 2);
    QCOMPARE(counts.used, 1);
    QCOMPARE(counts.remaining(), 1);
}

void HoneycombSetupRulesTest::startIsRefusedByTheFirstFailingCheck_data()
{
    QTest::addColumn<std::optional<HoneycombQuestionSourceSnapshot>>("snapshot");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<HoneycombBoardType>("boardType");
    QTest::addColumn<QString>("refusal");

    // The rows follow the order of the checks: no snapshot, a subject source with no active
    // subject, no question in the units, units used up, then a letter board without suitable
    // answers. The last three rows pass every check.
    const HoneycombQuestionSourceSnapshot bank = snapshotOf(sourceWith(u"bank"_s));
    HoneycombQuestionSourceSnapshot withoutSubject = bank;
    withoutSubject.activeSubject.reset();
    // The same missing subject that refuses bank is accepted for general, so whether a subject is
    // needed depends on the source.
    HoneycombQuestionSourceSnapshot generalWithoutSubject = snapshotOf(sourceWith(u"general"_s));
    generalWithoutSubject.activeSubject.reset();
    // With q1 and q3 used, unit 1 is used up, but with no units chosen q2 and q4 remain and the
    // start is allowed.
    HoneycombQuestionSourceSnapshot unitOneUsed = bank;
    unitOneUsed.usedQuestionIds.insert(u"q3"_s);
    // True-false answers are refused only for a letter board. On the numbers board the same
    // snapshot starts.
    HoneycombQuestionSourceSnapshot trueFalseOnly = bank;
    for (Question &question : trueFalseOnly.questions)
        question.type = QuestionType::trueFalse;

    QTest::newRow("no snapshot") << std::optional<HoneycombQuestionSourceSnapshot>() << QStringList()
                                 << HoneycombBoardType::numbers << u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
    QTest::newRow("subject source/no active subject")
        << std::optional(withoutSubject) << QStringList() << HoneycombBoardType::numbers
        << u"اختر مادة نشطة من الإعدادات قبل استخدام هذا المصدر."_s;
    QTest::newRow("no question in the units")
        << std::optional(bank) << QStringList{u"7"_s} << HoneycombBoardType::numbers
        << u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s;
    QTest::newRow("units used up")
        << std::optional(unitOneUsed) << QStringList{u"1"_s} << HoneycombBoardType::numbers
        << u"كل الأسئلة المطابقة للوحدات المختارة مستخدمة في الدورة الحالية. اختر وحدات أخرى أو أكمل بقية المصدر حتى تبدأ الدورة التالية."_s;
    QTest::newRow("letter board/true-false only")
        << std::optional(trueFalseOnly) << QStringList() << HoneycombBoardType::arabicLetters
        << u"الأسئلة المتبقية في الدورة الحالية لا تحتوي إجابات مناسبة لنوع لوحة الحروف المختار."_s;
    QTest::newRow("letter board/latin answers on an Arabic board")
        << std::optional(bank) << QStringList() << HoneycombBoardType::englishLetters
        << u"الأسئلة المتبقية في الدورة الحالية لا تحتوي إجابات مناسبة لنوع لوحة الحروف المختار."_s;
    QTest::newRow("starts/units left") << std::optional(unitOneUsed) << QStringList() << HoneycombBoardType::numbers
                                       << QString();
    QTest::newRow("starts/true-false on numbers")
        << std::optional(trueFalseOnly) << QStringList() << HoneycombBoardType::numbers << QString();
    QTest::newRow("starts/free source without subject")
        << std::optional(generalWithoutSubject) << QStringList() << HoneycombBoardType::arabicLetters << QString();
}

void HoneycombSetupRulesTest::startIsRefusedByTheFirstFailingCheck()
{
    QFETCH(std::optional<HoneycombQuestionSourceSnapshot>, snapshot);
    QFETCH(QStringList, units);
    QFETCH(HoneycombBoardType, boardType);
    QFETCH(QString, refusal);

    HoneycombGameSettings settings;
    settings.selectedUnits = units;
    settings.boardType = boardType;
    // An allowed start returns no refusal, which value_or turns into the empty string the passing
    // rows expect.
    QCOMPARE(HoneycombSetupRules::startRefusal(snapshot, settings).value_or(QString()), refusal);
}

void HoneycombSetupRulesTest::roundOneCarriesTheWholeSourceAsTheCycle()
{
    const HoneycombQuestionSourceSnapshot snapshot = snapshotOf(sourceWith(u"bank"_s));
    HoneycombGameSettings settings;
    settings.selectedUnits = {u"2"_s};
    settings.rounds = 3;

    // The questions follow the chosen unit 2 (q2, q4), but sourceQuestionIds holds all four ids,
    // so a cycle spans the whole source. The used set is copied from the snapshot, and both
    // projector flags start false.
    const HoneycombRoundInputs inputs = HoneycombSetupRules::firstRoundInputs(settings, snapshot);
    QCOMPARE(inputs.settings, settings);
    QCOMPARE(inputs.questions.size(), 2);
    QCOMPARE(inputs.questions.at(0).id, u"q2"_s);
    QCOMPARE(inputs.roundNumber, 1);
    QCOMPARE(inputs.teamOneRoundWins, 0);
    QCOMPARE(inputs.teamTwoRoundWins, 0);
    QCOMPARE(inputs.sourceCode, u"bank"_s);
    QCOMPARE(inputs.sourceQuestionIds, (QSet<QString>{u"q1"_s, u"q2"_s, u"q3"_s, u"q4"_s}));
    QCOMPARE(inputs.usedQuestionIds, (QSet<QString>{u"q1"_s}));
    QVERIFY(!inputs.reattachProjector);
    QVERIFY(!inputs.showQuestionOnProjector);
}

void HoneycombSetupRulesTest::textsReadAsTheTeacherSeesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // One minute and two minutes are written as words, and any other time is given in seconds.
    QTest::newRow("time/30") << HoneycombSetupRules::timeLabel(30) << u"30 ثانية"_s;
    QTest::newRow("time/60") << HoneycombSetupRules::timeLabel(60) << u"دقيقة واحدة"_s;
    QTest::newRow("time/90") << HoneycombSetupRules::timeLabel(90) << u"90 ثانية"_s;
    QTest::newRow("time/120") << HoneycombSetupRules::timeLabel(120) << u"دقيقتان"_s;
    // The label shows n×n and the n² cell count, for example 7×7 and 49.
    QTest::newRow("size/5") << HoneycombSetupRules::boardSizeLabel(5) << u"5×5  (25 خلية)"_s;
    QTest::newRow("size/7") << HoneycombSetupRules::boardSizeLabel(7) << u"7×7  (49 خلية)"_s;
    // The remaining count is total minus used: 12 - 7 = 5.
    QTest::newRow("count line") << HoneycombSetupRules::countLine({12, 7})
                                << u"إجمالي المصدر وفق الاختيار: 12 سؤالًا • المتبقي قبل إعادة الدورة: 5"_s;

    // Default settings, named here as the numbers board, give no distribution text.
    HoneycombGameSettings numbers;
    QTest::newRow("distribution/numbers board") << HoneycombSetupRules::letterDistributionText(numbers) << QString();
    // On a 7×7 Arabic board the distribution is adjusted. The expected text uses
    // visibleLetterCount and the rest of the 49 cells, formatted with arabicCount, rather than
    // fixed numbers.
    HoneycombGameSettings arabicSeven;
    arabicSeven.boardType = HoneycombBoardType::arabicLetters;
    arabicSeven.boardSize = 7;
    QVERIFY(arabicSeven.letterDistributionAdjusted());
    QTest::newRow("distribution/adjusted")
        << HoneycombSetupRules::letterDistributionText(arabicSeven)
        << u"لمنع تكرار الحروف الظاهرة مع إبقاء حرف احتياطي للتبديل بعد الإجابة الخاطئة: "_s
            + QString::number(arabicSeven.visibleLetterCount()) + u" حرفًا ظاهرًا + "_s
            + arabicCount(49 - arabicSeven.visibleLetterCount(), ArabicNouns::digit())
            + u" + حرف احتياطي واحد خارج اللوحة. الحروف المخفية خلف الأرقام يمكن أن تتكرر."_s;
    // Setting only the board type keeps the default size. The row's counts, 20 letters plus 5
    // numbers, add up to the 25 cells of a 5×5 board.
    HoneycombGameSettings arabicFive;
    arabicFive.boardType = HoneycombBoardType::arabicLetters;
    QVERIFY(!arabicFive.letterDistributionAdjusted());
    QTest::newRow("distribution/plain")
        << HoneycombSetupRules::letterDistributionText(arabicFive)
        << u"التوزيع لهذا الحجم: 20 حرفًا ظاهرًا غير مكرر + 5 أرقام، مع حرف احتياطي خارج اللوحة لتبديل الحرف بعد الخطأ."_s;
}

void HoneycombSetupRulesTest::textsReadAsTheTeacherSeesThem()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

// The moc include is needed because the Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(HoneycombSetupRulesTest)
#include "honeycomb_setup_rules_test.moc"
