/*
 * Gives the length of a leg between two positions. A leg listed in a text table has the table's
 * length, held in a hash map keyed by both ends in a fixed order; any other leg gets the geodesic
 * distance scaled by the detour factor. legMetres reads the settings on each call and takes the
 * table through one static cache, which rereads the file when its path, modification time or size
 * changes. Problems in the settings and the table are warned about once for each new set of them.
 */
#include "platform/map/distance.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <memory>
#include <unordered_map>

#include "platform/map/geo.h"
#include "platform/map/map_settings.h"
#include "platform/text/ansi.h"

namespace mapdistance {

namespace {

struct Key {
    int32_t a, b, c, d;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    // Each of the four coordinates is folded in by XOR and then a 64-bit multiply.
    size_t operator()(const Key& k) const {
        uint64_t h = 1469598103934665603ull;
        for (int32_t v : {k.a, k.b, k.c, k.d}) {
            h ^= static_cast<uint32_t>(v);
            h *= 1099511628211ull;
        }
        return static_cast<size_t>(h);
    }
};

// The leg's key with its two ends in a fixed order, so either direction finds it.
Key keyOf(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
    // The ends are compared as (lat, lon) pairs. Example: (10,5)-(3,9) is swapped to give key
    // (3,9,10,5), the same key as (3,9)-(10,5).
    if (std::pair(lat1, lon1) > std::pair(lat2, lon2)) {
        std::swap(lat1, lat2);
        std::swap(lon1, lon2);
    }
    return {lat1, lon1, lat2, lon2};
}

}  // namespace

struct LegTable::Impl {
    std::unordered_map<Key, double, KeyHash> legs;
};

std::optional<double> LegTable::find(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) const {
    // A default-constructed table has no impl and finds nothing.
    if (!impl) return std::nullopt;
    const auto it = impl->legs.find(keyOf(lat1, lon1, lat2, lon2));
    if (it == impl->legs.end()) return std::nullopt;
    return it->second;
}

int LegTable::size() const { return impl ? static_cast<int>(impl->legs.size()) : 0; }

LegTable readLegTable(const QString& path) {
    LegTable table;
    // impl is set before any early return, so even a missing or unreadable file gives a table with
    // an impl, and the cache does not reread it on every call.
    auto impl = std::make_shared<LegTable::Impl>();
    table.impl = impl;
    if (path.isEmpty() || !QFileInfo::exists(path)) return table;

    const QString name = QFileInfo(path).fileName();
    QStringList lines;
    QString error;
    if (!text::readAnsiLines(path, lines, &error)) {
        table.problems << name + QStringLiteral(": ") + error;
        return table;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList parts = line.split(QLatin1Char(','));
        const auto bad = [&](const QString& why) {
            table.problems << QStringLiteral("%1 %2行目: %3").arg(name).arg(i + 1).arg(why);
        };
        if (parts.size() != 5) {
            bad(QStringLiteral("項目が5つではありません。"));
            continue;
        }
        int32_t v[4];
        bool ok = true;
        // The loop stops at the first field that is not an integer.
        for (int k = 0; k < 4 && ok; ++k) v[k] = parts[k].trimmed().toInt(&ok);
        if (!ok || !mapgeo::isValidPosition(v[0], v[1]) || !mapgeo::isValidPosition(v[2], v[3])) {
            bad(QStringLiteral("緯度経度が正しくありません。"));
            continue;
        }
        const double metres = parts[4].trimmed().toDouble(&ok);
        // !(metres >= 0) also rejects NaN.
        if (!ok || !(metres >= 0) || metres > 1e9) {
            bad(QStringLiteral("距離が正しくありません。"));
            continue;
        }
        // A leg listed twice, in either direction, keeps the later line's length.
        impl->legs[keyOf(v[0], v[1], v[2], v[3])] = metres;
    }
    return table;
}

const LegTable& cachedLegTable(const QString& path) {
    static QString cachedPath;
    static QDateTime cachedTime;
    static qint64 cachedSize = -1;
    static LegTable cached;
    const QFileInfo info(path);
    // A missing file gives a null time and size -1, so the file appearing later causes a reread.
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // The cached table starts without an impl, so the first call always reads.
    if (path != cachedPath || time != cachedTime || size != cachedSize || !cached.impl) {
        cached = readLegTable(path);
        cachedPath = path;
        cachedTime = time;
        cachedSize = size;
    }
    // The reference stays valid, but a later call whose file has changed replaces what it refers
    // to.
    return cached;
}

namespace {

// Reports settings and table lines that were not taken, once for each new set of them.
void reportProblems(const QStringList& problems) {
    static QStringList reported;
    // The same list again stays silent. A different list, including an empty one, replaces the
    // remembered list, so the old problems are warned about again if they return.
    if (problems == reported) return;
    reported = problems;
    for (const QString& p : problems) qWarning().noquote() << p;
}

}  // namespace

std::optional<double> legMetres(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2) {
    if (!mapgeo::isValidPosition(lat1, lon1) || !mapgeo::isValidPosition(lat2, lon2))
        return std::nullopt;
    const mapsettings::Settings s = mapsettings::read();
    const LegTable& table = cachedLegTable(s.distanceTablePath);
    reportProblems(s.problems + table.problems);
    // The table's length is used as is, without the detour factor.
    if (const auto fixed = table.find(lat1, lon1, lat2, lon2)) return *fixed;
    return mapgeo::geodesicMetres(lat1, lon1, lat2, lon2) * s.detourFactor;
}

}  // namespace mapdistance
