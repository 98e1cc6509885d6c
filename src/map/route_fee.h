#pragma once
// The travel-fee total of a visit route (the map window's free route setting, kind 4):
// every leg measured through the map control wrapper and priced by the point type of its
// end point.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

// What the total needs of the map control wrapper: one leg measured at a time.
// cls_ZENRIN is the one the window passes.
class LegMeasure {
public:
    virtual ~LegMeasure() = default;
    // Measures from (n01_X, n01_Y) to (n02_X, n02_Y), X the longitude; 0 / -1.
    virtual int16_t iDistance(int32_t n01_X, int32_t n01_Y, int32_t n02_X, int32_t n02_Y) = 0;
    virtual double dblDistanceResult() const = 0;
    virtual QString sErrMsg() const = 0;
};

// The window's point table (index 0 to 100, point 0 the office), in visiting order.
struct RoutePointTable {
    std::array<int32_t, 101> lRouteLatPos{};
    std::array<int32_t, 101> lRouteLongPos{};
    std::array<int16_t, 101> iRouteType{};
    std::array<int32_t, 101> lRouteLenFix{};
    std::array<int32_t, 101> lRouteLenAdd{};
};

// The total travel fee (yen) of the first `giRoutePointCnt` points of `points` in the month
// of `dtDispDate`. The office is at (officeLat, officeLon).
//
// Leg d runs from point d to point d + 1 and is priced by the type of point d + 1:
//   3 (or any type while "LAST_CALC_FLG" of Massage.ini is not 0): the shorter of leg and
//     office distance (the leg when equal) plus the added distance, through the month's
//     bands (cls往療費, mode 0);
//   1: the fixed distance; 2: the leg plus the added distance; any other type: the leg;
//     each through the rules of nGetOuryouKingaku (OURYOUHI read once per total).
// A leg between two points at the same position adds nothing. Distances are rounded to
// whole metres, halves to even.
//
// -1 when the total cannot be given: a distance that cannot be measured (after the box
// with the wrapper's text, "距離間距離計算エラー"; no further leg is measured) or a fee
// that cannot be looked up (each lookup shows its own box; the other legs are still
// priced, so that every failing leg is reported). A missing or non-numeric
// "LAST_CALC_FLG", a point count above 101 and a total beyond 32 bits raise run-time
// errors to the caller.
int32_t nCalcOuryohiTotal(LegMeasure& measure, const RoutePointTable& points,
                          int16_t giRoutePointCnt, const QDate& dtDispDate, int32_t officeLat,
                          int32_t officeLon);
