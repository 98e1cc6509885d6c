#pragma once
// The care managers of every base: the list and key reads with the names of their facility
// and office, the three writes, the numbering of new ids and the copy of a changed care
// manager into the patients that name it.

#include <cstdint>
#include <memory>

#include "tables/cD_CAREMANE.h"
#include "tables/partner_table.h"

class cT_CAREMANE : public tables::partners::PartnerTable<cD_CAREMANE> {
public:
    cT_CAREMANE();

    std::shared_ptr<cD_CAREMANE> clsCAREMANE(int32_t nIdx) const { return row(nIdx); }
    // The highest care-manager id of the current base (its start value when it has none);
    // -1 with "データ登録の上限に達しました" when the base's last number is taken.
    int16_t iGetMaxIDNo(int32_t& nMaxNo);
    // The list: care managers in service (iChusiFlg 0) or all (any other value), by id,
    // name and kana parts, facility and office, with the facility's and office's names,
    // kinds and the office's address.
    int16_t iDataReadGrid(const cD_CAREMANE* cData);
    // The name, phone and office (the facility when the office is 0) into the patient-sub
    // rows that name the care manager, then a new tUpDateTime on their patients.
    int16_t iDataUpdate_ToRiyousha(const cD_CAREMANE* cData, int32_t eOptions,
                                   bool bTransactionFlg = false);
};
