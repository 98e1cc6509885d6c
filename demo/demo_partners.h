#pragma once
// The partners of the demo database (facilities, care managers, doctors, consultants of both
// bases) and the links of some demo patients to them.

struct sqlite3;

namespace demo {

// Inserts the partner rows and links patients to them; throws std::runtime_error with
// SQLite's message on failure. Runs after the patients are in.
void fillPartnerTables(sqlite3* db);

}  // namespace demo
