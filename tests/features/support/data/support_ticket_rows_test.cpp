/*
 * Checks how support-ticket rows from backend JSON become tickets and messages, and how category,
 * status and date values become display text. The list readers are strict about each entry inside
 * a list but read a result that is not a list as empty. A single row is read leniently, field by
 * field. Each data-driven slot pairs a _data table with a body that fetches one row at a time, and
 * the json helper builds every input from literal JSON text.
 */
#include "features/support/data/support_ticket_rows.h"
#include "features/support/domain/support_ticket_labels.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Wraps the text in brackets and takes the first element, because QJsonDocument parses only an
// object or an array at the top level. This lets bare values such as null or a quoted string be
// used as inputs.
QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson("[" + QByteArray(text) + "]").array().first();
}

} // namespace

class SupportTicketRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTicketListsStrictly_data();
    void readsTicketListsStrictly();
    void readsMessageListsAsStrictlyAsTickets();
    void readsATicketRowLeniently();
    void tellsStaffMessagesFromTheUsersOwn_data();
    void tellsStaffMessagesFromTheUsersOwn();
    void takesTheNewTicketNumberFromTheFirstRecord_data();
    void takesTheNewTicketNumberFromTheFirstRecord();
    void labelsCategoriesAndStatuses_data();
    void labelsCategoriesAndStatuses();
    void writesDatesInLocalTime();
};

// A result that is not a list reads as zero tickets rather than failing. Inside a list, every
// entry must be an object: a string, a null or a nested list makes the whole read throw. Rows are
// not filtered, so a record with an empty or missing id still counts.
void SupportTicketRowsTest::readsTicketListsStrictly_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<int>("count");          // -1: the read fails

    QTest::newRow("not a list/a single record") << json(R"({"id":"t1","subject":"s"})") << 0;
    QTest::newRow("not a list/null") << json("null") << 0;
    QTest::newRow("not a list/text") << json(R"("t1")") << 0;
    QTest::newRow("list/empty") << json("[]") << 0;
    QTest::newRow("list/records") << json(R"([{"id":"t1"},{"id":"t2"}])") << 2;
    QTest::newRow("list/record with an empty id is kept") << json(R"([{"id":""},{}])") << 2;
    QTest::newRow("list/a text among records") << json(R"([{"id":"t1"},"t2"])") << -1;
    QTest::newRow("list/a null entry") << json("[null]") << -1;
    QTest::newRow("list/a nested list") << json(R"([[{"id":"t1"}]])") << -1;
}

void SupportTicketRowsTest::readsTicketListsStrictly()
{
    QFETCH(QJsonValue, result);
    QFETCH(int, count);

    // A negative expected count marks the rows where the reader must throw RowFormatError. The
    // return skips the size comparison, which would call the throwing reader again.
    if (count < 0) {
        QVERIFY_THROWS_EXCEPTION(RowFormatError, SupportTicketRows::ticketsFromResult(result));
        return;
    }
    QCOMPARE(SupportTicketRows::ticketsFromResult(result).size(), count);
}

void SupportTicketRowsTest::readsMessageListsAsStrictlyAsTickets()
{
    // Messages follow the ticket rule: the number 7 among the records throws, while a lone object
    // reads as an empty list.
    QVERIFY_THROWS_EXCEPTION(RowFormatError, SupportTicketRows::messagesFromResult(json(R"([{"body":"a"},7])")));
    QCOMPARE(SupportTicketRows::messagesFromResult(json(R"({"body":"a"})")).size(), 0);
    // The first record fills every field. The second has only a null body, to show how absent
    // values come out.
    const QList<SupportTicketMessage> messages = SupportTicketRows::messagesFromResult(
        json(R"([{"id":"m1","direction":"outbound","sender_type":"admin","sender_email":"a@b.c","body":" مرحبا ",
                  "created_at":"2025-03-05T12:00:00Z"},{"body":null}])"));
    QCOMPARE(messages.size(), 2);
    // No trimming happens while reading: the surrounding spaces stay in the body.
    QCOMPARE(messages[0].body, u" مرحبا "_s);
    QVERIFY(messages[0].isFromSupport());
    // createdAt is an optional. Comparing in UTC makes the check independent of the machine's time
    // zone.
    QCOMPARE(messages[0].createdAt->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc()));
    // A null body becomes an empty QString and a missing created_at leaves createdAt unset;
    // neither case fails the read.
    QCOMPARE(messages[1].body, QString());
    QVERIFY(!messages[1].createdAt);
}

void SupportTicketRowsTest::readsATicketRowLeniently()
{
    const QJsonObject row = json(R"({"id":"t1","ticket_number":"ZLV-2025-000001","product_key":"zelvora",
        "product_name_ar":"زيلفورا","subject":"  عنوان  ","category":"account","status":"waiting_user",
        "priority":"high","created_at":"2025-03-05T11:00:00Z","last_message_at":"2025-03-05 15:00:00+03"})")
                                .toObject();
    // ticketFromRow takes one object and reads each field on its own, without throwing in these
    // cases.
    const SupportTicket full = SupportTicketRows::ticketFromRow(row);
    QCOMPARE(full.id, u"t1"_s);
    QCOMPARE(full.ticketNumber, u"ZLV-2025-000001"_s);
    QCOMPARE(full.productNameAr, u"زيلفورا"_s);
    // The subject keeps its surrounding spaces, as message bodies do.
    QCOMPARE(full.subject, u"  عنوان  "_s);
    QCOMPARE(full.category, u"account"_s);
    QCOMPARE(full.status, u"waiting_user"_s);
    // last_message_at uses a space separator and a bare +03 offset. 15:00 at +03 is 12:00 UTC,
    // which is what the comparison expects.
    QCOMPARE(full.lastMessageAt->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc()));

    // In this sparse row, the numeric ticket_number becomes its decimal text (42 gives "42"). The
    // null subject and the missing status become empty strings, and the unparsable time leaves the
    // optional unset.
    const SupportTicket sparse = SupportTicketRows::ticketFromRow(
        json(R"({"ticket_number":42,"subject":null,"last_message_at":"not a time"})").toObject());
    QCOMPARE(sparse.ticketNumber, u"42"_s);
    QCOMPARE(sparse.subject, QString());
    QCOMPARE(sparse.status, QString());
    QVERIFY(!sparse.lastMessageAt);
}

