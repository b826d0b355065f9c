/*
 * Reads table and function descriptions of the public schema from the PostgreSQL system catalogs
 * and keeps them in caches keyed by name. table() and functions() both go through lookUp, which
 * answers a fresh cached entry under the mutex and otherwise runs the loader in its own
 * transaction, storing the result with its load time. The loaders get JSON text from SQL, which
 * jsonArray and stringList turn into vectors. Freshness::Reread skips the cached answer, but its
 * result still replaces the cached entry.
 */
#include "rest_catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An entry older than this is reloaded on its next Cached lookup; one loaded 6 s ago is read
// again.
constexpr auto timeToLive = std::chrono::seconds(5);

QJsonArray jsonArray(const std::string &text)
{
    // Malformed text or a document that is not an array yields an empty array, so a bad value
    // reads as no items rather than throwing.
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).array();
}

std::vector<std::string> stringList(const std::string &text)
{
    std::vector<std::string> out;
    for (const QJsonValue &value : jsonArray(text))
        out.push_back(value.toString().toStdString());
    return out;
}

std::optional<rest::TableInfo> loadTable(Db &db, const std::string &name);
std::vector<rest::FunctionInfo> loadFunctions(Db &db, const std::string &name);

} // namespace

template<typename T, typename Load>
T RestCatalog::lookUp(Cache<T> &cache, const std::string &name, Freshness freshness, const Load &load)
{
    if (freshness == Freshness::Cached) {
        std::lock_guard lock(m_mutex);
        const auto found = cache.find(name);
        // The mutex is held only for this look, not for the load below, so a slow catalog query
        // does not block lookups of other names. Two threads missing the same name may both load
        // it, and the later store wins.
        if (found != cache.end() && Clock::now() - found->second.loadedAt < timeToLive)
            return found->second.value;
    }
    T loaded = load();
    std::lock_guard lock(m_mutex);
    // A default value (nullopt or an empty vector) means the object does not exist. It is removed
    // rather than stored, so a newly created object is found on the next request instead of a
    // cached miss being answered.
    if (loaded == T())
        cache.erase(name);
    else
        cache[name] = {loaded, Clock::now()};
    return loaded;
}

std::optional<rest::TableInfo> RestCatalog::table(Db &db, const std::string &name, Freshness freshness)
{
    return lookUp(m_tables, name, freshness, [&] { return loadTable(db, name); });
}

std::vector<rest::FunctionInfo> RestCatalog::functions(Db &db, const std::string &name, Freshness freshness)
{
    return lookUp(m_functions, name, freshness, [&] { return loadFunctions(db, name); });
}

namespace {

std::optional<rest::TableInfo> loadTable(Db &db, const std::string &name)
{
    // Returns two JSON arrays as text: all live columns in position order, and the primary-key
    // columns in key order, or an empty array when there is no key. relkind limits matches to
    // ordinary and partitioned tables, views, materialized views and foreign tables; zero rows
    // means the name is none of these.
    static const std::string sql = R"SQL(
SELECT
  coalesce((SELECT json_agg(a.attname ORDER BY a.attnum) FROM pg_attribute a
            WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped), '[]')::text,
  coalesce((SELECT json_agg(a.attname ORDER BY k.ord)
            FROM pg_index i
            CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord)
            JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum
            WHERE i.indrelid = c.oid AND i.indisprimary), '[]')::text
FROM pg_class c
JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = 'public' AND c.relname = $1 AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
)SQL";
    Transaction transaction(db);
    const PgResult result = transaction.run(Statement{sql, {name}});
    if (result.rows() == 0)
        return std::nullopt;
    rest::TableInfo table;
    table.name = name;
    table.columns = stringList(result.value(0, 0));
    table.primaryKey = stringList(result.value(0, 1));
    return table;
}

std::vector<rest::FunctionInfo> loadFunctions(Db &db, const std::string &name)
{
    // One row per overload; its parameters as JSON (name, mode, type) in declaration order.
    static const std::string sql = R"SQL(
SELECT
  p.proretset,
  p.prorettype = 'void'::regtype,
  p.prorettype = 'record'::regtype,
  t.typtype = 'c',
  p.pronargdefaults,
  coalesce((SELECT json_agg(json_build_object('name', coalesce(a.name, ''), 'mode', coalesce(a.mode, 'i'),
                                              'type', format_type(a.typ, NULL)) ORDER BY a.ord)
            FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]), p.proargnames, p.proargmodes::text[])
                 WITH ORDINALITY AS a(typ, name, mode, ord)), '[]')::text
FROM pg_proc p
JOIN pg_namespace n ON n.oid = p.pronamespace
JOIN pg_type t ON t.oid = p.prorettype
WHERE n.nspname = 'public' AND p.proname = $1 AND p.prokind = 'f'
ORDER BY p.oid
)SQL";
    Transaction transaction(db);
    const PgResult result = transaction.run(Statement{sql, {name}});
    std::vector<rest::FunctionInfo> functions;
    for (int row = 0; row < result.rows(); ++row) {
        rest::FunctionInfo function;
        function.name = name;
        // Booleans come back from the query as the text t or f.
        function.returnsSet = result.value(row, 0) == "t";
        const bool returnsVoid = result.value(row, 1) == "t";
        const bool returnsRecord = result.value(row, 2) == "t";
        const bool returnsComposite = result.value(row, 3) == "t";
        function.defaults = std::atoi(result.value(row, 4).c_str());
        bool hasOutputs = false;
        bool returnsTable = false;
        // Modes are i input, o output, b both, v variadic and t a RETURNS TABLE column; a missing
        // mode was defaulted to i in SQL. Inputs keep declaration order, and an unnamed parameter
        // has an empty name.
        for (const QJsonValue &value : jsonArray(result.value(row, 5))) {
            const QJsonObject parameter = value.toObject();
            const QString mode = parameter.value(QLatin1String("mode")).toString();
            if (mode == QLatin1String("o") || mode == QLatin1String("t") || mode == QLatin1String("b"))
                hasOutputs = true;
            if (mode == QLatin1String("t"))
                returnsTable = true;
            if (mode == QLatin1String("i") || mode == QLatin1String("b") || mode == QLatin1String("v")) {
                rest::FunctionInfo::Input input;
                input.name = parameter.value(QLatin1String("name")).toString().toStdString();
                input.type = parameter.value(QLatin1String("type")).toString().toStdString();
                input.variadic = mode == QLatin1String("v");
                function.inputs.push_back(input);
            }
        }
        // For example, f(a int, OUT x int, OUT y text) is declared as returning record but has
        // outputs, so it is Composite. A record with no outputs is UntypedRecord, and a
        // non-record, non-composite type is Scalar.
        if (returnsVoid)
            function.returns = rest::FunctionInfo::Returns::Void;
        else if (returnsComposite || returnsTable || (returnsRecord && hasOutputs))
            function.returns = rest::FunctionInfo::Returns::Composite;
        else if (returnsRecord)
            function.returns = rest::FunctionInfo::Returns::UntypedRecord;
        else
            function.returns = rest::FunctionInfo::Returns::Scalar;
        functions.push_back(function);
    }
    return functions;
}

} // namespace
