/*
 * Exercises QuestionCardRules and a few QuestionCardContent helpers as plain functions on strings,
 * lists and cards. Covered: unit cleaning and ordering, card and unit labels, how many
 * twelve-question cards a count needs, letter matching for answers, display order, search, and the
 * hidden-questions note. Each test feeds a small table or a hand-built list and compares the
 * returned value. No drawing is done and no state is shared between tests, so the file runs
 * without an application object.
 */
#include "features/question_cards/domain/question_card_content.h"
#include "features/question_cards/domain/question_card_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets only id, type, number and creation time. The number fills both the letter and the target
// value, so ordering can read either one.
QuestionCard card(const QString &id, const QString &cardType, const QString &number, qint64 microseconds)
{
    QuestionCard result;
    result.id = id;
    result.cardType = cardType;
    result.letter = number;
    result.targetValue = number;
    result.createdAt = PreciseDateTime::fromEpochMicroseconds(microseconds);
    return result;
}

// Returns the ids in list order, so one comparison checks both which cards came back and their
// order.
QStringList idsOf(const QList<QuestionCard> &cards)
{
    QStringList ids;
    for (const QuestionCard &item : cards)
        ids.append(item.id);
    return ids;
}

} // namespace

class QuestionCardRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleansAndSortsUnits_data();
    void cleansAndSortsUnits();
    void namesUnitsAndCards();
    void splitsQuestionsTwelveToACard_data();
    void splitsQuestionsTwelveToACard();
    void matchesAnswersToALetter_data();
    void matchesAnswersToALetter();
    void ordersCardsNewestFirstAndASetByNumber();
    void searchesEveryTextOfACard_data();
    void searchesEveryTextOfACard();
    void labelsTheChipsOfATile_data();
    void labelsTheChipsOfATile();
    void notesTheQuestionsLeftForAnotherCard_data();
    void notesTheQuestionsLeftForAnotherCard();
    void offersTheLettersAndUnitsInOrder();
};

void QuestionCardRulesTest::cleansAndSortsUnits_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("sorted");

    // Units are trimmed and blanks dropped. Repeats are removed after trimming, keeping the first.
    // The rest are sorted numerically when both sides parse as 64-bit integers ("2" before "10",
    // "-3" before "1" before "+2"), otherwise by character codes.
    QTest::newRow("clean/blank and padded units")
        << QStringList{u"3"_s, u"1"_s, u" "_s, u"1 "_s} << QStringList{u"1"_s, u"3"_s};
    QTest::newRow("clean/only blanks") << QStringList{u" "_s, QString(), u"\t"_s} << QStringList();
    QTest::newRow("clean/repeats keep the first") << QStringList{u"2"_s, u" 2"_s, u"2"_s} << QStringList{u"2"_s};
    QTest::newRow("numbers/2 before 10") << QStringList{u"10"_s, u"2"_s} << QStringList{u"2"_s, u"10"_s};
    QTest::newRow("numbers/signed") << QStringList{u"1"_s, u"-3"_s, u"+2"_s} << QStringList{u"-3"_s, u"1"_s, u"+2"_s};
    QTest::newRow("texts/by character codes when one is not a number")
        << QStringList{u"ب"_s, u"أ"_s, u"2"_s} << QStringList{u"2"_s, u"أ"_s, u"ب"_s};
    // "100000000000000000000" does not fit in 64 bits, so it compares as text, and its leading "1"
    // sorts before "9".
    QTest::newRow("overflow/a number past 64 bits compares as text")
        << QStringList{u"99"_s, u"100000000000000000000"_s} << QStringList{u"100000000000000000000"_s, u"99"_s};
    // 9223372036854775807 is the largest signed 64-bit value; it still parses, so it sorts after
    // 99.
    QTest::newRow("overflow/within 64 bits compares as a number")
        << QStringList{u"9223372036854775807"_s, u"99"_s} << QStringList{u"99"_s, u"9223372036854775807"_s};
    // "2" < "10" as numbers, "10" < "1a" and "1a" < "2" as texts: no order satisfies all three, and the sort must
    // still end with every unit once.
    QTest::newRow("cycle/a comparison that disagrees with itself")
        << QStringList{u"2"_s, u"10"_s, u"1a"_s} << QStringList{u"2"_s, u"10"_s, u"1a"_s};
}

void QuestionCardRulesTest::cleansAndSortsUnits()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, sorted);
    QCOMPARE(QuestionCardRules::sortUnits(units), sorted);
}

