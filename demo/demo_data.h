#pragma once
// The invented sample rows of the demo database.

#include <QString>

struct sqlite3;

namespace demo {

// Inserts the sample into a database whose tables exist. Always the same rows (fixed seed).
bool fillSampleData(sqlite3* db, QString* error);

// Stored text forms of the engine: DATETIME columns 'yyyy/MM/dd hh:mm:ss', DATE 'yyyy/MM/dd'.
QString storedDateTime(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);

// Runs one or more statements; a failure throws std::runtime_error naming the statement.
void execOrThrow(sqlite3* db, const char* sql);

}  // namespace demo
