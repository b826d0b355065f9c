/*
 * Checks that the card game's and the honeycomb game's setup rules give the same answers on three
 * questions: which refusal, if any, stops a start; which questions survive the unit filter; and
 * which note says what subject a source reads. Each data row describes one Sample. The shared
 * template turns it into each game's own snapshot type, and both games' results are compared with
 * the same expected value. A change to one game's rule that the other does not share fails here.
 */
#include "features/games/domain/cards/card_game_setup_rules.h"
#include "features/games/domain/honeycomb/honeycomb_setup_rules.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The setup rules both games share, each row checked through both games' own rules.

namespace {

// The expected refusal texts. Rows compare the games' refusals with these exactly, so a change to
// the games' wording must be copied here.
const QString noSource = u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
const QString noSubject = u"اختر مادة نشطة من الإعدادات قبل استخدام هذا المصدر."_s;
const QString noQuestions = u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s;

// Each kind maps in sourceOf to the fields that tell sources apart.
enum class SourceKind { bank, linked, general, aggregate };

// Only linked gets a subjectCatalogId, and it equals the "catalog-1" of the active subject that
// snapshotOf adds. Only aggregate gets a sourceType. Bank and general differ by code alone.
GameQuestionSource sourceOf(SourceKind kind)
{
    GameQuestionSource source;
    switch (kind) {
    case SourceKind::bank:
        source.code = u"bank"_s;
        break;
    case SourceKind::linked:
        source.code = u"src_linked"_s;
        source.subjectCatalogId = u"catalog-1"_s;
        break;
    case SourceKind::general:
        source.code = u"general"_s;
        break;
    case SourceKind::aggregate:
        source.code = u"src_all"_s;
        source.sourceType = u"aggregate"_s;
        break;
    }
    return source;
}

// One question per unit text, its id naming the unit.
template <typename Snapshot>
Snapshot snapshotOf(SourceKind kind, bool withSubject, const QStringList &units)
{
    // One builder serves both snapshot types, so each type must offer source, activeSubject and
    // questions members.
    Snapshot snapshot;
    snapshot.source = sourceOf(kind);
    // Without withSubject, activeSubject keeps its default, which is what the no-subject rows rely
    // on.
    if (withSubject)
        snapshot.activeSubject = ActiveUserSubject{u"s1"_s,   u"catalog-1"_s, u"المرحلة"_s,
                                                   u"الصف"_s, u"الفصل"_s,     u"العلوم"_s};
    for (const QString &unit : units) {
        Question question;
        // Unit text is kept raw, so " 1 " gives the id "q_ 1 " and the trimming rows see the
        // blanks.
        question.id = u"q_"_s + unit;
        question.unit = unit;
        question.correct = u"جواب"_s;
        snapshot.questions.append(question);
    }
    return snapshot;
}

// Lets the filter tests compare results by unit text, in order, instead of by whole questions.
QStringList unitsOf(const QList<Question> &questions)
{
    QStringList units;
    for (const Question &question : questions)
        units.append(question.unit);
    return units;
}

// A sample: none, or a snapshot of the kind with these question units.
struct Sample {
    // A default Sample has loaded false, so snapshot() yields nullopt; that is the "no snapshot"
    // row.
    bool loaded = false;
    SourceKind kind = SourceKind::bank;
    bool withSubject = false;
    QStringList units;

    template <typename Snapshot>
    std::optional<Snapshot> snapshot() const
    {
        if (!loaded)
            return std::nullopt;
        return snapshotOf<Snapshot>(kind, withSubject, units);
    }
};

// Always marks the sample loaded; an absent snapshot is written as Sample().
Sample sampleOf(SourceKind kind, bool withSubject, const QStringList &units)
{
    return Sample{true, kind, withSubject, units};
}

} // namespace

class GameSetupRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothGamesRefuseAStartByTheFirstSourceCheckThatFails_data();
    void bothGamesRefuseAStartByTheFirstSourceCheckThatFails();
    void bothGamesFilterByTheTrimmedUnit_data();
    void bothGamesFilterByTheTrimmedUnit();
    void bothGamesSayWhichSubjectTheSourceReads_data();
    void bothGamesSayWhichSubjectTheSourceReads();
};

// An empty refusal means the game may start. The rows pin the order of the checks: a linked source
// with neither a subject nor questions expects noSubject, not noQuestions.
void GameSetupRulesTest::bothGamesRefuseAStartByTheFirstSourceCheckThatFails_data()
{
    QTest::addColumn<Sample>("sample");
    QTest::addColumn<QStringList>("selectedUnits");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("no snapshot") << Sample() << QStringList() << noSource;
    QTest::newRow("built-in without an active subject")
        << sampleOf(SourceKind::bank, false, {u"1"_s}) << QStringList() << noSubject;
    QTest::newRow("linked without an active subject, before the empty units")
        << sampleOf(SourceKind::linked, false, {}) << QStringList() << noSubject;
    QTest::newRow("no question at all") << sampleOf(SourceKind::bank, true, {}) << QStringList() << noQuestions;
    // Questions exist, but none is in the selected unit "3", so the refusal is still noQuestions.
    QTest::newRow("no question in the units")
        << sampleOf(SourceKind::bank, true, {u"1"_s, u"2"_s}) << QStringList{u"3"_s} << noQuestions;
    // General and aggregate sources pass without an active subject.
    QTest::newRow("general without an active subject starts")
        << sampleOf(SourceKind::general, false, {u"1"_s}) << QStringList() << QString();
    QTest::newRow("aggregate without an active subject starts")
        << sampleOf(SourceKind::aggregate, false, {u"1"_s}) << QStringList{u"1"_s} << QString();
    QTest::newRow("a unit typed with blanks starts")
        << sampleOf(SourceKind::bank, true, {u" 1 "_s}) << QStringList{u"1"_s} << QString();
}

