#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The texts the support screen shows for a ticket's keys.
namespace SupportTicketLabels {

struct Category {
    QString key;
    QString label;
};

// In the order the new-ticket form offers them; "technical" first.
QList<Category> categories();
// Any key it does not know, "technical" included, reads "مشكلة تقنية".
QString categoryLabel(const QString &key);
// Any status it does not know, "open" included, reads "مفتوحة".
QString statusLabel(const QString &status);
// Local time as yyyy-MM-dd HH:mm; "—" for none.
QString dateText(const std::optional<QDateTime> &time);

} // namespace SupportTicketLabels
