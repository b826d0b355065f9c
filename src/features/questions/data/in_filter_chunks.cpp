/*
 * Splits the values, in order, into lists of at most 100 RestValues: 250 values give lists of 100,
 * 100 and 50, and no values give no lists.
 */
#include "features/questions/data/in_filter_chunks.h"

#include <algorithm>

namespace {

constexpr qsizetype valuesPerChunk = 100;

} // namespace

QList<QList<RestValue>> inFilterChunks(const QList<QString> &values)
{
    QList<QList<RestValue>> chunks;
    for (qsizetype start = 0; start < values.size(); start += valuesPerChunk) {
        QList<RestValue> chunk;
        const qsizetype end = std::min(values.size(), start + valuesPerChunk);
        for (qsizetype i = start; i < end; ++i)
            chunk.append(RestValue(values.at(i)));
        chunks.append(std::move(chunk));
    }
    return chunks;
}
