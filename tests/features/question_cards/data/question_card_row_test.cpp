/*
 * Tests how QuestionCardRow turns JSON table rows into QuestionCard and QuestionCardEntry values
 * and back again. Each read test starts from a well-formed row built by cardRow or entryRow.
 * changed() then alters or removes one column, and the test checks how that column is read. The
 * read tests cover three things: lenient columns that fall back to defaults, time texts read as
 * instants with a separate microsecond remainder, and strict columns that make the reader throw
 * RowFormatError naming the column. The write tests check the local wall-clock time text, the
 * exact set of columns in each table, and that a written card or entry reads back equal.
 */
#include "features/question_cards/data/question_card_row.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// A well-formed row; each test row changes one column (a null JSON value removes nothing: it sets null).
QJsonObject cardRow()
{
    return QJsonObject{
        {u"id"_s, u"card_1741500245120347_0"_s},
        {u"owner_id"_s, u"4b8f0c3e-1111-4222-8333-944455556666"_s},
        {u"stage"_s, u"الابتدائية"_s},
        {u"grade"_s, u"الخامس"_s},
        {u"period"_s, u"الفصل الأول"_s},
        {u"subject"_s, u"العلوم"_s},
        {u"letter"_s, u"1"_s},
        {u"card_type"_s, u"number"_s},
        {u"target_value"_s, u"1"_s},
        {u"units"_s, QJsonArray{u"1"_s, u"2"_s}},
        {u"is_public"_s, false},
        {u"title"_s, u"بطاقة رقم 1 - الوحدات 1، 2"_s},
        {u"created_at"_s, u"2025-03-09T10:04:05.120347"_s},
        {u"updated_at"_s, u"2025-03-09T10:04:05.120347"_s},
    };
}

// Well-formed entry row; sort_order is a JSON integer, which the strict reader requires.
QJsonObject entryRow()
{
    return QJsonObject{
        {u"id"_s, u"entry_1741500245120347_0_0"_s},
        {u"card_id"_s, u"card_1741500245120347_0"_s},
        {u"question_id"_s, u"q_1"_s},
        {u"subject"_s, u"العلوم"_s},
        {u"answer"_s, u"القلب"_s},
        {u"sort_order"_s, 1},
    };
}

// The row is taken by value, so each call works on its own copy and the base row is left as it
// was. An Undefined value removes the column, which lets a test tell a missing column from one set
// to null.
QJsonObject changed(QJsonObject row, const QString &column, const QJsonValue &value)
{
    if (value.isUndefined())
        row.remove(column);
    else
        row.insert(column, value);
    return row;
}

// Holds only milliseconds: for the text 10:04:05.120347 this is 10:04:05.120, and the remaining
// 347 microseconds are carried beside it in PreciseDateTime.
const QDateTime localStamp(QDate(2025, 3, 9), QTime(10, 4, 5, 120), Qt::LocalTime);

// A letter card whose created and updated times are the same PreciseDateTime with 347
// microseconds, so a round trip must keep the sub-millisecond part.
QuestionCard sampleCard()
{
    QuestionCard card;
    card.id = u"card_1_0"_s;
    card.ownerId = u"owner"_s;
    card.stage = u"الابتدائية"_s;
    card.grade = u"الخامس"_s;
    card.period = u"الفصل الأول"_s;
    card.subject = u"العلوم"_s;
    card.letter = u"أ"_s;
    card.cardType = QuestionCardType::letter;
    card.targetValue = u"أ"_s;
    card.units = {u"1"_s, u"10"_s};
    card.title = u"بطاقة حرف أ - الوحدات 1، 10"_s;
    card.createdAt = PreciseDateTime{localStamp, 347};
    card.updatedAt = card.createdAt;
    return card;
}

} // namespace

class QuestionCardRowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheLenientColumnsWithTheirDefaults_data();
    void readsTheLenientColumnsWithTheirDefaults();
    void readsTimesAsInstants_data();
    void readsTimesAsInstants();
    void refusesARowThatBreaksAStrictRule_data();
    void refusesARowThatBreaksAStrictRule();

    void writesTimesAsLocalWallClockToTheMicrosecond_data();
    void writesTimesAsLocalWallClockToTheMicrosecond();
    void writesExactlyTheColumnsOfEachTable();
    void aWrittenCardReadsBackUnchanged();
};