// Card rules take the units directly, while honeycomb takes them inside its settings.
// value_or(QString()) turns "no refusal" into the empty text the start rows expect.
void GameSetupRulesTest::bothGamesRefuseAStartByTheFirstSourceCheckThatFails()
{
    QFETCH(Sample, sample);
    QFETCH(QStringList, selectedUnits);
    QFETCH(QString, refusal);

    QCOMPARE(CardGameSetupRules::startRefusal(sample.snapshot<CardGameQuestionSourceSnapshot>(), selectedUnits)
                 .value_or(QString()),
             refusal);

    // The board type is fixed to numbers, so these rows say nothing about the other board types.
    HoneycombGameSettings settings;
    settings.boardType = HoneycombBoardType::numbers;
    settings.selectedUnits = selectedUnits;
    QCOMPARE(HoneycombSetupRules::startRefusal(sample.snapshot<HoneycombQuestionSourceSnapshot>(), settings)
                 .value_or(QString()),
             refusal);
}

void GameSetupRulesTest::bothGamesFilterByTheTrimmedUnit_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("played");

    // The units cover a padded "1", an empty unit, a plain "1" and a multi-word Arabic name, so
    // trimming, duplicates after trimming and non-ASCII text are all exercised.
    const QStringList units{u"2"_s, u" 1 "_s, u""_s, u"1"_s, u"الوحدة الأولى"_s};
    QTest::newRow("none chosen/every question, in order") << units << QStringList() << units;
    // Both " 1 " and "1" match the selected "1" once trimmed, and they keep the snapshot's order.
    QTest::newRow("one unit/blanks around it count") << units << QStringList{u"1"_s} << QStringList{u" 1 "_s, u"1"_s};
    // The selection order is ignored; the results follow the snapshot's order.
    QTest::newRow("two units/in the snapshot's order")
        << units << QStringList{u"الوحدة الأولى"_s, u"2"_s} << QStringList{u"2"_s, u"الوحدة الأولى"_s};
    QTest::newRow("a unit no question has") << units << QStringList{u"9"_s} << QStringList();
}

void GameSetupRulesTest::bothGamesFilterByTheTrimmedUnit()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, played);

    const Sample sample = sampleOf(SourceKind::bank, true, units);
    QCOMPARE(
        unitsOf(CardGameSetupRules::filteredQuestions(sample.snapshot<CardGameQuestionSourceSnapshot>(), selected)),
        played);
    QCOMPARE(
        unitsOf(HoneycombSetupRules::filteredQuestions(sample.snapshot<HoneycombQuestionSourceSnapshot>(), selected)),
        played);
    // A missing snapshot gives no questions, whatever is selected.
    QVERIFY(CardGameSetupRules::filteredQuestions(std::nullopt, selected).isEmpty());
    QVERIFY(HoneycombSetupRules::filteredQuestions(std::nullopt, selected).isEmpty());
}

void GameSetupRulesTest::bothGamesSayWhichSubjectTheSourceReads_data()
{
    // An empty optional stands for no source selected.
    QTest::addColumn<std::optional<SourceKind>>("selected");
    QTest::addColumn<bool>("withSubject");
    QTest::addColumn<CardGameSetupRules::SourceNote>("note");

    using Note = CardGameSetupRules::SourceNote;
    QTest::newRow("built-in/the active subject") << std::optional(SourceKind::bank) << true << Note::activeSubject;
    QTest::newRow("linked/the active subject") << std::optional(SourceKind::linked) << true << Note::activeSubject;
    QTest::newRow("built-in without a subject/nothing") << std::optional(SourceKind::bank) << false << Note::none;
    QTest::newRow("general/independent of the subject")
        << std::optional(SourceKind::general) << true << Note::generalSource;
    QTest::newRow("aggregate/independent of the subject")
        << std::optional(SourceKind::aggregate) << false << Note::generalSource;
    // With no source chosen and a subject present, the note still names the active subject.
    QTest::newRow("none selected/the active subject") << std::optional<SourceKind>() << true << Note::activeSubject;
}

void GameSetupRulesTest::bothGamesSayWhichSubjectTheSourceReads()
{
    QFETCH(std::optional<SourceKind>, selected);
    QFETCH(bool, withSubject);
    QFETCH(CardGameSetupRules::SourceNote, note);
    // The source handed to the rule is absent when nothing is selected. The snapshot below still
    // falls back to a bank source with no questions.
    const std::optional<GameQuestionSource> source = selected ? std::optional(sourceOf(*selected)) : std::nullopt;

    // The card rule reads the subject from the snapshot, while the shared rule gets only the
    // withSubject flag; both must give the same note.
    QCOMPARE(
        CardGameSetupRules::sourceNote(
            source, snapshotOf<CardGameQuestionSourceSnapshot>(selected.value_or(SourceKind::bank), withSubject, {})),
        note);
    // The honeycomb's view asks the shared rule.
    QCOMPARE(GameSetupRules::sourceNote(source, withSubject), note);
}

// A full QApplication is created, although these rules need no widgets.
QTEST_MAIN(GameSetupRulesTest)
#include "game_setup_rules_test.moc"
