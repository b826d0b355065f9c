// /rest/v1: tables and views of the public schema with the hosted query grammar, and /rest/v1/rpc for
// its functions. Each request runs in one transaction as the caller's role, sent to the database in
// one round trip, so row rules decide what it sees; PostgreSQL renders every result as JSON.

#include "gateway_internal.h"
#include "rest_catalog.h"
#include "rest_query.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <set>

using namespace rest;

namespace {

// Array answers, and the empty list a write may return, use jsonType; objectType marks the
// one-object answer that rendered gives a SingleObject request.
constexpr char jsonType[] = "application/json; charset=utf-8";
constexpr char objectType[] = "application/vnd.pgrst.object+json; charset=utf-8";

// The verbs the handlers tell apart. PUT never reaches a handler because registration refuses it,
// and rpc routes only ever pass Get or Post.
enum class Method { Get, Post, Patch, Delete };

// Builds a QueryError that carries its own HTTP status and error code, with details and hint left
// empty unless given; restRoute turns it into a REST error through asHttpError.
QueryError requestError(int status, const std::string &code, const std::string &message,
                        const std::string &details = {}, const std::string &hint = {})
{
    QueryError error;
    error.status = status;
    error.code = code;
    error.message = message;
    error.details = details;
    error.hint = hint;
    return error;
}

QueryError unknownTable(const std::string &name)
{
    return requestError(404, "PGRST205", "Could not find the table 'public." + name + "' in the schema cache");
}

QueryError invalidBody(const std::string &details = {})
{
    return requestError(400, "PGRST102", "Empty or invalid json", details);
}

// The 406 for a single-object request whose result is not exactly one row; for example, rows = 3
// gives the details "The result contains 3 rows".
QueryError notSingle(long long rows)
{
    return requestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        "The result contains " + std::to_string(rows) + " rows");
}

// The apikey may travel as a query parameter; it selects the caller and is never a filter.
QueryParams queryParams(const HttpRequest &request)
{
    QueryParams params;
    for (const auto &[key, value] : request.params) {
        if (key != "apikey")
            params.emplace_back(key, value);
    }
    return params;
}

// Keeps the order of the Writer's parameters, so element i is bound to the placeholder $i+1 that
// Writer::param wrote.
SqlParams bound(const std::vector<std::string> &params)
{
    return SqlParams(params.begin(), params.end());
}

// Bodies are JSON; anything else is refused rather than guessed at.
void checkContentType(const HttpRequest &request)
{
    // The media type is cut at the first ';', stripped of all whitespace and lowercased; for
    // example "Application/JSON ; charset=utf-8" becomes "application/json". A missing header
    // leaves an empty type, and an empty type is accepted.
    std::string type = request.header("Content-Type");
    type = type.substr(0, type.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c) != 0; }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!type.empty() && type != "application/json" && type != "application/vnd.pgrst.object+json"
        && type != "application/vnd.pgrst.array+json")
        throw requestError(415, "PGRST107", "The Content-Type sent in the request is invalid: " + type,
                           "only application/json bodies are accepted");
}

void checkSchemaHeaders(const HttpRequest &request)
{
    // Either profile header may be absent; when present, its value must be exactly "public" or the
    // request gets a 406.
    for (const char *header : {"Accept-Profile", "Content-Profile"}) {
        if (request.hasHeader(header) && request.header(header) != "public")
            throw requestError(406, "PGRST106", "The schema must be one of the following: public");
    }
}

Representation representationOf(const HttpRequest &request)
{
    // A missing Accept header is passed to parseAccept as an empty string; only a nullopt result
    // is refused.
    const std::string accept = request.header("Accept");
    const std::optional<Representation> representation = parseAccept(accept);
    if (!representation)
        throw requestError(406, "PGRST107", "None of these media types are available: " + accept);
    return *representation;
}

