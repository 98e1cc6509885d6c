#pragma once
// One application-form format (申請書書式): a row of SHINSEISYO. Print types 0 and 1 are
// shared by every base and stored under base 0/0; any other print type belongs to one base.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of SHINSEISYO in table order. The writes never take the base keys from the
// record (the print type decides them), and an update leaves the row's identity alone.
#define SHINSEISYO_COLUMNS(C)                 \
    C(Int32, iKyotenCd, 0, cols::NoUpdate)    \
    C(Int32, iKyotenEb, 0, cols::NoUpdate)    \
    C(Int32, nIDNo, 0, cols::NoUpdate)        \
    C(Text, cFileName, {})                    \
    C(Text, cDispName, {})                    \
    C(Int32, iSejutsuKubun, 0)                \
    C(Int32, iHokenType, 0)                   \
    C(Int32, iDelFlg, 0)                      \
    C(Int32, iSinseiTP, 0)                    \
    C(Int32, iSoufushoTP, 0)                  \
    C(Int32, iDuplexFlg, 0)                   \
    C(Int32, iStateNo, 0)                     \
    C(Int32, iRiyouHokenKbn, 0)               \
    C(DateText, tUpDateTime, {}, cols::Stamp) \
    C(Int32, iPrintType, 0, cols::NoUpdate)   \
    C(Int32, iKubun, 0)                       \
    C(Int32, iKanagawaStaffPrint, 0)          \
    C(Int32, iJoseiFutanKiriage, 0)           \
    C(Int32, iTekiyouStaff, 0)

class cD_SHINSEISYO {
public:
    PK_RECORD_PROPERTIES(SHINSEISYO_COLUMNS)

    // Whether rows of the print type belong to one base (every type but 0 and 1).
    static bool bBaseScoped(int32_t iPrintType) { return iPrintType != 0 && iPrintType != 1; }

    static const cols::RecordColumns<cD_SHINSEISYO>& columns();

private:
    PK_RECORD_FIELDS(SHINSEISYO_COLUMNS)
};
