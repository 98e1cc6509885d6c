#pragma once
// The fee tables of the demo database: unit prices and travel-fee bands of two periods,
// and the travel-fee bands without a period.

struct sqlite3;

namespace demo {

// Inserts the rows; throws std::runtime_error with SQLite's message on failure.
void fillFeeTables(sqlite3* db);

}  // namespace demo