std::string contentRange(long long offset, long long rows, std::optional<long long> total = std::nullopt)
{
    const std::string whole = total ? std::to_string(*total) : std::string("*");
    if (rows <= 0)
        return "*/" + whole;
    return std::to_string(offset) + "-" + std::to_string(offset + rows - 1) + "/" + whole;
}

long long rowCount(const PgResult &result)
{
    // Column 1 of the single result row is the count(*) that each aggregate query appends after
    // the JSON; atoll yields 0 for text that is not a number.
    return std::atoll(result.value(0, 1).c_str());
}

// The JSON a statement rendered: (text, row count) in its one row.
HttpResponse rendered(int status, const PgResult &result, Representation representation)
{
    HttpResponse response;
    response.status = status;
    // In the single-object case the body is the CASE value, which is the object only when the
    // count is 1; callers check the count or run singleRowCheck before this runs.
    if (representation == Representation::SingleObject) {
        response.body = result.value(0, 0);
        response.contentType = objectType;
    } else {
        // A NULL aggregate is answered as an empty array, so the array body is always valid JSON.
        response.body = result.isNull(0, 0) ? std::string("[]") : result.value(0, 0);
        response.contentType = jsonType;
    }
    return response;
}

// Parses the JSON body; refuses anything but objects (or, where allowed, an array of objects).
QJsonDocument readBody(const HttpRequest &request, bool arrayAllowed)
{
    // The NUL check runs before parsing, so such a body is refused as invalid JSON instead of
    // reaching the database.
    if (request.body.find('\0') != std::string::npos)
        throw invalidBody("the body contains a NUL character");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw invalidBody(parseError.errorString().toStdString());
    // An object is always accepted. An array is accepted only when arrayAllowed is set (inserts)
    // and every element is an object, so an empty array passes.
    if (document.isObject())
        return document;
    if (!document.isArray() || !arrayAllowed)
        throw invalidBody(arrayAllowed ? "the body must be a JSON object or an array of objects"
                                       : "the body must be a JSON object");
    for (const QJsonValue &value : document.array()) {
        if (!value.isObject())
            throw invalidBody("every element of the array must be a JSON object");
    }
    return document;
}

std::vector<std::string> keysOf(const QJsonObject &object)
{
    std::vector<std::string> keys;
    // Keys come out in the object's iteration order; callers that compare key sets turn them into
    // std::set first.
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key().toStdString());
    return keys;
}

// A class 42 refusal (undefined column, table or function, no such conflict target...) may mean the
// object changed since the catalog was read; such a request is answered once more from its new shape.
bool refusedForShape(const SqlFailure &failure)
{
    // rfind with position 0 tests whether the SQLSTATE starts with "42"; for example, 42703
    // (undefined column) and 42883 (undefined function) both count.
    return failure.result.sqlState().rfind("42", 0) == 0;
}

// Per-attempt state for one table request. The table field is a copy that buildChecked may replace
// with a reread, and handleTable's retry compares its catalog against this field, not against the
// entry it started from.
struct TableRequest {
    const GatewayContext &context;
    const HttpRequest &request;
    const Caller &caller;
    Db &db;
    TableInfo table;
    Query query;
    Representation representation = Representation::Array;
};

// Builds once; a column the cached table lacks may be new, so the table is read again before refusing.
template<typename Build>
Sql buildChecked(TableRequest &r, const Build &build)
{
    // A second UnknownColumn after the reread is not caught here; it goes up to restRoute, which
    // answers 400. A table that disappeared on reread is answered with 404 instead.
    try {
        return build(r.table);
    } catch (const UnknownColumn &) {
        const std::optional<TableInfo> fresh = r.context.catalog.table(r.db, r.table.name, RestCatalog::Freshness::Reread);
        if (!fresh)
            throw unknownTable(r.table.name);
        r.table = *fresh;
        return build(r.table);
    }
}

