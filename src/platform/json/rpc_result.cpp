#include "platform/json/rpc_result.h"

#include "platform/json/lenient_json.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace RpcResult {

QList<QJsonObject> records(const QJsonValue &result, QStringView idKey)
{
    QList<QJsonObject> rows;
    if (!result.isArray())
        return rows;
    const QJsonArray entries = result.toArray();
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        QJsonObject row = entry.toObject();
        if (!idKey.isEmpty() && LenientJson::text(row.value(idKey)).trimmed().isEmpty())
            continue;
        rows.append(std::move(row));
    }
    return rows;
}

RpcList page(const QJsonValue &result, QStringView idKey)
{
    RpcList list;
    list.rows = records(result, idKey);
    if (result.isArray() && !result.toArray().isEmpty()) {
        const QJsonValue first = result.toArray().first();
        if (first.isObject())
            list.totalCount = LenientJson::integer(first.toObject().value(u"total_count")).value_or(0);
    }
    return list;
}

std::optional<QJsonObject> firstRecord(const QJsonValue &result)
{
    if (!result.isArray() || result.toArray().isEmpty())
        return std::nullopt;
    const QJsonValue first = result.toArray().first();
    if (!first.isObject())
        return std::nullopt;
    return first.toObject();
}

} // namespace RpcResult
