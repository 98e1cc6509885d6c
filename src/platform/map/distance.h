#pragma once
// The length of one leg between two positions, as the distance calculator measures it:
// a leg listed in the installation's distance table has the table's length; any other leg
// is the WGS84 geodesic times the installation's detour factor (Map.ini, map_settings.h).
//
// Distance table: a text file (CP932 or ASCII), one leg per line:
//   lat1,lon1,lat2,lon2,metres
// positions in milliseconds of arc, metres a decimal number not below 0. A leg is found in
// either direction. Empty lines and lines starting with '#' are skipped; a line that does
// not have this form is skipped and reported in `problems`, the other lines still count.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace mapdistance {

struct LegTable {
    // Length of the leg, when the table lists it.
    std::optional<double> find(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) const;
    int size() const;

    QStringList problems;  // "<file> <line>行目: <reason>"

    struct Impl;
    std::shared_ptr<const Impl> impl;
};

// Reads a distance table; a missing file gives an empty table without problems.
LegTable readLegTable(const QString& path);

// The table at `path`, read again only when the file changed since the last call.
const LegTable& cachedLegTable(const QString& path);

// The measured length of a leg in metres with the installation's settings (table, then
// geodesic × detour factor). Invalid positions give nullopt.
std::optional<double> legMetres(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2);

}  // namespace mapdistance