// The caller's transaction, in one round trip.
PgResult runAsCaller(TableRequest &r, const Sql &sql, bool singleRowChecked = false)
{
    // The transaction runs under the caller's role. With singleRowChecked, the DO block runs after
    // the statement in the same transaction, so a failed check undoes the write. front() is the
    // result of the main statement.
    Transaction transaction(r.db, &r.caller);
    std::vector<Statement> statements{Statement{sql.text, bound(sql.params)}};
    if (singleRowChecked)
        statements.push_back(Statement{singleRowCheck(), {}});
    return transaction.run(statements).front();
}

HttpResponse handleRead(TableRequest &r)
{
    const long long offset = r.query.offset.value_or(0);
    std::optional<long long> limit = r.query.limit;
    // The configured cap wins over a larger or missing limit. For example, with maxRows 1000,
    // limit=5000 and no limit both become 1000, while limit=20 stays 20. A maxRows of 0 or less
    // means no cap.
    if (r.context.config.maxRows > 0)
        limit = limit ? std::min<long long>(*limit, r.context.config.maxRows) : r.context.config.maxRows;

    const Sql sql = buildChecked(r, [&](const TableInfo &table) {
        return buildSelect(table, r.query, limit, offset, r.representation);
    });
    std::optional<long long> total;
    PgResult result;
    if (parsePrefer(r.request.headerValues("Prefer")).countExact) {
        // Beside the page and under the same caller's rights, so the count is of the rows the caller may read.
        const Sql count = buildChecked(r, [&](const TableInfo &table) { return buildCount(table, r.query); });
        Transaction transaction(r.db, &r.caller);
        std::vector<PgResult> results = transaction.run(
            {Statement{sql.text, bound(sql.params)}, Statement{count.text, bound(count.params)}});
        result = std::move(results.front());
        // The count statement returns one row whose single column is the total.
        total = std::atoll(results.back().value(0, 0).c_str());
    } else {
        result = runAsCaller(r, sql);
    }
    const long long rows = rowCount(result);
    // The CASE in the query already yields NULL for a count other than 1; this turns that case
    // into a 406 carrying the actual count.
    if (r.representation == Representation::SingleObject && rows != 1)
        throw notSingle(rows);
    HttpResponse response = rendered(200, result, r.representation);
    response.setHeader("Content-Range", contentRange(offset, rows, total));
    return response;
}

WriteResult writeResultOf(const Prefer &prefer)
{
    // Only return=representation asks for rows back; every other return mode writes without
    // RETURNING and answers with no body.
    return prefer.returnMode == Prefer::Return::Representation ? WriteResult::Representation : WriteResult::None;
}

// A single-object write that does not touch exactly one row is rolled back by the database.
PgResult runWrite(TableRequest &r, const Sql &sql, WriteResult writeResult)
{
    // The check is added only when rows are returned as one object, because only then does
    // returning() set the written_rows setting that singleRowCheck reads.
    return runAsCaller(r, sql,
                       writeResult == WriteResult::Representation && r.representation == Representation::SingleObject);
}

HttpResponse answerWrite(TableRequest &r, const PgResult &result, WriteResult writeResult, int representationStatus,
                         int minimalStatus, bool rangeFromZero)
{
    HttpResponse response;
    long long rows = 0;
    // With rows returned, the count comes from the aggregate's second column; otherwise it is the
    // command's affected-row count and the response has no body.
    if (writeResult == WriteResult::Representation) {
        rows = rowCount(result);
        response = rendered(representationStatus, result, r.representation);
    } else {
        rows = result.affectedRows();
        response.status = minimalStatus;
    }
    response.setHeader("Content-Range", rangeFromZero ? contentRange(0, rows) : std::string("*/*"));
    return response;
}

// A write that touches no row answers as one whose rows all vanished.
HttpResponse answerNoRowsAffected(TableRequest &r, WriteResult writeResult, int minimalStatus, int listStatus)
{
    HttpResponse response;
    if (writeResult == WriteResult::None) {
        response.status = minimalStatus;
        return response;
    }
    // A single-object write that touched nothing is refused just as a read of zero rows is.
    if (r.representation == Representation::SingleObject)
        throw notSingle(0);
    response.status = listStatus;
    response.body = "[]";
    response.contentType = jsonType;
    return response;
}

