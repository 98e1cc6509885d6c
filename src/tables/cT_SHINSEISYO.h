#pragma once
// The application-form formats: the list of one print type, the read by number, the highest
// number of a print type and the three writes. Print types 0 and 1 are shared by every base
// (their rows stand under base 0/0 and no operation looks at the current base); every other
// print type keeps to the current base.

#include <cstdint>
#include <memory>

#include "tables/cD_SHINSEISYO.h"
#include "tables/table_class.h"

class cT_SHINSEISYO : public tables::TableClass<cD_SHINSEISYO> {
public:
    std::shared_ptr<cD_SHINSEISYO> clsSHINSEISYO(int32_t nIdx) const { return row(nIdx); }
    // The highest number in use of the print type (0 when it has no row); not the next one.
    int16_t iGetMaxIDNo(int32_t& nMaxNo, int16_t iPrintType);
    // The list of the example's print type: in use only while its iDelFlg is 0 (else
    // withdrawn ones too), of its prefecture when iStateNo is above 0.
    int16_t iDataReadGrid(const cD_SHINSEISYO* cData);
    // The rows of the example's nIDNo (every row of the print type when it is negative).
    int16_t iDataRead(const cD_SHINSEISYO* cData);
    int16_t iDataInsert(const cD_SHINSEISYO* cData, int32_t eOptions, bool bTransactionFlg = true);
    int16_t iDataUpdate(const cD_SHINSEISYO* cData, int32_t eOptions, bool bTransactionFlg = true);
    int16_t iData削除(const cD_SHINSEISYO* cData, int32_t eOptions, bool bTransactionFlg = true);

private:
    // nIDNo, the base when the print type has one, and the print type: a row's identity.
    static void identity(tables::Conditions& w, const cD_SHINSEISYO& r);
};
