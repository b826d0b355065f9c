/*
 * Turns table queries, remote procedure calls and edge-function calls into HTTP requests on the
 * service's paths and reads the answers back as JSON. Every call builds a path, a body and
 * headers, then hands them to BackendSession::sendService, which adds the bearer token before
 * BackendTransport sends the request. All table calls pass through sendTablePage, which throws
 * BackendError for any status that is not a success and reads the row total from the Content-Range
 * header. selectAll calls sendTablePage once per page, and the write calls choose their Prefer
 * header by whether the query names a select.
 */
#include "platform/backend/backend_data_calls.h"

#include "platform/backend/backend_errors.h"
#include "platform/backend/backend_session.h"

#include <QJsonDocument>
#include <QUrl>

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// Rows asked for per page of selectAll(): the hosted service's default cap.
constexpr int selectAllPageSize = 1000;

// Accepts a list of rows or a single row object; any other value goes through toObject, which
// gives an empty object, so the body becomes "{}".
QByteArray jsonText(const QJsonValue &rows)
{
    const QJsonDocument document = rows.isArray() ? QJsonDocument(rows.toArray()) : QJsonDocument(rows.toObject());
    return document.toJson(QJsonDocument::Compact);
}

// Raised by single() and maybeSingle() when the row count is wrong, with the count in the details:
// three rows give "The result contains 3 rows".
BackendError notOneRow(qsizetype rows)
{
    return BackendError(406, u"PGRST116"_s, u"JSON object requested, multiple (or no) rows returned"_s,
                        u"The result contains %1 rows"_s.arg(rows));
}

} // namespace

// Only references are kept, so the transport and the session must outlive this object.
BackendDataCalls::BackendDataCalls(BackendTransport &transport, BackendSession &session)
    : m_transport(transport)
    , m_session(session)
{
}

// ---- tables ----

QCoro::Task<QJsonArray> BackendDataCalls::select(RestQuery query)
{
    // One request with no count asked for, so only the rows the server puts in a single answer
    // come back; selectAll pages through the rest.
    const QJsonArray rows = co_await sendTable("GET", std::move(query), {}, {});
    co_return rows;
}

QCoro::Task<QJsonArray> BackendDataCalls::selectAll(RestQuery query)
{
    // Paging by range needs a fixed order, or rows could move between pages and be skipped or
    // fetched twice; id breaks ties between equal created_at values.
    if (!query.hasOrder())
        query.order(u"created_at"_s, true).order(u"id"_s, true);
    QJsonArray rows;
    // The first page brings the whole count, so no page past the last is asked for; a short page alone proves
    // nothing, as the server may hold pages to fewer rows than asked.
    std::optional<qsizetype> total;
    bool first = true;
    // With a total of 2350 and full pages, the ranges are 0-999, 1000-1999 and 2000-2999, and the
    // loop stops once 2350 rows are held; if no total ever arrives, only an empty page ends it.
    while (!total || rows.size() < *total) {
        RestQuery page = query;
        // The next range starts at the number of rows already held, so a server that returns 500
        // rows for 0-999 is asked next for 500-1499 and no rows are skipped.
        page.range(int(rows.size()), int(rows.size()) + selectAllPageSize - 1);
        // Only the first request asks for the count; if that answer carries no total, later pages
        // do not ask either.
        const QByteArray prefer = first ? QByteArray("count=exact") : QByteArray();
        first = false;
        const TablePage answer = co_await sendTablePage("GET", std::move(page), {}, prefer);
        // An empty page ends the loop even if the total was not reached, for example when rows
        // were deleted between pages.
        if (answer.rows.isEmpty())
            break;
        // The total is taken once, from the first answer that reports one, and is not updated by
        // later pages.
        if (!total)
            total = answer.total;
        for (const QJsonValue &row : answer.rows)
            rows.append(row);
    }
    co_return rows;
}

// The query is not limited to one row, so every match comes back and the count is checked here: no
// rows give nullopt, and more than one row throws.
QCoro::Task<std::optional<QJsonObject>> BackendDataCalls::maybeSingle(RestQuery query)
{
    const QJsonArray rows = co_await sendTable("GET", std::move(query), {}, {});
    if (rows.isEmpty())
        co_return std::nullopt;
    if (rows.size() > 1)
        throw notOneRow(rows.size());
    co_return rows.first().toObject();
}

QCoro::Task<QJsonObject> BackendDataCalls::single(RestQuery query)
{
    const QJsonArray rows = co_await sendTable("GET", std::move(query), {}, {});
    // Both zero rows and several rows throw the same error, with the actual count in its details.
    if (rows.size() != 1)
        throw notOneRow(rows.size());
    co_return rows.first().toObject();
}

QCoro::Task<QJsonArray> BackendDataCalls::insert(RestQuery target, QJsonValue rows)
{
    // The written rows are asked back only when the target names a select; otherwise the Prefer
    // header asks for a minimal answer.
    const QByteArray prefer = target.hasSelect() ? "return=representation" : "return=minimal";
    const QByteArray body = jsonText(rows);
    const QJsonArray written = co_await sendTable("POST", std::move(target), body, prefer);
    co_return written;
}

