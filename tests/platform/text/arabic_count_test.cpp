/*
 * Pins down, row by row, how arabicCount writes a count with its noun, and optionally with an
 * adjective, in a chosen grammatical case. The first table walks each noun from ArabicNouns
 * through the count ranges where the wording changes. The second repeats the question noun with
 * one adjective, whose form must follow the same ranges. Each expected value is the whole phrase
 * with digits and spaces, so any change in word order, spacing or ending fails.
 */
#include "platform/text/arabic_count.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An adjective given in five forms. The rows below show which form each count takes: the plain one
// after 0, 1, 100 and 101, the two dual forms after 2 by case, the form ending in ta marbuta after
// 4 to 10, and the tanween form after 11 or in the accusative singular.
const ArabicWord repeated{u"مكرر"_s, u"مكرران"_s, u"مكررين"_s, u"مكررة"_s, u"مكررًا"_s};

} // namespace

class ArabicCountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsANumberWithItsNoun_data();
    void wordsANumberWithItsNoun();
    void agreesItsAdjectiveWithTheNumber_data();
    void agreesItsAdjectiveWithTheNumber();
};

void ArabicCountTest::wordsANumberWithItsNoun_data()
{
    QTest::addColumn<ArabicNoun>("noun");
    QTest::addColumn<qint64>("count");
    // In these rows the case changes the text only for counts 1 and 2. From 3 up, the same text is
    // expected whatever case is asked for.
    QTest::addColumn<ArabicCase>("grammaticalCase");
    QTest::addColumn<QString>("expected");

    using namespace ArabicNouns;
    constexpr auto nominative = ArabicCase::nominative;
    constexpr auto accusative = ArabicCase::accusative;
    constexpr auto genitive = ArabicCase::genitive;
    // 0 keeps its digit and takes the singular noun.
    QTest::newRow("question/0") << question() << qint64(0) << nominative << u"0 سؤال"_s;
    // 1 and 2 drop the digit. One is written as the noun followed by the word for one agreeing
    // with it, and two as the noun's dual form alone.
    QTest::newRow("question/1") << question() << qint64(1) << nominative << u"سؤال واحد"_s;
    QTest::newRow("question/1/accusative") << question() << qint64(1) << accusative << u"سؤالًا واحدًا"_s;
    QTest::newRow("question/2") << question() << qint64(2) << nominative << u"سؤالان"_s;
    // In the dual, the genitive and accusative share one ending, which differs from the
    // nominative.
    QTest::newRow("question/2/genitive") << question() << qint64(2) << genitive << u"سؤالين"_s;
    QTest::newRow("question/2/accusative") << question() << qint64(2) << accusative << u"سؤالين"_s;
    // 3 to 10 take the digit and the plural. 11 to 99 take the digit and the singular with its
    // tanween ending, even in a nominative row.
    QTest::newRow("question/3") << question() << qint64(3) << nominative << u"3 أسئلة"_s;
    QTest::newRow("question/10") << question() << qint64(10) << genitive << u"10 أسئلة"_s;
    QTest::newRow("question/11") << question() << qint64(11) << nominative << u"11 سؤالًا"_s;
    QTest::newRow("question/99") << question() << qint64(99) << genitive << u"99 سؤالًا"_s;
    // From 100 on, the count goes by its last two digits. 100, 101 and 102 take the plain singular
    // after the digit, not the words for one or two. 103 takes the plural, 111 the tanween
    // singular, and 2748 follows 48.
    QTest::newRow("question/100") << question() << qint64(100) << nominative << u"100 سؤال"_s;
    QTest::newRow("question/101") << question() << qint64(101) << nominative << u"101 سؤال"_s;
    QTest::newRow("question/102") << question() << qint64(102) << nominative << u"102 سؤال"_s;
    QTest::newRow("question/103") << question() << qint64(103) << nominative << u"103 أسئلة"_s;
    QTest::newRow("question/111") << question() << qint64(111) << nominative << u"111 سؤالًا"_s;
    QTest::newRow("question/1000") << question() << qint64(1000) << nominative << u"1000 سؤال"_s;
    QTest::newRow("question/2748") << question() << qint64(2748) << nominative << u"2748 سؤالًا"_s;

    QTest::newRow("card/0") << card() << qint64(0) << nominative << u"0 بطاقة"_s;
    QTest::newRow("card/1") << card() << qint64(1) << nominative << u"بطاقة واحدة"_s;
    // For this noun, the accusative row expects the same text as the nominative.
    QTest::newRow("card/1/accusative") << card() << qint64(1) << accusative << u"بطاقة واحدة"_s;
    QTest::newRow("card/2") << card() << qint64(2) << nominative << u"بطاقتان"_s;
    QTest::newRow("card/2/genitive") << card() << qint64(2) << genitive << u"بطاقتين"_s;
    QTest::newRow("card/3") << card() << qint64(3) << nominative << u"3 بطاقات"_s;
    QTest::newRow("card/10") << card() << qint64(10) << nominative << u"10 بطاقات"_s;
    QTest::newRow("card/11") << card() << qint64(11) << nominative << u"11 بطاقة"_s;
    QTest::newRow("card/100") << card() << qint64(100) << nominative << u"100 بطاقة"_s;
    QTest::newRow("card/101") << card() << qint64(101) << nominative << u"101 بطاقة"_s;

    QTest::newRow("minute/1") << minute() << qint64(1) << nominative << u"دقيقة واحدة"_s;
    QTest::newRow("minute/2") << minute() << qint64(2) << nominative << u"دقيقتان"_s;
    QTest::newRow("minute/3") << minute() << qint64(3) << nominative << u"3 دقائق"_s;
    QTest::newRow("minute/11") << minute() << qint64(11) << nominative << u"11 دقيقة"_s;

    // Genitive rows: here 2 gives the dual with its oblique ending.
    QTest::newRow("unit/0") << unit() << qint64(0) << genitive << u"0 وحدة"_s;
    QTest::newRow("unit/1") << unit() << qint64(1) << genitive << u"وحدة واحدة"_s;
    QTest::newRow("unit/2") << unit() << qint64(2) << genitive << u"وحدتين"_s;
    QTest::newRow("unit/3") << unit() << qint64(3) << genitive << u"3 وحدات"_s;

    QTest::newRow("source/0") << source() << qint64(0) << nominative << u"0 مصدر"_s;
    QTest::newRow("source/1") << source() << qint64(1) << nominative << u"مصدر واحد"_s;
    QTest::newRow("source/2") << source() << qint64(2) << nominative << u"مصدران"_s;
    QTest::newRow("source/5") << source() << qint64(5) << nominative << u"5 مصادر"_s;
    QTest::newRow("source/11") << source() << qint64(11) << nominative << u"11 مصدرًا"_s;
    QTest::newRow("source/101") << source() << qint64(101) << nominative << u"101 مصدر"_s;

    QTest::newRow("moderator/0") << moderator() << qint64(0) << nominative << u"0 مشرف"_s;
    QTest::newRow("moderator/1") << moderator() << qint64(1) << nominative << u"مشرف واحد"_s;
    QTest::newRow("moderator/2") << moderator() << qint64(2) << nominative << u"مشرفان"_s;
    // After 3, this noun's plural is expected with its oblique ending, even in a nominative row.
    QTest::newRow("moderator/3") << moderator() << qint64(3) << nominative << u"3 مشرفين"_s;
    QTest::newRow("moderator/11") << moderator() << qint64(11) << nominative << u"11 مشرفًا"_s;

    QTest::newRow("administrator/2") << administrator() << qint64(2) << nominative << u"مديران"_s;
    QTest::newRow("administrator/3") << administrator() << qint64(3) << nominative << u"3 مديرين"_s;
    QTest::newRow("administrator/100") << administrator() << qint64(100) << nominative << u"100 مدير"_s;

    QTest::newRow("user/1") << user() << qint64(1) << genitive << u"مستخدم واحد"_s;
    QTest::newRow("user/2") << user() << qint64(2) << nominative << u"مستخدمان"_s;
    QTest::newRow("user/2/genitive") << user() << qint64(2) << genitive << u"مستخدمين"_s;
    QTest::newRow("user/10") << user() << qint64(10) << nominative << u"10 مستخدمين"_s;
    // 80 lies in the 11 to 99 range, so it takes the tanween singular, unlike the plural expected
    // for 10 just above.
    QTest::newRow("user/80") << user() << qint64(80) << nominative << u"80 مستخدمًا"_s;
    QTest::newRow("user/101") << user() << qint64(101) << nominative << u"101 مستخدم"_s;

    QTest::newRow("row/1") << row() << qint64(1) << genitive << u"صف واحد"_s;
    QTest::newRow("row/2") << row() << qint64(2) << genitive << u"صفين"_s;
    QTest::newRow("row/8") << row() << qint64(8) << genitive << u"8 صفوف"_s;
    QTest::newRow("row/11") << row() << qint64(11) << genitive << u"11 صفًا"_s;
    QTest::newRow("row/100") << row() << qint64(100) << genitive << u"100 صف"_s;

    // The same ranges hold for this noun's irregular plural: 10 takes the plural and 45 takes the
    // singular.
    QTest::newRow("second/10") << second() << qint64(10) << nominative << u"10 ثوانٍ"_s;
    QTest::newRow("second/45") << second() << qint64(45) << nominative << u"45 ثانية"_s;
}

