#pragma once
// The address gazetteer behind the address matching: an SQLite file beside the program
// (Map.ini [Map] Gazetteer=, default "gazetteer.db") holding addresses with their
// positions (milliseconds of arc, geo.h) and a level (how fine the entry is: 1 a
// prefecture ... 9 one building).
//
// An address is found by the longest entry that is a prefix of it, both compared in their
// normal form (normaliseAddress): "東京都千代田区丸の内１丁目９−１ 北口" finds the entry
// "東京都千代田区丸の内1丁目9-1" before "東京都千代田区".
//
// Filled from the rows that already carry an address and a position (fillFromDatabase)
// and from CSV files of address, latitude, longitude (importCsv).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {
class Connection;
}

namespace mapgazetteer {

// NFKC, every blank removed (half- and full-width), the hyphen, dash, minus and long-vowel
// variants made one "-", letters in lower case.
QString normaliseAddress(const QString& address);

struct Match {
    QString key;  // the entry's normal form
    int32_t lat = 0;
    int32_t lon = 0;
    int level = 0;
};

struct FillResult {
    int added = 0;         // entries written (new or replaced)
    QStringList problems;  // one sentence per line or source that was not taken
};

class Gazetteer {
public:
    // Opens the file at `path`; `create` makes the file and its table when missing.
    explicit Gazetteer(const QString& path, bool create = false);
    ~Gazetteer();
    Gazetteer(const Gazetteer&) = delete;
    Gazetteer& operator=(const Gazetteer&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    QString error() const { return error_; }

    // The longest entry that is a prefix of the address; nullopt when none (or no file).
    std::optional<Match> match(const QString& address);

    // Adds or replaces one entry. False for an empty address or a position outside the
    // earth.
    bool add(const QString& address, int32_t lat, int32_t lon, int level);

    // Lines "address,latitude,longitude[,level]" (CP932, or UTF-8 with its byte-order
    // mark; an address in double quotes may hold commas). A latitude or longitude with a
    // decimal point is in degrees, a whole number in milliseconds of arc; the level
    // defaults to 5. A first line whose position is not a number is a header. A line that
    // cannot be read is reported and skipped; the others are all written, in one
    // transaction.
    FillResult importCsv(const QString& csvPath);

    // The addresses with positions of the offices (CORP), facilities (SISETSU), parking
    // places (PARKING) and patients (RIYOUSHA) of the database on `connection`: column
    // cAddress1 with nLat and nLon (the patients' cAdress1 with nHokui and nToukei), rows
    // with both positions 0 or Null left out, level 9.
    // A table or column the database lacks is reported and skipped.
    FillResult fillFromDatabase(db::Connection& connection);

    int count();

private:
    bool exec(const char* sql);
    sqlite3* db_ = nullptr;
    sqlite3_stmt* find_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    QString error_;
};

}  // namespace mapgazetteer
