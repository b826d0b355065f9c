// /rest/v1: tables and views of the public schema with the hosted query grammar, and /rest/v1/rpc for
// its functions. Each request runs in one transaction as the caller's role, so row rules decide what
// it sees; PostgreSQL renders every result as JSON.

#include "gateway.h"
#include "rest_catalog.h"
#include "rest_query.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <iostream>
#include <set>

using namespace rest;

namespace {

constexpr char kJsonType[] = "application/json; charset=utf-8";
constexpr char kObjectType[] = "application/vnd.pgrst.object+json; charset=utf-8";

enum class Method { Get, Post, Patch, Delete };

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

QueryError notSingle(long long rows)
{
    return requestError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                        "The result contains " + std::to_string(rows) + " rows");
}

// The apikey may travel as a query parameter; it selects the caller and is never a filter.
QueryParams queryParams(const httplib::Request &request)
{
    QueryParams params;
    for (const auto &[key, value] : request.params) {
        if (key != "apikey")
            params.emplace_back(key, value);
    }
    return params;
}

std::vector<std::string> headerValues(const httplib::Request &request, const char *name)
{
    std::vector<std::string> values;
    const std::size_t count = request.get_header_value_count(name);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(request.get_header_value(name, i));
    return values;
}

SqlParams bound(const std::vector<std::string> &params)
{
    return SqlParams(params.begin(), params.end());
}

// Bodies are JSON. A form body would otherwise be merged into the query parameters by the server.
void checkContentType(const httplib::Request &request)
{
    std::string type = request.get_header_value("Content-Type");
    type = type.substr(0, type.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c) != 0; }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!type.empty() && type != "application/json" && type != "application/vnd.pgrst.object+json"
        && type != "application/vnd.pgrst.array+json")
        throw requestError(415, "PGRST107", "The Content-Type sent in the request is invalid: " + type,
                           "only application/json bodies are accepted");
}

void checkSchemaHeaders(const httplib::Request &request)
{
    for (const char *header : {"Accept-Profile", "Content-Profile"}) {
        if (request.has_header(header) && request.get_header_value(header) != "public")
            throw requestError(406, "PGRST106", "The schema must be one of the following: public");
    }
}

Representation representationOf(const httplib::Request &request)
{
    const std::string accept = request.get_header_value("Accept");
    const std::optional<Representation> representation = parseAccept(accept);
    if (!representation)
        throw requestError(406, "PGRST107", "None of these media types are available: " + accept);
    return *representation;
}

std::string contentRange(long long offset, long long rows)
{
    if (rows <= 0)
        return "*/*";
    return std::to_string(offset) + "-" + std::to_string(offset + rows - 1) + "/*";
}

// Writes the JSON a statement rendered: (text, row count) in its one row.
void sendRendered(httplib::Response &response, int status, const PgResult &result, Representation representation)
{
    if (representation == Representation::SingleObject) {
        response.status = status;
        response.set_content(result.value(0, 0), kObjectType);
    } else {
        response.status = status;
        response.set_content(result.isNull(0, 0) ? std::string("[]") : result.value(0, 0), kJsonType);
    }
}

long long rowCount(const PgResult &result)
{
    return std::atoll(result.value(0, 1).c_str());
}

long long commandRows(const PgResult &result)
{
    const char *tuples = result.get() ? PQcmdTuples(result.get()) : "";
    return std::atoll(tuples);
}

// Parses the JSON body; refuses anything but objects (or, where allowed, an array of objects).
QJsonDocument readBody(const httplib::Request &request, bool arrayAllowed)
{
    if (request.body.find('\0') != std::string::npos)
        throw invalidBody("the body contains a NUL character");
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(request.body), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw invalidBody(parseError.errorString().toStdString());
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
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key().toStdString());
    return keys;
}

// withCallerTransaction, noting the SQLSTATE when the database refused.
bool inCallerTransaction(Db &db, const Caller &caller, httplib::Response &response, std::string &failedState,
                         const std::function<void()> &body)
{
    return withCallerTransaction(db, caller, response, [&] {
        try {
            body();
        } catch (const SqlFailure &failure) {
            failedState = failure.result.sqlState();
            throw;
        }
    });
}

