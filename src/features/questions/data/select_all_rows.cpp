/*
 * Two helpers for large reads: selectAllRows repeats one query over consecutive ranges and joins
 * the pages, and inFilterChunks splits values into groups of at most 100.
 */
#include "features/questions/data/select_all_rows.h"

#include "platform/backend/backend_client.h"

namespace {

constexpr int pageSize = 1000;
constexpr qsizetype valuesPerChunk = 100;

} // namespace

QCoro::Task<QJsonArray> selectAllRows(BackendClient &backend, RestQuery query)
{
    QJsonArray rows;
    while (true) {
        RestQuery page = query;
        // Each range starts where the rows read so far end: 0–999, then 1000–1999 after a full
        // page.
        page.range(int(rows.size()), int(rows.size()) + pageSize - 1);
        const QJsonArray pageRows = co_await backend.select(std::move(page));
        if (pageRows.isEmpty())
            break;
        for (const QJsonValue &row : pageRows)
            rows.append(row);
    }
    co_return rows;
}

QList<QList<RestValue>> inFilterChunks(const QList<QString> &values)
{
    QList<QList<RestValue>> chunks;
    // 250 values give slices of 100, 100 and 50, and an empty list gives no slices.
    for (qsizetype start = 0; start < values.size(); start += valuesPerChunk) {
        QList<RestValue> chunk;
        const qsizetype end = std::min(values.size(), start + valuesPerChunk);
        for (qsizetype i = start; i < end; ++i)
            chunk.append(RestValue(values.at(i)));
        chunks.append(std::move(chunk));
    }
    return chunks;
}
