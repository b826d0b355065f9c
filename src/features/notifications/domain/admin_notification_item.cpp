/*
 * Maps a notification to a panel section: the related entity type decides first, then words inside
 * the notification type, and overview otherwise.
 */
#include "features/notifications/domain/admin_notification_item.h"

using namespace Qt::StringLiterals;

QString AdminNotificationItem::targetAdminSectionKey() const
{
    if (relatedEntityType == u"support_ticket")
        return u"support"_s;
    if (relatedEntityType == u"question_report")
        return u"reviewQueue"_s;
    if (notificationType.contains(u"support"))
        return u"support"_s;
    if (notificationType.contains(u"question_report"))
        return u"reviewQueue"_s;
    return u"overview"_s;
}
