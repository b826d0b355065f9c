/*
 * Tests LenientJson, a set of forgiving readers that turn loosely typed values into text, flags,
 * numbers, whole numbers, enumerations, objects and times. It also tests IsoDateTime::toUtcText,
 * which writes times back out. Most rows get QJsonValues parsed from real JSON text by the local
 * json helper, so readers see the same types a service reply gives. The word missing yields an
 * undefined value, as a lookup of an absent key does. Each reader gives a fallback or an empty
 * optional for values it cannot use, and the tables record which inputs reach that path.
 */
#include "platform/json/iso_date_time.h"
#include "platform/json/lenient_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Kind and kindNames give enumFromText a table of exact spellings. The tests pass trueFalse as the
// fallback, so real matches are checked with the first and last entries only.
enum class Kind { multipleChoice, trueFalse, fillBlank };

constexpr std::pair<QStringView, Kind> kindNames[] = {
    {u"multiple_choice", Kind::multipleChoice},
    {u"true_false", Kind::trueFalse},
    {u"fill_blank", Kind::fillBlank},
};

// Values as a backend row carries them: parsed from JSON text, so 3 and 3.0 arrive as the service sent them.
QJsonValue json(const char *text)
{
    if (qstrcmp(text, "missing") == 0)
        return QJsonValue(QJsonValue::Undefined);
    // Wrapping the text in brackets lets scalars such as 3 or "abc" be parsed, because
    // QJsonDocument accepts only an array or object at the top level. The first element is the
    // value.
    return QJsonDocument::fromJson(QByteArray("[") + text + ']').array().first();
}

} // namespace

class LenientJsonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsText_data();
    void readsText();
    void optionalTextIsNothingOnlyWhenMissingOrNull_data();
    void optionalTextIsNothingOnlyWhenMissingOrNull();
    void readsFlags_data();
    void readsFlags();
    void readsNumbersAndNumericText_data();
    void readsNumbersAndNumericText();
    void readsWholeNumbers_data();
    void readsWholeNumbers();
    void readsEnumerationsWithFallback_data();
    void readsEnumerationsWithFallback();
    void readsStoredJsonObjectOrDefaults_data();
    void readsStoredJsonObjectOrDefaults();
    void parsesTimesLeniently_data();
    void parsesTimesLeniently();
    void refusesTextThatIsNotATime_data();
    void refusesTextThatIsNotATime();
    void writesTimesAsUtcText();
};

void LenientJsonTest::readsText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("string/plain") << json(R"("abc")") << u"abc"_s;
    QTest::newRow("string/arabic kept whole") << json(R"(" سؤال ")") << u" سؤال "_s;
    // Empty text is expected as QString(), which compares equal to an empty string, so this row
    // does not tell null apart from empty.
    QTest::newRow("string/empty") << json(R"("")") << QString();
    QTest::newRow("number/whole") << json("3") << u"3"_s;
    // 3.0 is written out without a fractional part, the same as 3.
    QTest::newRow("number/whole written as real") << json("3.0") << u"3"_s;
    QTest::newRow("number/fraction") << json("2.5") << u"2.5"_s;
    QTest::newRow("number/negative") << json("-7") << u"-7"_s;
    // 9007199254740993 is 2^53 + 1, which no double holds exactly. The expected text keeps the
    // final 3, which a round trip through a double would round to 2.
    QTest::newRow("number/large id") << json("9007199254740993") << u"9007199254740993"_s;
    QTest::newRow("flag/true") << json("true") << u"true"_s;
    // Missing, null, arrays and objects all give the fallback, while a boolean becomes its word.
    QTest::newRow("missing") << json("missing") << u"fallback"_s;
    QTest::newRow("null") << json("null") << u"fallback"_s;
    QTest::newRow("list") << json("[1]") << u"fallback"_s;
    QTest::newRow("record") << json(R"({"a":1})") << u"fallback"_s;
}

void LenientJsonTest::readsText()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(LenientJson::text(value, u"fallback"_s), expected);
}

void LenientJsonTest::optionalTextIsNothingOnlyWhenMissingOrNull_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("expected");

    QTest::newRow("missing") << json("missing") << false << QString();
    QTest::newRow("null") << json("null") << false << QString();
    // Only absent and null count as nothing. An empty string is still present, which is how this
    // reader differs from text() with a fallback.
    QTest::newRow("empty text is present") << json(R"("")") << true << QString();
    QTest::newRow("text") << json(R"("x")") << true << u"x"_s;
    QTest::newRow("number") << json("12") << true << u"12"_s;
}

void LenientJsonTest::optionalTextIsNothingOnlyWhenMissingOrNull()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, present);
    QFETCH(QString, expected);

    const std::optional<QString> result = LenientJson::optionalText(value);
    QCOMPARE(result.has_value(), present);
    if (present)
        QCOMPARE(*result, expected);
}