QCoro::Task<QJsonArray> BackendDataCalls::upsert(RestQuery target, QJsonValue rows, QStringList onConflict)
{
    // Both preferences go in one Prefer header, separated by a comma.
    QByteArray prefer = "resolution=merge-duplicates,";
    prefer += target.hasSelect() ? "return=representation" : "return=minimal";
    // Conflict columns are joined with commas, so {"a", "b"} becomes "a,b"; an empty list adds no
    // on_conflict parameter.
    if (!onConflict.isEmpty())
        target.onConflict(onConflict.join(u','));
    const QByteArray body = jsonText(rows);
    const QJsonArray written = co_await sendTable("POST", std::move(target), body, prefer);
    co_return written;
}

QCoro::Task<QJsonArray> BackendDataCalls::update(RestQuery target, QJsonObject values)
{
    const QByteArray prefer = target.hasSelect() ? "return=representation" : "return=minimal";
    // One object of column values is applied to every row that the target's filters match.
    const QByteArray body = QJsonDocument(values).toJson(QJsonDocument::Compact);
    const QJsonArray written = co_await sendTable("PATCH", std::move(target), body, prefer);
    co_return written;
}

QCoro::Task<QJsonArray> BackendDataCalls::deleteRows(RestQuery target)
{
    const QByteArray prefer = target.hasSelect() ? "return=representation" : "return=minimal";
    const QJsonArray deleted = co_await sendTable("DELETE", std::move(target), {}, prefer);
    co_return deleted;
}

// The same request as sendTablePage, with the row total dropped.
QCoro::Task<QJsonArray> BackendDataCalls::sendTable(QByteArray verb, RestQuery query, QByteArray body,
                                                    QByteArray prefer)
{
    const TablePage page =
        co_await sendTablePage(std::move(verb), std::move(query), std::move(body), std::move(prefer));
    co_return page.rows;
}

QCoro::Task<BackendDataCalls::TablePage> BackendDataCalls::sendTablePage(QByteArray verb, RestQuery query,
                                                                         QByteArray body, QByteArray prefer)
{
    // The table name is percent-encoded as a single path segment, so a '/' or '?' in it cannot
    // change the path.
    QByteArray path = "/rest/v1/" + QUrl::toPercentEncoding(query.table());
    const QByteArray parameters = query.encodedQuery();
    if (!parameters.isEmpty())
        path += '?' + parameters;

    BackendTransport::Headers headers;
    headers.emplace_back("Accept", "application/json");
    // Content-Type is sent only with a body; GET requests and deletes carry none.
    if (!body.isEmpty())
        headers.emplace_back("Content-Type", "application/json");
    if (!prefer.isEmpty())
        headers.emplace_back("Prefer", prefer);

    // sendService obtains the bearer token first, which may refresh the session before this
    // request goes out.
    const BackendTransport::Response response = co_await m_session.sendService(
        verb, path, body, headers, m_transport.limitOr(query.limitOfTime()));
    if (!BackendReply::isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    const QJsonValue value = BackendReply::parseJson(response.status, response.body);
    TablePage page;
    // A single object in the answer becomes a one-row array, so callers always get an array; any
    // other value leaves the rows empty.
    if (value.isArray())
        page.rows = value.toArray();
    else if (value.isObject())
        page.rows.append(value);
    // "0-199/200" or "*/0"; "*" where the count was not asked for.
    bool counted = false;
    const qsizetype total = response.contentRange.mid(response.contentRange.lastIndexOf('/') + 1).toLongLong(&counted);
    if (counted && total >= 0)
        page.total = total;
    co_return page;
}

// ---- remote procedures ----

QCoro::Task<QJsonValue> BackendDataCalls::rpc(QString name, QJsonObject parameters, std::optional<milliseconds> limit)
{
    const QByteArray raw = co_await rpcRaw(std::move(name), std::move(parameters), limit);
    // rpcRaw has already thrown for any failed status, so 200 only stands for the success here.
    co_return BackendReply::parseJson(200, raw);
}

QCoro::Task<QByteArray> BackendDataCalls::rpcRaw(QString name, QJsonObject parameters,
                                                 std::optional<milliseconds> limit)
{
    const QByteArray path = "/rest/v1/rpc/" + QUrl::toPercentEncoding(name);
    // The parameters always go as a JSON object, so a call with no parameters sends "{}".
    const QByteArray body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
    BackendTransport::Headers headers;
    headers.emplace_back("Accept", "application/json");
    headers.emplace_back("Content-Type", "application/json");
    const BackendTransport::Response response = co_await m_session.sendService("POST", path, body, headers,
                                                                               m_transport.limitOr(limit));
    if (!BackendReply::isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    co_return response.body;
}

// ---- edge functions ----

QCoro::Task<QJsonValue> BackendDataCalls::invokeFunction(QString name, QJsonObject body,
                                                         std::optional<milliseconds> limit)
{
    // No Accept header is sent, so the answer may come back in any form and is read by its content
    // type below.
    const QByteArray path = "/functions/v1/" + QUrl::toPercentEncoding(name);
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    BackendTransport::Headers headers;
    headers.emplace_back("Content-Type", "application/json");
    const BackendTransport::Response response = co_await m_session.sendService("POST", path, payload, headers,
                                                                               m_transport.limitOr(limit));
    if (!BackendReply::isSuccess(response.status))
        throw BackendError::fromResponse(response.status, response.body);
    // A substring match, so "application/json; charset=utf-8" is parsed too; an empty body gives
    // JSON null, and any other text is returned as a string.
    if (response.contentType.contains("json"))
        co_return BackendReply::parseJson(response.status, response.body);
    if (response.body.isEmpty())
        co_return QJsonValue(QJsonValue::Null);
    co_return QJsonValue(QString::fromUtf8(response.body));
}
