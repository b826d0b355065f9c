#pragma once

#include "platform/backend/rest_condition.h"
#include "platform/backend/rest_value.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <utility>

// A table request: the table, the columns to read (or to read back after a write), filters, ordering and paging,
// and an optional time limit. BackendClient turns it into a request; values are encoded and quoted here, never
// concatenated raw.
//
//   RestQuery query(u"questions"_s);
//   query.select(u"id,text"_s).eq(u"owner_id"_s, userId).order(u"created_at"_s).limit(50);
//   const QJsonArray rows = co_await backend.select(std::move(query));
class RestQuery
{
public:
    explicit RestQuery(QString table);

    // Columns as the grammar lists them ("id,full_name"); "*" for all. For a write, naming columns also asks the
    // service to send the written rows back.
    RestQuery &select(QString columns = QStringLiteral("*"));
    RestQuery &eq(QString column, RestValue value);
    RestQuery &in(QString column, QList<RestValue> values);
    RestQuery &notIn(QString column, QList<RestValue> values);
    // Rows that meet at least one of the conditions.
    RestQuery &either(QList<RestCondition> conditions);
    // Without a direction: descending with empty values last. Several calls order by several columns.
    RestQuery &order(QString column, bool ascending = false, bool nullsFirst = false);
    RestQuery &limit(int count);
    RestQuery &offset(int count);
    // Rows from..to, both counted from 0 and included.
    RestQuery &range(int from, int to);
    RestQuery &timeLimit(std::chrono::milliseconds limit);
    // For an upsert: the columns whose collision merges a row into the existing one ("user_id,question_id").
    RestQuery &onConflict(QString columns);

    const QString &table() const { return m_table; }
    bool hasSelect() const { return m_select.has_value(); }
    bool hasOrder() const { return !m_order.isEmpty(); }
    std::optional<std::chrono::milliseconds> limitOfTime() const { return m_timeLimit; }

    // The URL-encoded query string ("select=...&stage=eq.%D8%A7...").
    QByteArray encodedQuery() const;

    // Quotes a value for use inside in.(...) or or=(...) when it holds a character that the grammar reserves there.
    static QString quoted(const QString &value);

private:
    QString m_table;
    std::optional<QString> m_select;
    QList<std::pair<QString, QString>> m_filters;
    QStringList m_order;
    std::optional<int> m_limit;
    std::optional<int> m_offset;
    std::optional<std::chrono::milliseconds> m_timeLimit;
    std::optional<QString> m_onConflict;
};
