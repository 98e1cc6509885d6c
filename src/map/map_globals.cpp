/*
 * Puts every map request and result variable back to its start: numbers to 0, strings and lists to
 * empty, arrays filled, records default-constructed.
 */
#include "map/map_globals.h"

void resetMapGlobals() {
    giMapKind = 0;
    gsMapAddress.clear();
    gsSejutsushaName.clear();
    giRoutePointCnt = 0;
    gnRouteLatPos.fill(0);
    gnRouteLongPos.fill(0);
    gsRouteName.fill(QString());
    giRouteType.fill(0);
    gnRouteLenFix.fill(0);
    gnRouteLenAdd.fill(0);
    gJigyousyo = cD_CORP();
    gnRouteNo = 0;
    gnRouteCnt = 0;
    gsRouteList.clear();
    giRouteOrder.clear();
    gnOuryohiTotal = 0;
    gMapResult = typMapResult();
}
