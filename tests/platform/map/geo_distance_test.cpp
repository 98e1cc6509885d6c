// Positions and distances: WGS84 geodesics, the detour factor and the distance table of
// the installation, and the flat projection of the map pictures.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/map/distance.h"
#include "platform/map/geo.h"
#include "platform/map/map_settings.h"
#include "program_folder.h"

namespace {

// Converts degrees to the integer milliseconds of arc the map functions take (3600 × 1000 per
// degree), truncating toward zero; 1 degree gives 3600000.
constexpr int32_t deg(double d) { return static_cast<int32_t>(d * 3600000.0); }

// Each case is checked in both directions to a centimetre. The pole case is a quarter meridian,
// and 0,0 to 0,180 runs over a pole, so its length is exactly twice that.
TEST(Geodesic, KnownDistancesOnWgs84) {
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2;
        double metres;
    } cases[] = {
        {"1 degree along the equator", 0, 0, 0, 1, 111319.491},
        {"1 degree along the meridian at the equator", 0, 0, 1, 0, 110574.389},
        {"equator to pole", 0, 0, 90, 0, 10001965.729},
        {"half the earth over the pole", 0, 0, 0, 180, 20003931.459},
        {"same point", 35.5, 139.5, 35.5, 139.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mapgeo::geodesicMetres(deg(c.lat1), deg(c.lon1), deg(c.lat2), deg(c.lon2)),
                    c.metres, 0.01);
        // The same in the other direction.
        EXPECT_NEAR(mapgeo::geodesicMetres(deg(c.lat2), deg(c.lon2), deg(c.lat1), deg(c.lon1)),
                    c.metres, 0.01);
    }
}

// Latitudes beyond ±90 degrees and longitudes beyond ±180 give no length, while exactly 90 and 180
// are accepted.
TEST(Geodesic, PositionsOutsideTheEarthAreNotMeasured) {
    testsupport::TempProgramFolder folder;
    EXPECT_FALSE(mapdistance::legMetres(deg(91), 0, 0, 0).has_value());
    EXPECT_FALSE(mapdistance::legMetres(0, 0, 0, -deg(181)).has_value());
    EXPECT_TRUE(mapdistance::legMetres(deg(90), deg(180), -deg(90), -deg(180)).has_value());
}

TEST(LegLength, DetourFactorFromTheInstallationSettings) {
    const double equator = 111319.491;
    struct Case {
        const char* mapIni;
        double factor;
        int problems;
    } cases[] = {
        {nullptr, 1.0, 0},
        {"[Map]\r\nDetourFactor=1.3\r\n", 1.3, 0},
        {"[Map]\r\nDetourFactor=abc\r\n", 1.0, 1},
        {"[Map]\r\nDetourFactor=-2\r\n", 1.0, 1},
        {"[Map]\r\nDetourFactor=\r\n", 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapIni ? c.mapIni : "no Map.ini");
        // A fresh folder for each case, so one case's Map.ini is never seen by the next.
        testsupport::TempProgramFolder folder;
        if (c.mapIni) folder.write("Map.ini", QString::fromUtf8(c.mapIni));
        EXPECT_EQ(mapsettings::read().problems.size(), c.problems);
        const auto m = mapdistance::legMetres(0, 0, 0, deg(1));
        ASSERT_TRUE(m.has_value());
        EXPECT_NEAR(*m, equator * c.factor, 0.01);
    }
}

// A NUL inside either path value is reported, and the default file name in the program folder is
// used instead.
TEST(LegLength, AFileNameHoldingANulIsReportedAndTheDefaultUsed) {
    testsupport::TempProgramFolder folder;
    const QString nul(QChar(0));
    folder.write("Map.ini", "[Map]\r\nGazetteer=a.db" + nul + "/../../x\r\nDistanceTable=t" + nul +
                                ".csv\r\n");
    const mapsettings::Settings s = mapsettings::read();
    EXPECT_EQ(s.gazetteerPath, folder.path() + "/gazetteer.db");
    EXPECT_EQ(s.distanceTablePath, folder.path() + "/distance_table.csv");
    ASSERT_EQ(s.problems.size(), 2);
    // The DistanceTable problem comes first although Gazetteer appears earlier in the file, so
    // problems do not follow the file's key order.
    EXPECT_TRUE(s.problems[0].startsWith(QStringLiteral("Map.ini: DistanceTable の値に NUL")))
        << s.problems[0].toStdString();
}

