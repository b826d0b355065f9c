/*
 * Tests the card game's setup rules as plain functions over snapshots built in memory: which
 * message refuses a start, how questions are filtered by unit, which note describes the subject a
 * source reads, and how durations are named. sourceOf builds a source for each of four kinds.
 * snapshotOf combines a source, an optional active subject and one question per given unit, kept
 * in the order given. No backend or widget is involved, so QTEST_GUILESS_MAIN runs it without a
 * GUI.
 */
#include "features/games/domain/card_game_setup_rules.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The three refusal texts, compared exactly against startRefusal.
const QString noSource = u"اختر مصدر أسئلة متاحًا قبل بدء اللعبة."_s;
const QString noSubject = u"اختر مادة نشطة من الإعدادات قبل استخدام هذا المصدر."_s;
const QString noQuestions = u"لا توجد أسئلة متاحة وفق المصدر والوحدات المختارة."_s;

// The kinds differ only in the fields set below. bank and general get a code alone, linked also
// gets a catalog id, and aggregate also gets a source type.
enum class SourceKind { bank, linked, general, aggregate };

GameQuestionSource sourceOf(SourceKind kind)
{
    GameQuestionSource source;
    switch (kind) {
    case SourceKind::bank:
        source.code = u"bank"_s;
        break;
    case SourceKind::linked:
        source.code = u"src_linked"_s;
        // Matches the catalog id of the active subject that snapshotOf can add.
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

// The id is derived from the unit; an empty unit gives "q_".
Question inUnit(const QString &unit)
{
    Question question;
    question.id = u"q_"_s + unit;
    question.unit = unit;
    return question;
}

// When withSubject is false the active subject is left unset. Questions are appended in the order
// of units.
CardGameQuestionSourceSnapshot snapshotOf(SourceKind kind, bool withSubject, const QStringList &units)
{
    CardGameQuestionSourceSnapshot snapshot;
    snapshot.source = sourceOf(kind);
    if (withSubject)
        snapshot.activeSubject = ActiveUserSubject{u"s1"_s,   u"catalog-1"_s, u"المرحلة"_s,
                                                   u"الصف"_s, u"الفصل"_s,     u"العلوم"_s};
    for (const QString &unit : units)
        snapshot.questions.append(inUnit(unit));
    return snapshot;
}

} // namespace

class CardGameSetupRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesAStartByTheFirstCheckThatFails_data();
    void refusesAStartByTheFirstCheckThatFails();
    void filtersByTheTrimmedUnit_data();
    void filtersByTheTrimmedUnit();
    void saysWhichSubjectTheSourceReads_data();
    void saysWhichSubjectTheSourceReads();
    void namesDurations_data();
    void namesDurations();
};

// Each row is built so that one check is the first to fail. A missing snapshot comes before the
// subject check, and the subject check comes before the question checks: a linked source with no
// units still gets noSubject. General and aggregate sources start without a subject.
void CardGameSetupRulesTest::refusesAStartByTheFirstCheckThatFails_data()
{
    QTest::addColumn<std::optional<CardGameQuestionSourceSnapshot>>("snapshot");
    QTest::addColumn<QStringList>("selectedUnits");
    QTest::addColumn<QString>("refusal");

    using Snapshot = std::optional<CardGameQuestionSourceSnapshot>;
    QTest::newRow("no snapshot") << Snapshot() << QStringList() << noSource;
    QTest::newRow("built-in without an active subject")
        << Snapshot(snapshotOf(SourceKind::bank, false, {u"1"_s})) << QStringList() << noSubject;
    QTest::newRow("linked without an active subject, before the empty units")
        << Snapshot(snapshotOf(SourceKind::linked, false, {})) << QStringList() << noSubject;
    QTest::newRow("no question at all") << Snapshot(snapshotOf(SourceKind::bank, true, {})) << QStringList()
                                        << noQuestions;
    QTest::newRow("no question in the units")
        << Snapshot(snapshotOf(SourceKind::bank, true, {u"1"_s, u"2"_s})) << QStringList{u"3"_s} << noQuestions;
    QTest::newRow("general without an active subject starts")
        << Snapshot(snapshotOf(SourceKind::general, false, {u"1"_s})) << QStringList() << QString();
    QTest::newRow("aggregate without an active subject starts")
        << Snapshot(snapshotOf(SourceKind::aggregate, false, {u"1"_s})) << QStringList{u"1"_s} << QString();
}

