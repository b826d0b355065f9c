#pragma once

// Tables and functions of the public schema as the /rest/v1 routes see them. Lookups are kept for a
// few seconds; a miss (unknown table, column or function) asks the database again, so objects created
// while the gateway runs are found at once. Misses themselves are never kept.

#include "gateway.h"
#include "rest_query.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class RestCatalog
{
public:
    static RestCatalog &instance();

    // nullopt: no such table, view or materialized view. Throws SqlFailure when the catalog cannot be read.
    std::optional<rest::TableInfo> table(Db &db, const std::string &name, bool fresh = false);
    // Every overload of public.<name>; empty when there is none. Throws SqlFailure like table().
    std::vector<rest::FunctionInfo> functions(Db &db, const std::string &name, bool fresh = false);
    // Drops what is kept under name, after the database refused a statement built from it.
    void forget(const std::string &name);

private:
    using Clock = std::chrono::steady_clock;
    template<typename T>
    struct Entry {
        T value;
        Clock::time_point loadedAt;
    };

    std::optional<rest::TableInfo> loadTable(Db &db, const std::string &name);
    std::vector<rest::FunctionInfo> loadFunctions(Db &db, const std::string &name);

    std::mutex m_mutex;
    std::map<std::string, Entry<rest::TableInfo>> m_tables;
    std::map<std::string, Entry<std::vector<rest::FunctionInfo>>> m_functions;
};
