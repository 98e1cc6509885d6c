// The travel-fee total of a route: each leg measured (lengths from the installation's
// distance table, so that they are exact) and priced by the type of its end point.

#include "map/route_fee.h"

#include <gtest/gtest.h>

#include <vector>

#include "map/cls_ZENRIN.h"
#include "platform/map/distance.h"
#include "platform/ui/msgbox.h"
#include "runtime_error_of.h"
#include "test_database.h"

namespace {

// Measures like the map control wrapper, synchronously, through the installation's
// distance rules; counts the measurements.
class SettingsMeasure : public LegMeasure {
public:
    int16_t iDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        ++calls;
        const auto m = mapdistance::legMetres(y1, x1, y2, x2);
        if (!m) {
            err = QStringLiteral("計算処理でエラーが発生しました");
            return -1;
        }
        result = *m;
        return 0;
    }
    double dblDistanceResult() const override { return result; }
    QString sErrMsg() const override { return err; }
    int calls = 0;
    double result = 0;
    QString err;
};

struct Pos {
    int32_t lat, lon;
};
// The office and the stops; their legs are all in the distance table below.
constexpr Pos A{128000000, 503000000};  // office
constexpr Pos B{128001000, 503000000};
constexpr Pos C{128002000, 503000000};
constexpr Pos D{128003000, 503000000};
constexpr Pos E{128004000, 503000000};
constexpr Pos F{128005000, 503000000};
constexpr Pos Bad{400000000, 503000000};  // beyond 90 degrees: cannot be measured

QString leg(Pos p, Pos q, const char* metres) {
    return QStringLiteral("%1,%2,%3,%4,%5\r\n")
        .arg(p.lat)
        .arg(p.lon)
        .arg(q.lat)
        .arg(q.lon)
        .arg(QString::fromLatin1(metres));
}

struct Stop {
    Pos at;
    int16_t type = 0;
    int32_t fix = 0;
    int32_t add = 0;
};

class RouteFeeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* folder = db.programFolder();
        folder->writeMassageIni({QStringLiteral("LAST_CALC_FLG=0")});
        folder->write("distance_table.csv", leg(A, B, "1000.5") + leg(A, C, "1001.5") +
                                                leg(C, E, "1200") + leg(A, E, "900") +
                                                leg(C, D, "1200") + leg(A, D, "1200") +
                                                leg(A, F, "9000") + leg(B, C, "2500.5"));
        // Bands of 2024: up to 1000 m 200 yen, 2000 m 300 yen, 4000 m 400 yen.
        for (auto [max, fee] : {std::pair{1000, 200}, {2000, 300}, {4000, 400}})
            db.insert("往療費区分", {{"cStartDate", "2024/01/01"},
                                     {"cEndDate", "2024/12/31"},
                                     {"nMaxLen", max},
                                     {"nKingakuOuryou", fee}});
        db.exec(
            "INSERT INTO OURYOUHI VALUES (0, 1000, 100), (1001, 2000, 150), (2001, 99999, 250)");
    }

    int32_t total(const std::vector<Stop>& stops, QDate month = QDate(2024, 6, 10)) {
        return totalWith(measure, stops, month);
    }
    int32_t totalWith(LegMeasure& m, const std::vector<Stop>& stops,
                      QDate month = QDate(2024, 6, 10)) {
        RoutePointTable t;
        t.lRouteLatPos[0] = A.lat;
        t.lRouteLongPos[0] = A.lon;
        for (size_t i = 0; i < stops.size(); ++i) {
            t.lRouteLatPos[i + 1] = stops[i].at.lat;
            t.lRouteLongPos[i + 1] = stops[i].at.lon;
            t.iRouteType[i + 1] = stops[i].type;
            t.lRouteLenFix[i + 1] = stops[i].fix;
            t.lRouteLenAdd[i + 1] = stops[i].add;
        }
        return nCalcOuryohiTotal(m, t, static_cast<int16_t>(stops.size() + 1), month, A.lat, A.lon);
    }

    testsupport::TestDatabase db;
    SettingsMeasure measure;
};

