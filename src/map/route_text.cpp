/*
 * Reads the first `count` comma-terminated stop numbers into a 1-based vector, stopping at the
 * first bad position.
 */
#include "map/route_text.h"

#include <QVariant>

#include "foundation/error_trap.h"
#include "platform/vb/convert.h"

RouteStops splitRouteList(const QString& routeText, int count) {
    RouteStops r;
    // A negative count still gives one slot, index 0, and the loop does not run; count 3 gives
    // size 4.
    r.stops.assign(static_cast<size_t>(count < 0 ? 1 : count + 1), 0);
    qsizetype start = 0;
    for (int k = 1; k <= count; ++k) {
        const qsizetype comma = routeText.indexOf(QLatin1Char(','), start);
        if (comma < 0) {
            r.error = QStringLiteral("%1番目の地点番号の後にカンマがありません。").arg(k);
            break;
        }
        const QString number = routeText.mid(start, comma - start);
        int16_t stop = 0;
        if (const auto f = errtrap::trap([&] { stop = vb::CInt(QVariant(number)); })) {
            r.error = QStringLiteral("%1番目の地点番号（%2）を読めません。").arg(k).arg(number);
            break;
        }
        if (stop < 1 || stop > 20) {
            r.error =
                QStringLiteral("%1番目の地点番号（%2）が1～20の範囲外です。").arg(k).arg(stop);
            break;
        }
        r.stops[static_cast<size_t>(k)] = stop;
        start = comma + 1;
    }
    // A failure drops the stops read before it, so the caller gets either every stop or none.
    if (!r.error.isEmpty()) r.stops.clear();
    return r;
}
