#pragma once

#include "platform/backend/rest_value.h"

#include <QList>
#include <QString>

// One condition inside an either-or filter (RestQuery::either). Values are quoted by the client.
class RestCondition
{
public:
    static RestCondition eq(QString column, RestValue value);
    static RestCondition in(QString column, QList<RestValue> values);
    static RestCondition isNull(QString column);

    // The condition in the query grammar, not yet URL-encoded: `stage.eq."a,b"`.
    const QString &expression() const { return m_expression; }

private:
    explicit RestCondition(QString expression);

    QString m_expression;
};
