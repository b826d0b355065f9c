/*
 * Checks that StrictJson's typed readers accept a well-formed row and throw RowFormatError for a
 * missing, null, blank or wrongly typed field. One case reads every field of a single shared
 * object. A data-driven case pairs a JSON text with a reader name and dispatches on that name,
 * always reading key "v". A last case checks that the error carries the field's name through
 * field(), text() and what().
 */
#include "platform/json/row_format_error.h"
#include "platform/json/strict_json.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// QJsonDocument::fromJson gives a null document for unparsable text, and object() on it is empty,
// so a broken literal here shows up as missing fields rather than as a parse failure.
QJsonObject row(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Holds one field for each reader. numeric_id is a JSON number, letter is null, and the title is
// non-Latin text that must come back unchanged.
const QJsonObject wholeCard = row(R"({"id":"c1","title":"بطاقة","is_public":false,"sort_order":3,)"
                                  R"("created_at":"2024-03-01T05:30:15Z","letter":null,"numeric_id":42})");

} // namespace

class StrictJsonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAWholeRecord();
    void refusesABrokenField_data();
    void refusesABrokenField();
    void namesTheFieldInItsError();
};

void StrictJsonTest::readsAWholeRecord()
{
    QCOMPARE(StrictJson::identifier(wholeCard, u"id"), u"c1"_s);
    // identifier turns a whole JSON number into its decimal text, 42 into "42". A fraction or a
    // boolean is refused instead (rows "identifier/fraction" and "identifier/flag").
    QCOMPARE(StrictJson::identifier(wholeCard, u"numeric_id"), u"42"_s);
    QCOMPARE(StrictJson::text(wholeCard, u"title"), u"بطاقة"_s);
    QCOMPARE(StrictJson::flag(wholeCard, u"is_public"), false);
    QCOMPARE(StrictJson::integer(wholeCard, u"sort_order"), qint64(3));
    // The trailing Z in the stored text is what makes the expected value UTC.
    QCOMPARE(StrictJson::dateTime(wholeCard, u"created_at"),
             QDateTime(QDate(2024, 3, 1), QTime(5, 30, 15), Qt::UTC));
    // optionalText gives nullopt both for null and for an absent key, but it still throws on a
    // number (row "optional text/number").
    QCOMPARE(StrictJson::optionalText(wholeCard, u"letter"), std::nullopt);
    QCOMPARE(StrictJson::optionalText(wholeCard, u"absent"), std::nullopt);
    QCOMPARE(StrictJson::optionalText(wholeCard, u"title"), std::optional<QString>(u"بطاقة"_s));
}

void StrictJsonTest::refusesABrokenField_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reader");

    QTest::newRow("identifier/missing") << QByteArray("{}") << u"identifier"_s;
    // A value of only spaces must be refused, the same as a missing one.
    QTest::newRow("identifier/blank") << QByteArray(R"({"v":"  "})") << u"identifier"_s;
    QTest::newRow("identifier/fraction") << QByteArray(R"({"v":1.5})") << u"identifier"_s;
    QTest::newRow("identifier/flag") << QByteArray(R"({"v":true})") << u"identifier"_s;
    QTest::newRow("text/missing") << QByteArray("{}") << u"text"_s;
    QTest::newRow("text/null") << QByteArray(R"({"v":null})") << u"text"_s;
    QTest::newRow("text/number") << QByteArray(R"({"v":5})") << u"text"_s;
    QTest::newRow("optional text/number") << QByteArray(R"({"v":5})") << u"optionalText"_s;
    QTest::newRow("flag/missing") << QByteArray("{}") << u"flag"_s;
    QTest::newRow("flag/text") << QByteArray(R"({"v":"true"})") << u"flag"_s;
    QTest::newRow("flag/number") << QByteArray(R"({"v":1})") << u"flag"_s;
    QTest::newRow("order/missing") << QByteArray("{}") << u"integer"_s;
    QTest::newRow("order/text") << QByteArray(R"({"v":"3"})") << u"integer"_s;
    QTest::newRow("order/fraction") << QByteArray(R"({"v":3.5})") << u"integer"_s;
    QTest::newRow("date/missing") << QByteArray("{}") << u"dateTime"_s;
    QTest::newRow("date/unreadable") << QByteArray(R"({"v":"yesterday"})") << u"dateTime"_s;
    // A number, even a plausible timestamp, is refused: dateTime takes only readable text.
    QTest::newRow("date/number") << QByteArray(R"({"v":1709271015})") << u"dateTime"_s;
}

void StrictJsonTest::refusesABrokenField()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reader);

    const QJsonObject broken = QJsonDocument::fromJson(json).object();
    // Any reader name not matched above falls through to dateTime, so a misspelt name in the table
    // would silently test dateTime.
    if (reader == u"identifier")
        QVERIFY_THROWS_EXCEPTION(RowFormatError, StrictJson::identifier(broken, u"v"));
    else if (reader == u"text")
        QVERIFY_THROWS_EXCEPTION(RowFormatError, StrictJson::text(broken, u"v"));
    else if (reader == u"optionalText")
        QVERIFY_THROWS_EXCEPTION(RowFormatError, StrictJson::optionalText(broken, u"v"));
    else if (reader == u"flag")
        QVERIFY_THROWS_EXCEPTION(RowFormatError, StrictJson::flag(broken, u"v"));
    else if (reader == u"integer")
        QVERIFY_THROWS_EXCEPTION(RowFormatError, StrictJson::integer(broken, u"v"));
    else
        QVERIFY_THROWS_EXCEPTION(RowFormatError, StrictJson::dateTime(broken, u"v"));
}

void StrictJsonTest::namesTheFieldInItsError()
{
    try {
        StrictJson::integer(row(R"({"sort_order":"x"})"), u"sort_order");
        // Reached only if integer returned. An exception of another type escapes the catch and
        // fails the test through QTest.
        QFAIL("a text order number was accepted");
    } catch (const RowFormatError &error) {
        QCOMPARE(error.field(), u"sort_order"_s);
        QVERIFY(error.text().contains(u"sort_order"));
        // what() returns bytes, so it is decoded as UTF-8 before the search.
        QVERIFY(QString::fromUtf8(error.what()).contains(u"sort_order"));
    }
}

// Builds a main with a QCoreApplication that runs every private slot in turn.
QTEST_GUILESS_MAIN(StrictJsonTest)
#include "strict_json_test.moc"
