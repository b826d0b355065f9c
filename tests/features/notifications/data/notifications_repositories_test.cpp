/*
 * Runs UserNotificationsRepository and AdminNotificationsRepository against a live test backend.
 * Rows are seeded through the backend service and then read through sessions of freshly created
 * users. The tests pin the visibility rules: a personal list holds the user's own newest 200 rows,
 * the personal unread count stops at 100, marks touch only the caller's rows, and admin read state
 * is kept per administrator over one shared list. initTestCase must succeed first, since every
 * test uses m_backend.
 */
#include "features/notifications/data/admin_notifications_repository.h"
#include "features/notifications/data/user_notifications_repository.h"
#include "platform/backend/backend_errors.h"
#include "support/test_await.h"
#include "support/test_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

class NotificationsRepositoriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void personalNotificationsAreTheNewest200OfTheUsersOwn();
    void theUnreadCountStopsAt100();
    void markingReadChangesOnlyTheUsersOwnRows();
    void administratorsReadAndMarkTheSharedList();
    void aTeacherHasNoAdminNotifications();

private:
    // Inserts all rows in one call and returns the written rows with only id and title selected,
    // which callers use to pick ids.
    QJsonArray addUserNotifications(const QString &userId, int count, int unread);

    std::unique_ptr<TestBackend> m_backend;
};

void NotificationsRepositoriesTest::initTestCase()
{
    m_backend = TestBackend::fromEnvironment();
    if (!m_backend)
        QFAIL(TestBackend::notStarted);
}

// Notification i is i minutes old; the first `unread` of them are unread.
QJsonArray NotificationsRepositoriesTest::addUserNotifications(const QString &userId, int count, int unread)
{
    // One fixed now keeps the spacing exact: row i gets now minus i minutes, so row 0 is the
    // newest.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        QJsonObject row;
        row.insert(u"user_id"_s, userId);
        row.insert(u"notification_type"_s, u"report_reviewed"_s);
        row.insert(u"title"_s, u"إشعار %1"_s.arg(i));
        row.insert(u"message"_s, u"تمت مراجعة البلاغ"_s);
        // Rows below index unread are unread; for example, count 160 with unread 150 gives 150
        // unread rows and 10 read ones.
        row.insert(u"is_read"_s, i >= unread);
        row.insert(u"created_at"_s, now.addSecs(-60 * i).toString(Qt::ISODateWithMs));
        rows.append(row);
    }
    RestQuery target(u"user_notifications"_s);
    target.select(u"id,title"_s);
    return awaitTask(m_backend->service().insert(std::move(target), rows));
}

void NotificationsRepositoriesTest::personalNotificationsAreTheNewest200OfTheUsersOwn()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser other = awaitTask(m_backend->createUser());
    // 250 rows exceed the 200 limit, and the other user's 3 rows must not appear among those kept.
    addUserNotifications(teacher.id, 250, 0);
    addUserNotifications(other.id, 3, 3);
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    UserNotificationsRepository repository(session->client());

    const QList<UserNotificationItem> items = awaitTask(repository.getNotifications());
    QCOMPARE(items.size(), 200);
    // Newest first: index 0 is 0 minutes old and the last kept is 199 minutes old, so the 50
    // oldest rows are dropped.
    QCOMPARE(items.first().title, u"إشعار 0"_s);
    QCOMPARE(items.last().title, u"إشعار 199"_s);
    for (qsizetype i = 1; i < items.size(); ++i)
        QVERIFY(*items[i - 1].createdAt > *items[i].createdAt);
    QCOMPARE(items.first().message, u"تمت مراجعة البلاغ"_s);
    QVERIFY(items.first().isRead);
    QCOMPARE(items.first().relatedQuestionId, QString());     // null reads as empty
}

void NotificationsRepositoriesTest::theUnreadCountStopsAt100()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser quiet = awaitTask(m_backend->createUser());
    // 150 unread rows go past the cap, while the quiet user's 2 unread out of 4 show that a small
    // count is returned as it is.
    addUserNotifications(teacher.id, 160, 150);
    addUserNotifications(quiet.id, 4, 2);
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    const std::unique_ptr<TestClient> quietSession = awaitTask(m_backend->signIn(quiet));

    QCOMPARE(awaitTask(UserNotificationsRepository(session->client()).getUnreadCount()), 100);
    QCOMPARE(awaitTask(UserNotificationsRepository(quietSession->client()).getUnreadCount()), 2);
}

