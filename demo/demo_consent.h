#pragma once
// The consent records of the demo database: monthly copies of some demo patients' consent
// state.

struct sqlite3;

namespace demo {

// Inserts consent records for some patients of each base; throws std::runtime_error with
// SQLite's message on failure. Runs after the patients are in.
void fillConsentRecords(sqlite3* db);

}  // namespace demo