// A class 42 refusal (undefined column, table or function, no such conflict target...) may mean the
// object changed since the catalog was read; such a request is answered once more from its new shape.
bool refusedForShape(const std::string &failedState)
{
    return failedState.rfind("42", 0) == 0;
}

// Builds once; a column the cached table lacks may be new, so the table is read again before refusing.
template<typename Build>
Sql buildChecked(Db &db, TableInfo &table, const Build &build)
{
    try {
        return build(table);
    } catch (const UnknownColumn &) {
        const std::optional<TableInfo> fresh = RestCatalog::instance().table(db, table.name, true);
        if (!fresh)
            throw unknownTable(table.name);
        table = *fresh;
        return build(table);
    }
}

struct TableRequest {
    const GatewayConfig &config;
    const httplib::Request &request;
    httplib::Response &response;
    const Caller &caller;
    Db &db;
    TableInfo table;
    Query query;
    Representation representation = Representation::Array;
    std::string failedState;
};

void handleRead(TableRequest &r)
{
    // The Range header is not read: the HTTP server answers item ranges with 416 before any route runs.
    const long long offset = r.query.offset.value_or(0);
    std::optional<long long> limit = r.query.limit;
    if (r.config.maxRows > 0)
        limit = limit ? std::min<long long>(*limit, r.config.maxRows) : r.config.maxRows;

    const Sql sql = buildChecked(r.db, r.table, [&](const TableInfo &table) {
        return buildSelect(table, r.query, limit, offset, r.representation);
    });
    PgResult result;
    if (!inCallerTransaction(r.db, r.caller, r.response, r.failedState,
                             [&] { result = execChecked(r.db, sql.text, bound(sql.params)); }))
        return;
    const long long rows = rowCount(result);
    if (r.representation == Representation::SingleObject && rows != 1)
        throw notSingle(rows);
    r.response.set_header("Content-Range", contentRange(offset, rows));
    sendRendered(r.response, 200, result, r.representation);
}

WriteResult writeResultOf(const Prefer &prefer)
{
    return prefer.returnMode == Prefer::Return::Representation ? WriteResult::Representation : WriteResult::None;
}

// Runs a write; a single-object request that did not touch exactly one row is rolled back.
PgResult runWrite(TableRequest &r, const Sql &sql, WriteResult writeResult, bool &committed)
{
    PgResult result;
    committed = inCallerTransaction(r.db, r.caller, r.response, r.failedState, [&] {
        result = execChecked(r.db, sql.text, bound(sql.params));
        if (writeResult == WriteResult::Representation && r.representation == Representation::SingleObject) {
            const long long rows = rowCount(result);
            if (rows != 1)
                throw notSingle(rows);
        }
    });
    return result;
}

void answerWrite(TableRequest &r, const PgResult &result, WriteResult writeResult, int representationStatus,
                 int minimalStatus, bool rangeFromZero)
{
    if (writeResult == WriteResult::Representation) {
        const long long rows = rowCount(result);
        r.response.set_header("Content-Range", rangeFromZero ? contentRange(0, rows) : std::string("*/*"));
        sendRendered(r.response, representationStatus, result, r.representation);
    } else {
        const long long rows = commandRows(result);
        r.response.set_header("Content-Range", rangeFromZero ? contentRange(0, rows) : std::string("*/*"));
        r.response.status = minimalStatus;
    }
}

// A write that touches no row answers as one whose rows all vanished.
void answerNoRowsAffected(TableRequest &r, WriteResult writeResult, int minimalStatus, int listStatus)
{
    if (writeResult == WriteResult::None) {
        r.response.status = minimalStatus;
        return;
    }
    if (r.representation == Representation::SingleObject)
        throw notSingle(0);
    r.response.status = listStatus;
    r.response.set_content("[]", kJsonType);
}

void requireColumns(const TableInfo &table, const std::vector<std::string> &columns)
{
    for (const std::string &column : columns) {
        if (!table.hasColumn(column))
            throw UnknownColumn{column, true};
    }
}

