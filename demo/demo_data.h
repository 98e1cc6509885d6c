#pragma once
// The invented sample rows of the demo database.

#include <QString>
#include <vector>

struct sqlite3;

namespace demo {

// Inserts the sample into a database whose tables exist. Always the same rows (fixed seed).
bool fillSampleData(sqlite3* db, QString* error);

// Stored text forms of the engine: DATETIME columns 'yyyy/MM/dd hh:mm:ss', DATE 'yyyy/MM/dd'.
QString storedDateTime(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0);

// Runs one or more statements; a failure throws std::runtime_error naming the statement.
void execOrThrow(sqlite3* db, const char* sql);

// A position in milliseconds of arc, as the tables keep nLat and nLon.
struct Position {
    int lat;
    int lon;
};
// The head offices of the two bases, where their visit routes start.
inline constexpr Position kMainOffice{128484000, 503028000};
inline constexpr Position kSecondOffice{127622000, 502146000};
// The position `north` and `east` metres from `from` (negative: south, west).
Position offsetBy(Position from, double north, double east);

// An invented town of an invented city, where patients of one base live; the postal codes
// are only for the demo. The towns lie on a grid around their base's office, so that a
// visit route of the base fits the route map around the office with each name readable.
struct Town {
    QString code;  // seven digits, as the dictionary keeps them
    QString name;  // the city's name and the town's
    QString kana;
    QString city;
    int base;  // 1: the main base's area, 2: the second base's
    Position centre;
};
const std::vector<Town>& demoTowns();
// The town of that name (the patients' cAdress1); nullptr for none.
const Town* townNamed(const QString& name);
// The centre of a city: the middle of its towns.
Position cityCentre(const QString& city);

}  // namespace demo
