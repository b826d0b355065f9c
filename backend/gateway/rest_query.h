#pragma once

// The /rest/v1 query grammar (select, filters, or/and trees, order, limit, offset, Prefer, Accept)
// and the SQL built from it. Nothing here touches the server or the database, so the grammar
// can be tested on its own. Values only ever leave as bound parameters; identifiers only after they
// were found among the table's columns, and then quoted.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rest {

// A request the grammar or the builder refuses, answered as a JSON error with this status and code.
struct QueryError {
    int status = 400;
    std::string code = "PGRST100";
    std::string message;
    std::string details;
    std::string hint;
};

// A column the table does not have: named in the query string (answered 42703, like the database) or
// a key of the request body (answered PGRST204).
struct UnknownColumn {
    std::string column;
    bool payload = false;
};

enum class FilterOperator { Eq, Neq, Gt, Gte, Lt, Lte, Is, In };

struct Condition {
    enum class Kind { Compare, And, Or };
    Kind kind = Kind::Compare;
    bool negated = false;

    // Compare
    std::string column;
    FilterOperator op = FilterOperator::Eq;
    std::string value;                // Is: one of null, not_null, true, false, unknown
    std::vector<std::string> values;  // In

    // And / Or
    std::vector<Condition> children;
};

struct OrderTerm {
    enum class Nulls { Default, First, Last };
    std::string column;
    bool descending = false;
    Nulls nulls = Nulls::Default;
};

struct Query {
    bool selectAll = true;
    std::vector<std::string> select;  // when !selectAll
    std::vector<Condition> filters;   // all must hold
    std::vector<OrderTerm> order;
    std::optional<long long> limit;
    std::optional<long long> offset;
    std::optional<std::vector<std::string>> onConflict;
    std::optional<std::vector<std::string>> columns;
};

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// The whole query string of a table request. Throws QueryError.
Query parseQuery(const QueryParams &params);

// Pieces, exposed for tests.
Condition parseFilter(const std::string &column, const std::string &expression);
Condition parseLogicTree(const std::string &key, const std::string &expression);  // key: or, and, not.or, not.and
std::vector<std::string> parseSelect(const std::string &text);
std::vector<std::string> parseColumnList(const std::string &text, const std::string &parameter);
std::vector<OrderTerm> parseOrder(const std::string &text);

struct Prefer {
    enum class Return { Unspecified, Minimal, Representation, HeadersOnly };
    enum class Resolution { None, MergeDuplicates, IgnoreDuplicates };
    Return returnMode = Return::Unspecified;
    Resolution resolution = Resolution::None;
    bool missingDefault = false;
};
Prefer parsePrefer(const std::vector<std::string> &headerValues);

enum class Representation { Array, SingleObject };
// Empty header: Array. None of the offered types available: nullopt (answered 406).
std::optional<Representation> parseAccept(const std::string &accept);

// What the builders need to know about a table.
struct TableInfo {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> primaryKey;
    bool hasColumn(const std::string &column) const;
    bool operator==(const TableInfo &) const = default;
};

std::string quoteIdent(const std::string &name);

struct Sql {
    std::string text;
    std::vector<std::string> params;
};

// Reads answer one row: (json array text, row count) or, for a single object, (object text or NULL, row count).
Sql buildSelect(const TableInfo &table, const Query &query, std::optional<long long> limit,
                long long offset, Representation representation);

enum class WriteResult {
    None,            // no RETURNING: the row count comes from the command status
    Representation,  // one row: (json array text or single object text, row count)
};

// rowsJson is a JSON array of objects; columns are the keys to write (already checked).
Sql buildInsert(const TableInfo &table, const Query &query, const std::vector<std::string> &columns,
                const std::string &rowsJson, const Prefer &prefer, WriteResult result,
                Representation representation);
Sql buildUpdate(const TableInfo &table, const Query &query, const std::vector<std::string> &columns,
                const std::string &rowJson, WriteResult result, Representation representation);
Sql buildDelete(const TableInfo &table, const Query &query, WriteResult result, Representation representation);

// What the rpc route needs to know about one function of that name.
struct FunctionInfo {
    enum class Returns { Scalar, Composite, Void, UntypedRecord };
    struct Input {
        std::string name;  // empty when the parameter has no name
        std::string type;  // as format_type writes it, e.g. "text[]"
        bool variadic = false;
        bool operator==(const Input &) const = default;
    };
    std::string name;
    std::vector<Input> inputs;  // IN, INOUT and VARIADIC parameters, in order
    int defaults = 0;           // how many of the last inputs have a default
    bool returnsSet = false;
    Returns returns = Returns::Scalar;
    bool operator==(const FunctionInfo &) const = default;
};

// The overload whose parameter names fit the keys: every key names a parameter and every parameter
// without a default is given. nullptr when none fits; QueryError (300, PGRST203) when several do.
const FunctionInfo *chooseFunction(const std::vector<FunctionInfo> &overloads, const std::vector<std::string> &keys);

// One row: (json text, row count). Arguments come from argsJson, a JSON object, through json_to_record,
// so each value is converted to its parameter's type by PostgreSQL. Scalars are rendered with to_json
// (3 stays 3, 3.0 stays 3.0); the value of a void function is not used.
Sql buildRpc(const FunctionInfo &function, const std::vector<std::string> &keys, const std::string &argsJson,
             std::optional<long long> limit, Representation representation);

} // namespace rest
