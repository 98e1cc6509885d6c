#pragma once
// One doctor (同意医師) with the medical institution the doctor works at: a row of DOCTOR,
// keyed by the text cIDno, with the institution's facility name and kana that the reads join
// in from SISETSU. Shared by every base: the record carries no base keys.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of DOCTOR after the base keys, in table order, then the joined values. The
// twelve consent-document settings are held in 16 bits: a stored value outside that range
// fails the read.
#define DOCTOR_COLUMNS(C)                                                     \
    C(Text, cAddress1, {})                                                    \
    C(Text, cAddress2, {})                                                    \
    C(Text, cAddressKana, {})                                                 \
    C(Text, cCode, {})                                                        \
    C(Text, cDaihyo, {})                                                      \
    C(Text, cDaihyoKana, {})                                                  \
    C(Text, cFaxNo, {})                                                       \
    C(Text, cIDno, {})                                                        \
    C(Text, cKikan, {})                                                       \
    C(Text, cKikanKana, {})                                                   \
    C(Text, cMail1, {})                                                       \
    C(Text, cMail2, {})                                                       \
    C(Text, cMobNo, {})                                                       \
    C(Text, cName, {})                                                        \
    C(Text, cNameKana, {})                                                    \
    C(Text, cTelNo, {})                                                       \
    C(Text, cWeb, {})                                                         \
    C(Text, cYubinNo, {})                                                     \
    C(Text, cPcName, {}, cols::PcName)                                        \
    C(DateText, tUpDateTime, {}, cols::Stamp)                                 \
    C(Int32, nSisetsuCd, 0, cols::column(u"iSisetsuCode"))                    \
    C(Int32, iHandWritingFlg, 0)                                              \
    C(Int16, iSyokaiDouiON, 0)                                                \
    C(Int16, iSyokaiDouiMasTypeNo, 0)                                         \
    C(Int16, iSyokaiDouiHariTypeNo, 0)                                        \
    C(Int16, iSaiDouiON, 0)                                                   \
    C(Int16, iSaiDouiMasTypeNo, 0)                                            \
    C(Int16, iSaiDouiHariTypeNo, 0)                                           \
    C(Int16, iDouiiraiON, 0)                                                  \
    C(Int16, iDouiiraiMasTypeNo, 0)                                           \
    C(Int16, iDouiiraiHariTypeNo, 0)                                          \
    C(Int16, iDouiDispSejyutu, 0)                                             \
    C(Int16, iDouiDispIshidata, 0)                                            \
    C(Int16, iDouiDispRiyouNo, 0)                                             \
    C(Text, SISETSUSHAMEIKANA, {}, cols::joined(u"SISETSU", u"cShameiKana1")) \
    C(Text, SISETSUSHAMEI, {}, cols::joined(u"SISETSU", u"cShamei1"))

class cD_DOCTOR {
public:
    PK_RECORD_PROPERTIES(DOCTOR_COLUMNS)

    static const cols::RecordColumns<cD_DOCTOR>& columns();

private:
    PK_RECORD_FIELDS(DOCTOR_COLUMNS)
};