// The payload flag marks these columns as coming from the body, so restRoute answers PGRST204
// rather than 42703. Because this runs inside buildChecked, the table is reread once before the
// refusal.
void requireColumns(const TableInfo &table, const std::vector<std::string> &columns)
{
    for (const std::string &column : columns) {
        if (!table.hasColumn(column))
            throw UnknownColumn{column, true};
    }
}

HttpResponse handleInsert(TableRequest &r)
{
    // The size cap is checked before the body is parsed.
    if (jsonBodyTooLarge(r.request))
        throw requestError(413, "PGRST413", "Payload Too Large");
    const QJsonDocument body = readBody(r.request, true);
    const Prefer prefer = parsePrefer(r.request.headerValues("Prefer"));
    const WriteResult writeResult = writeResultOf(prefer);

    // A single object becomes a one-element list, so both body shapes go through the same checks
    // below.
    std::vector<QJsonObject> rows;
    if (body.isObject()) {
        rows.push_back(body.object());
    } else {
        for (const QJsonValue &value : body.array())
            rows.push_back(value.toObject());
    }

    std::vector<std::string> columns;
    // With ?columns=, only the listed columns are inserted; other keys in the rows never reach the
    // INSERT column list.
    if (r.query.columns) {
        columns = *r.query.columns;
        if (prefer.missingDefault) {
            // Rows lacking a listed column would need that column's default per row; refuse rather than write NULL.
            for (const QJsonObject &row : rows) {
                for (const std::string &column : columns) {
                    if (!row.contains(QString::fromStdString(column)))
                        throw requestError(400, "PGRST100", "Prefer: missing=default is not supported",
                                           "a row lacks the column '" + column + "'",
                                           "send every listed column in every row");
                }
            }
        }
    } else if (!rows.empty()) {
        // Without ?columns=, the first row's keys decide the columns, and every row must have the
        // same set of keys in any order. For example, {"a","b"} and {"b","a"} match, but {"a"} is
        // refused.
        columns = keysOf(rows.front());
        const std::set<std::string> expected(columns.begin(), columns.end());
        for (const QJsonObject &row : rows) {
            const std::vector<std::string> keys = keysOf(row);
            if (std::set<std::string>(keys.begin(), keys.end()) != expected)
                throw requestError(400, "PGRST102", "All object keys must match");
        }
    }

    // Reached only for an empty array. It answers 201 with no body, or with "[]" when rows were
    // asked back.
    if (rows.empty()) {
        // Nothing to insert: the answer is the empty set of affected rows.
        HttpResponse response = answerNoRowsAffected(r, writeResult, 201, 201);
        response.setHeader("Content-Range", "*/*");
        return response;
    }

    // A single object is wrapped in brackets so json_populate_recordset always gets an array; an
    // array body is passed on unchanged.
    const std::string rowsJson = body.isArray() ? r.request.body : "[" + r.request.body + "]";
    const Sql sql = buildChecked(r, [&](const TableInfo &table) {
        requireColumns(table, columns);
        return buildInsert(table, r.query, columns, rowsJson, prefer, writeResult, r.representation);
    });
    return answerWrite(r, runWrite(r, sql, writeResult), writeResult, 201, 201, false);
}

// Updates and deletes must carry at least one filter. The refusal has status 400 and code "21000".
void requireFilters(const TableRequest &r, const char *command)
{
    // Mass changes without any filter are refused, as on the hosted service.
    if (r.query.filters.empty())
        throw requestError(400, "21000", std::string(command) + " requires a WHERE clause");
}

