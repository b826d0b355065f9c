/*
 * Builds single conditions in the query grammar for RestQuery::either, which joins their
 * expressions unchanged; values are quoted here and URL-encoded later.
 */
#include "platform/backend/rest_condition.h"

#include "platform/backend/rest_query.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

RestCondition::RestCondition(QString expression)
    : m_expression(std::move(expression))
{
}

RestCondition RestCondition::eq(QString column, RestValue value)
{
    // The value is quoted, unlike in RestQuery::eq, because inside or=(...) an unquoted comma or
    // dot would split the condition.
    return RestCondition(column + u".eq."_s + RestQuery::quoted(value.text()));
}

RestCondition RestCondition::in(QString column, QList<RestValue> values)
{
    QStringList items;
    for (const RestValue &value : values)
        items.append(RestQuery::quoted(value.text()));
    return RestCondition(column + u".in.("_s + items.join(u',') + u')');
}

RestCondition RestCondition::isNull(QString column)
{
    return RestCondition(column + u".is.null"_s);
}
