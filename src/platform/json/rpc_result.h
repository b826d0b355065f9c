#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringView>

#include <optional>

// One page of a procedure's list with the total that its first row reports.
struct RpcList {
    QList<QJsonObject> rows;
    qint64 totalCount = 0;
};

// Procedure results are read tolerantly: what is not a list counts as empty, entries that are not records are
// skipped, and records whose identifier (idKey; none when empty) is blank are dropped.
namespace RpcResult {

QList<QJsonObject> records(const QJsonValue &result, QStringView idKey = u"id");

// As records(), with the total taken from the first row's total_count (0 when missing or unreadable).
RpcList page(const QJsonValue &result, QStringView idKey = u"id");

// The one record of a procedure: the first row when the result is a list whose first element is a record; nothing
// otherwise (callers then read their defaults).
std::optional<QJsonObject> firstRecord(const QJsonValue &result);

} // namespace RpcResult
