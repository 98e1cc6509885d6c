#pragma once
// The offices, base settings and parking places of the demo database's two bases.

struct sqlite3;

namespace demo {

// Inserts the rows; throws std::runtime_error with SQLite's message on failure.
void fillOfficeTables(sqlite3* db);

}  // namespace demo
