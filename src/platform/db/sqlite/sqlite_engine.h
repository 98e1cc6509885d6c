#pragma once
// The embedded engine: a SQLite file opened through the C API, every statement translated
// from T-SQL first (platform/db/sqlite/tsql).
//
// Connection string: "Provider=SQLite;Data Source=<file>". A relative file lies beside the
// program; a "\" in it is read as a folder separator. The file must exist and be a database
// with tables: the engine never creates an empty database in its place, and refuses an empty
// file, a file that is no database and a database without tables, leaving the file as it
// was. A file the user may not write opens read-only (reads work; a write fails naming the
// read-only database). Only a writable database is switched to write-ahead logging (flushed
// at every commit: a reported commit survives a power loss) and gets its statistics. Optional "Busy
// Timeout=<milliseconds>" (default 5000) sets how long a statement waits for another connection's
// write lock.
//
// Three-part names: the translator writes OtherDb.dbo.TABLE as OtherDb.TABLE; the engine
// then attaches the file "OtherDb.db" from the main file's folder under the name OtherDb,
// on first use (outside a transaction: SQLite cannot attach inside one).

#include <QString>
#include <functional>
#include <memory>

#include "platform/db/engine.h"

namespace db::sqlite {

// True for "Provider=SQLite" (any case, also "SQLite3").
bool servesProvider(const ConnectionString& cs);
std::unique_ptr<Engine> createEngine();

// How the engine decides whether the user may write a database file (default: the file's
// permissions); an empty function restores the default. Tests put their own check in.
void setWritableCheck(std::function<bool(const QString&)> check);

// Counters of the statement caches, for measurements. Each connection keeps up to 400
// statements (or statement shapes) prepared, dropping the least recently used;
// translations are shared by the connections to one file (up to 2,000, the least recently
// used dropped) and forgotten when its schema changes.
struct CacheStats {
    int64_t translations = 0;  // statements translated (missed by both caches)
    int64_t sharedHits = 0;    // translations taken from another connection to the file
    int64_t prepares = 0;      // sqlite3_prepare calls
    int64_t hits = 0;          // statements served from the cache
};
// The counters of `engine` (which must be a SQLite engine; zeros otherwise).
CacheStats cacheStats(Engine* engine);

// Simple parameterisation, as the server does it (on unless turned off): a statement's
// literal values are taken out, its translation and prepared statement are kept by its
// shape, and the values are bound, so statements that differ only in a literal share them.
// Process-wide; off, every distinct text is translated and prepared for itself. For tests
// and measurements, which run both ways.
void setSimpleParameterization(bool on);

// The SQLite text that `engine` (a SQLite engine) prepares for the T-SQL statement `tsql`;
// raises EngineError when it cannot translate it. For measurements.
QString translation(Engine* engine, const QString& tsql);

}  // namespace db::sqlite