HttpResponse handleUpdate(TableRequest &r)
{
    if (jsonBodyTooLarge(r.request))
        throw requestError(413, "PGRST413", "Payload Too Large");
    // An update body must be one object; it is applied to every row the filters match.
    const QJsonDocument body = readBody(r.request, false);
    const Prefer prefer = parsePrefer(r.request.headerValues("Prefer"));
    const WriteResult writeResult = writeResultOf(prefer);
    requireFilters(r, "UPDATE");

    // The columns come from ?columns= or from the body's keys. An empty body object gives no
    // columns, so the answer is 204, or 200 with "[]".
    const std::vector<std::string> columns = r.query.columns ? *r.query.columns : keysOf(body.object());
    if (columns.empty()) {
        // Nothing to change: no row is affected.
        return answerNoRowsAffected(r, writeResult, 204, 200);
    }
    const Sql sql = buildChecked(r, [&](const TableInfo &table) {
        requireColumns(table, columns);
        return buildUpdate(table, r.query, columns, r.request.body, writeResult, r.representation);
    });
    return answerWrite(r, runWrite(r, sql, writeResult), writeResult, 200, 204, true);
}

// A delete reads no body, so it has no size or JSON checks.
HttpResponse handleDelete(TableRequest &r)
{
    const Prefer prefer = parsePrefer(r.request.headerValues("Prefer"));
    const WriteResult writeResult = writeResultOf(prefer);
    requireFilters(r, "DELETE");
    const Sql sql = buildChecked(r, [&](const TableInfo &table) {
        return buildDelete(table, r.query, writeResult, r.representation);
    });
    return answerWrite(r, runWrite(r, sql, writeResult), writeResult, 200, 204, true);
}

HttpError asHttpError(const QueryError &error)
{
    return restError(error.status, error.code, error.message, error.details, error.hint);
}

// The grammar's refusals become REST errors here; everything else is answered by the route table.
template<typename Handler>
RouteHandler restRoute(const GatewayContext &context, Method method, Handler handler)
{
    // The lambda captures context by reference, so the GatewayContext must outlive the router.
    // name is the route's first capture group. Exceptions of other types pass through unchanged.
    return [&context, method, handler](const HttpRequest &request) {
        const std::string &name = request.matches.at(1);
        try {
            return handler(context, request, method);
        } catch (const QueryError &error) {
            throw asHttpError(error);
        } catch (const UnknownColumn &unknown) {
            // The payload flag picks the message. Body columns get PGRST204; names from the query
            // string (select, filters, order) get PostgreSQL's 42703 wording.
            if (unknown.payload)
                throw restError(400, "PGRST204",
                                "Could not find the '" + unknown.column + "' column of '" + name + "' in the schema cache");
            throw restError(400, "42703", "column " + name + "." + unknown.column + " does not exist");
        }
    };
}

HttpResponse handleTable(const GatewayContext &context, const HttpRequest &request, Method method)
{
    // Authentication and every header and query check happen before a database connection is
    // leased.
    const Caller caller = authenticate(context, request);
    const std::string &name = request.matches.at(1);
    checkContentType(request);
    checkSchemaHeaders(request);
    const Query query = parseQuery(queryParams(request));
    const Representation representation = representationOf(request);
    DbPool::Lease db = context.databases.acquire();
    std::optional<TableInfo> table = context.catalog.table(*db, name);
    // At most two attempts run. A class-42 failure on the first attempt rereads the table. A table
    // that is now gone becomes a 404 on the next pass, an unchanged table rethrows the original
    // failure, and any failure on the second attempt is rethrown.
    for (int attempt = 0;; ++attempt) {
        if (!table)
            throw unknownTable(name);
        // A fresh TableRequest is built for each attempt, and it starts from the most recently
        // read table.
        TableRequest r{context, request, caller, *db, *table, query, representation};
        try {
            switch (method) {
            case Method::Get: return handleRead(r);
            case Method::Post: return handleInsert(r);
            case Method::Patch: return handleUpdate(r);
            case Method::Delete: return handleDelete(r);
            }
        } catch (const SqlFailure &failure) {
            if (attempt > 0 || !refusedForShape(failure))
                throw;
            std::optional<TableInfo> current = context.catalog.table(*db, name, RestCatalog::Freshness::Reread);
            if (current && *current == r.table)
                throw;
            table = std::move(current);
        }
    }
}

