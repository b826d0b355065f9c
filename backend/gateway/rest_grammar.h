#pragma once

// The /rest/v1 query grammar: select, filters, or/and trees, order, limit, offset, Prefer and Accept,
// read into a Query. Nothing here touches the server or the database, so it is tested on its own.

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
    // count=exact: a read answers its whole count in Content-Range, so a reader of pages knows when it has them all.
    bool countExact = false;
};
Prefer parsePrefer(const std::vector<std::string> &headerValues);

enum class Representation { Array, SingleObject };
// Empty header: Array. None of the offered types available: nullopt (answered 406).
std::optional<Representation> parseAccept(const std::string &accept);

} // namespace rest
