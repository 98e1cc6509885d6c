#pragma once
// What the map window needs in the demo folder: the route and position icons (ICON/), the
// base and parking icons (icons/), the address gazetteer seeded from the sample's rows with
// positions (offices, parking places), a few invented addresses and the patients' cities and
// towns, the map-image key file and the library's fallback picture.

#include <QString>
#include <QStringList>

namespace demo {

// Writes those files into `folder`, the database `dbPath` already built. False with
// `error` set when a file cannot be written; `written` receives the files written,
// relative to the folder.
bool writeMapFiles(const QString& folder, const QString& dbPath, QStringList& written,
                   QString& error);

// The invented addresses the gazetteer holds besides the sample's rows.
struct GazetteerEntry {
    const char* address;
    int lat;  // milliseconds of arc
    int lon;
    int level;
};
extern const GazetteerEntry kInventedAddresses[];
extern const int kInventedAddressCount;

}  // namespace demo