void QuestionCardRulesTest::namesUnitsAndCards()
{
    using namespace QuestionCardRules;
    // One unit takes the singular word, several the plural word joined by an Arabic comma. Titles
    // put the number or letter before " - " and then the units label.
    QCOMPARE(formatUnitsLabel({u"10"_s}), u"الوحدة 10"_s);
    QCOMPARE(formatUnitsLabel({u"1"_s, u"3"_s}), u"الوحدات 1، 3"_s);
    QCOMPARE(numberCardTitle(2, {u"1"_s, u"3"_s}), u"بطاقة رقم 2 - الوحدات 1، 3"_s);
    QCOMPARE(letterCardTitle(u"هـ"_s, {u"4"_s}), u"بطاقة حرف هـ - الوحدة 4"_s);
}

void QuestionCardRulesTest::splitsQuestionsTwelveToACard_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("cards");

    // A card holds twelve questions, so the count is the ceiling of questions / 12: 13 needs 2, 25
    // needs 3, and 0 needs none.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("exactly one card") << 12 << 1;
    QTest::newRow("one over") << 13 << 2;
    QTest::newRow("exactly two cards") << 24 << 2;
    QTest::newRow("a last card of one") << 25 << 3;
}

void QuestionCardRulesTest::splitsQuestionsTwelveToACard()
{
    QFETCH(int, questions);
    QFETCH(int, cards);
    QCOMPARE(QuestionCardRules::numberCardCount(questions), cards);
}

void QuestionCardRulesTest::matchesAnswersToALetter_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("matches");

    // A leading article is dropped so the next word decides, unless the article stands alone or
    // carries a vowel mark. Alef forms fold together, ta marbuta folds into ha, and hamza seats
    // fold into ya and waw.
    QTest::newRow("article/dropped, hamza folded") << u"الأسد"_s << u"أ"_s << true;
    QTest::newRow("article/the word after it decides") << u"الأسد"_s << u"ل"_s << false;
    QTest::newRow("article/alone keeps its letters") << u"ال"_s << u"ا"_s << true;
    QTest::newRow("article/with a vowel mark stays and matches alef") << u"اَلقمر"_s << u"ا"_s << true;
    QTest::newRow("article/with a vowel mark hides the word") << u"اَلقمر"_s << u"ق"_s << false;
    QTest::newRow("article/after leading punctuation") << u" - ،الباب"_s << u"ب"_s << true;
    QTest::newRow("alef/hamza below") << u"إبرة"_s << u"ا"_s << true;
    QTest::newRow("alef/madda") << u"آمنة"_s << u"ا"_s << true;
    QTest::newRow("alef/wasla") << u"ٱسم"_s << u"أ"_s << true;
    QTest::newRow("ha/with its joining stroke") << u"هدهد"_s << u"هـ"_s << true;
    QTest::newRow("ha/ta marbuta folds into it") << u"ةاء"_s << u"هـ"_s << true;
    QTest::newRow("ya/alef maqsura and hamza seat fold") << u"ئى"_s << u"ي"_s << true;
    QTest::newRow("waw/hamza seat folds") << u"ؤلؤ"_s << u"و"_s << true;
    // Tatweel is skipped.
    QTest::newRow("tatweel/ignored") << u"ـباب"_s << u"ب"_s << true;
    // Latin compares without case and drops a leading "al".
    QTest::newRow("latin/either case, lower") << u"Apple"_s << u"a"_s << true;
    QTest::newRow("latin/either case, upper") << u"Apple"_s << u"A"_s << true;
    QTest::newRow("latin/al is an article") << u"Alexandria"_s << u"e"_s << true;
    QTest::newRow("latin/al leaves no a") << u"Alexandria"_s << u"a"_s << false;
    // In "al-quds" the "al" is dropped but the hyphen stays, so the answer starts with neither q
    // nor a.
    QTest::newRow("latin/al-quds keeps the hyphen") << u"al-quds"_s << u"q"_s << false;
    QTest::newRow("latin/al-quds no a either") << u"al-quds"_s << u"a"_s << false;
    // An empty answer or letter never matches. " - " with letter "-" fails too, because leading
    // spaces and punctuation are skipped and nothing is left.
    QTest::newRow("empty/no answer") << QString() << u"أ"_s << false;
    QTest::newRow("empty/no letter") << u"أسد"_s << QString() << false;
    QTest::newRow("empty/only an article of punctuation") << u" - "_s << u"-"_s << false;
}

