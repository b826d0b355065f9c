#pragma once

// The SQL built from a parsed /rest/v1 request. Values only ever leave as bound parameters;
// identifiers only after they were found among the table's columns, and then quoted. PostgreSQL
// renders every result as JSON.

#include "rest_grammar.h"

#include <optional>
#include <string>
#include <vector>

namespace rest {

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
// The number of rows the query's filters leave, whatever its range.
Sql buildCount(const TableInfo &table, const Query &query);

enum class WriteResult {
    None,            // no RETURNING: the row count comes from the command status
    Representation,  // one row: (json array text or single object text, row count)
};

// A statement that fails with SQLSTATE notSingleState, rolling the transaction back, unless the write
// just before it in the same transaction (built for Representation::SingleObject) touched exactly one row.
const std::string &singleRowCheck();
inline constexpr char notSingleState[] = "ZR116";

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