void handleInsert(TableRequest &r)
{
    if (jsonBodyTooLarge(r.request))
        throw requestError(413, "PGRST413", "Payload Too Large");
    const QJsonDocument body = readBody(r.request, true);
    const Prefer prefer = parsePrefer(headerValues(r.request, "Prefer"));
    const WriteResult writeResult = writeResultOf(prefer);

    std::vector<QJsonObject> rows;
    if (body.isObject()) {
        rows.push_back(body.object());
    } else {
        for (const QJsonValue &value : body.array())
            rows.push_back(value.toObject());
    }

    std::vector<std::string> columns;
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
        columns = keysOf(rows.front());
        const std::set<std::string> expected(columns.begin(), columns.end());
        for (const QJsonObject &row : rows) {
            const std::vector<std::string> keys = keysOf(row);
            if (std::set<std::string>(keys.begin(), keys.end()) != expected)
                throw requestError(400, "PGRST102", "All object keys must match");
        }
    }

    if (rows.empty()) {
        // Nothing to insert: the answer is the empty set of affected rows.
        r.response.set_header("Content-Range", "*/*");
        answerNoRowsAffected(r, writeResult, 201, 201);
        return;
    }

    const std::string rowsJson = body.isArray() ? r.request.body : "[" + r.request.body + "]";
    const Sql sql = buildChecked(r.db, r.table, [&](const TableInfo &table) {
        requireColumns(table, columns);
        return buildInsert(table, r.query, columns, rowsJson, prefer, writeResult, r.representation);
    });
    bool committed = false;
    const PgResult result = runWrite(r, sql, writeResult, committed);
    if (committed)
        answerWrite(r, result, writeResult, 201, 201, false);
}

void requireFilters(const TableRequest &r, const char *command)
{
    // Mass changes without any filter are refused, as on the hosted service.
    if (r.query.filters.empty())
        throw requestError(400, "21000", std::string(command) + " requires a WHERE clause");
}

void handleUpdate(TableRequest &r)
{
    if (jsonBodyTooLarge(r.request))
        throw requestError(413, "PGRST413", "Payload Too Large");
    const QJsonDocument body = readBody(r.request, false);
    const Prefer prefer = parsePrefer(headerValues(r.request, "Prefer"));
    const WriteResult writeResult = writeResultOf(prefer);
    requireFilters(r, "UPDATE");

    const std::vector<std::string> columns = r.query.columns ? *r.query.columns : keysOf(body.object());
    if (columns.empty()) {
        // Nothing to change: no row is affected.
        answerNoRowsAffected(r, writeResult, 204, 200);
        return;
    }
    const Sql sql = buildChecked(r.db, r.table, [&](const TableInfo &table) {
        requireColumns(table, columns);
        return buildUpdate(table, r.query, columns, r.request.body, writeResult, r.representation);
    });
    bool committed = false;
    const PgResult result = runWrite(r, sql, writeResult, committed);
    if (committed)
        answerWrite(r, result, writeResult, 200, 204, true);
}

void handleDelete(TableRequest &r)
{
    const Prefer prefer = parsePrefer(headerValues(r.request, "Prefer"));
    const WriteResult writeResult = writeResultOf(prefer);
    requireFilters(r, "DELETE");
    const Sql sql = buildChecked(r.db, r.table, [&](const TableInfo &table) {
        return buildDelete(table, r.query, writeResult, r.representation);
    });
    bool committed = false;
    const PgResult result = runWrite(r, sql, writeResult, committed);
    if (committed)
        answerWrite(r, result, writeResult, 200, 204, true);
}

