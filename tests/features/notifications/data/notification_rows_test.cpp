/*
 * Checks the pure parsing helpers of the notifications data layer without any backend.
 * NotificationRows turns JSON rows into UserNotificationItem and AdminNotificationItem, and
 * AdminNotificationsRepository::unreadCountFromJson reads a raw count reply. The data-driven cases
 * pin down how lenient each field is: a JSON true reads as read while null, the text "true" and
 * the number 1 do not; missing text becomes empty; timestamps are taken from ISO text with an
 * offset; and the count accepts exact whole numbers only, giving 0 for anything else.
 */
#include "features/notifications/data/admin_notifications_repository.h"
#include "features/notifications/data/notification_rows.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Malformed JSON or a non-object gives an empty QJsonObject, so a typo in a case shows up as
// default fields rather than a crash.
QJsonObject row(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class NotificationRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAPersonalRowLeniently_data();
    void readsAPersonalRowLeniently();
    void readsAnAdminRowWithItsEntityFields();
    void copyWithSetsOnlyTheReadFlag();
    void readsTheAdminUnreadCountAsAWholeNumber_data();
    void readsTheAdminUnreadCountAsAWholeNumber();
};

void NotificationRowsTest::readsAPersonalRowLeniently_data()
{
    QTest::addColumn<QJsonObject>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("isRead");
    QTest::addColumn<QDateTime>("createdAt");      // invalid: none

    // Both time rows must equal this instant, because 15:00 at +03:00 is the same moment as 12:00
    // UTC.
    const QDateTime utcNoon(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc());

    QTest::newRow("read/true") << row(R"({"id":"n1","title":"مرحبا","is_read":true})") << u"مرحبا"_s << true
                               << QDateTime();
    QTest::newRow("read/null is unread") << row(R"({"id":"n1","title":"t","is_read":null})") << u"t"_s << false
                                         << QDateTime();
    QTest::newRow("read/text true is unread") << row(R"({"is_read":"true"})") << QString() << false << QDateTime();
    QTest::newRow("read/number 1 is unread") << row(R"({"is_read":1})") << QString() << false << QDateTime();
    QTest::newRow("title/missing is empty") << row(R"({"id":"n1"})") << QString() << false << QDateTime();
    QTest::newRow("title/spaces kept") << row(R"({"title":"  t  "})") << u"  t  "_s << false << QDateTime();
    QTest::newRow("time/UTC instant") << row(R"({"created_at":"2025-03-05T12:00:00Z"})") << QString() << false
                                      << utcNoon;
    QTest::newRow("time/offset instant") << row(R"({"created_at":"2025-03-05 15:00:00+03:00"})") << QString()
                                         << false << utcNoon;
    QTest::newRow("time/not a time") << row(R"({"created_at":"soon"})") << QString() << false << QDateTime();
    // A numeric created_at is rejected; only text is parsed as a time.
    QTest::newRow("time/number") << row(R"({"created_at":1741176000})") << QString() << false << QDateTime();
}

void NotificationRowsTest::readsAPersonalRowLeniently()
{
    QFETCH(QJsonObject, input);
    QFETCH(QString, title);
    QFETCH(bool, isRead);
    QFETCH(QDateTime, createdAt);

    const UserNotificationItem item = NotificationRows::userNotificationFromRow(input);
    QCOMPARE(item.title, title);
    QCOMPARE(item.isRead, isRead);
    // createdAt is optional, and the expected column uses an invalid QDateTime to mean absent, so
    // presence is compared first.
    QCOMPARE(item.createdAt.has_value(), createdAt.isValid());
    if (createdAt.isValid()) {
        // The parsed time is held in local time, but QDateTime equality compares instants, so the
        // UTC expectation still matches.
        QCOMPARE(item.createdAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(*item.createdAt, createdAt);             // the same instant
    }
}

void NotificationRowsTest::readsAnAdminRowWithItsEntityFields()
{
    const AdminNotificationItem item = NotificationRows::adminNotificationFromRow(
        row(R"({"id":"a1","notification_type":"new_support_ticket","title":"تذكرة","message":"نص",
                "related_entity_type":"support_ticket","related_entity_id":42,"is_read":false,
                "created_at":"2025-03-05T12:00:00.123456+00:00"})"));
    QCOMPARE(item.id, u"a1"_s);
    QCOMPARE(item.notificationType, u"new_support_ticket"_s);
    QCOMPARE(item.title, u"تذكرة"_s);
    QCOMPARE(item.message, u"نص"_s);
    QCOMPARE(item.relatedEntityType, u"support_ticket"_s);
    // related_entity_id arrives as the JSON number 42 and is read as the text "42".
    QCOMPARE(item.relatedEntityId, u"42"_s);
    QVERIFY(!item.isRead);
    QVERIFY(item.createdAt);
    // Compared in UTC, where the six fractional digits survive only as milliseconds, so .123456
    // becomes 123 ms.
    QCOMPARE(item.createdAt->toUTC(), QDateTime(QDate(2025, 3, 5), QTime(12, 0, 0, 123), QTimeZone::utc()));
    // The support_ticket entity type sends this item to the support section.
    QCOMPARE(item.targetAdminSectionKey(), u"support"_s);
}

void NotificationRowsTest::copyWithSetsOnlyTheReadFlag()
{
    const UserNotificationItem unread = NotificationRows::userNotificationFromRow(
        row(R"({"id":"n1","notification_type":"report_reviewed","title":"t","message":"m",
                "related_question_id":"q1","related_report_id":"r1","is_read":false})"));
    UserNotificationItem expected = unread;
    expected.isRead = true;
    // copyWith(true) must equal the original with only isRead flipped; the related question and
    // report ids and all the texts must come through unchanged.
    QCOMPARE(unread.copyWith(true), expected);
}

void NotificationRowsTest::readsTheAdminUnreadCountAsAWholeNumber_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("count");

    QTest::newRow("number") << QByteArray("3") << 3;
    QTest::newRow("text") << QByteArray("\"3\"") << 3;
    // A leading plus sign is accepted inside text.
    QTest::newRow("text with sign") << QByteArray("\"+7\"") << 7;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("above a hundred, no cap") << QByteArray("250") << 250;
    QTest::newRow("null") << QByteArray("null") << 0;
    // Whole numbers only: 3.0 is rejected just like 2.5, and so are numeric text with a fraction
    // or with spaces; every rejected input reads as 0.
    QTest::newRow("fraction 3.0") << QByteArray("3.0") << 0;
    QTest::newRow("fraction 2.5") << QByteArray("2.5") << 0;
    QTest::newRow("text 3.0") << QByteArray("\"3.0\"") << 0;
    QTest::newRow("text with spaces") << QByteArray("\" 3 \"") << 0;
    QTest::newRow("record") << QByteArray(R"({"count":3})") << 0;
    QTest::newRow("list") << QByteArray("[3]") << 0;
    // A value beyond int range falls back to 0 rather than wrapping.
    QTest::newRow("too large") << QByteArray("99999999999999999999") << 0;
    QTest::newRow("not json") << QByteArray("oops") << 0;
}

void NotificationRowsTest::readsTheAdminUnreadCountAsAWholeNumber()
{
    QFETCH(QByteArray, json);
    QFETCH(int, count);

    // unreadCountFromJson is static and takes the raw reply body, so no client is needed.
    QCOMPARE(AdminNotificationsRepository::unreadCountFromJson(json), count);
}

QTEST_GUILESS_MAIN(NotificationRowsTest)
#include "notification_rows_test.moc"
