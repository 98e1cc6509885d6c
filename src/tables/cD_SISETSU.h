#pragma once
// One facility (施設): an office, facility or medical institution that care managers,
// doctors, consultants and patients refer to by its nIDNo. Shared by every base: the record
// carries no base keys.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of SISETSU after the base keys, in table order. iKikanShubetsu is held in 16
// bits behind a 32-bit property; iType is the caller's own kind code and has no column.
#define SISETSU_COLUMNS(C)                    \
    C(Text, cAddress1, {})                    \
    C(Text, cAddress2, {})                    \
    C(Text, cAddressKana, {})                 \
    C(Text, cDaihyo, {})                      \
    C(Text, cDaihyoKana, {})                  \
    C(Text, cFaxNo, {})                       \
    C(Text, cShamei1, {})                     \
    C(Text, cShamei2, {})                     \
    C(Text, cShameiKana1, {})                 \
    C(Text, cShameiKana2, {})                 \
    C(Text, cTelNo, {})                       \
    C(Text, cYubinNo, {})                     \
    C(Text, cSisetsuType, {})                 \
    C(Int32, nIDNo, -1)                       \
    C(Int32, nLat, -1)                        \
    C(Int32, nLon, -1)                        \
    C(Text, cPcName, {}, cols::PcName)        \
    C(DateText, tUpDateTime, {}, cols::Stamp) \
    C(Int16Wide, iKikanShubetsu, 0)           \
    C(Text, cDouiIrai, {})                    \
    C(Text, cComment, {})                     \
    C(Int32, nColorCode, 0)                   \
    C(Int32, iColorIndex, 0)                  \
    C(Text, cShamei1Ryaku, {})                \
    C(Int32, iPaymentType, 0)                 \
    C(Int32, iTokubetsuTikiKasan, 0)          \
    C(Int32, iType, -1, cols::NoColumn)

class cD_SISETSU {
public:
    PK_RECORD_PROPERTIES(SISETSU_COLUMNS)

    // The kind text of a code: 0 "本社", 1 "支店・営業所", 2 "受領代理人", any other "".
    static QString sType(const int32_t& data);

    static const cols::RecordColumns<cD_SISETSU>& columns();

private:
    PK_RECORD_FIELDS(SISETSU_COLUMNS)
};