void LenientJsonTest::readsFlags_data()
{
    QTest::addColumn<QJsonValue>("value");
    // exactTrue accepts only the JSON boolean true, and trueUnlessFalse rejects only the JSON
    // boolean false. So the text "false" and the number 0 both count as true for the second
    // reader.
    QTest::addColumn<bool>("exactTrue");
    QTest::addColumn<bool>("trueUnlessFalse");

    QTest::newRow("true") << json("true") << true << true;
    QTest::newRow("false") << json("false") << false << false;
    QTest::newRow("missing") << json("missing") << false << true;
    QTest::newRow("null") << json("null") << false << true;
    QTest::newRow("text true") << json(R"("true")") << false << true;
    QTest::newRow("text false") << json(R"("false")") << false << true;
    QTest::newRow("number 1") << json("1") << false << true;
    QTest::newRow("number 0") << json("0") << false << true;
}

void LenientJsonTest::readsFlags()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, exactTrue);
    QFETCH(bool, trueUnlessFalse);

    QCOMPARE(LenientJson::exactTrue(value), exactTrue);
    QCOMPARE(LenientJson::trueUnlessFalse(value), trueUnlessFalse);
}

void LenientJsonTest::readsNumbersAndNumericText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("expected");

    QTest::newRow("number/whole") << json("60") << true << 60.0;
    QTest::newRow("number/fraction") << json("0.16") << true << 0.16;
    QTest::newRow("text/whole") << json(R"("12")") << true << 12.0;
    // Numeric text is trimmed before parsing, so " 2.5 " reads as 2.5.
    QTest::newRow("text/fraction with spaces") << json(R"(" 2.5 ")") << true << 2.5;
    QTest::newRow("text/negative") << json(R"("-3")") << true << -3.0;
    QTest::newRow("text/exponent") << json(R"("1e3")") << true << 1000.0;
    QTest::newRow("text/empty") << json(R"("")") << false << 0.0;
    QTest::newRow("text/words") << json(R"("ten")") << false << 0.0;
    // A comma decimal, "nan" and "inf" are refused, so text must be a finite number written with a
    // dot.
    QTest::newRow("text/comma decimal") << json(R"("2,5")") << false << 0.0;
    QTest::newRow("text/not a number") << json(R"("nan")") << false << 0.0;
    QTest::newRow("text/infinite") << json(R"("inf")") << false << 0.0;
    // A boolean is not read as 1 or 0.
    QTest::newRow("flag") << json("true") << false << 0.0;
    QTest::newRow("missing") << json("missing") << false << 0.0;
    QTest::newRow("null") << json("null") << false << 0.0;
}

void LenientJsonTest::readsNumbersAndNumericText()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, readable);
    QFETCH(double, expected);

    const std::optional<double> result = LenientJson::number(value);
    QCOMPARE(result.has_value(), readable);
    if (readable)
        QCOMPARE(*result, expected);
}

void LenientJsonTest::readsWholeNumbers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("number/whole") << json("42") << true << qint64(42);
    // Fractions are cut toward zero, not rounded: 3.9 gives 3 and -3.9 gives -3.
    QTest::newRow("number/fraction cut") << json("3.9") << true << qint64(3);
    QTest::newRow("number/negative fraction cut toward zero") << json("-3.9") << true << qint64(-3);
    // 2^53 + 1 must come back exactly, so integer() must not lose the last digit the way a double
    // would.
    QTest::newRow("number/large") << json("9007199254740993") << true << qint64(9007199254740993);
    QTest::newRow("text/whole") << json(R"(" 17 ")") << true << qint64(17);
    // The text "4.5" is read as a number first and then cut to 4.
    QTest::newRow("text/fraction") << json(R"("4.5")") << true << qint64(4);
    QTest::newRow("text/words") << json(R"("seven")") << false << qint64(0);
    // 1e300 is far beyond the qint64 limit of about 9.2e18, so integer() gives nothing rather than
    // a clipped value.
    QTest::newRow("number/out of range") << json("1e300") << false << qint64(0);
    QTest::newRow("missing") << json("missing") << false << qint64(0);
}

void LenientJsonTest::readsWholeNumbers()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, readable);
    QFETCH(qint64, expected);

    const std::optional<qint64> result = LenientJson::integer(value);
    QCOMPARE(result.has_value(), readable);
    if (readable)
        QCOMPARE(*result, expected);
}

void LenientJsonTest::readsEnumerationsWithFallback_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("known/first") << json(R"("multiple_choice")") << int(Kind::multipleChoice);
    QTest::newRow("known/last") << json(R"("fill_blank")") << int(Kind::fillBlank);
    // Matching is exact: an unknown word, a different letter case, surrounding spaces and non-text
    // values all fall back to the given default.
    QTest::newRow("unknown text") << json(R"("essay")") << int(Kind::trueFalse);
    QTest::newRow("other case") << json(R"("FILL_BLANK")") << int(Kind::trueFalse);
    QTest::newRow("padded") << json(R"(" fill_blank")") << int(Kind::trueFalse);
    QTest::newRow("number") << json("1") << int(Kind::trueFalse);
    QTest::newRow("missing") << json("missing") << int(Kind::trueFalse);
}

void LenientJsonTest::readsEnumerationsWithFallback()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QCOMPARE(int(LenientJson::enumFromText(value, kindNames, Kind::trueFalse)), expected);
}

