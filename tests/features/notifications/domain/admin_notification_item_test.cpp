/*
 * Checks AdminNotificationItem::targetAdminSectionKey, which maps an item to the section key
 * support, reviewQueue or overview. The rows show that the related entity type is checked before
 * the notification type, that a type matches by containing support or question_report, that
 * matching is case-sensitive, and that anything else falls to overview.
 */
#include "features/notifications/domain/admin_notification_item.h"

#include <QTest>

using namespace Qt::StringLiterals;

class AdminNotificationItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void targetsTheAdminSectionTheNotificationIsAbout_data();
    void targetsTheAdminSectionTheNotificationIsAbout();
};

void AdminNotificationItemTest::targetsTheAdminSectionTheNotificationIsAbout_data()
{
    QTest::addColumn<QString>("entityType");
    QTest::addColumn<QString>("notificationType");
    QTest::addColumn<QString>("section");

    QTest::newRow("entity/ticket") << u"support_ticket"_s << u"new_ticket"_s << u"support"_s;
    // The question_report entity wins even though the type mentions support.
    QTest::newRow("entity/report decides before type") << u"question_report"_s << u"support_reply"_s
                                                       << u"reviewQueue"_s;
    QTest::newRow("type/contains support") << QString() << u"new_support_ticket"_s << u"support"_s;
    QTest::newRow("type/contains question_report") << u"question"_s << u"new_question_report"_s
                                                   << u"reviewQueue"_s;
    // Capitalised values match neither rule and fall to overview.
    QTest::newRow("type/case matters") << u"Support_Ticket"_s << u"SUPPORT"_s << u"overview"_s;
    QTest::newRow("nothing matches") << QString() << QString() << u"overview"_s;
}

void AdminNotificationItemTest::targetsTheAdminSectionTheNotificationIsAbout()
{
    QFETCH(QString, entityType);
    QFETCH(QString, notificationType);
    QFETCH(QString, section);

    AdminNotificationItem item;
    item.relatedEntityType = entityType;
    item.notificationType = notificationType;
    QCOMPARE(item.targetAdminSectionKey(), section);
}

QTEST_GUILESS_MAIN(AdminNotificationItemTest)
#include "admin_notification_item_test.moc"
