/*
 * Converts between degrees and whole milliseconds of arc, checks ranges, measures geodesic
 * distances on the WGS84 ellipsoid with GeographicLib, and gives the ellipsoid's metres per degree
 * at a latitude. LocalProjection works out its two pixels-per-millisecond factors once, in the
 * constructor, from the centre's latitude. After that, forward and inverse are plain linear maps
 * using those factors.
 */
#include "platform/map/geo.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace mapgeo {

int32_t fromDegrees(double degrees) {
    // For example, 35.5 degrees becomes 127,800,000.
    const double mas = std::nearbyint(degrees * kMasPerDegree);  // default mode: halves to even
    // Clamping before the cast keeps very large or very small degree values from overflowing
    // int32, since a double outside that range has no defined conversion.
    return static_cast<int32_t>(std::clamp(mas, -2147483648.0, 2147483647.0));
}

bool isValidPosition(int32_t latMas, int32_t lonMas) {
    return latMas >= -kMaxLatMas && latMas <= kMaxLatMas && lonMas >= -kMaxLonMas &&
           lonMas <= kMaxLonMas;
}

double geodesicMetres(int32_t lat1Mas, int32_t lon1Mas, int32_t lat2Mas, int32_t lon2Mas) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(toDegrees(lat1Mas), toDegrees(lon1Mas),
                                             toDegrees(lat2Mas), toDegrees(lon2Mas), s12);
    return s12;
}

namespace {
double eccentricitySquared() {
    const double f = GeographicLib::Constants::WGS84_f();
    // The first eccentricity squared, derived from the flattening: e² = f(2 − f).
    return f * (2 - f);
}
constexpr double kRadPerDeg = std::numbers::pi / 180.0;
}  // namespace

double metresPerDegreeLat(double latDegrees) {
    const double a = GeographicLib::Constants::WGS84_a();
    const double e2 = eccentricitySquared();
    const double s = std::sin(latDegrees * kRadPerDeg);
    const double w = 1 - e2 * s * s;
    // The meridian radius of curvature a(1 − e²)/W^(3/2), turned into metres per degree. At the
    // equator W = 1, which gives about 110,574 m.
    return a * (1 - e2) / (w * std::sqrt(w)) * kRadPerDeg;
}

double metresPerDegreeLon(double latDegrees) {
    const double a = GeographicLib::Constants::WGS84_a();
    const double e2 = eccentricitySquared();
    const double s = std::sin(latDegrees * kRadPerDeg);
    // The prime-vertical radius of curvature; multiplied by cos(latitude) below, it becomes the
    // radius of the parallel.
    const double n = a / std::sqrt(1 - e2 * s * s);
    // Never 0, so that the inverse stays defined at the poles.
    return std::max(n * std::cos(latDegrees * kRadPerDeg) * kRadPerDeg, 1e-6);
}

LocalProjection::LocalProjection(int32_t centreLatMas, int32_t centreLonMas, double metresPerPixel)
    : lat0_(centreLatMas), lon0_(centreLonMas), mpp_(metresPerPixel > 0 ? metresPerPixel : 1.0) {
    const double lat = toDegrees(centreLatMas);
    pxPerMasX_ = metresPerDegreeLon(lat) / kMasPerDegree / mpp_;
    pxPerMasY_ = metresPerDegreeLat(lat) / kMasPerDegree / mpp_;
}

void LocalProjection::forward(int32_t latMas, int32_t lonMas, double& dx, double& dy) const {
    dx = (static_cast<double>(lonMas) - lon0_) * pxPerMasX_;
    // Negated because pixel y grows southwards while latitude grows northwards.
    dy = -(static_cast<double>(latMas) - lat0_) * pxPerMasY_;
}

void LocalProjection::inverse(double dx, double dy, int32_t& latMas, int32_t& lonMas) const {
    // Clamped in milliseconds of arc before rounding, so the int32 casts below stay in range
    // however far the offset goes.
    const double lat = std::clamp(lat0_ - dy / pxPerMasY_, -double(kMaxLatMas), double(kMaxLatMas));
    const double lon = std::clamp(lon0_ + dx / pxPerMasX_, -double(kMaxLonMas), double(kMaxLonMas));
    latMas = static_cast<int32_t>(std::nearbyint(lat));
    lonMas = static_cast<int32_t>(std::nearbyint(lon));
}

}  // namespace mapgeo
