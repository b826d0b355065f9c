/*
 * Tests RpcResult, which turns the JSON result of a remote call into record lists, pages with a
 * total count, and a single first record. records() keeps only objects with a non-blank
 * identifier. page() also takes total_count from the first element. The three-argument page() also
 * takes the raw answer and a call name, and throws RowFormatError carrying that name when the
 * first element is not an object. The helpers parse a JSON literal into a QJsonValue and collect
 * each row's id as text.
 */
#include "platform/json/rpc_result.h"

#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QJsonValue result(const char *json)
{
    // The brackets let a bare scalar or null be parsed, because QJsonDocument accepts only an
    // array or object at the top level.
    return QJsonDocument::fromJson(QByteArray("[") + json + ']').array().first();
}

QStringList ids(const QList<QJsonObject> &rows)
{
    QStringList result;
    for (const QJsonObject &row : rows)
        result.append(row.value(u"id").toVariant().toString());
    return result;
}

} // namespace

class RpcResultTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsListsTolerantly_data();
    void readsListsTolerantly();
    void takesThePageTotalFromTheFirstRow_data();
    void takesThePageTotalFromTheFirstRow();
    void readsAPageOfARawAnswerWithAWholeTotal_data();
    void readsAPageOfARawAnswerWithAWholeTotal();
    void refusesARawPageWhoseFirstElementIsNoRecord();
    void keepsRecordsWithoutIdentifierWhenNoneIsNamed();
    void readsTheOneRecordFromTheFirstRow_data();
    void readsTheOneRecordFromTheFirstRow();
};

void RpcResultTest::readsListsTolerantly_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("list of records") << result(R"([{"id":"a"},{"id":"b"}])") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("numeric ids") << result(R"([{"id":7}])") << QStringList{u"7"_s};
    // Entries that are not objects are skipped without stopping the scan, so later records are
    // still collected in order.
    QTest::newRow("entries that are not records skipped")
        << result(R"([1,{"id":"a"},"x",null,[],{"id":"b"}])") << QStringList{u"a"_s, u"b"_s};
    // An empty, blank, absent or null identifier drops the record.
    QTest::newRow("empty or missing id dropped")
        << result(R"([{"id":""},{"id":"  "},{"name":"x"},{"id":null},{"id":"a"}])") << QStringList{u"a"_s};
    // Anything other than an array, including a single object, yields no records.
    QTest::newRow("record instead of list") << result(R"({"id":"a"})") << QStringList();
    QTest::newRow("scalar") << result("3") << QStringList();
    QTest::newRow("null") << result("null") << QStringList();
    QTest::newRow("empty list") << result("[]") << QStringList();
}

void RpcResultTest::readsListsTolerantly()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, expected);
    QCOMPARE(ids(RpcResult::records(value)), expected);
}

void RpcResultTest::takesThePageTotalFromTheFirstRow_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("rows");

    QTest::newRow("number") << result(R"([{"id":"a","total_count":57},{"id":"b","total_count":57}])") << qint64(57)
                            << 2;
    // The total also accepts numeric text, so "31" reads as 31.
    QTest::newRow("numeric text") << result(R"([{"id":"a","total_count":"31"}])") << qint64(31) << 1;
    QTest::newRow("missing") << result(R"([{"id":"a"}])") << qint64(0) << 1;
    // An unreadable or absent total leaves 0 instead of failing the page.
    QTest::newRow("unreadable") << result(R"([{"id":"a","total_count":"many"}])") << qint64(0) << 1;
    // The total comes only from the first element. When that element is not an object, the 9 in
    // the second row is ignored, though that row is still kept.
    QTest::newRow("first row not a record") << result(R"([5,{"id":"a","total_count":9}])") << qint64(0) << 1;
    // The total is read before identifier filtering, so a first row dropped for its empty id still
    // supplies 12.
    QTest::newRow("first row dropped for its id still counts")
        << result(R"([{"id":"","total_count":12},{"id":"b"}])") << qint64(12) << 1;
    QTest::newRow("empty") << result("[]") << qint64(0) << 0;
    QTest::newRow("not a list") << result(R"({"total_count":4})") << qint64(0) << 0;
}

void RpcResultTest::takesThePageTotalFromTheFirstRow()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, total);
    QFETCH(int, rows);

    const RpcList page = RpcResult::page(value);
    QCOMPARE(page.totalCount, total);
    QCOMPARE(page.rows.size(), rows);
}

