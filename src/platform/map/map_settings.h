#pragma once
// The installation's map settings: "Map.ini" beside the program, section [Map]. Every key
// is optional:
//
//   [Map]
//   DetourFactor=1.0             ; road distance / geodesic distance, above 0
//   DistanceTimeoutSeconds=30    ; how long a distance calculation may take, above 0
//   DistanceTable=distance_table.csv   ; legs with fixed lengths (see distance.h)
//   Gazetteer=gazetteer.db       ; the address gazetteer (see gazetteer.h)
//
// File names are relative to the program folder unless absolute. A value that is not
// valid falls back to its default, and the reason is kept in `problems`.

#include <QString>
#include <QStringList>

namespace mapsettings {

inline constexpr const char16_t* kFileName = u"Map.ini";

struct Settings {
    double detourFactor = 1.0;
    double distanceTimeoutSeconds = 30.0;
    QString distanceTablePath;  // full path
    QString gazetteerPath;      // full path
    QStringList problems;       // one sentence per value that was not taken
};

// Reads the settings afresh from the program folder.
Settings read();

// A file name of a setting as a full path: absolute as it is, else beside the program.
QString besideProgram(const QString& fileName);

}  // namespace mapsettings
