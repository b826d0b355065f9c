/*
 * Holds the support desk's label tables and display lines. statuses() and priorities() are static
 * tables in selector order. labelIn searches them for a value's label and falls back to a default
 * for unknown values. Both requester lines go through nameAndEmail and add a trailing " • " when
 * the e-mail is missing.
 */
#include "features/admin/domain/admin_support_ticket.h"

#include "platform/text/isolated_text.h"

using namespace Qt::StringLiterals;

namespace AdminSupport {

namespace {

// A linear search by exact match; the first pair with that key wins.
QString labelIn(const QList<std::pair<QString, QString>> &table, const QString &value, const QString &fallback)
{
    for (const auto &[key, label] : table) {
        if (key == value)
            return label;
    }
    return fallback;
}

} // namespace

const QList<std::pair<QString, QString>> &statuses()
{
    static const QList<std::pair<QString, QString>> table{{u"open"_s, u"مفتوحة"_s},
                                                          {u"in_progress"_s, u"قيد المعالجة"_s},
                                                          {u"waiting_user"_s, u"بانتظار المستخدم"_s},
                                                          {u"resolved"_s, u"تم الحل"_s},
                                                          {u"closed"_s, u"مغلقة"_s}};
    return table;
}

const QList<std::pair<QString, QString>> &priorities()
{
    static const QList<std::pair<QString, QString>> table{{u"low"_s, u"منخفضة"_s},
                                                          {u"normal"_s, u"عادية"_s},
                                                          {u"high"_s, u"عالية"_s},
                                                          {u"urgent"_s, u"عاجلة"_s}};
    return table;
}

QString statusLabel(const QString &status)
{
    // An unknown or empty status reads as open, and an unknown or empty priority reads as normal.
    return labelIn(statuses(), status, u"مفتوحة"_s);
}

QString priorityLabel(const QString &priority)
{
    return labelIn(priorities(), priority, u"عادية"_s);
}

QString authorLabel(const AdminSupportMessage &message)
{
    // Either field marks a message from the staff. Otherwise the label is the sender's e-mail, or
    // the generic user word when the e-mail is empty.
    if (message.direction == u"outbound" || message.senderType == u"admin")
        return u"الدعم الفني"_s;
    return message.senderEmail.isEmpty() ? u"المستخدم"_s : message.senderEmail;
}

QString cardRequesterLine(const AdminSupportTicket &ticket)
{
    // Without an e-mail the name keeps its " • " with nothing after it, as in the dialog.
    if (!ticket.requesterName.isEmpty() && ticket.requesterEmail.isEmpty())
        return nameAndEmail(ticket.requesterName, {}) + u" • "_s;
    return nameAndEmail(ticket.requesterName, ticket.requesterEmail);
}

QString dialogRequesterLine(const AdminSupportTicket &ticket)
{
    // Unlike the card line, a missing name is replaced by a generic word, so the dialog line
    // always starts with a name.
    const QString name = ticket.requesterName.isEmpty() ? u"مستخدم"_s : ticket.requesterName;
    if (ticket.requesterEmail.isEmpty())
        return nameAndEmail(name, {}) + u" • "_s;
    return nameAndEmail(name, ticket.requesterEmail);
}

} // namespace AdminSupport
