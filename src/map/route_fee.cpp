/*
 * Sums the travel fees of a route leg by leg. Each leg is measured through LegMeasure, and its end
 * point's type picks both the distance and the fee table. The month's bands are loaded once up
 * front, while OURYOUHI is read lazily at most once. The sum runs in 64 bits so that passing the
 * 32-bit range raises an overflow.
 */
#include "map/route_fee.h"

#include "foundation/modSysIni.h"
#include "map/clsOuryohi.h"
#include "map/fee_common.h"
#include "map/modOuryohi.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"

namespace {

// One measured distance in whole metres, or nothing after the failure box.
bool measure(LegMeasure& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& metres) {
    if (m.iDistance(x1, y1, x2, y2) != 0) {
        ui::MsgBox(m.sErrMsg(), ui::vbCritical, QStringLiteral("距離間距離計算エラー"));
        return false;
    }
    // The double distance is turned into whole metres through nNullToLng.
    metres = modSysIni::nNullToLng(m.dblDistanceResult());
    return true;
}

}  // namespace

int32_t nCalcOuryohiTotal(LegMeasure& measureLeg, const RoutePointTable& p, int16_t giRoutePointCnt,
                          const QDate& dtDispDate, int32_t officeLat, int32_t officeLon) {
    cls往療費 bands;
    // A failed load has shown its box; every leg priced through the bands then fails too.
    bands.iGetOuryohiAll(dtDispDate.toString(QStringLiteral("yyyyMM")));

    const int16_t flag = vb::CInt(modSysIni::vntGetSysIni(QStringLiteral("LAST_CALC_FLG"), true));
    // A count above the 101 table entries raises before any leg is read.
    if (giRoutePointCnt > static_cast<int16_t>(p.lRouteLatPos.size()))
        feetables::raiseSubscriptOutOfRange();

    // OURYOUHI is read once for the whole route, at its first leg that needs it.
    std::optional<std::optional<ouryouhi::Rows>> ouryouhiRows;
    const auto ouryouhiFee = [&](int32_t distance) -> int32_t {
        if (!ouryouhiRows) ouryouhiRows = ouryouhi::readRows();
        return *ouryouhiRows ? ouryouhi::price(**ouryouhiRows, distance) : -1;
    };

    int64_t total = 0;
    bool lookupFailed = false;
    // A negative fee only marks the total as failed. The loop goes on, so every failing lookup
    // still shows its own box.
    const auto add = [&](int32_t fee) {
        if (fee < 0) {
            lookupFailed = true;
            return;
        }
        total += fee;
        if (total > INT32_MAX) vb::raise(vb::err::Overflow);
    };

    // n points give legs 0→1 up to (n-2)→(n-1): 4 points give three legs, and 0 or 1 points give a
    // total of 0.
    for (int d = 0; d <= giRoutePointCnt - 2; ++d) {
        const size_t a = static_cast<size_t>(d);
        const size_t b = a + 1;
        if (p.lRouteLatPos[a] == p.lRouteLatPos[b] && p.lRouteLongPos[a] == p.lRouteLongPos[b])
            continue;
        int32_t leg = 0;
        if (!measure(measureLeg, p.lRouteLongPos[a], p.lRouteLatPos[a], p.lRouteLongPos[b],
                     p.lRouteLatPos[b], leg))
            return -1;
        const int16_t type = p.iRouteType[b];
        if (type == 3 || flag != 0) {
            int32_t office = 0;
            if (!measure(measureLeg, officeLon, officeLat, p.lRouteLongPos[b], p.lRouteLatPos[b],
                         office))
                return -1;
            // The shorter of office distance and leg, plus the added distance: office 2500, leg
            // 3000 and added 200 give 2700.
            int32_t len = vb::CLng(static_cast<double>(office < leg ? office : leg) +
                                   static_cast<double>(p.lRouteLenAdd[b]));
            int16_t mode = 0;
            add(bands.iGetOuryohi(len, mode));
        } else if (type == 1) {
            add(ouryouhiFee(p.lRouteLenFix[b]));
        } else if (type == 2) {
            add(ouryouhiFee(
                vb::CLng(static_cast<double>(leg) + static_cast<double>(p.lRouteLenAdd[b]))));
        } else {
            add(ouryouhiFee(leg));
        }
    }
    return lookupFailed ? -1 : static_cast<int32_t>(total);
}
