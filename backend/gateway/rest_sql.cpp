/*
 * Turns a parsed request and the cached shape of a table or function into parameterised PostgreSQL
 * text. A Writer is built for each statement over one TableInfo. It checks every column name
 * against that table, throwing UnknownColumn for a missing one, and quotes identifiers. It also
 * collects values as $n parameters in the order the text uses them, so takeParams is called only
 * after all text is built. buildSelect, buildCount and the three write builders compose their
 * WHERE, ORDER BY and select lists from it, and returning() wraps a write when its rows are asked
 * back. Every data-returning statement yields one row of (JSON text, row count); chooseFunction
 * and buildRpc do the same work for functions.
 */
#include "rest_sql.h"

#include <algorithm>

namespace rest {

namespace {

// Status and code are left at QueryError's defaults; only the message and details are set.
QueryError refusal(const std::string &message, const std::string &details = {})
{
    QueryError error;
    error.message = message;
    error.details = details;
    return error;
}

} // namespace

bool TableInfo::hasColumn(const std::string &column) const
{
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Each embedded double quote is doubled and the whole name is wrapped in quotes; for example, a"b
// becomes "a""b".
std::string quoteIdent(const std::string &name)
{
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

class Writer
{
public:
    explicit Writer(const TableInfo &table)
        : m_table(table)
    {
    }

    // A name the table lacks throws UnknownColumn without the payload flag. In buildChecked that
    // leads to one reread; otherwise it is answered as 42703.
    std::string name(const std::string &column) const
    {
        if (!m_table.hasColumn(column))
            throw UnknownColumn{column};
        return quoteIdent(column);
    }

    // Qualifies the column with the _t alias, which every statement built here gives the target
    // table, including inside RETURNING lists.
    std::string column(const std::string &column) const { return "_t." + name(column); }

    // Placeholders are numbered as values are added; the first value is $1. The builders register
    // the body's JSON first, so it is $1 and filter values follow.
    std::string param(const std::string &value)
    {
        // libpq hands parameters over as C strings; a NUL would cut the value short.
        if (value.find('\0') != std::string::npos)
            throw refusal("failed to parse a value", "values may not contain the NUL character");
        m_params.push_back(value);
        return "$" + std::to_string(m_params.size());
    }

    std::string table() const { return "public." + quoteIdent(m_table.name); }

    std::string condition(const Condition &condition)
    {
        std::string sql;
        if (condition.kind == Condition::Kind::Compare) {
            const std::string column = this->column(condition.column);
            switch (condition.op) {
            case FilterOperator::Eq: sql = column + " = " + param(condition.value); break;
            case FilterOperator::Neq: sql = column + " <> " + param(condition.value); break;
            case FilterOperator::Gt: sql = column + " > " + param(condition.value); break;
            case FilterOperator::Gte: sql = column + " >= " + param(condition.value); break;
            case FilterOperator::Lt: sql = column + " < " + param(condition.value); break;
            case FilterOperator::Lte: sql = column + " <= " + param(condition.value); break;
            // Any value other than null, not_null, true or false falls through to IS UNKNOWN.
            case FilterOperator::Is:
                if (condition.value == "null")
                    sql = column + " IS NULL";
                else if (condition.value == "not_null")
                    sql = column + " IS NOT NULL";
                else if (condition.value == "true")
                    sql = column + " IS TRUE";
                else if (condition.value == "false")
                    sql = column + " IS FALSE";
                else
                    sql = column + " IS UNKNOWN";
                break;
            case FilterOperator::In:
                // An empty list becomes the constant false, which matches no row, because SQL does
                // not allow "IN ()".
                if (condition.values.empty()) {
                    sql = "false";
                } else {
                    sql = column + " IN (";
                    for (std::size_t i = 0; i < condition.values.size(); ++i)
                        sql += (i ? ", " : "") + param(condition.values[i]);
                    sql += ")";
                }
                break;
            }
        } else {
            // Group children are joined inside parentheses. For example, an Or over a=1 and b=2
            // gives (_t."a" = $1 OR _t."b" = $2). A negated condition of any kind is wrapped in
            // NOT (...).
            const char *joiner = condition.kind == Condition::Kind::And ? " AND " : " OR ";
            sql = "(";
            for (std::size_t i = 0; i < condition.children.size(); ++i)
                sql += (i ? joiner : "") + this->condition(condition.children[i]);
            sql += ")";
        }
        return condition.negated ? "NOT (" + sql + ")" : sql;
    }

    std::string where(const Query &query)
    {
        if (query.filters.empty())
            return {};
        // Top-level filters are joined with AND, and no filters means no WHERE clause.
        std::string sql = " WHERE ";
        for (std::size_t i = 0; i < query.filters.size(); ++i)
            sql += (i ? " AND " : "") + condition(query.filters[i]);
        return sql;
    }

    // The alias is _t for reads and _w for the rows a write returned. A term with neither nulls
    // setting leaves PostgreSQL's default placement.
    std::string orderBy(const std::vector<OrderTerm> &order, const std::string &alias) const
    {
        if (order.empty())
            return {};
        std::string sql = " ORDER BY ";
        for (std::size_t i = 0; i < order.size(); ++i) {
            const OrderTerm &term = order[i];
            sql += (i ? ", " : "") + alias + "." + name(term.column) + (term.descending ? " DESC" : " ASC");
            if (term.nulls == OrderTerm::Nulls::First)
                sql += " NULLS FIRST";
            else if (term.nulls == OrderTerm::Nulls::Last)
                sql += " NULLS LAST";
        }
        return sql;
    }

    // selectAll gives every column; otherwise each selected name is checked against the table, and
    // the names are joined in request order.
    std::string selectList(const Query &query) const
    {
        if (query.selectAll)
            return "_t.*";
        std::string sql;
        for (std::size_t i = 0; i < query.select.size(); ++i)
            sql += (i ? ", " : "") + column(query.select[i]);
        return sql;
    }

    // Moves the parameters out, so it is called once, after all text for the statement is built.
    std::vector<std::string> takeParams() { return std::move(m_params); }

private:
    const TableInfo &m_table;
    std::vector<std::string> m_params;
};

// The rows of alias rendered by PostgreSQL: an array, or the one object (NULL unless exactly one row).
std::string aggregate(const std::string &alias, Representation representation, const std::string &orderBy = {})
{
    // The single-object form yields NULL unless exactly one row exists. Both forms add count(*) as
    // the second column that rowCount reads. An array over zero rows becomes '[]', and a write's
    // ORDER BY goes inside json_agg.
    if (representation == Representation::SingleObject)
        return "CASE WHEN count(*) = 1 THEN (json_agg(" + alias + ".*) -> 0)::text END, count(*)";
    return "coalesce(json_agg(" + alias + ".*" + orderBy + "), '[]')::text, count(*)";
}

void refuseRangeOnWrite(const Query &query)
{
    // Writes may not use limit or offset; either one is refused.
    if (query.limit || query.offset)
        throw refusal("limit and offset are not supported on writes",
                         "narrow the rows with filters instead");
}

std::string returning(Writer &writer, const Query &query, const std::string &statement, WriteResult result,
                      Representation representation)
{
    // Without a representation, the bare statement is returned, and the caller uses the command's
    // affected-row count.
    if (result == WriteResult::None)
        return statement;
    const std::string orderBy = writer.orderBy(query.order, "_w");
    // A single object is checked by the next statement of the same transaction (singleRowCheck).
    const std::string counted = representation == Representation::SingleObject
        ? ", set_config('zelvora.written_rows', count(*)::text, true)"
        : "";
    // The write runs in a CTE named _w, and its RETURNING rows are aggregated like a read.
    // set_config with is_local true keeps the count until the transaction ends, where
    // singleRowCheck reads it.
    return "WITH _w AS (" + statement + " RETURNING " + writer.selectList(query) + ") SELECT "
        + aggregate("_w", representation, orderBy) + counted + " FROM _w";
}

} // namespace

Sql buildSelect(const TableInfo &table, const Query &query, std::optional<long long> limit, long long offset,
                Representation representation)
{
    Writer writer(table);
    std::string inner = "SELECT " + writer.selectList(query) + " FROM " + writer.table() + " AS _t";
    inner += writer.where(query);
    inner += writer.orderBy(query.order, "_t");
    // The limit and offset go in the inner query, so the aggregate covers only the page. An offset
    // of 0 is left out; for example, limit 10 and offset 20 add "LIMIT 10 OFFSET 20".
    if (limit)
        inner += " LIMIT " + std::to_string(*limit);
    if (offset > 0)
        inner += " OFFSET " + std::to_string(offset);
    Sql sql;
    sql.text = "SELECT " + aggregate("_r", representation) + " FROM (" + inner + ") AS _r";
    sql.params = writer.takeParams();
    return sql;
}

Sql buildCount(const TableInfo &table, const Query &query)
{
    Writer writer(table);
    Sql sql;
    // Uses the same WHERE as the select but no ORDER BY, LIMIT or OFFSET.
    sql.text = "SELECT count(*) FROM " + writer.table() + " AS _t" + writer.where(query);
    sql.params = writer.takeParams();
    return sql;
}

Sql buildInsert(const TableInfo &table, const Query &query, const std::vector<std::string> &columns,
                const std::string &rowsJson, const Prefer &prefer, WriteResult result,
                Representation representation)
{
    refuseRangeOnWrite(query);
    Writer writer(table);
    // The rows' JSON is registered first, so it is always $1.
    const std::string rows = writer.param(rowsJson);
    std::string names;
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + writer.name(columns[i]);
        values += (i ? ", " : "") + std::string("_p.") + writer.name(columns[i]);
    }
    std::string statement = "INSERT INTO " + writer.table() + " AS _t";
    if (!columns.empty())
        statement += " (" + names + ")";
    // json_populate_recordset reads each JSON object as a row of the table's type; only the
    // columns listed in the SELECT are inserted.
    statement += " SELECT " + values + " FROM json_populate_recordset(NULL::" + writer.table() + ", " + rows
        + "::json) AS _p";

    if (prefer.resolution != Prefer::Resolution::None) {
        // The conflict target is ?on_conflict= when given, otherwise the primary key.
        const std::vector<std::string> &target = query.onConflict ? *query.onConflict : table.primaryKey;
        const bool merge = prefer.resolution == Prefer::Resolution::MergeDuplicates;
        // With no target, ignoring duplicates becomes a bare ON CONFLICT DO NOTHING, while merging
        // is refused because DO UPDATE needs a target.
        if (target.empty()) {
            if (merge) {
                QueryError error = refusal("an upsert needs on_conflict columns or a primary key",
                                              "the table " + table.name + " has no primary key");
                error.hint = "name the unique columns with ?on_conflict=";
                throw error;
            }
            statement += " ON CONFLICT DO NOTHING";
        } else {
            statement += " ON CONFLICT (";
            for (std::size_t i = 0; i < target.size(); ++i)
                statement += (i ? ", " : "") + writer.name(target[i]);
            statement += ")";
            // Merging sets each inserted column from EXCLUDED. Ignoring duplicates, or merging
            // with no columns, becomes DO NOTHING.
            if (merge && !columns.empty()) {
                statement += " DO UPDATE SET ";
                for (std::size_t i = 0; i < columns.size(); ++i)
                    statement += (i ? ", " : "") + writer.name(columns[i]) + " = EXCLUDED." + writer.name(columns[i]);
            } else {
                statement += " DO NOTHING";
            }
        }
    }
    Sql sql;
    sql.text = returning(writer, query, statement, result, representation);
    sql.params = writer.takeParams();
    return sql;
}

Sql buildUpdate(const TableInfo &table, const Query &query, const std::vector<std::string> &columns,
                const std::string &rowJson, WriteResult result, Representation representation)
{
    refuseRangeOnWrite(query);
    Writer writer(table);
    // The body's JSON is $1, and any filter values follow from $2.
    const std::string row = writer.param(rowJson);
    std::string statement = "UPDATE " + writer.table() + " AS _t SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        statement += (i ? ", " : "") + writer.name(columns[i]) + " = _b." + writer.name(columns[i]);
    // json_populate_record gives one row of the table's type, and only the listed columns are
    // copied from it into the target rows.
    statement += " FROM (SELECT * FROM json_populate_record(NULL::" + writer.table() + ", " + row + "::json)) AS _b";
    statement += writer.where(query);
    Sql sql;
    sql.text = returning(writer, query, statement, result, representation);
    sql.params = writer.takeParams();
    return sql;
}

Sql buildDelete(const TableInfo &table, const Query &query, WriteResult result, Representation representation)
{
    refuseRangeOnWrite(query);
    Writer writer(table);
    std::string statement = "DELETE FROM " + writer.table() + " AS _t" + writer.where(query);
    Sql sql;
    sql.text = returning(writer, query, statement, result, representation);
    sql.params = writer.takeParams();
    return sql;
}

// An overload fits when all of its inputs are named, every key names one of its inputs, and every
// input before the trailing defaults is given. For example, inputs (a, b, c) with 1 default fit
// keys {a, b} and {a, b, c}, but not {a} or {a, d}.
const FunctionInfo *chooseFunction(const std::vector<FunctionInfo> &overloads, const std::vector<std::string> &keys)
{
    std::vector<const FunctionInfo *> fitting;
    for (const FunctionInfo &function : overloads) {
        const auto named = [&](const std::string &key) {
            return std::any_of(function.inputs.begin(), function.inputs.end(),
                               [&](const FunctionInfo::Input &input) { return input.name == key; });
        };
        const bool allNamed = std::all_of(function.inputs.begin(), function.inputs.end(),
                                          [](const FunctionInfo::Input &input) { return !input.name.empty(); });
        if (!allNamed || !std::all_of(keys.begin(), keys.end(), named))
            continue;
        // The min keeps the subtraction from wrapping when defaults is larger than the input
        // count.
        const std::size_t required = function.inputs.size() - std::min<std::size_t>(function.defaults, function.inputs.size());
        bool complete = true;
        for (std::size_t i = 0; i < required; ++i) {
            if (std::find(keys.begin(), keys.end(), function.inputs[i].name) == keys.end())
                complete = false;
        }
        if (complete)
            fitting.push_back(&function);
    }
    // More than one fit is refused with status 300. Every candidate's signature is listed in
    // overload order; a single fit is returned, and no fit gives nullptr.
    if (fitting.size() > 1) {
        QueryError error;
        error.status = 300;
        error.code = "PGRST203";
        std::string candidates;
        for (const FunctionInfo *function : fitting) {
            std::string signature = "public." + function->name + "(";
            for (std::size_t i = 0; i < function->inputs.size(); ++i)
                signature += (i ? ", " : "") + function->inputs[i].name + " => " + function->inputs[i].type;
            candidates += (candidates.empty() ? "" : ", ") + signature + ")";
        }
        error.message = "Could not choose the best candidate function between: " + candidates;
        error.hint = "Try renaming the parameters or the function itself in the database so function overloading can be resolved";
        throw error;
    }
    return fitting.empty() ? nullptr : fitting.front();
}

Sql buildRpc(const FunctionInfo &function, const std::vector<std::string> &keys, const std::string &argsJson,
             std::optional<long long> limit, Representation representation)
{
    // A function returning an untyped record is refused before any SQL is built.
    if (function.returns == FunctionInfo::Returns::UntypedRecord) {
        QueryError error = refusal("functions returning an untyped record are not supported",
                                      "public." + function.name + " returns record without OUT parameters");
        error.hint = "declare the result with RETURNS TABLE (...) or a composite type";
        throw error;
    }
    Sql sql;
    std::string arguments;
    std::string record;
    // Only the inputs named in keys are passed, as name => _a.name, so omitted inputs take their
    // defaults. The catalog types become json_to_record's column list, which casts each JSON
    // value.
    for (const FunctionInfo::Input &input : function.inputs) {
        if (std::find(keys.begin(), keys.end(), input.name) == keys.end())
            continue;
        const std::string name = quoteIdent(input.name);
        arguments += (arguments.empty() ? "" : ", ") + std::string(input.variadic ? "VARIADIC " : "") + name
            + " => _a." + name;
        record += (record.empty() ? "" : ", ") + name + " " + input.type;
    }
    std::string source;
    // With no arguments, there is no parameter and no FROM source, and the call has empty
    // parentheses.
    if (!record.empty()) {
        if (argsJson.find('\0') != std::string::npos)
            throw refusal("failed to parse the arguments", "values may not contain the NUL character");
        sql.params.push_back(argsJson);
        source = "json_to_record($1::json) AS _a(" + record + ")";
    }
    const std::string call = "public." + quoteIdent(function.name) + "(" + arguments + ")";
    const std::string from = source.empty() ? std::string() : " FROM " + source;
    // With arguments, the function is called LATERAL after the record, so it can read _a; without
    // them it is called directly after FROM.
    const std::string lateral = source.empty() ? std::string(" FROM ") : " FROM " + source + ", LATERAL ";
    const std::string limitSql = limit ? " LIMIT " + std::to_string(*limit) : std::string();

    // Set results are aggregated like table rows. Composite rows give objects, other types give
    // the value column v, and the limit goes inside the inner query.
    if (function.returnsSet) {
        const bool rows = function.returns == FunctionInfo::Returns::Composite;
        const std::string element = rows ? "_r.*" : "_r.v";
        const std::string inner = rows ? "SELECT _f.*" + lateral + call + " AS _f" + limitSql
                                       : "SELECT _f.v" + lateral + call + " AS _f(v)" + limitSql;
        const std::string aggregate = representation == Representation::SingleObject
            ? "CASE WHEN count(*) = 1 THEN (json_agg(" + element + ") -> 0)::text END, count(*)"
            : "coalesce(json_agg(" + element + "), '[]')::text, count(*)";
        sql.text = "SELECT " + aggregate + " FROM (" + inner + ") AS _r";
    } else if (function.returns == FunctionInfo::Returns::Composite) {
        // A single composite result becomes one JSON object, and the constant 1 fills the
        // row-count column.
        sql.text = "SELECT to_json(_f.*)::text, 1" + lateral + call + " AS _f";
    } else if (function.returns == FunctionInfo::Returns::Void) {
        // The value (an empty text) is not used: a void result is answered as null.
        sql.text = "SELECT " + call + "::text, 1" + from;
    } else {
        // A scalar result becomes its JSON value; a NULL result gives a NULL value, which
        // callFunction answers as null.
        sql.text = "SELECT to_json(" + call + ")::text, 1" + from;
    }
    return sql;
}

const std::string &singleRowCheck()
{
    // Runs after a single-object write in the same transaction. It reads the count that
    // returning() stored, and anything but '1' raises ZR116 with the count in the detail, which
    // rolls back the write.
    static const std::string sql = R"SQL(DO $check$
BEGIN
    IF current_setting('zelvora.written_rows') <> '1' THEN
        RAISE EXCEPTION 'JSON object requested, multiple (or no) rows returned'
            USING ERRCODE = 'ZR116', DETAIL = format('The result contains %s rows', current_setting('zelvora.written_rows'));
    END IF;
END
$check$)SQL";
    return sql;
}

} // namespace rest