// ---- rpc ----

std::string joinedKeys(std::vector<std::string> keys)
{
    // The names are sorted and joined with ", "; for example, keys {"b","a"} give "a, b".
    std::sort(keys.begin(), keys.end());
    std::string joined;
    for (const std::string &key : keys)
        joined += (joined.empty() ? "" : ", ") + key;
    return joined;
}

QueryError unknownFunction(const std::string &name, const std::vector<std::string> &keys)
{
    const std::string qualified = "public." + name;
    // With no arguments the message says "without parameters"; otherwise it lists the sorted
    // argument names.
    if (keys.empty())
        return requestError(404, "PGRST202", "Could not find the function " + qualified + " without parameters in the schema cache",
                            "Searched for the function " + qualified
                                + " without parameters or with a single unnamed json/jsonb parameter, but no matches were found in the schema cache.");
    const std::string list = joinedKeys(keys);
    return requestError(404, "PGRST202", "Could not find the function " + qualified + "(" + list + ") in the schema cache",
                        "Searched for the function " + qualified + " with parameters " + list
                            + " or with a single unnamed json/jsonb parameter, but no matches were found in the schema cache.");
}

// Calls the chosen function as the caller, in one round trip, and renders its result.
HttpResponse callFunction(const GatewayContext &context, const Caller &caller, Db &db, Method method,
                          const FunctionInfo &function, const std::vector<std::string> &keys, const std::string &argsJson,
                          Representation representation)
{
    // Only set-returning functions are capped by maxRows, and the cap goes inside the query as a
    // LIMIT.
    std::optional<long long> limit;
    if (function.returnsSet && context.config.maxRows > 0)
        limit = context.config.maxRows;
    const Sql sql = buildRpc(function, keys, argsJson, limit, representation);
    // A GET may not write: the transaction is read-only.
    Transaction transaction(db, &caller, method == Method::Get);
    const PgResult result = transaction.run(Statement{sql.text, bound(sql.params)});
    if (function.returnsSet) {
        if (representation == Representation::SingleObject && rowCount(result) != 1)
            throw notSingle(rowCount(result));
        HttpResponse response = rendered(200, result, representation);
        response.setHeader("Content-Range", contentRange(0, rowCount(result)));
        return response;
    }
    // A void function, or a NULL scalar or composite result, is answered with the JSON literal
    // null.
    if (function.returns == FunctionInfo::Returns::Void || result.isNull(0, 0))
        return HttpResponse::json(200, "null");
    return HttpResponse::json(200, result.value(0, 0));
}