void ArabicCountTest::wordsANumberWithItsNoun()
{
    QFETCH(ArabicNoun, noun);
    QFETCH(qint64, count);
    QFETCH(ArabicCase, grammaticalCase);
    QFETCH(QString, expected);

    // These rows use the noun-only overload. The overload with an adjective is covered by the
    // second table.
    QCOMPARE(arabicCount(count, noun, grammaticalCase), expected);
}

void ArabicCountTest::agreesItsAdjectiveWithTheNumber_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<ArabicCase>("grammaticalCase");
    QTest::addColumn<QString>("expected");

    // Most rows use the genitive. Only the 1 and 2 rows vary the case, because only there does the
    // phrase change with it.
    QTest::newRow("0") << qint64(0) << ArabicCase::genitive << u"0 سؤال مكرر"_s;
    QTest::newRow("1") << qint64(1) << ArabicCase::genitive << u"سؤال واحد مكرر"_s;
    QTest::newRow("1/accusative") << qint64(1) << ArabicCase::accusative << u"سؤالًا واحدًا مكررًا"_s;
    QTest::newRow("2/nominative") << qint64(2) << ArabicCase::nominative << u"سؤالان مكرران"_s;
    QTest::newRow("2/genitive") << qint64(2) << ArabicCase::genitive << u"سؤالين مكررين"_s;
    // 4 and 10 take the plural noun with the adjective in its ta marbuta form. 11 puts both the
    // noun and the adjective in the tanween singular.
    QTest::newRow("4") << qint64(4) << ArabicCase::genitive << u"4 أسئلة مكررة"_s;
    QTest::newRow("10") << qint64(10) << ArabicCase::genitive << u"10 أسئلة مكررة"_s;
    QTest::newRow("11") << qint64(11) << ArabicCase::genitive << u"11 سؤالًا مكررًا"_s;
    QTest::newRow("100") << qint64(100) << ArabicCase::genitive << u"100 سؤال مكرر"_s;
    QTest::newRow("101") << qint64(101) << ArabicCase::genitive << u"101 سؤال مكرر"_s;
}

void ArabicCountTest::agreesItsAdjectiveWithTheNumber()
{
    QFETCH(qint64, count);
    QFETCH(ArabicCase, grammaticalCase);
    QFETCH(QString, expected);

    // The noun and adjective are fixed, so the rows differ only in count and case.
    QCOMPARE(arabicCount(count, ArabicNouns::question(), repeated, grammaticalCase), expected);
}

QTEST_GUILESS_MAIN(ArabicCountTest)
#include "arabic_count_test.moc"
