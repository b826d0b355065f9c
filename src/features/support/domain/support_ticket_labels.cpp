/*
 * Maps category and status keys to the Arabic texts the screen shows, and formats optional times
 * for display.
 */
#include "features/support/domain/support_ticket_labels.h"

using namespace Qt::StringLiterals;

namespace SupportTicketLabels {

// Builds a fresh list on every call. Its order is the order the combo box offers, and its first
// entry is the fallback categoryLabel uses.
QList<Category> categories()
{
    return {
        {u"technical"_s, u"مشكلة تقنية"_s},
        {u"account"_s, u"الحساب"_s},
        {u"content"_s, u"المحتوى والأسئلة"_s},
        {u"suggestion"_s, u"اقتراح"_s},
        {u"other"_s, u"أخرى"_s},
    };
}

QString categoryLabel(const QString &key)
{
    const QList<Category> known = categories();
    for (const Category &category : known) {
        if (category.key == key)
            return category.label;
    }
    // A key that matched nothing, empty included, takes the first entry's label. first() is valid
    // because the list above is never empty.
    return known.first().label;
}

QString statusLabel(const QString &status)
{
    if (status == u"in_progress")
        return u"قيد المعالجة"_s;
    if (status == u"waiting_user")
        return u"بانتظار ردك"_s;
    if (status == u"resolved")
        return u"تم الحل"_s;
    if (status == u"closed")
        return u"مغلقة"_s;
    // Every status not matched above, "open" and empty included, falls through to this text.
    return u"مفتوحة"_s;
}

QString dateText(const std::optional<QDateTime> &time)
{
    // A missing time and a present but invalid time both show the dash.
    if (!time || !time->isValid())
        return u"—"_s;
    return time->toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

} // namespace SupportTicketLabels
