#pragma once
// The settings row of the current base: read, insert, update and delete. The table has no
// id: every statement concerns all rows of the current base, and the example record of the
// read and the delete sets no condition.

#include <cstdint>
#include <memory>

#include "tables/cD_CORP_SUB.h"
#include "tables/table_class.h"

class cT_CORP_SUB : public tables::TableClass<cD_CORP_SUB> {
public:
    std::shared_ptr<cD_CORP_SUB> clsCORP_SUB(int32_t nIdx) const { return row(nIdx); }
    // The rows of the current base, in the server's order.
    int16_t iDataRead(const cD_CORP_SUB* cData);
    using TableClass::iDataInsert;
    // Every column but the base keys and the consent-document columns.
    int16_t iDataUpdate(const cD_CORP_SUB* cData, int32_t eOptions, bool bTransactionFlg = true);
    int16_t iData削除(const cD_CORP_SUB* cData, int32_t eOptions, bool bTransactionFlg = true);
};