void QuestionCardRulesTest::matchesAnswersToALetter()
{
    QFETCH(QString, answer);
    QFETCH(QString, letter);
    QFETCH(bool, matches);
    QCOMPARE(QuestionCardRules::answerStartsWithLetter(answer, letter), matches);
}

void QuestionCardRulesTest::ordersCardsNewestFirstAndASetByNumber()
{
    // Times are in microseconds: run is 60 s after older, and later is 1 µs after run.
    const qint64 older = 1'741'500'000'000'000;
    const qint64 run = older + 60'000'000;
    const qint64 later = run + 1; // one microsecond later still comes first
    QList<QuestionCard> cards{
        card(u"run_10"_s, QuestionCardType::number, u"10"_s, run),
        card(u"older"_s, QuestionCardType::letter, u"ب"_s, older),
        card(u"run_2"_s, QuestionCardType::number, u"2"_s, run),
        card(u"later"_s, QuestionCardType::letter, u"أ"_s, later),
        card(u"run_1"_s, QuestionCardType::number, u"1"_s, run),
    };
    // Newest first. Number cards sharing a time sort by numeric value, 1, 2, 10, not the text
    // order 1, 10, 2.
    QCOMPARE(idsOf(QuestionCardRules::inDisplayOrder(cards)),
             (QStringList{u"later"_s, u"run_1"_s, u"run_2"_s, u"run_10"_s, u"older"_s}));

    // The letter stands in for a missing target value; a value that is not a number keeps its place.
    QuestionCard noValue = card(u"number_3"_s, QuestionCardType::number, u"3"_s, run);
    noValue.targetValue.reset();
    const QList<QuestionCard> unreadable{
        card(u"text"_s, QuestionCardType::number, u"x"_s, run),
        noValue,
        card(u"number_1"_s, QuestionCardType::number, u"1"_s, run),
    };
    // "text" stays ahead with its unreadable value, and the two readable cards follow as 1 then 3.
    QCOMPARE(idsOf(QuestionCardRules::inDisplayOrder(unreadable)),
             (QStringList{u"text"_s, u"number_1"_s, u"number_3"_s}));

    // A letter card and a numbered card of the same time keep the order they came in, either way round.
    const QuestionCard letter = card(u"letter"_s, QuestionCardType::letter, u"1"_s, run);
    const QuestionCard number = card(u"number"_s, QuestionCardType::number, u"2"_s, run);
    // Either input order is kept, so a letter card and a number card of the same time are never
    // swapped.
    QCOMPARE(idsOf(QuestionCardRules::inDisplayOrder({letter, number})), (QStringList{u"letter"_s, u"number"_s}));
    QCOMPARE(idsOf(QuestionCardRules::inDisplayOrder({number, letter})), (QStringList{u"number"_s, u"letter"_s}));
}

void QuestionCardRulesTest::searchesEveryTextOfACard_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("ids");

    // Search looks in units, title, stored type text, scope and target value. It trims the search
    // and ignores Latin case. "2" finds unit "12" and title "الفصل 2" but not the Latin card,
    // whose unit is 3.
    QTest::newRow("digit/in a unit or a title") << u"2"_s << QStringList{u"unit_12"_s, u"title_2"_s};
    // A blank search filters nothing.
    QTest::newRow("blank/keeps every card") << u"   "_s << QStringList{u"unit_12"_s, u"title_2"_s, u"latin"_s};
    QTest::newRow("type/the stored text") << u"letter"_s << QStringList{u"title_2"_s, u"latin"_s};
    QTest::newRow("case/latin ignores it") << u" abc "_s << QStringList{u"latin"_s};
    QTest::newRow("scope/grade text") << u"الخامس"_s << QStringList{u"unit_12"_s, u"title_2"_s, u"latin"_s};
    QTest::newRow("target/the letter") << u"ذ"_s << QStringList{u"latin"_s};
    QTest::newRow("none/no card") << u"لا شيء"_s << QStringList();
}