void CardGameSetupRulesTest::refusesAStartByTheFirstCheckThatFails()
{
    QFETCH(std::optional<CardGameQuestionSourceSnapshot>, snapshot);
    QFETCH(QStringList, selectedUnits);
    QFETCH(QString, refusal);

    // An empty refusal becomes an empty string here, so a row expecting an empty string asserts
    // that the start is allowed.
    QCOMPARE(CardGameSetupRules::startRefusal(snapshot, selectedUnits).value_or(QString()), refusal);
}

void CardGameSetupRulesTest::filtersByTheTrimmedUnit_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("played");

    // The units include padding and an empty unit. Choosing "1" matches both " 1 " and "1" once
    // trimmed, and the results keep the snapshot's order, not the order chosen.
    const QStringList units{u"2"_s, u" 1 "_s, u""_s, u"1"_s, u"الوحدة الأولى"_s};
    QTest::newRow("none chosen/every question, in order") << units << QStringList() << units;
    QTest::newRow("one unit/blanks around it count") << units << QStringList{u"1"_s} << QStringList{u" 1 "_s, u"1"_s};
    QTest::newRow("two units/in the snapshot's order")
        << units << QStringList{u"الوحدة الأولى"_s, u"2"_s} << QStringList{u"2"_s, u"الوحدة الأولى"_s};
    QTest::newRow("a unit no question has") << units << QStringList{u"9"_s} << QStringList();
}

void CardGameSetupRulesTest::filtersByTheTrimmedUnit()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, selected);
    QFETCH(QStringList, played);

    QStringList filtered;
    for (const Question &question :
         CardGameSetupRules::filteredQuestions(snapshotOf(SourceKind::bank, true, units), selected))
        filtered.append(question.unit);
    QCOMPARE(filtered, played);
    // Without a snapshot there are no questions, whatever units are chosen.
    QVERIFY(CardGameSetupRules::filteredQuestions(std::nullopt, selected).isEmpty());
}

void CardGameSetupRulesTest::saysWhichSubjectTheSourceReads_data()
{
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
    // With no source chosen, the note still names the active subject.
    QTest::newRow("none selected/the active subject") << std::optional<SourceKind>() << true << Note::activeSubject;
}

void CardGameSetupRulesTest::saysWhichSubjectTheSourceReads()
{
    QFETCH(std::optional<SourceKind>, selected);
    QFETCH(bool, withSubject);
    QFETCH(CardGameSetupRules::SourceNote, note);
    // Here the source is nullopt, while the snapshot below falls back to the bank kind.
    const std::optional<GameQuestionSource> source = selected ? std::optional(sourceOf(*selected)) : std::nullopt;

    QCOMPARE(CardGameSetupRules::sourceNote(source, snapshotOf(selected.value_or(SourceKind::bank), withSubject, {})),
             note);
}

void CardGameSetupRulesTest::namesDurations_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");

    // Durations under a minute are named in seconds. 60, 90 and 120 seconds have their own words,
    // and 180 is named as a count of minutes.
    QTest::newRow("15") << 15 << u"15 ثانية"_s;
    QTest::newRow("45") << 45 << u"45 ثانية"_s;
    QTest::newRow("60") << 60 << u"دقيقة"_s;
    QTest::newRow("90") << 90 << u"دقيقة ونصف"_s;
    QTest::newRow("120") << 120 << u"دقيقتان"_s;
    QTest::newRow("180") << 180 << u"3 دقائق"_s;
}

void CardGameSetupRulesTest::namesDurations()
{
    QFETCH(int, seconds);
    QFETCH(QString, label);

    QCOMPARE(CardGameSetupRules::durationLabel(seconds), label);
}

QTEST_GUILESS_MAIN(CardGameSetupRulesTest)
#include "card_game_setup_rules_test.moc"
