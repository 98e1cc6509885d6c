#pragma once
// The consultants of every base: the list and key reads with the name and kana of their
// facility, the three writes and the numbering of new ids.

#include <cstdint>
#include <memory>

#include "tables/cD_SOUDAN.h"
#include "tables/partner_table.h"

class cT_SOUDAN : public tables::partners::PartnerTable<cD_SOUDAN> {
public:
    cT_SOUDAN();

    std::shared_ptr<cD_SOUDAN> clsSOUDAN(int32_t nIdx) const { return row(nIdx); }
    // The highest consultant id of the current base (its start value when it has none); when
    // the base's last number is taken, the id before the lowest free number of its range, or
    // -1 with "データ登録の上限に達しました".
    int16_t iGetMaxIDNo(int32_t& nMaxNo);
    // The list: current consultants only when iChusiFlg is 0, by id (above 0), name and kana
    // parts.
    int16_t iDataReadGrid(const cD_SOUDAN* cData);
    // Checks the record and the computer name and writes nothing: patients name a consultant
    // by its id alone.
    int16_t iDataUpdate_ToRyousha(const cD_SOUDAN* cData, int32_t eOptions,
                                  bool bTransactionFlg = false);
};
