/*
 * Checks that the card-game text helpers and CardGameSetupRules::availabilityLine pair each count
 * with the Arabic noun form the expected text uses for it. The data function calls every helper
 * while it builds its rows, so each shown string is computed before the test function runs. The
 * test function then only compares that string with the expected text.
 */
#include "features/games/domain/cards/card_game_setup_rules.h"
#include "features/games/domain/cards/card_game_texts.h"

#include <QTest>

using namespace Qt::StringLiterals;

class CardGameTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsEachCountWithItsNoun_data();
    void wordsEachCountWithItsNoun();
};

void CardGameTextsTest::wordsEachCountWithItsNoun_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");

    using namespace CardGameTexts;
    // Counts 1, 2, 4 and 20 expect four different wordings, and the rows for 1 and 2 expect no
    // digit at all.
    QTest::newRow("cards/1") << batchCardsPill(1) << u"بطاقة واحدة"_s;
    QTest::newRow("cards/2") << batchCardsPill(2) << u"بطاقتان"_s;
    QTest::newRow("cards/4") << batchCardsPill(4) << u"4 بطاقات"_s;
    QTest::newRow("cards/20") << batchCardsPill(20) << u"20 بطاقة"_s;
    QTest::newRow("remaining/3") << batchCompleteLine(3)
                                 << u"تبقى 3 أسئلة في المصدر الحالي. يمكنك طلب مجموعة بطاقات إضافية."_s;
    // The expected text shows only the third argument, so with false and 0 first the pill gives
    // the round's question count.
    QTest::newRow("round/1") << sequentialProgressPill(false, 0, 1) << u"سؤال واحد في الجولة"_s;
    QTest::newRow("round/15") << sequentialProgressPill(false, 0, 15) << u"15 سؤالًا في الجولة"_s;
    // The first argument is true and the second is the number of seconds shown as left; the 60
    // passed last never appears in the expected text.
    QTest::newRow("seconds left/1") << sequentialTimePill(true, 1, 60) << u"ثانية واحدة متبقية"_s;
    QTest::newRow("seconds left/2") << sequentialTimePill(true, 2, 60) << u"ثانيتان متبقيتان"_s;
    QTest::newRow("seconds left/3") << sequentialTimePill(true, 3, 60) << u"3 ثوانٍ متبقية"_s;
    QTest::newRow("seconds left/42") << sequentialTimePill(true, 42, 60) << u"42 ثانية متبقية"_s;
    // The expected sentence changes with the count, singular for 1 and plural for 4, while the
    // seconds are printed as digits in both rows.
    QTest::newRow("start/1")
        << sequentialStartLine(1, 30)
        << u"سيظهر سؤال واحد بترتيب عشوائي. يبدأ الوقت عند الضغط على الزر، والهدف إنهاء أكبر عدد ممكن قبل انتهاء "
           u"30 ثانية."_s;
    QTest::newRow("start/4") << sequentialStartLine(4, 180)
                             << u"ستظهر 4 أسئلة بترتيب عشوائي. يبدأ الوقت عند الضغط على الزر، والهدف إنهاء أكبر عدد "
                                u"ممكن قبل انتهاء 180 ثانية."_s;
    // 2748 and 342 expect the same noun form, while 101 expects a different one, so the form is
    // not set by size alone.
    QTest::newRow("available/2748") << CardGameSetupRules::availabilityLine(2748) << u"المتاح حاليًا: 2748 سؤالًا"_s;
    QTest::newRow("available/342") << CardGameSetupRules::availabilityLine(342) << u"المتاح حاليًا: 342 سؤالًا"_s;
    QTest::newRow("available/101") << CardGameSetupRules::availabilityLine(101) << u"المتاح حاليًا: 101 سؤال"_s;
}

void CardGameTextsTest::wordsEachCountWithItsNoun()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);

    QCOMPARE(shown, expected);
}

QTEST_GUILESS_MAIN(CardGameTextsTest)
#include "card_game_texts_test.moc"
