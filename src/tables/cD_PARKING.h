#pragma once
// One parking place (駐車場) of a base, its base keys included.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of PARKING in table order. No field defaults to -1: a fresh example record
// asks for the parking place numbered 0.
#define PARKING_COLUMNS(C)                \
    C(Int32, iKyotenCd, 0, cols::BaseKey) \
    C(Int32, iKyotenEb, 0, cols::BaseKey) \
    C(Int32, nIDNo, 0)                    \
    C(Text, cParkingName, {})             \
    C(Int32, iType, 0)                    \
    C(Text, cYubinNo, {})                 \
    C(Text, cAddress1, {})                \
    C(Int32, nLat, 0)                     \
    C(Int32, nLon, 0)                     \
    C(Text, cBikou, {})                   \
    C(Int32, iDelFlg, 0)                  \
    C(Text, cPcName, {}, cols::PcName)    \
    C(DateText, tUpDateTime, {}, cols::Stamp)

class cD_PARKING {
public:
    // Kind of parking place (iType), 1 to 6; any other code gives the empty text.
    static QString sType(int32_t data);

    PK_RECORD_PROPERTIES(PARKING_COLUMNS)

    static const cols::RecordColumns<cD_PARKING>& columns();

private:
    PK_RECORD_FIELDS(PARKING_COLUMNS)
};