// Each table line holds two positions in milliseconds of arc and a length in metres. The '#' line
// and the blank line are skipped, and blanks around items are trimmed. Of the remaining six lines
// two are kept and four are reported. Unlisted legs fall back to the geodesic times the factor 2.
TEST(LegLength, TheDistanceTableOverridesLegsInBothDirections) {
    testsupport::TempProgramFolder folder;
    folder.write("Map.ini", "[Map]\r\nDetourFactor=2\r\nDistanceTimeoutSeconds=0.5\r\n");
    folder.write("distance_table.csv",
                 "# lat1,lon1,lat2,lon2,metres\r\n"
                 "100,200,300,400,1000.5\r\n"
                 "\r\n"
                 "100,200,300\r\n"         // too few items
                 "100,200,abc,400,5\r\n"   // not a position
                 "500,600,700,800,-1\r\n"  // negative length
                 "999999999,0,0,0,5\r\n"   // latitude beyond 90 degrees
                 " 500 , 600 , 700 , 800 , 1001.5 \r\n");
    const mapsettings::Settings s = mapsettings::read();
    EXPECT_DOUBLE_EQ(s.detourFactor, 2.0);
    EXPECT_DOUBLE_EQ(s.distanceTimeoutSeconds, 0.5);
    const mapdistance::LegTable table = mapdistance::readLegTable(s.distanceTablePath);
    EXPECT_EQ(table.size(), 2);
    ASSERT_EQ(table.problems.size(), 4);
    EXPECT_TRUE(table.problems[0].startsWith(QStringLiteral("distance_table.csv 4行目")));

    EXPECT_DOUBLE_EQ(*mapdistance::legMetres(100, 200, 300, 400), 1000.5);
    EXPECT_DOUBLE_EQ(*mapdistance::legMetres(300, 400, 100, 200), 1000.5);
    // The trimmed line was stored as 500,600 to 700,800; asked for backwards it still gives
    // 1001.5.
    EXPECT_DOUBLE_EQ(*mapdistance::legMetres(700, 800, 500, 600), 1001.5);
    // A leg the table does not list: geodesic times the detour factor.
    EXPECT_NEAR(*mapdistance::legMetres(0, 0, 0, deg(1)), 2 * 111319.491, 0.01);

    // A changed file is read again.
    folder.write("distance_table.csv", "100,200,300,400,7\r\n");
    // The rewritten file is picked up by legMetres itself, with no further readLegTable call, so 7
    // replaces 1000.5.
    EXPECT_DOUBLE_EQ(*mapdistance::legMetres(100, 200, 300, 400), 7.0);
}

// For each scale, inverse then forward must bring every pixel back to within whole-millisecond
// rounding, about 5 cm or 0.05/mpp pixels. A 400-pixel step east or north must measure 400 × mpp
// metres. At 84 m per pixel that is 33600 m, within 3.36 m.
TEST(Projection, ForwardAndInverseMeetAndScaleIsMetric) {
    const int32_t lat0 = deg(35.681236);
    const int32_t lon0 = deg(139.767125);
    for (double mpp : {0.25, 2.0, 26.5, 84.0}) {
        SCOPED_TRACE(mpp);
        const mapgeo::LocalProjection p(lat0, lon0, mpp);
        struct Px {
            double dx, dy;
        } pixels[] = {{0, 0}, {-424, -328}, {424, 328}, {100.5, -7.25}};
        for (const Px& px : pixels) {
            int32_t lat = 0, lon = 0;
            p.inverse(px.dx, px.dy, lat, lon);
            double dx = 0, dy = 0;
            p.forward(lat, lon, dx, dy);
            // Whole milliseconds of arc: a few centimetres.
            EXPECT_NEAR(dx, px.dx, 0.05 / mpp);
            EXPECT_NEAR(dy, px.dy, 0.05 / mpp);
        }
        // 400 pixels east is 400 × mpp metres on the ground (to a part in ten thousand, or
        // the few centimetres of a whole millisecond of arc).
        const double tolerance = std::max(400 * mpp * 1e-4, 0.05);
        int32_t lat = 0, lon = 0;
        p.inverse(400, 0, lat, lon);
        EXPECT_NEAR(mapgeo::geodesicMetres(lat0, lon0, lat, lon), 400 * mpp, tolerance);
        // Negative dy is up the picture, so the latitude must grow.
        p.inverse(0, -400, lat, lon);  // up is north
        EXPECT_GT(lat, lat0);
        EXPECT_NEAR(mapgeo::geodesicMetres(lat0, lon0, lat, lon), 400 * mpp, tolerance);
    }
}

}  // namespace