void QuestionCardRulesTest::searchesEveryTextOfACard()
{
    QFETCH(QString, search);
    QFETCH(QStringList, ids);

    // Creation times are 3, 2 and 1 µs, so the list order is also newest first, and results here
    // come back in that order.
    QuestionCard unit12 = card(u"unit_12"_s, QuestionCardType::number, u"1"_s, 3);
    unit12.title = u"مراجعة"_s;
    unit12.units = {u"12"_s};
    QuestionCard title2 = card(u"title_2"_s, QuestionCardType::letter, u"ب"_s, 2);
    title2.title = u"الفصل 2"_s;
    title2.units = {u"1"_s};
    QuestionCard latin = card(u"latin"_s, QuestionCardType::letter, u"ب"_s, 1);
    latin.title = u"Quiz ABC"_s;
    latin.targetValue = u"ذ"_s;
    latin.units = {u"3"_s};
    QList<QuestionCard> cards{unit12, title2, latin};
    // All three cards share scope and subject, so a grade search finds every card.
    for (QuestionCard &item : cards) {
        item.stage = u"الابتدائية"_s;
        item.grade = u"الخامس"_s;
        item.period = u"الفصل الأول"_s;
        item.subject = u"العلوم"_s;
    }
    QCOMPARE(idsOf(QuestionCardRules::searched(cards, search)), ids);
}

void QuestionCardRulesTest::labelsTheChipsOfATile_data()
{
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<QString>("typeLabel");
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("unitsLabel");

    // Type names compare case-sensitively, so "Letter" gets the generic label. With no units, the
    // chip label is the plural word plus "undetermined".
    QTest::newRow("letter/one unit") << u"letter"_s << u"بطاقة حرف"_s << QStringList{u"4"_s} << u"الوحدة 4"_s;
    QTest::newRow("number/two units") << u"number"_s << u"بطاقة رقم"_s << QStringList{u"1"_s, u"2"_s}
                                      << u"الوحدات 1، 2"_s;
    QTest::newRow("unit/no units") << u"unit"_s << u"بطاقة وحدة"_s << QStringList() << u"الوحدات غير محددة"_s;
    QTest::newRow("other/any other type") << u"Letter"_s << u"بطاقة أسئلة"_s << QStringList() << u"الوحدات غير محددة"_s;
}

void QuestionCardRulesTest::labelsTheChipsOfATile()
{
    QFETCH(QString, cardType);
    QFETCH(QString, typeLabel);
    QFETCH(QStringList, units);
    QFETCH(QString, unitsLabel);
    QCOMPARE(QuestionCardRules::cardTypeLabel(cardType), typeLabel);
    QCOMPARE(QuestionCardRules::unitsChipLabel(units), unitsLabel);
}

void QuestionCardRulesTest::notesTheQuestionsLeftForAnotherCard_data()
{
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QString>("note");

    // The wording changes with the count: a singular form for 1, a dual for 2, a plural for 3, and
    // the form used for larger counts at 18.
    const QString onAnother = u" على بطاقة أخرى عند الطباعة."_s;
    QTest::newRow("1") << 1 << u"يوجد سؤال واحد إضافي — سيتم توزيعه"_s + onAnother;
    QTest::newRow("2") << 2 << u"يوجد سؤالان إضافيان — سيتم توزيعهما"_s + onAnother;
    QTest::newRow("3") << 3 << u"يوجد 3 أسئلة إضافية — سيتم توزيعها"_s + onAnother;
    QTest::newRow("18") << 18 << u"يوجد 18 سؤالًا إضافيًا — سيتم توزيعها"_s + onAnother;
}

void QuestionCardRulesTest::notesTheQuestionsLeftForAnotherCard()
{
    QFETCH(int, hidden);
    QFETCH(QString, note);
    QCOMPARE(QuestionCardContent::hiddenNote(hidden), note);
}

void QuestionCardRulesTest::offersTheLettersAndUnitsInOrder()
{
    // 54 choices: 28 Arabic letters at indexes 0–27, with "هـ" at 25 and "ي" last at 27, then A–Z
    // at 28–53.
    const QStringList &letters = QuestionCardRules::cardLetterChoices();
    QCOMPARE(letters.size(), 54);
    QCOMPARE(letters.first(), u"أ"_s);
    QCOMPARE(letters.at(25), u"هـ"_s);
    QCOMPARE(letters.at(27), u"ي"_s);
    QCOMPARE(letters.at(28), u"A"_s);
    QCOMPARE(letters.last(), u"Z"_s);
    // Offered units are "1" to "10" as strings, in numeric order.
    QCOMPARE(QuestionCardRules::offeredUnits(),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s, u"10"_s}));
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object, since nothing here
// paints.
QTEST_APPLESS_MAIN(QuestionCardRulesTest)
#include "question_card_rules_test.moc"
