#pragma once
// The embedded engine: a SQLite file opened through the C API, every statement translated
// from T-SQL first (platform/db/sqlite/tsql).
//
// Connection string: "Provider=SQLite;Data Source=<file>". A relative file lies beside the
// program; a "\" in it is read as a folder separator. The file must exist: the engine never
// creates an empty database in its place. Optional "Busy Timeout=<milliseconds>" (default
// 5000) sets how long a statement waits for another connection's write lock.
//
// Three-part names: the translator writes OtherDb.dbo.TABLE as OtherDb.TABLE; the engine
// then attaches the file "OtherDb.db" from the main file's folder under the name OtherDb,
// on first use (outside a transaction: SQLite cannot attach inside one).

#include <memory>

#include "platform/db/engine.h"

namespace db::sqlite {

// True for "Provider=SQLite" (any case, also "SQLite3").
bool servesProvider(const ConnectionString& cs);
std::unique_ptr<Engine> createEngine();

// Counters of the statement cache, for measurements.
struct CacheStats {
    int64_t translations = 0;  // statements translated (cache misses)
    int64_t prepares = 0;      // sqlite3_prepare calls
    int64_t hits = 0;          // statements served from the cache
};
// The counters of `engine` (which must be a SQLite engine; zeros otherwise).
CacheStats cacheStats(Engine* engine);

}  // namespace db::sqlite
