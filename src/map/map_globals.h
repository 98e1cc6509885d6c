#pragma once
// The map window's request and result variables: its caller sets the request before it
// shows frmSetMap and reads the results after the window has hidden itself. Nothing in the
// two programs sets them. Tests put them back with resetMapGlobals().

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "tables/cD_CORP.h"

// The result record of the window; the members it does not touch are left out.
struct typMapResult {
    int32_t lRegistLatPos = 0;  // position confirmed by 座標位置確定
    int32_t lRegistLongPos = 0;
    int16_t iRegistFlg = 0;  // 1 after 登録
};

inline int16_t giMapKind = 0;     // 2 address input, 3 map display, 4 free route, 5 route display
inline QString gsMapAddress;      // kind 2: the address to locate
inline QString gsSejutsushaName;  // kinds 4, 5: the practitioner shown in the caption

// Kinds 4 and 5: the stops 1 to 20 (index 0 is not used) and their count with the office.
inline int16_t giRoutePointCnt = 0;
inline std::array<int32_t, 101> gnRouteLatPos{};
inline std::array<int32_t, 101> gnRouteLongPos{};
inline std::array<QString, 21> gsRouteName{};
inline std::array<int16_t, 101> giRouteType{};
inline std::array<int32_t, 101> gnRouteLenFix{};
inline std::array<int32_t, 101> gnRouteLenAdd{};
inline cD_CORP gJigyousyo;  // the office of the base: only nLat and nLon are read

inline int32_t gnRouteNo = 0;    // the route shown (from 1); kind 5 steps it
inline int32_t gnRouteCnt = 0;   // kind 5: the number of prepared routes
inline QStringList gsRouteList;  // element gnRouteNo: "3,1,2," the stops in visiting order
inline std::vector<int16_t> giRouteOrder;  // kind 4: the caller's stop at each position
inline int32_t gnOuryohiTotal = 0;         // travel-fee total of the route, yen
inline typMapResult gMapResult;

// Puts every variable above back to its initial state.
void resetMapGlobals();