// Every failure becomes a JSON answer; nothing escapes to the server.
template<typename Body>
void guarded(httplib::Response &response, const Caller *caller, const std::string &table, const Body &body)
{
    try {
        body();
    } catch (const QueryError &error) {
        sendRestError(response, error.status, error.code, error.message, error.details, error.hint);
    } catch (const UnknownColumn &unknown) {
        if (unknown.payload)
            sendRestError(response, 400, "PGRST204",
                          "Could not find the '" + unknown.column + "' column of '" + table + "' in the schema cache");
        else
            sendRestError(response, 400, "42703", "column " + table + "." + unknown.column + " does not exist");
    } catch (const SqlFailure &failure) {
        if (caller)
            sendPgError(response, *caller, failure.result);
        else
            sendRestError(response, 503, "PGRST001", "Could not read the database catalog", failure.result.message());
    } catch (const std::exception &exception) {
        std::cerr << "rest: " << exception.what() << std::endl;
        sendRestError(response, 500, "PGRSTX00", "Internal error", exception.what());
    } catch (...) {
        sendRestError(response, 500, "PGRSTX00", "Internal error");
    }
}

void handleTable(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response,
                 Method method)
{
    const std::optional<Caller> caller = authenticate(config, request, response);
    if (!caller)
        return;
    const std::string name = request.matches[1];
    guarded(response, &*caller, name, [&] {
        checkContentType(request);
        checkSchemaHeaders(request);
        Db &db = Db::forThisThread(config);
        const Query query = parseQuery(queryParams(request));
        const Representation representation = representationOf(request);
        std::optional<TableInfo> table = RestCatalog::instance().table(db, name);
        for (int attempt = 0;; ++attempt) {
            if (!table)
                throw unknownTable(name);
            TableRequest r{config, request, response, *caller, db, *table, query, representation, {}};
            switch (method) {
            case Method::Get: handleRead(r); break;
            case Method::Post: handleInsert(r); break;
            case Method::Patch: handleUpdate(r); break;
            case Method::Delete: handleDelete(r); break;
            }
            if (attempt > 0 || !refusedForShape(r.failedState))
                return;
            std::optional<TableInfo> current = RestCatalog::instance().table(db, name, true);
            if (current && *current == r.table)
                return;
            response = httplib::Response();
            table = std::move(current);
        }
    });
}

// ---- rpc ----

std::string joinedKeys(std::vector<std::string> keys)
{
    std::sort(keys.begin(), keys.end());
    std::string joined;
    for (const std::string &key : keys)
        joined += (joined.empty() ? "" : ", ") + key;
    return joined;
}

QueryError unknownFunction(const std::string &name, const std::vector<std::string> &keys)
{
    const std::string qualified = "public." + name;
    if (keys.empty())
        return requestError(404, "PGRST202", "Could not find the function " + qualified + " without parameters in the schema cache",
                            "Searched for the function " + qualified
                                + " without parameters or with a single unnamed json/jsonb parameter, but no matches were found in the schema cache.");
    const std::string list = joinedKeys(keys);
    return requestError(404, "PGRST202", "Could not find the function " + qualified + "(" + list + ") in the schema cache",
                        "Searched for the function " + qualified + " with parameters " + list
                            + " or with a single unnamed json/jsonb parameter, but no matches were found in the schema cache.");
}

// Calls the chosen function as the caller and answers with its rendered result; false when the
// database refused (the error has been answered).
bool callFunction(const GatewayConfig &config, httplib::Response &response,
                  const Caller &caller, Db &db, Method method, const FunctionInfo &function,
                  const std::vector<std::string> &keys, const std::string &argsJson, Representation representation,
                  std::string &failedState)
{
    std::optional<long long> limit;
    if (function.returnsSet && config.maxRows > 0)
        limit = config.maxRows;
    const Sql sql = buildRpc(function, keys, argsJson, limit, representation);
    const bool set = function.returnsSet;
    PgResult result;
    const bool committed = inCallerTransaction(db, caller, response, failedState, [&] {
        if (method == Method::Get)
            execChecked(db, "SET TRANSACTION READ ONLY");
        result = execChecked(db, sql.text, bound(sql.params));
        if (set && representation == Representation::SingleObject && rowCount(result) != 1)
            throw notSingle(rowCount(result));
    });
    if (!committed)
        return false;
    if (set) {
        response.set_header("Content-Range", contentRange(0, rowCount(result)));
        sendRendered(response, 200, result, representation);
    } else if (function.returns == FunctionInfo::Returns::Void || result.isNull(0, 0)) {
        response.status = 200;
        response.set_content("null", kJsonType);
    } else {
        response.status = 200;
        response.set_content(result.value(0, 0), kJsonType);
    }
    return true;
}

