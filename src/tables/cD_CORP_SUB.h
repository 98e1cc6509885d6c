/*
 * Declares the per-base settings record by passing one list, CORP_SUB_COLUMNS, to the record
 * macros. Each entry gives a value kind, a property name, a default and optional flags: BaseKey
 * for the two base codes, Stamp for the update time, RTrimOnly for cHoseiStartYM, NoUpdate for the
 * consent-document settings and NoColumn for the last two. The same list feeds the public
 * properties, the private fields and the CORP_SUB mapping in the source file. Adding, moving or
 * retyping an entry therefore changes all three at once, and the list's order follows the table's.
 * Every number defaults to 0 except iKihonRyou, which defaults to 1; every text defaults to empty.
 */
#pragma once
// The settings row of a base (CORP_SUB). Nothing in the system interprets the values: the
// record carries them and the table class stores them back unchanged.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The 90 columns in table order, then two properties that no statement names. The twelve
// consent-document columns (iSyokaiDouiON to iDouiDispRiyouNo) are not written by an update.
#define CORP_SUB_COLUMNS(C)                            \
    C(Int32, iKyotenCd, 0, cols::BaseKey)              \
    C(Int32, iKyotenEb, 0, cols::BaseKey)              \
    C(Int32, iClosingMonth, 0)                         \
    C(Int32, nDairiID_Def, 0)                          \
    C(Int32, nTantou_Def, 0)                           \
    C(Int32, nAddress_Def, 0)                          \
    C(Text, tHatsubyou_Def, {})                        \
    C(Text, cGeninKeika_Def, {})                       \
    C(Int32, iSeiKyuKubun_Def, 0)                      \
    C(Int32, iJikofutanKubun_Def, 0)                   \
    C(Text, cSetaiTsuzuki_Def, {})                     \
    C(Int32, iRoujinInp_Def, 0)                        \
    C(Text, cDouiByoumei1_Def, {})                     \
    C(Text, cDouiByoumei2_Def, {})                     \
    C(Int32, iDouiKaryoSet, 0)                         \
    C(Int32, iSaiDouiSet, 0)                           \
    C(DateText, tUpDateTime, {}, cols::Stamp)          \
    C(Int32, iDouiUpdatePermitDay, 0)                  \
    C(Int32, nRtion10Per, 0)                           \
    C(Int32, nRtion20Per, 0)                           \
    C(Int32, nRtion30Per, 0)                           \
    C(Int32, nRtionOther, 0)                           \
    C(Int32, nRtion10PerTotal, 0)                      \
    C(Int32, nRtion20PerTotal, 0)                      \
    C(Int32, nRtion30PerTotal, 0)                      \
    C(Int32, nRtionOtherTotal, 0)                      \
    C(Int32, nRtion10Per1Part, 0)                      \
    C(Int32, nRtion20Per1Part, 0)                      \
    C(Int32, nRtion30Per1Part, 0)                      \
    C(Int32, nRtionOther1Part, 0)                      \
    C(Int32, nRtion10Per2Part, 0)                      \
    C(Int32, nRtion20Per2Part, 0)                      \
    C(Int32, nRtion30Per2Part, 0)                      \
    C(Int32, nRtionOther2Part, 0)                      \
    C(Int32, nRtion10Per3Part, 0)                      \
    C(Int32, nRtion20Per3Part, 0)                      \
    C(Int32, nRtion30Per3Part, 0)                      \
    C(Int32, nRtionOther3Part, 0)                      \
    C(Int32, nRtion10Per4Part, 0)                      \
    C(Int32, nRtion20Per4Part, 0)                      \
    C(Int32, nRtion30Per4Part, 0)                      \
    C(Int32, nRtionOther4Part, 0)                      \
    C(Int32, iReseptFixedDay, 0)                       \
    C(Int32, iChargeFixedDay, 0)                       \
    C(Int32, iConsentFixedDay, 0)                      \
    C(Int32, iRyousyuuType, 0)                         \
    C(Int32, iHenkei, 0)                               \
    C(Int32, iLimitTimesType, 0)                       \
    C(Int32, iLimitTimes, 0)                           \
    C(Int32, iRangeTruncatedType, 0)                   \
    C(Int32, iBuiJippi, 0)                             \
    C(Int32, iDouiHogo, 0)                             \
    C(Int32, iDispResultsTerm, 0)                      \
    C(Int32, iNippouInput, 0)                          \
    C(Int32, iReseptFixedMonth, 0)                     \
    C(Int32, iChargeFixedMonth, 0)                     \
    C(Int32, iConsentFixedMonth, 0)                    \
    C(Int32, iRyousyuuTypeHari, 0)                     \
    C(Int32, iSeikyuuType, 0)                          \
    C(Int32, iSeikyuuTypeHari, 0)                      \
    C(Int32, iRootJiyuuCalc, 0)                        \
    C(Int32, iDispKingakuJisseki, 0)                   \
    C(Int32, iHenreiHokenSeikyu, 0)                    \
    C(Int32, iCalcDistanceMethod, 0)                   \
    C(Int32, iJissekiActionMode, 0)                    \
    C(Int32, iUchiwakesyoType, 0)                      \
    C(Int32, iDistanceUnit, 0)                         \
    C(Int16, iSeikyuHosei, 0)                          \
    C(Text, cHoseiStartYM, {}, cols::RTrimOnly)        \
    C(Int16, iPersonalNumberMng, 0)                    \
    C(Int16, iSyokaiDouiON, 0, cols::NoUpdate)         \
    C(Int16, iSyokaiDouiMasTypeNo, 0, cols::NoUpdate)  \
    C(Int16, iSyokaiDouiHariTypeNo, 0, cols::NoUpdate) \
    C(Int16, iSaiDouiON, 0, cols::NoUpdate)            \
    C(Int16, iSaiDouiMasTypeNo, 0, cols::NoUpdate)     \
    C(Int16, iSaiDouiHariTypeNo, 0, cols::NoUpdate)    \
    C(Int16, iDouiiraiON, 0, cols::NoUpdate)           \
    C(Int16, iDouiiraiMasTypeNo, 0, cols::NoUpdate)    \
    C(Int16, iDouiiraiHariTypeNo, 0, cols::NoUpdate)   \
    C(Int16, iDouiDispSejyutu, 0, cols::NoUpdate)      \
    C(Int16, iDouiDispIshidata, 0, cols::NoUpdate)     \
    C(Int16, iDouiDispRiyouNo, 0, cols::NoUpdate)      \
    C(Int16, iTsLockOff, 0)                            \
    C(Int16, iDouiReacquire, 0)                        \
    C(Int16, iIninTekiyouFlg, 0)                       \
    C(Int16, iIninUtiwakesyoFlg, 0)                    \
    C(Int16, iHoukokusyoType, 0)                       \
    C(Int16, iKihonShohinTekiyoFlg, 0)                 \
    C(Int16, iScheduleShohinTekiyoFlg, 0)              \
    C(Int16, iYoteiDataUpdateDispFlg, 0)               \
    C(Int16, iAnbunCalc, 0, cols::NoColumn)            \
    C(Int16, iKihonRyou, 1, cols::NoColumn)

// Holds one CORP_SUB row. columns() returns the mapping that the source file defines for the table
// CORP_SUB, with base scoping and strict 16-bit numbers. The entries from iSeikyuHosei onward are
// Int16, so a stored value above 32767 or below -32768 in any of them fails the whole read.
// Widening such an entry to Int32 changes what the record can hold. It also changes the range the
// read accepts.
class cD_CORP_SUB {
public:
    // The public side of each entry, built from the same list as the private fields below. An
    // entry added to the list gets its property and its field together.
    PK_RECORD_PROPERTIES(CORP_SUB_COLUMNS)

    static const cols::RecordColumns<cD_CORP_SUB>& columns();

private:
    // The storage behind the properties. It includes the NoColumn entries iAnbunCalc and
    // iKihonRyou: no statement fills them, so they keep whatever the record was given, starting
    // from their defaults of 0 and 1.
    PK_RECORD_FIELDS(CORP_SUB_COLUMNS)
};
