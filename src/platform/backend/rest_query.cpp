/*
 * Collects a table request's parts and spells them as a URL-encoded query string. The builder
 * calls store the columns, the filter pairs, the ordering, the paging and the conflict columns.
 * encodedQuery then joins them in a fixed order and percent-encodes each key and value. Values
 * inside in.(...) or or=(...) go through quoted, which wraps them in double quotes only when the
 * grammar would otherwise misread them.
 */
#include "platform/backend/rest_query.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// True for text the list grammar would misread unquoted: empty text, the word null in any case, or
// any text holding a space, separator, parenthesis, brace, quote or backslash. For example, a,b
// needs quotes and ab does not.
bool needsQuotes(const QString &value)
{
    if (value.isEmpty() || value.compare(u"null", Qt::CaseInsensitive) == 0)
        return true;
    for (const QChar character : value) {
        if (character.isSpace())
            return true;
        switch (character.unicode()) {
        case u',':
        case u'.':
        case u':':
        case u'(':
        case u')':
        case u'"':
        case u'\\':
        case u'{':
        case u'}':
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

RestQuery::RestQuery(QString table)
    : m_table(std::move(table))
{
}

RestQuery &RestQuery::select(QString columns)
{
    m_select = std::move(columns);
    return *this;
}

RestQuery &RestQuery::eq(QString column, RestValue value)
{
    // After "eq." the whole rest is the value; only URL encoding is needed.
    m_filters.append({std::move(column), u"eq."_s + value.text()});
    return *this;
}

RestQuery &RestQuery::in(QString column, QList<RestValue> values)
{
    QStringList items;
    for (const RestValue &value : values)
        items.append(quoted(value.text()));
    m_filters.append({std::move(column), u"in.("_s + items.join(u',') + u')'});
    return *this;
}

RestQuery &RestQuery::notIn(QString column, QList<RestValue> values)
{
    QStringList items;
    for (const RestValue &value : values)
        items.append(quoted(value.text()));
    m_filters.append({std::move(column), u"not.in.("_s + items.join(u',') + u')'});
    return *this;
}

RestQuery &RestQuery::either(QList<RestCondition> conditions)
{
    QStringList expressions;
    for (const RestCondition &condition : conditions)
        expressions.append(condition.expression());
    // Stored under the key "or": the conditions stage.eq.x and id.in.(1,2) become
    // or=(stage.eq.x,id.in.(1,2)) before encoding.
    m_filters.append({u"or"_s, u'(' + expressions.join(u',') + u')'});
    return *this;
}

RestQuery &RestQuery::order(QString column, bool ascending, bool nullsFirst)
{
    m_order.append(column + (ascending ? u".asc"_s : u".desc"_s) + (nullsFirst ? u".nullsfirst"_s : u".nullslast"_s));
    return *this;
}

RestQuery &RestQuery::limit(int count)
{
    m_limit = count;
    return *this;
}

RestQuery &RestQuery::offset(int count)
{
    m_offset = count;
    return *this;
}

RestQuery &RestQuery::range(int from, int to)
{
    m_offset = from;
    // Both ends are included, so range(10, 19) gives offset 10 and limit 10. An end before the
    // start gives limit 0.
    m_limit = to >= from ? to - from + 1 : 0;
    return *this;
}

RestQuery &RestQuery::timeLimit(std::chrono::milliseconds limit)
{
    m_timeLimit = limit;
    return *this;
}

RestQuery &RestQuery::onConflict(QString columns)
{
    m_onConflict = std::move(columns);
    return *this;
}

QByteArray RestQuery::encodedQuery() const
{
    QList<QByteArray> parts;
    if (m_select)
        parts.append("select=" + encoded(*m_select));
    for (const auto &[column, condition] : m_filters)
        parts.append(encoded(column) + '=' + encoded(condition));
    if (!m_order.isEmpty())
        parts.append("order=" + encoded(m_order.join(u',')));
    // Only an unset limit or offset is skipped, so an explicit 0 is still written. The time limit
    // never enters the string; the caller reads it through limitOfTime.
    if (m_limit)
        parts.append("limit=" + QByteArray::number(*m_limit));
    if (m_offset)
        parts.append("offset=" + QByteArray::number(*m_offset));
    if (m_onConflict)
        parts.append("on_conflict=" + encoded(*m_onConflict));
    return parts.join('&');
}

QString RestQuery::quoted(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled again: the text a"b becomes "a\"b".
    escaped.replace(u"\\"_s, u"\\\\"_s);
    escaped.replace(u"\""_s, u"\\\""_s);
    return u'"' + escaped + u'"';
}
