#pragma once
// The parking places of the current base: the list (with the deleted-flag rule), the read by
// number and the three writes. A deleted parking place is one whose iDelFlg is set; the
// delete removes the row itself.

#include <cstdint>
#include <memory>

#include "tables/cD_PARKING.h"
#include "tables/table_class.h"

class cT_PARKING : public tables::TableClass<cD_PARKING> {
public:
    std::shared_ptr<cD_PARKING> clsPARKING(int32_t nIdx) const { return row(nIdx); }
    using TableClass::iGetMaxIDNo;
    // The list: in use only when the example's iDelFlg is 0, else deleted ones too;
    // partial matches on cParkingName and cAddress1 when given.
    int16_t iDataReadGrid(const cD_PARKING* cData);
    // By number: the example's nIDNo, or every parking place when it is negative.
    int16_t iDataRead(const cD_PARKING* cData);
    using TableClass::iDataInsert, TableClass::iDataUpdate, TableClass::iData削除;

private:
    cols::Selection readColumns() const;
};