HttpResponse handleRpc(const GatewayContext &context, const HttpRequest &request, Method method)
{
    const Caller caller = authenticate(context, request);
    const std::string &name = request.matches.at(1);
    checkContentType(request);
    checkSchemaHeaders(request);
    const Representation representation = representationOf(request);
    std::vector<std::string> keys;
    std::string argsJson;
    // For GET, each query parameter becomes one argument. Every value is sent as a JSON string and
    // left for json_to_record to cast to the input's type, and a name given twice is refused.
    if (method == Method::Get) {
        QJsonObject args;
        for (const auto &[key, value] : queryParams(request)) {
            if (args.contains(QString::fromStdString(key)))
                throw requestError(400, "PGRST100", "failed to parse the arguments",
                                   "the argument '" + key + "' is given more than once");
            args.insert(QString::fromStdString(key), QString::fromStdString(value));
            keys.push_back(key);
        }
        argsJson = QJsonDocument(args).toJson(QJsonDocument::Compact).toStdString();
    } else {
        // Procedure bodies may carry a whole workbook's import (thousands of rows), so they share the upload
        // cap that the server applies to every body before any route runs.
        if (request.body.size() > uploadBodyLimit)
            throw requestError(413, "PGRST413", "Payload Too Large");
        if (!queryParams(request).empty())
            throw requestError(400, "PGRST100", "query parameters on rpc are not supported",
                               "filters, select, order and limit apply to tables here; pass arguments in the body");
        // An empty or whitespace-only body means a call with no arguments. In that case keys stay
        // empty and the arguments are "{}".
        const bool empty = std::all_of(request.body.begin(), request.body.end(),
                                       [](unsigned char c) { return std::isspace(c) != 0; });
        if (empty) {
            argsJson = "{}";
        } else {
            // The arguments must be one JSON object. Its keys choose the overload, and the raw
            // body is passed to the database unchanged.
            keys = keysOf(readBody(request, false).object());
            argsJson = request.body;
        }
    }

    DbPool::Lease db = context.databases.acquire();
    std::vector<FunctionInfo> overloads = context.catalog.functions(*db, name);
    // chooseFunction may throw the 300 for an ambiguous call. If nothing fits the cached
    // overloads, the list is reread once, and fresh records that it is already current.
    const FunctionInfo *chosen = chooseFunction(overloads, keys);
    bool fresh = false;
    if (!chosen) {
        overloads = context.catalog.functions(*db, name, RestCatalog::Freshness::Reread);
        chosen = chooseFunction(overloads, keys);
        fresh = true;
    }
    // The call runs at most twice. A class-42 failure triggers one reread, but only if the
    // overloads were not just reread; if the reread picks the same function, the original failure
    // is rethrown.
    while (true) {
        if (!chosen)
            throw unknownFunction(name, keys);
        const FunctionInfo function = *chosen;
        try {
            return callFunction(context, caller, *db, method, function, keys, argsJson, representation);
        } catch (const SqlFailure &failure) {
            if (fresh || !refusedForShape(failure))
                throw;
            overloads = context.catalog.functions(*db, name, RestCatalog::Freshness::Reread);
            chosen = chooseFunction(overloads, keys);
            fresh = true;
            if (chosen && *chosen == function)
                throw;
        }
    }
}

// Always throws. The HttpResponse return type only lets it be the result of a RouteHandler lambda.
HttpResponse refused(int status, const std::string &code, const std::string &message)
{
    throw restError(status, code, message);
}

} // namespace

void registerRestRoutes(Router &router, const GatewayContext &context)
{
    // Every route here, including the fixed refusals, answers errors in the REST error style.
    const ErrorStyle style = restErrorStyle();
    const std::string rpc = R"(/rest/v1/rpc/([^/]+))";
    router.add("GET", rpc, style, restRoute(context, Method::Get, handleRpc));
    router.add("POST", rpc, style, restRoute(context, Method::Post, handleRpc));
    // Other verbs on rpc paths are refused with 405, with the verb named in the message.
    for (const char *verb : {"PATCH", "PUT", "DELETE"}) {
        const std::string message = std::string("Cannot use the ") + verb + " method on RPC";
        router.add(verb, rpc, style, [message](const HttpRequest &) { return refused(405, "PGRST101", message); });
    }

    const std::string table = R"(/rest/v1/([^/]+))";
    router.add("GET", table, style, restRoute(context, Method::Get, handleTable));
    router.add("POST", table, style, restRoute(context, Method::Post, handleTable));
    router.add("PATCH", table, style, restRoute(context, Method::Patch, handleTable));
    router.add("DELETE", table, style, restRoute(context, Method::Delete, handleTable));
    // PUT on a table is refused, and the hint points to an upsert via POST.
    router.add("PUT", table, style, [](const HttpRequest &) {
        return refused(405, "PGRST117", "PUT is not supported here; use POST with Prefer: resolution=merge-duplicates");
    });
}