// Only the exact lowercase value outbound marks a staff message. Inbound, empty, missing and
// differently cased values all read as the user's own.
void SupportTicketRowsTest::tellsStaffMessagesFromTheUsersOwn_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("fromSupport");

    QTest::newRow("outbound") << json(R"({"direction":"outbound"})").toObject() << true;
    QTest::newRow("inbound") << json(R"({"direction":"inbound"})").toObject() << false;
    QTest::newRow("empty") << json(R"({"direction":""})").toObject() << false;
    QTest::newRow("missing") << json("{}").toObject() << false;
    QTest::newRow("other case") << json(R"({"direction":"Outbound"})").toObject() << false;
}

void SupportTicketRowsTest::tellsStaffMessagesFromTheUsersOwn()
{
    QFETCH(QJsonObject, row);
    QFETCH(bool, fromSupport);

    QCOMPARE(SupportTicketRows::messageFromRow(row).isFromSupport(), fromSupport);
}

// Only the first record's ticket_number is used. A bare object, an empty list, a string as the
// first entry, or a missing or null number each yield an empty QString instead of throwing, unlike
// the list readers. A numeric 17 becomes "17".
void SupportTicketRowsTest::takesTheNewTicketNumberFromTheFirstRecord_data()
{
    QTest::addColumn<QJsonValue>("result");
    QTest::addColumn<QString>("number");

    QTest::newRow("first record") << json(R"([{"ticket_number":"ZLV-1"},{"ticket_number":"ZLV-2"}])")
                                  << u"ZLV-1"_s;
    QTest::newRow("number as a number") << json(R"([{"ticket_number":17}])") << u"17"_s;
    QTest::newRow("no ticket_number") << json(R"([{"id":"t1"}])") << QString();
    QTest::newRow("null ticket_number") << json(R"([{"ticket_number":null}])") << QString();
    QTest::newRow("empty list") << json("[]") << QString();
    QTest::newRow("a record, not a list") << json(R"({"ticket_number":"ZLV-1"})") << QString();
    QTest::newRow("first entry not a record") << json(R"(["ZLV-1"])") << QString();
}

void SupportTicketRowsTest::takesTheNewTicketNumberFromTheFirstRecord()
{
    QFETCH(QJsonValue, result);
    QFETCH(QString, number);

    QCOMPARE(SupportTicketRows::ticketNumberFromCreation(result), number);
}

// Known keys map to their Arabic labels. An unknown or empty category falls back to the
// technical-problem label, and an unknown status to the open label. Matching is case-sensitive, so
// Closed falls back too.
void SupportTicketRowsTest::labelsCategoriesAndStatuses_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("categoryLabel");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("statusLabel");

    QTest::newRow("technical/open") << u"technical"_s << u"مشكلة تقنية"_s << u"open"_s << u"مفتوحة"_s;
    QTest::newRow("account/in progress") << u"account"_s << u"الحساب"_s << u"in_progress"_s << u"قيد المعالجة"_s;
    QTest::newRow("content/waiting") << u"content"_s << u"المحتوى والأسئلة"_s << u"waiting_user"_s
                                     << u"بانتظار ردك"_s;
    QTest::newRow("suggestion/resolved") << u"suggestion"_s << u"اقتراح"_s << u"resolved"_s << u"تم الحل"_s;
    QTest::newRow("other/closed") << u"other"_s << u"أخرى"_s << u"closed"_s << u"مغلقة"_s;
    QTest::newRow("unknown/unknown") << u"billing"_s << u"مشكلة تقنية"_s << u"archived"_s << u"مفتوحة"_s;
    QTest::newRow("empty/other case") << QString() << u"مشكلة تقنية"_s << u"Closed"_s << u"مفتوحة"_s;
}

void SupportTicketRowsTest::labelsCategoriesAndStatuses()
{
    QFETCH(QString, category);
    QFETCH(QString, categoryLabel);
    QFETCH(QString, status);
    QFETCH(QString, statusLabel);

    QCOMPARE(SupportTicketLabels::categoryLabel(category), categoryLabel);
    QCOMPARE(SupportTicketLabels::statusLabel(status), statusLabel);
}

// A missing time renders as an em dash. The same instant, given in UTC or at a +5 hour offset,
// prints the local wall-clock time it was built from. So dateText converts to local time and then
// formats as year-month-day hours:minutes.
void SupportTicketRowsTest::writesDatesInLocalTime()
{
    QCOMPARE(SupportTicketLabels::dateText(std::nullopt), u"—"_s);
    const QDateTime local(QDate(2025, 1, 2), QTime(3, 4));
    QCOMPARE(SupportTicketLabels::dateText(local.toUTC()), u"2025-01-02 03:04"_s);
    QCOMPARE(SupportTicketLabels::dateText(local.toOffsetFromUtc(5 * 3600)), u"2025-01-02 03:04"_s);
}

// Only parsing and label functions are exercised, so no GUI application object is created.
QTEST_GUILESS_MAIN(SupportTicketRowsTest)
#include "support_ticket_rows_test.moc"