TEST_F(RouteFeeTest, LegsPricedByTheTypeOfTheirEndPoint) {
    struct Case {
        const char* name;
        std::vector<Stop> stops;
        int32_t total;
        int measurements;
    };
    const Case cases[] = {
        {"office only", {}, 0, 0},
        {"leg of 1000.5 m is 1000 m", {{B}}, 100, 1},
        {"leg of 1001.5 m is 1002 m", {{C}}, 150, 1},
        {"fixed distance whatever the leg", {{B, 1, 2500}}, 250, 1},
        {"leg plus added distance", {{B, 2, 0, 1000}}, 150, 1},  // 1000 + 1000
        {"office nearer than the leg: office distance plus added, through the bands",
         {{C}, {E, 3, 0, 50}},
         150 + 200,  // 950 m
         3},
        {"office as far as the leg: the leg", {{C}, {D, 3}}, 150 + 300, 3},
        {"beyond the last band: the last band", {{F, 3}}, 400, 2},
        {"same position twice: the second leg adds nothing", {{B, 1, 2500}, {B, 1, 2500}}, 250, 1},
        {"a whole route",
         {{B}, {C, 2, 0, 10}, {E, 3, 0, 50}, {D, 1, 500}},
         100 + 250 + 200 + 100,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::MsgBoxScript script;
        measure.calls = 0;
        EXPECT_EQ(total(c.stops), c.total);
        EXPECT_EQ(measure.calls, c.measurements);
        EXPECT_TRUE(script.shown().empty());
    }
}

TEST_F(RouteFeeTest, WithLastCalcFlagEveryLegGoesThroughTheOfficeComparison) {
    db.programFolder()->writeMassageIni({QStringLiteral("LAST_CALC_FLG=1")});
    ui::MsgBoxScript script;
    // Fixed and added distances of types 1 and 2 are not used: min(leg, office) of B is 1000.
    EXPECT_EQ(total({{B, 1, 2500}}), 200);
    EXPECT_EQ(total({{C}, {E, 2, 0, 0}}), 300 + 200);  // 1002 via bands, then 900
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(RouteFeeTest, AFeeThatCannotBeLookedUpIsNoTotal) {
    // A month without bands: every leg through the bands shows its box; the total is -1.
    {
        ui::MsgBoxScript script;
        EXPECT_EQ(total({{C}, {E, 3}, {D, 3}}, QDate(2030, 1, 1)), -1);
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("DB Read Error!!"));
    }
    // The same month's legs priced through OURYOUHI are unaffected.
    {
        ui::MsgBoxScript script;
        EXPECT_EQ(total({{C}}, QDate(2030, 1, 1)), 150);
        EXPECT_TRUE(script.shown().empty());
    }
    // OURYOUHI out of reach: no total, no box of its own.
    db.exec("DROP TABLE OURYOUHI");
    ui::MsgBoxScript script;
    EXPECT_EQ(total({{B}}), -1);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(RouteFeeTest, ALegThatCannotBeMeasuredEndsTheTotal) {
    const std::vector<std::vector<Stop>> routes = {
        {{B}, {Bad}, {C}},     // the leg itself
        {{B}, {Bad, 1, 500}},  // a fixed-distance leg is still measured
    };
    for (const auto& r : routes) {
        ui::MsgBoxScript script;
        measure.calls = 0;
        EXPECT_EQ(total(r), -1);
        EXPECT_EQ(measure.calls, 2);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("計算処理でエラーが発生しました"));
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("距離間距離計算エラー"));
        EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    }
}

TEST_F(RouteFeeTest, AMissingOrNonNumericLastCalcFlagReachesTheCaller) {
    for (const QStringList& ini : {QStringList{QStringLiteral("OTHER=1")},
                                   QStringList{QStringLiteral("LAST_CALC_FLG=yes")}}) {
        SCOPED_TRACE(ini.join(' ').toStdString());
        db.programFolder()->writeMassageIni(ini);
        ui::MsgBoxScript script;
        EXPECT_EQ(testsupport::errorOf([&] { total({{B}}); }), 13);
        EXPECT_EQ(measure.calls, 0);
    }
}

TEST_F(RouteFeeTest, MeasuredThroughTheMapControlWrapper) {
    mapcontrol::MapControl map;
    mapcontrol::DistanceCalculator calc;
    mapcontrol::AddressMatcher match;
    cls_ZENRIN zenrin;
    ASSERT_EQ(zenrin.iBindControls(&map, &calc, &match), 0);
    ui::MsgBoxScript script;
    EXPECT_EQ(totalWith(zenrin, {{B}, {C, 2, 0, 10}, {E, 3, 0, 50}, {D, 1, 500}}),
              100 + 250 + 200 + 100);
    EXPECT_TRUE(script.shown().empty());

    // A calculator that does not answer: the time-out ends the total.
    db.programFolder()->write("Map.ini", "[Map]\r\nDistanceTimeoutSeconds=0.1\r\n");
    calc.setResponseDelay(-1);
    EXPECT_EQ(totalWith(zenrin, {{B}, {C}}), -1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("計算処理でエラーが発生しました"));
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("距離間距離計算エラー"));
}

}  // namespace
