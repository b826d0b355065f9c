/*
 * Turns a procedure's decoded result into rows. records filters the array, and both page overloads
 * reuse it and add a total count read from the first row. The raw-answer overload parses the same
 * bytes again with nlohmann::json, so the total counts only when it is written as a whole number.
 * It also throws, instead of returning an empty page, when the first element is not a record.
 */
#include "platform/json/rpc_result.h"

#include "platform/json/lenient_json.h"
#include "platform/json/raw_json.h"
#include "platform/json/row_format_error.h"

#include <QJsonArray>

#include <nlohmann/json.hpp>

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
        // text() turns a numeric identifier such as 7 into "7". A missing, null, list, record or
        // blank-text identifier drops the row.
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

RpcList page(const QJsonValue &result, QByteArrayView rawAnswer, const QString &procedure, QStringView idKey)
{
    if (result.isArray() && !result.toArray().isEmpty() && !result.toArray().first().isObject())
        throw RowFormatError(procedure, u"the first row is not a record"_s);
    RpcList list = page(result, idKey);
    // The total from the lenient pass is cleared, so only the raw reading below can set it.
    list.totalCount = 0;
    // Parsed without exceptions; undecodable bytes give a discarded value that is not an array, so
    // the total stays 0.
    const nlohmann::json answer = nlohmann::json::parse(rawAnswer.begin(), rawAnswer.end(), nullptr, false);
    if (answer.is_array() && !answer.empty() && answer.front().is_object()) {
        const auto total = answer.front().find("total_count");
        if (total != answer.front().end())
            list.totalCount = RawJson::wholeNumber(*total).value_or(0);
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