// Each row lists the expected letter, card type, target and units. Id, title and isPublic are
// fixed and are checked in the test body.
void QuestionCardRowTest::readsTheLenientColumnsWithTheirDefaults_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("cardType");
    QTest::addColumn<std::optional<QString>>("targetValue");
    QTest::addColumn<QStringList>("units");

    using Target = std::optional<QString>;
    // null sets the column to JSON null. missing makes changed() remove the column.
    const QJsonValue null(QJsonValue::Null);
    const QJsonValue missing(QJsonValue::Undefined);
    const QStringList both{u"1"_s, u"2"_s};

    // With both letter and card_type null, the letter reads as an empty string and the type as the
    // text letter.
    QTest::newRow("letter and type/null read as a letter card with no letter")
        << changed(changed(cardRow(), u"letter"_s, null), u"card_type"_s, null) << QString() << u"letter"_s
        << Target(u"1"_s) << both;
    QTest::newRow("letter and type/missing read alike")
        << changed(changed(cardRow(), u"letter"_s, missing), u"card_type"_s, missing) << QString() << u"letter"_s
        << Target(u"1"_s) << both;
    // The card type is compared as plain text, so an unknown value such as unit is kept as stored
    // rather than being replaced.
    QTest::newRow("letter and type/unknown type stays as stored")
        << changed(cardRow(), u"card_type"_s, u"unit"_s) << u"1"_s << u"unit"_s << Target(u"1"_s) << both;
    QTest::newRow("target/null is none") << changed(cardRow(), u"target_value"_s, null) << u"1"_s << u"number"_s
                                         << Target() << both;
    // A numeric target is turned into text: 3 reads as "3".
    QTest::newRow("target/a number reads as its text")
        << changed(cardRow(), u"target_value"_s, 3) << u"1"_s << u"number"_s << Target(u"3"_s) << both;
    // A text holding JSON array syntax is not parsed; any units value that is not an array reads
    // as an empty list.
    QTest::newRow("units/text reads as none")
        << changed(cardRow(), u"units"_s, u"[\"1\"]"_s) << u"1"_s << u"number"_s << Target(u"1"_s) << QStringList();
    QTest::newRow("units/object reads as none") << changed(cardRow(), u"units"_s, QJsonObject{{u"a"_s, 1}}) << u"1"_s
                                                << u"number"_s << Target(u"1"_s) << QStringList();
    QTest::newRow("units/null reads as none")
        << changed(cardRow(), u"units"_s, null) << u"1"_s << u"number"_s << Target(u"1"_s) << QStringList();
    QTest::newRow("units/missing reads as none")
        << changed(cardRow(), u"units"_s, missing) << u"1"_s << u"number"_s << Target(u"1"_s) << QStringList();
    // Numeric array elements become text: 1 reads as "1".
    QTest::newRow("units/a number and a text both read as texts")
        << changed(cardRow(), u"units"_s, QJsonArray{1, u"2"_s}) << u"1"_s << u"number"_s << Target(u"1"_s) << both;
    // A null element is dropped, so the list keeps only "2".
    QTest::newRow("units/null elements are skipped") << changed(cardRow(), u"units"_s, QJsonArray{null, u"2"_s})
                                                     << u"1"_s << u"number"_s << Target(u"1"_s) << QStringList{u"2"_s};
}

void QuestionCardRowTest::readsTheLenientColumnsWithTheirDefaults()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, letter);
    QFETCH(QString, cardType);
    QFETCH(std::optional<QString>, targetValue);
    QFETCH(QStringList, units);

    // The columns that were not changed must still come through, which shows a lenient column does
    // not spoil the rest of the row.
    const QuestionCard card = QuestionCardRow::cardFromRow(row);
    QCOMPARE(card.letter, letter);
    QCOMPARE(card.cardType, cardType);
    QCOMPARE(card.targetValue, targetValue);
    QCOMPARE(card.units, units);
    QCOMPARE(card.id, u"card_1741500245120347_0"_s);
    QCOMPARE(card.title, u"بطاقة رقم 1 - الوحدات 1، 2"_s);
    QVERIFY(!card.isPublic);
}

