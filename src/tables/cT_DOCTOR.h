#pragma once
// The doctors of every base: the list read by numeric key or name parts, the key read by
// the text key, the three writes, the numbering of new keys and the copy of a changed doctor
// into the consent-doctor fields of the patients that name it.
//
// Departures from the other partner tables: the key is the text cIDno; a read that finds
// nothing keeps the records of the read before (the count is 0, the row getter still gives
// them); iGetMaxIDNo gives a double; the copy commits in two steps when it has transactions
// of its own.

#include <cstdint>
#include <memory>

#include "tables/cD_DOCTOR.h"
#include "tables/partner_table.h"

class cT_DOCTOR : public tables::partners::PartnerTable<cD_DOCTOR> {
public:
    cT_DOCTOR();

    std::shared_ptr<cD_DOCTOR> clsDOCTOR(int32_t nIdx) const { return row(nIdx); }
    // The list: the doctor whose key has the numeric value of cData.cIDno (a text that is no
    // whole number fails before any statement runs), or else by parts of the name, kana and
    // institution and by facility; ordered by the keys' numeric values.
    int16_t iDataReadGrid(const cD_DOCTOR* cData);
    // The name, institution and first address line into the consent-doctor fields of the
    // patients whose first (then second) consenting doctor is this one, with a new
    // tUpDateTime; each pair of statements in a transaction of its own when bTransactionFlg.
    int16_t iDataUpdate_ToRiyousha(const cD_DOCTOR* cData, int32_t eOptions,
                                   bool bTransactionFlg = false);
    // The highest numeric key of the table (the current base's start value when there is
    // none); when the base's last number is taken, the key before the lowest free number of
    // the base's range, or -1 with "データ登録の上限に達しました".
    int16_t iGetMaxIDNo(double& dMaxNo);
};
