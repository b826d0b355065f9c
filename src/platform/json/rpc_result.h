#pragma once

#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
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

// As above, for counts that must tell 12 from 12.0: `result` is the procedure's raw answer `rawAnswer` decoded. The
// total is the first row's total_count written as a whole decimal (57 or "57"), 0 otherwise (57.0, 1e3, "many",
// missing), and a list whose first element is not a record is a broken answer, not an empty page: RowFormatError
// naming the procedure.
RpcList page(const QJsonValue &result, QByteArrayView rawAnswer, const QString &procedure, QStringView idKey = u"id");

// The one record of a procedure: the first row when the result is a list whose first element is a record; nothing
// otherwise (callers then read their defaults).
std::optional<QJsonObject> firstRecord(const QJsonValue &result);

} // namespace RpcResult