// The expected instant carries whole milliseconds, and microsecond is what remains below them. For
// .120347 that is 120 ms and 347.
void QuestionCardRowTest::readsTimesAsInstants_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<int>("microsecond");

    // A text with an offset or Z names one absolute instant whatever the local zone is.
    QTest::newRow("offset/UTC offset is that instant")
        << u"2025-03-09T07:04:05+00:00"_s << QDateTime(QDate(2025, 3, 9), QTime(7, 4, 5), QTimeZone::utc()) << 0;
    QTest::newRow("offset/Z with a fraction")
        << u"2025-03-09T07:04:05.120347Z"_s << QDateTime(QDate(2025, 3, 9), QTime(7, 4, 5, 120), QTimeZone::utc())
        << 347;
    // .5 means 500000 microseconds, so the time is 500 ms with a remainder of 0. The +03:00 offset
    // moves 10:04 local back to 07:04 UTC.
    QTest::newRow("offset/+03:00") << u"2025-03-09T10:04:05.5+03:00"_s
                                   << QDateTime(QDate(2025, 3, 9), QTime(7, 4, 5, 500), QTimeZone::utc()) << 0;
    // Without an offset the text is read as local time.
    QTest::newRow("local/microseconds kept") << u"2025-03-09T10:04:05.120347"_s << localStamp << 347;
    QTest::newRow("local/milliseconds only") << u"2025-03-09T10:04:05.120"_s << localStamp << 0;
    // Four digits, .1203, mean 120300 microseconds, which is 120 ms with a remainder of 300.
    QTest::newRow("local/four fraction digits") << u"2025-03-09T10:04:05.1203"_s << localStamp << 300;
    QTest::newRow("local/space separator as the database writes it")
        << u"2025-03-09 10:04:05.120347"_s << localStamp << 347;
    // A date with no time reads as local midnight with no remainder.
    QTest::newRow("local/date alone") << u"2025-03-09"_s << QDateTime(QDate(2025, 3, 9), QTime(0, 0), Qt::LocalTime)
                                      << 0;
}

void QuestionCardRowTest::readsTimesAsInstants()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, instant);
    QFETCH(int, microsecond);

    const QuestionCard card = QuestionCardRow::cardFromRow(changed(cardRow(), u"created_at"_s, text));
    // Comparing milliseconds since the epoch checks the instant only, not the zone or time spec
    // the reader attached to it.
    QCOMPARE(card.createdAt.dateTime.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    QCOMPARE(card.createdAt.microsecond, microsecond);
}

// isEntry selects entryFromRow or cardFromRow. field is the column the error must name.
void QuestionCardRowTest::refusesARowThatBreaksAStrictRule_data()
{
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("field");

    const QJsonValue null(QJsonValue::Null);
    const QJsonValue missing(QJsonValue::Undefined);
    // is_public must be a JSON boolean that is present: null, the text "false" and a missing
    // column are all refused.
    QTest::newRow("card/null flag") << false << changed(cardRow(), u"is_public"_s, null) << u"is_public"_s;
    QTest::newRow("card/flag as text") << false << changed(cardRow(), u"is_public"_s, u"false"_s) << u"is_public"_s;
    QTest::newRow("card/missing flag") << false << changed(cardRow(), u"is_public"_s, missing) << u"is_public"_s;
    QTest::newRow("card/null title") << false << changed(cardRow(), u"title"_s, null) << u"title"_s;
    QTest::newRow("card/numeric title") << false << changed(cardRow(), u"title"_s, 7) << u"title"_s;
    // Text columns such as id, owner_id, subject and title are refused when they are a number,
    // null or missing.
    QTest::newRow("card/numeric id") << false << changed(cardRow(), u"id"_s, 12) << u"id"_s;
    QTest::newRow("card/missing owner") << false << changed(cardRow(), u"owner_id"_s, missing) << u"owner_id"_s;
    QTest::newRow("card/null subject") << false << changed(cardRow(), u"subject"_s, null) << u"subject"_s;
    QTest::newRow("card/null update time") << false << changed(cardRow(), u"updated_at"_s, null) << u"updated_at"_s;
    QTest::newRow("card/time that is not a date")
        << false << changed(cardRow(), u"created_at"_s, u"أمس"_s) << u"created_at"_s;
    // A time must be a text; a number of seconds is refused even though it could stand for an
    // instant.
    QTest::newRow("card/time as a number")
        << false << changed(cardRow(), u"created_at"_s, 1741500245) << u"created_at"_s;
    // February 30 has the form of a date but is not a real one, so it is refused.
    QTest::newRow("card/impossible date")
        << false << changed(cardRow(), u"created_at"_s, u"2025-02-30T10:00:00"_s) << u"created_at"_s;
    QTest::newRow("entry/order as text") << true << changed(entryRow(), u"sort_order"_s, u"1"_s) << u"sort_order"_s;
    // sort_order must be a whole number: 1.5 is refused.
    QTest::newRow("entry/order with a fraction")
        << true << changed(entryRow(), u"sort_order"_s, 1.5) << u"sort_order"_s;
    // 4294967296 is 2^32, which lies beyond the int range, so it is refused rather than wrapped.
    QTest::newRow("entry/order past an int")
        << true << changed(entryRow(), u"sort_order"_s, 4294967296.0) << u"sort_order"_s;
    QTest::newRow("entry/null answer") << true << changed(entryRow(), u"answer"_s, null) << u"answer"_s;
    QTest::newRow("entry/missing card id") << true << changed(entryRow(), u"card_id"_s, missing) << u"card_id"_s;
}

