#pragma once
// Positions and distances of the map.
//
// Unit: every latitude and longitude in the system (the position columns of the tables,
// the map controls' X and Y, the image library's decimal texts) is a signed 32-bit whole
// number of milliseconds of arc: degrees × 3,600,000. Latitude 35°40'52.7" N is
// 128,452,700; the range is ±324,000,000 for latitudes and ±648,000,000 for longitudes.
// X is the longitude, Y the latitude.
//
// Distances are metres on the WGS84 ellipsoid (GeographicLib geodesics).

#include <cstdint>

namespace mapgeo {

inline constexpr double kMasPerDegree = 3600000.0;
inline constexpr int32_t kMaxLatMas = 90 * 3600000;
inline constexpr int32_t kMaxLonMas = 180 * 3600000;

inline double toDegrees(int32_t mas) { return mas / kMasPerDegree; }
// Nearest whole millisecond of arc, halves to even.
int32_t fromDegrees(double degrees);

// True when the latitude and longitude lie within their ranges.
bool isValidPosition(int32_t latMas, int32_t lonMas);

// Length in metres of the shortest path on the WGS84 ellipsoid between two positions.
double geodesicMetres(int32_t lat1Mas, int32_t lon1Mas, int32_t lat2Mas, int32_t lon2Mas);

// Metres per degree of latitude and of longitude at a latitude (WGS84 radii of curvature).
double metresPerDegreeLat(double latDegrees);
double metresPerDegreeLon(double latDegrees);

// The flat projection of the map pictures and the map control: around a centre, x grows
// eastwards and y southwards, in pixels of `metresPerPixel`; both directions use the
// metres per degree at the centre's latitude, so forward and inverse are exact inverses.
class LocalProjection {
public:
    LocalProjection(int32_t centreLatMas, int32_t centreLonMas, double metresPerPixel);
    // Pixel offset from the centre of a position.
    void forward(int32_t latMas, int32_t lonMas, double& dx, double& dy) const;
    // Position of a pixel offset from the centre (rounded to whole milliseconds of arc and
    // kept within the valid range).
    void inverse(double dx, double dy, int32_t& latMas, int32_t& lonMas) const;
    double metresPerPixel() const { return mpp_; }
    int32_t centreLat() const { return lat0_; }
    int32_t centreLon() const { return lon0_; }
    // Pixels per millisecond of arc in each direction.
    double pixelsPerMasX() const { return pxPerMasX_; }
    double pixelsPerMasY() const { return pxPerMasY_; }

private:
    int32_t lat0_;
    int32_t lon0_;
    double mpp_;
    double pxPerMasX_;
    double pxPerMasY_;
};

}  // namespace mapgeo
