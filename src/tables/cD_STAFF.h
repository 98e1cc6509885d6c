#pragma once
// One staff member (職員) of a base: a row of STAFF, and the name of its base from KYOTEN
// (filled only by the list over all bases). The same staff number may exist in several
// bases: a row is its base and its number.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of STAFF in table order, then the base's name. The base keys are written
// from the current base; the dates are held as text ("yyyy/mm/dd", empty for none, written
// as NULL); the vehicle and employee numbers are inserted as NULL when empty (an update
// writes them as the empty text).
#define STAFF_COLUMNS(C)                                               \
    C(Int32, iKyotenId, 0, cols::BaseKey | cols::column(u"iKyotenCd")) \
    C(Int32, iKyotenEb, 0, cols::BaseKey)                              \
    C(Text, cAdress1, {})                                              \
    C(Text, cAdress2, {})                                              \
    C(Text, cFaxNo, {})                                                \
    C(Text, cKaiNo, {})                                                \
    C(Text, cKaiNo2, {})                                               \
    C(Text, cKaiNo3, {})                                               \
    C(Text, cMobNo, {})                                                \
    C(Text, cName, {})                                                 \
    C(Text, cNameKana, {})                                             \
    C(Text, cNameRyaku, {})                                            \
    C(Text, cRken, {})                                                 \
    C(Text, cRno, {})                                                  \
    C(Text, cTelNo, {})                                                \
    C(Text, cYubinNo, {})                                              \
    C(Int32, iChusiFlg, 0)                                             \
    C(Int32, iSexKubun, -1)                                            \
    C(Int32, iShikakuKubun, -1)                                        \
    C(Int32, iSyokushuKubun, -1)                                       \
    C(Int32, iYaku, -1)                                                \
    C(Int32, nIDNo, -1)                                                \
    C(Text, cEmail, {})                                                \
    C(Int16, iTecAbi, 0)                                               \
    C(Int16, iSpeechAbi, 0)                                            \
    C(Text, cPhysical, {})                                             \
    C(Int16, iClaimRate, 0)                                            \
    C(Text, cSikaku, {})                                               \
    C(Text, cTourokuNo, {})                                            \
    C(Text, cSmileCd, {})                                              \
    C(DateText, sBirthday, {}, cols::column(u"tBirthday"))             \
    C(DateText, sKousinDay, {}, cols::column(u"tKousinDay"))           \
    C(DateText, sNyusyaDay, {}, cols::column(u"tNyusyaDay"))           \
    C(DateText, sKisanDay, {}, cols::column(u"tKisanDay"))             \
    C(DateText, sRday, {}, cols::column(u"tRday"))                     \
    C(DateText, sTourokuDay, {}, cols::column(u"tTourokuDay"))         \
    C(Text, cPcName, {}, cols::PcName)                                 \
    C(DateText, tUpDateTime, {}, cols::Stamp)                          \
    C(Text, cTourokuNo2, {})                                           \
    C(Int32, iVehicleType, 0)                                          \
    C(Text, cVehicleNumber, {}, cols::NullOnInsert)                    \
    C(Text, cVehicleComment, {}, cols::NullOnInsert)                   \
    C(Text, cEmployeeNumber, {}, cols::NullOnInsert)                   \
    C(Int32, iLookAllRiyousya, 0)                                      \
    C(Int32, iWebLicense, 0)                                           \
    C(Int32, iLookCharge, 0)                                           \
    C(Int16, iStaffHokenTouroku, 0)                                    \
    C(Text, cShikaiNo, {})                                             \
    C(Text, cShikaiNo_Josei, {})                                       \
    C(Int32, iContractType, 0)                                         \
    C(Int32, nLat, 0)                                                  \
    C(Int32, nLon, 0)                                                  \
    C(Text, cIninTourokuNo, {})                                        \
    C(Int32, iIninTourokuChk, 0)                                       \
    C(Int32, iKanriSekininFlg, 0)                                      \
    C(Text, cKyotenName, {}, cols::joined(u"KYOTEN", u"cKyotenName"))

class cD_STAFF {
public:
    PK_RECORD_PROPERTIES(STAFF_COLUMNS)

    static const cols::RecordColumns<cD_STAFF>& columns();

private:
    PK_RECORD_FIELDS(STAFF_COLUMNS)
};