void RpcResultTest::readsAPageOfARawAnswerWithAWholeTotal_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("whole number") << QByteArray(R"([{"id":"a","total_count":57},{"id":"b"}])") << qint64(57)
                                  << QStringList{u"a"_s, u"b"_s};
    // Here text with blanks around the digits is accepted as the total.
    QTest::newRow("digits as text") << QByteArray(R"([{"id":"a","total_count":" 31 "}])") << qint64(31)
                                    << QStringList{u"a"_s};
    // In this form the total follows the whole-number rules: 12.0, 1e3 and a value beyond 64 bits
    // all leave 0, but the row itself is kept.
    QTest::newRow("fraction") << QByteArray(R"([{"id":"a","total_count":12.0}])") << qint64(0) << QStringList{u"a"_s};
    QTest::newRow("exponent") << QByteArray(R"([{"id":"a","total_count":1e3}])") << qint64(0) << QStringList{u"a"_s};
    QTest::newRow("beyond 64 bits") << QByteArray(R"([{"id":"a","total_count":18446744073709551615}])") << qint64(0)
                                    << QStringList{u"a"_s};
    QTest::newRow("word") << QByteArray(R"([{"id":"a","total_count":"many"}])") << qint64(0) << QStringList{u"a"_s};
    QTest::newRow("flag") << QByteArray(R"([{"id":"a","total_count":true}])") << qint64(0) << QStringList{u"a"_s};
    QTest::newRow("missing") << QByteArray(R"([{"id":"a"}])") << qint64(0) << QStringList{u"a"_s};
    // The first element has an empty id, so it supplies the total 9 and is then dropped. The
    // number 7 is skipped, and the later total of 4 is ignored.
    QTest::newRow("first row dropped for its id still counts")
        << QByteArray(R"([{"id":"","total_count":9},7,{"id":"b","total_count":4}])") << qint64(9)
        << QStringList{u"b"_s};
    QTest::newRow("record instead of list") << QByteArray(R"({"id":"a","total_count":4})") << qint64(0)
                                            << QStringList();
    QTest::newRow("empty list") << QByteArray("[]") << qint64(0) << QStringList();
    QTest::newRow("null") << QByteArray("null") << qint64(0) << QStringList();
}

void RpcResultTest::readsAPageOfARawAnswerWithAWholeTotal()
{
    QFETCH(QByteArray, answer);
    QFETCH(qint64, total);
    QFETCH(QStringList, expected);

    // The same bytes are passed both parsed and raw, and list_things is the call name the error
    // carries, as the refusal test checks.
    const RpcList page = RpcResult::page(result(answer.constData()), answer, u"list_things"_s);
    QCOMPARE(page.totalCount, total);
    QCOMPARE(ids(page.rows), expected);
}

void RpcResultTest::refusesARawPageWhoseFirstElementIsNoRecord()
{
    // This shape gives total 0 from the one-argument page(), but the raw form throws because the
    // first element is a number.
    const QByteArray answer = R"([5,{"id":"a","total_count":1}])";
    try {
        RpcResult::page(result(answer.constData()), answer, u"list_things"_s);
        // Reaching this line means nothing was thrown, which fails the test.
        QFAIL("a list that starts with a number read as a page");
    } catch (const RowFormatError &error) {
        QCOMPARE(error.field(), u"list_things"_s);
    }
}

void RpcResultTest::keepsRecordsWithoutIdentifierWhenNoneIsNamed()
{
    // An empty identifier name turns filtering off, so both records are kept. Naming ticket_id
    // keeps only the record that has that key, and its id column is then empty.
    QCOMPARE(RpcResult::records(result(R"([{"name":"x"},{"id":""}])"), {}).size(), 2);
    QCOMPARE(ids(RpcResult::records(result(R"([{"ticket_id":"t"},{"id":"a"}])"), u"ticket_id")),
             QStringList{QString()});
}

void RpcResultTest::readsTheOneRecordFromTheFirstRow_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("present");

    // firstRecord looks only at element zero. When that element is not an object, later objects
    // are not searched.
    QTest::newRow("list whose first element is a record") << result(R"([{"term_name":"x"},{"term_name":"y"}])")
                                                          << true;
    QTest::newRow("empty list") << result("[]") << false;
    QTest::newRow("first element not a record") << result(R"(["x",{"term_name":"y"}])") << false;
    QTest::newRow("scalar") << result("true") << false;
    QTest::newRow("null") << result("null") << false;
}

void RpcResultTest::readsTheOneRecordFromTheFirstRow()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, present);

    const std::optional<QJsonObject> record = RpcResult::firstRecord(value);
    QCOMPARE(record.has_value(), present);
    if (present)
        QCOMPARE(record->value(u"term_name").toString(), u"x"_s);
}

QTEST_GUILESS_MAIN(RpcResultTest)
#include "rpc_result_test.moc"
