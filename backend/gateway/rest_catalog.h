#pragma once

// Tables and functions of the public schema as the /rest/v1 routes see them. One refresh policy for
// both: an entry is kept for a few seconds; whatever a request finds missing (an unknown table,
// column or function) or refused for its shape (a class 42 error) is read again at once, so objects
// created or changed while the gateway runs are found straight away. Misses themselves are never kept.

#include "database.h"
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
    enum class Freshness { Cached, Reread };

    // nullopt: no such table, view or materialized view. Throws SqlFailure when the catalog cannot be read.
    std::optional<rest::TableInfo> table(Db &db, const std::string &name, Freshness freshness = Freshness::Cached);
    // Every overload of public.<name>; empty when there is none. Throws SqlFailure like table().
    std::vector<rest::FunctionInfo> functions(Db &db, const std::string &name, Freshness freshness = Freshness::Cached);

private:
    using Clock = std::chrono::steady_clock;
    template<typename T>
    struct Entry {
        T value;
        Clock::time_point loadedAt;
    };
    template<typename T>
    using Cache = std::map<std::string, Entry<T>>;

    template<typename T, typename Load>
    T lookUp(Cache<T> &cache, const std::string &name, Freshness freshness, const Load &load);

    std::mutex m_mutex;
    Cache<std::optional<rest::TableInfo>> m_tables;
    Cache<std::vector<rest::FunctionInfo>> m_functions;
};