void NotificationsRepositoriesTest::markingReadChangesOnlyTheUsersOwnRows()
{
    const TestUser teacher = awaitTask(m_backend->createUser());
    const TestUser other = awaitTask(m_backend->createUser());
    const QJsonArray mine = addUserNotifications(teacher.id, 3, 3);
    const QJsonArray theirs = addUserNotifications(other.id, 2, 2);
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    const std::unique_ptr<TestClient> otherSession = awaitTask(m_backend->signIn(other));
    UserNotificationsRepository repository(session->client());
    UserNotificationsRepository otherRepository(otherSession->client());

    awaitTask(repository.markRead(mine.first().toObject().value(u"id"_s).toString()));
    // Marking one of three unread rows leaves 2.
    QCOMPARE(awaitTask(repository.getUnreadCount()), 2);

    // Another user's id changes nothing, and their rows stay out of sight.
    awaitTask(repository.markRead(theirs.first().toObject().value(u"id"_s).toString()));
    // The other user's count is still 2, so the foreign id marked nothing.
    QCOMPARE(awaitTask(otherRepository.getUnreadCount()), 2);
    QCOMPARE(awaitTask(otherRepository.getNotifications()).size(), 2);

    awaitTask(repository.markAllRead());
    QCOMPARE(awaitTask(repository.getUnreadCount()), 0);
    // markAllRead clears all of the teacher's rows but none of the other user's.
    QCOMPARE(awaitTask(otherRepository.getUnreadCount()), 2);
}

void NotificationsRepositoriesTest::administratorsReadAndMarkTheSharedList()
{
    QJsonArray rows;
    rows.append(QJsonObject{{u"notification_type"_s, u"new_support_ticket"_s},
                            {u"title"_s, u"تذكرة دعم جديدة"_s},
                            {u"related_entity_type"_s, u"support_ticket"_s},
                            {u"related_entity_id"_s, u"t-1"_s}});
    // The second row has null entity fields, so the parser meets both shapes; neither row sets
    // is_read, and both count as unread below.
    rows.append(QJsonObject{{u"notification_type"_s, u"new_question_report"_s},
                            {u"title"_s, u"بلاغ"_s},
                            {u"related_entity_type"_s, QJsonValue::Null},
                            {u"related_entity_id"_s, QJsonValue::Null}});
    RestQuery target(u"admin_notifications"_s);
    target.select(u"id"_s);
    const QJsonArray written = awaitTask(m_backend->service().insert(std::move(target), rows));
    // The first written row is taken as the ticket, which relies on the reply following insert
    // order.
    const QString ticketId = written.first().toObject().value(u"id"_s).toString();

    const TestUser admin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(admin));
    AdminNotificationsRepository repository(session->client());

    const QList<AdminNotificationItem> items = awaitTask(repository.getNotifications());
    const auto ticket = std::find_if(items.cbegin(), items.cend(),
                                     [&ticketId](const AdminNotificationItem &item) { return item.id == ticketId; });
    QVERIFY(ticket != items.cend());
    QCOMPARE(ticket->title, u"تذكرة دعم جديدة"_s);
    QCOMPARE(ticket->relatedEntityId, u"t-1"_s);
    QVERIFY(!ticket->isRead);
    QVERIFY(ticket->createdAt);
    QCOMPARE(ticket->targetAdminSectionKey(), u"support"_s);

    const int unread = awaitTask(repository.getUnreadCount());
    // Rows from other tests share this admin list, so only a lower bound holds, and the later
    // checks are relative to this count.
    QVERIFY(unread >= 2);
    awaitTask(repository.markRead(ticketId));
    QCOMPARE(awaitTask(repository.getUnreadCount()), unread - 1);

    // The read state is each administrator's own.
    const TestUser secondAdmin = awaitTask(m_backend->createAdmin());
    const std::unique_ptr<TestClient> secondSession = awaitTask(m_backend->signIn(secondAdmin));
    // The second administrator's count equals the count from before the first administrator's
    // mark.
    QCOMPARE(awaitTask(AdminNotificationsRepository(secondSession->client()).getUnreadCount()), unread);

    awaitTask(repository.markAllRead());
    QCOMPARE(awaitTask(repository.getUnreadCount()), 0);
}

void NotificationsRepositoriesTest::aTeacherHasNoAdminNotifications()
{
    // The role value passed at creation does not grant admin access, so this user still has no
    // admin notifications.
    const TestUser teacher = awaitTask(m_backend->createUser({}, QJsonObject{{u"role"_s, u"admin"_s}}));
    const std::unique_ptr<TestClient> session = awaitTask(m_backend->signIn(teacher));
    AdminNotificationsRepository repository(session->client());

    // For a non-administrator the count reads 0, while listing and marking all throw BackendError.
    QCOMPARE(awaitTask(repository.getUnreadCount()), 0);
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.getNotifications()));
    QVERIFY_THROWS_EXCEPTION(BackendError, awaitTask(repository.markAllRead()));
}

QTEST_GUILESS_MAIN(NotificationsRepositoriesTest)
#include "notifications_repositories_test.moc"