void QuestionCardRowTest::refusesARowThatBreaksAStrictRule()
{
    QFETCH(bool, isEntry);
    QFETCH(QJsonObject, row);
    QFETCH(QString, field);

    // The reader must throw. Reaching QFAIL means the broken row was accepted.
    try {
        if (isEntry)
            QuestionCardRow::entryFromRow(row);
        else
            QuestionCardRow::cardFromRow(row);
        QFAIL("the row was read");
    } catch (const RowFormatError &error) {
        // Both the field accessor and the message text must name the offending column.
        QCOMPARE(error.field(), field);
        QVERIFY2(error.text().contains(field), qPrintable(error.text()));
    }
}

// The same local stamp of 10:04:05.120 is written with different microsecond remainders.
void QuestionCardRowTest::writesTimesAsLocalWallClockToTheMicrosecond_data()
{
    QTest::addColumn<int>("microsecond");
    QTest::addColumn<QString>("text");

    QTest::newRow("microseconds/written after the milliseconds") << 347 << u"2025-03-09T10:04:05.120347"_s;
    // A zero remainder adds nothing, so only the three millisecond digits are written.
    QTest::newRow("microseconds/zero leaves the milliseconds alone") << 0 << u"2025-03-09T10:04:05.120"_s;
    // The remainder is padded to three digits: 7 becomes 007, giving .120007.
    QTest::newRow("microseconds/padded to three digits") << 7 << u"2025-03-09T10:04:05.120007"_s;
}

void QuestionCardRowTest::writesTimesAsLocalWallClockToTheMicrosecond()
{
    QFETCH(int, microsecond);
    QFETCH(QString, text);

    QCOMPARE(QuestionCardRow::timeText(PreciseDateTime{localStamp, microsecond}), text);
    // The same instant held in UTC is still written as local wall-clock time.
    QCOMPARE(QuestionCardRow::timeText(PreciseDateTime{localStamp.toUTC(), microsecond}), text);
}

// QJsonObject::keys() returns its keys sorted, which is why the expected list is alphabetical.
void QuestionCardRowTest::writesExactlyTheColumnsOfEachTable()
{
    QuestionCard card = sampleCard();
    // Clearing the target checks that the column is still written, as null, rather than left out.
    card.targetValue.reset();
    const QJsonObject row = QuestionCardRow::cardToRow(card);
    QCOMPARE(row.keys(),
             (QStringList{u"card_type"_s, u"created_at"_s, u"grade"_s, u"id"_s, u"is_public"_s, u"letter"_s,
                          u"owner_id"_s, u"period"_s, u"stage"_s, u"subject"_s, u"target_value"_s, u"title"_s,
                          u"units"_s, u"updated_at"_s}));
    QVERIFY(row.value(u"target_value"_s).isNull());
    QCOMPARE(row.value(u"units"_s), QJsonValue(QJsonArray{u"1"_s, u"10"_s}));
    QCOMPARE(row.value(u"is_public"_s), QJsonValue(false));
    QCOMPARE(row.value(u"created_at"_s).toString(), u"2025-03-09T10:04:05.120347"_s);

    // An entry with an empty answer; it must be written as an empty text, not as null.
    const QuestionCardEntry entry{u"entry_1_0_0"_s, u"card_1_0"_s, u"q_1"_s, u"العلوم"_s, QString(), 1};
    const QJsonObject entryRow = QuestionCardRow::entryToRow(entry);
    QCOMPARE(entryRow.keys(),
             (QStringList{u"answer"_s, u"card_id"_s, u"id"_s, u"question_id"_s, u"sort_order"_s, u"subject"_s}));
    QCOMPARE(entryRow.value(u"answer"_s), QJsonValue(u""_s));
    // An integer, as the strict reader wants it back.
    QVERIFY(QJsonDocument(entryRow).toJson(QJsonDocument::Compact).contains("\"sort_order\":1,"));
}

// The comparison uses the types' equality, so every field must survive a write and a read,
// including the microsecond remainders.
void QuestionCardRowTest::aWrittenCardReadsBackUnchanged()
{
    const QuestionCard card = sampleCard();
    QCOMPARE(QuestionCardRow::cardFromRow(QuestionCardRow::cardToRow(card)), card);

    const QuestionCardEntry entry{u"entry_1_0_0"_s, u"card_1_0"_s, u"q_1"_s, u"العلوم"_s, u"الأسد"_s, 12};
    QCOMPARE(QuestionCardRow::entryFromRow(QuestionCardRow::entryToRow(entry)), entry);
}

QTEST_GUILESS_MAIN(QuestionCardRowTest)
#include "question_card_row_test.moc"
