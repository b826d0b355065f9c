#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// One operation of the audit log: who did what, where, on which record, with the record before and after.
struct AdminAuditLogEntry {
    QString id;
    QString actorEmail;
    QString actorName;
    QString category;
    QString action;
    QString entityType;
    QString entityId;
    QString summary;
    QJsonObject details;
    std::optional<QDateTime> createdAt;
    friend bool operator==(const AdminAuditLogEntry &, const AdminAuditLogEntry &) = default;

    // Name and e-mail joined by " • ", else either of them, else "مدير".
    QString actorLabel() const;
};

struct AdminAuditLogPageResult {
    QList<AdminAuditLogEntry> entries;
    qint64 totalCount = 0;
};

// The filters of one load.
struct AdminAuditLogFilters {
    QString search;
    QString category;
    QString action;
    QString actor;
    std::optional<std::pair<QDate, QDate>> range;
    friend bool operator==(const AdminAuditLogFilters &, const AdminAuditLogFilters &) = default;
};

// One row of the changed-fields list.
struct AdminAuditChange {
    QString label;
    QString value;
    friend bool operator==(const AdminAuditChange &, const AdminAuditChange &) = default;
};

namespace AdminAuditLog {

inline constexpr int pageSize = 25;
inline constexpr int maxChangedFields = 10;

// Value and drop-down entry of each filter choice, "" first for all.
QList<std::pair<QString, QString>> categoryChoices();
QList<std::pair<QString, QString>> actionChoices();

QString categoryLabel(const QString &category);
QString actionLabel(const QString &action);
QString entityLabel(const QString &entityType);
QString fieldLabel(const QString &column);
// The column's label where the record's kind changes its meaning (a ticket's "status" is not an account's).
QString fieldLabel(const QString &entityType, const QString &column);

// A record's name as the log shows it: its parts joined by " — " or " • " (a term's year and name, a person's name and
// e-mail) each isolated, so that a part with Latin letters or digits cannot carry a dash or a name across the line.
QString shownRecordName(const QString &name);

// The summary as shown: the record's name after its first ": " isolated, so that digits and Latin letters in it
// ("2043-2044", an e-mail) keep their order inside the Arabic line.
QString shownSummary(const QString &summary);

qint64 pageCount(qint64 totalCount);

// The columns that differ between details' "before" and "after", at most ten, bookkeeping columns left out. A stored
// code of the record's kind (a ticket's status, a role) reads as its Arabic word, and a chosen theme by its name in
// themeNames (theme key to name), when it has one there.
QList<AdminAuditChange> changedFields(const QJsonObject &details, const QString &entityType = {},
                                      const QHash<QString, QString> &themeNames = {});
QString valueLabel(const QJsonValue &value);

// "05-03-2026 14:07" in local time; "—" without a moment.
QString formatDateTime(const std::optional<QDateTime> &moment);
// "05-03-2026", the day as picked.
QString formatShortDate(const QDate &date);

// The range as moments: the first day's local midnight and the last day's 23:59:59.999 local time.
std::pair<QDateTime, QDateTime> rangeMoments(const std::pair<QDate, QDate> &range);
// A moment as the backend takes it: UTC, milliseconds and a final "Z".
QString utcIsoText(const QDateTime &moment);

} // namespace AdminAuditLog