void LenientJsonTest::readsStoredJsonObjectOrDefaults_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("keys");

    QTest::newRow("record") << QByteArray(R"({"rounds":3,"mode":"turns"})") << 2;
    QTest::newRow("empty text") << QByteArray() << 0;
    QTest::newRow("blank") << QByteArray("   ") << 0;
    // Truncated text, an array or a bare scalar all give an empty object, the same as empty or
    // blank input.
    QTest::newRow("undecodable") << QByteArray(R"({"rounds":)") << 0;
    QTest::newRow("list") << QByteArray("[1,2]") << 0;
    QTest::newRow("scalar") << QByteArray("5") << 0;
}

void LenientJsonTest::readsStoredJsonObjectOrDefaults()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, keys);
    QCOMPARE(LenientJson::parseObject(stored).size(), keys);
}

void LenientJsonTest::parsesTimesLeniently_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // Both sides are compared in UTC, so rows with an offset and rows without describe one
    // instant. For example, 08:30:15 at +03:00 is 05:30:15 UTC.
    const QDate day(2024, 3, 1);
    QTest::newRow("utc/Z") << u"2024-03-01T05:30:15Z"_s << QDateTime(day, QTime(5, 30, 15), Qt::UTC);
    QTest::newRow("utc/milliseconds") << u"2024-03-01T05:30:15.123Z"_s
                                      << QDateTime(day, QTime(5, 30, 15, 123), Qt::UTC);
    // Digits past milliseconds are cut, not rounded: .123456 keeps 123.
    QTest::newRow("utc/microseconds cut to milliseconds")
        << u"2024-03-01T05:30:15.123456Z"_s << QDateTime(day, QTime(5, 30, 15, 123), Qt::UTC);
    QTest::newRow("offset/with colon") << u"2024-03-01T08:30:15+03:00"_s
                                       << QDateTime(day, QTime(5, 30, 15), Qt::UTC);
    // A space separator, a one-digit fraction (.5 = 500 ms) and an hour-only offset are all
    // accepted. 08:30:15.5 at +03 is 05:30:15.500 UTC.
    QTest::newRow("offset/hours only, space separator (database form)")
        << u"2024-03-01 08:30:15.5+03"_s << QDateTime(day, QTime(5, 30, 15, 500), Qt::UTC);
    // This is a negative offset with no colon: 00:30:15 at -05:00 is 05:30:15 UTC.
    QTest::newRow("offset/negative without colon") << u"2024-03-01T00:30:15-0500"_s
                                                   << QDateTime(day, QTime(5, 30, 15), Qt::UTC);
    // With no offset the time is taken as local, so the expected value is built in LocalTime
    // before both sides go to UTC.
    QTest::newRow("local/no offset") << u"2024-03-01T08:30:15"_s << QDateTime(day, QTime(8, 30, 15), Qt::LocalTime);
    QTest::newRow("local/no seconds") << u"2024-03-01T08:30"_s << QDateTime(day, QTime(8, 30), Qt::LocalTime);
    // A date alone gives local midnight.
    QTest::newRow("local/date only") << u"2024-03-01"_s << QDateTime(day, QTime(0, 0), Qt::LocalTime);
    QTest::newRow("padded") << u"  2024-03-01T05:30:15Z "_s << QDateTime(day, QTime(5, 30, 15), Qt::UTC);
}

void LenientJsonTest::parsesTimesLeniently()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const std::optional<QDateTime> parsed = LenientJson::dateTime(QJsonValue(text));
    QVERIFY(parsed);
    // Comparing after toUTC checks the instant and ignores which time spec the parser chose.
    QCOMPARE(parsed->toUTC(), expected.toUTC());
}

void LenientJsonTest::refusesTextThatIsNotATime_data()
{
    QTest::addColumn<QJsonValue>("value");

    QTest::newRow("empty") << json(R"("")");
    QTest::newRow("words") << json(R"("yesterday")");
    // February 30 and hour 25 are refused, not rolled over into the next month or day.
    QTest::newRow("impossible day") << json(R"("2024-02-30")");
    QTest::newRow("impossible hour") << json(R"("2024-03-01T25:00:00Z")");
    QTest::newRow("slashes") << json(R"("01/03/2024")");
    // A JSON number is refused. Only text is parsed as a time.
    QTest::newRow("number") << json("1709271015");
    QTest::newRow("missing") << json("missing");
}

void LenientJsonTest::refusesTextThatIsNotATime()
{
    QFETCH(QJsonValue, value);
    QVERIFY(!LenientJson::dateTime(value));
}

void LenientJsonTest::writesTimesAsUtcText()
{
    // 08:30:15.007 at +03:00 is 05:30:15.007 UTC. The expected text shows milliseconds always
    // written with three digits and a Z suffix.
    const QDateTime time(QDate(2024, 3, 1), QTime(8, 30, 15, 7), Qt::OffsetFromUTC, 3 * 3600);
    QCOMPARE(IsoDateTime::toUtcText(time), u"2024-03-01T05:30:15.007Z"_s);
}

QTEST_GUILESS_MAIN(LenientJsonTest)
#include "lenient_json_test.moc"