void handleRpc(const GatewayConfig &config, const httplib::Request &request, httplib::Response &response, Method method)
{
    const std::optional<Caller> caller = authenticate(config, request, response);
    if (!caller)
        return;
    const std::string name = request.matches[1];
    guarded(response, &*caller, name, [&] {
        checkContentType(request);
        checkSchemaHeaders(request);
        const Representation representation = representationOf(request);
        std::vector<std::string> keys;
        std::string argsJson;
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
            if (jsonBodyTooLarge(request))
                throw requestError(413, "PGRST413", "Payload Too Large");
            if (!queryParams(request).empty())
                throw requestError(400, "PGRST100", "query parameters on rpc are not supported",
                                   "filters, select, order and limit apply to tables here; pass arguments in the body");
            const bool empty = std::all_of(request.body.begin(), request.body.end(),
                                           [](unsigned char c) { return std::isspace(c) != 0; });
            if (empty) {
                argsJson = "{}";
            } else {
                keys = keysOf(readBody(request, false).object());
                argsJson = request.body;
            }
        }

        Db &db = Db::forThisThread(config);
        std::vector<FunctionInfo> overloads = RestCatalog::instance().functions(db, name);
        const FunctionInfo *chosen = chooseFunction(overloads, keys);
        bool fresh = false;
        if (!chosen) {
            overloads = RestCatalog::instance().functions(db, name, true);
            chosen = chooseFunction(overloads, keys);
            fresh = true;
        }
        while (true) {
            if (!chosen)
                throw unknownFunction(name, keys);
            const FunctionInfo function = *chosen;
            std::string failedState;
            if (callFunction(config, response, *caller, db, method, function, keys, argsJson, representation, failedState)
                || fresh || !refusedForShape(failedState))
                return;
            overloads = RestCatalog::instance().functions(db, name, true);
            chosen = chooseFunction(overloads, keys);
            fresh = true;
            if (chosen && *chosen == function)
                return;
            response = httplib::Response();
        }
    });
}

void refuseMethod(httplib::Response &response, const std::string &code, const std::string &message)
{
    sendRestError(response, 405, code, message);
}

} // namespace

void registerRestRoutes(httplib::Server &server, const GatewayConfig &config)
{
    const std::string rpc = R"(/rest/v1/rpc/([^/]+))";
    server.Get(rpc, [&config](const httplib::Request &request, httplib::Response &response) {
        handleRpc(config, request, response, Method::Get);
    });
    server.Post(rpc, [&config](const httplib::Request &request, httplib::Response &response) {
        handleRpc(config, request, response, Method::Post);
    });
    for (const char *verb : {"PATCH", "PUT", "DELETE"}) {
        const auto refuse = [verb](const httplib::Request &, httplib::Response &response) {
            refuseMethod(response, "PGRST101", std::string("Cannot use the ") + verb + " method on RPC");
        };
        if (std::string(verb) == "PATCH")
            server.Patch(rpc, refuse);
        else if (std::string(verb) == "PUT")
            server.Put(rpc, refuse);
        else
            server.Delete(rpc, refuse);
    }

    const std::string table = R"(/rest/v1/([^/]+))";
    server.Get(table, [&config](const httplib::Request &request, httplib::Response &response) {
        handleTable(config, request, response, Method::Get);
    });
    server.Post(table, [&config](const httplib::Request &request, httplib::Response &response) {
        handleTable(config, request, response, Method::Post);
    });
    server.Patch(table, [&config](const httplib::Request &request, httplib::Response &response) {
        handleTable(config, request, response, Method::Patch);
    });
    server.Delete(table, [&config](const httplib::Request &request, httplib::Response &response) {
        handleTable(config, request, response, Method::Delete);
    });
    server.Put(table, [](const httplib::Request &, httplib::Response &response) {
        refuseMethod(response, "PGRST117", "PUT is not supported here; use POST with Prefer: resolution=merge-duplicates");
    });
}
