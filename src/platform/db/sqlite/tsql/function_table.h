#pragma once
// The one table of the layer's functions: each T-SQL function the writer translates, with
// the SQLite function its translation calls and that function's implementation, and the
// helper functions translations call by themselves (tsql_plus, tsql_like, …).
// registerFunctions() installs every implementation of this table; the writer knows a
// function only through it, so the two cannot drift apart.

#include <QString>
#include <span>

#include "platform/db/sqlite/tsql/types.h"

struct sqlite3_context;
struct sqlite3_value;

namespace db::tsql::detail {

class Writer;
struct Scope;
struct Expr;

using SqliteImpl = void (*)(sqlite3_context*, int, sqlite3_value**);
using WriteFn = Value (*)(Writer&, const Expr&, Scope&);

struct FunctionSpec {
    const char* tsql;    // T-SQL name in upper case; nullptr for a helper of the translation
    int minArgs;         // T-SQL arguments; for a helper, the least its implementation reads
    int maxArgs;         // -1: any number
    const char* sqlite;  // the SQLite function installed (and called by a plain translation)
    Kind result;         // kind of a plain translation's result; Kind::Null: the first argument's
    SqliteImpl impl;     // installed under `sqlite`; nullptr: one of SQLite's own functions
    bool deterministic;  // false for GETDATE() and the last identity
    WriteFn write;       // nullptr: written as sqlite(arguments…)
};

std::span<const FunctionSpec> functionTable();
// The entry of a T-SQL function by its upper-case name, or nullptr.
const FunctionSpec* findFunction(const QString& upperName);

}  // namespace db::tsql::detail
