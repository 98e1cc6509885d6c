#pragma once
// One care manager (ケアマネージャー): a row of CAREMANE with the names and kinds of the
// facility and the office (事業所) it belongs to, which the reads join in from SISETSU and the
// writes leave alone. Shared by every base: the record carries no base keys.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of CAREMANE in the order the insert names them, then the joined values.
#define CAREMANE_COLUMNS(C)                                                             \
    C(Text, cAdress1, {})                                                               \
    C(Text, cAdress2, {})                                                               \
    C(Text, cAdressKana, {})                                                            \
    C(Text, cFaxNo, {})                                                                 \
    C(Text, cMobNo, {})                                                                 \
    C(Text, cMail, {})                                                                  \
    C(Text, cName, {})                                                                  \
    C(Text, cNameKana, {})                                                              \
    C(Text, cTelNo, {})                                                                 \
    C(Text, cYubinNo, {})                                                               \
    C(Int32, nIDNo, -1)                                                                 \
    C(Int32, nSisetsuCode, 0, cols::column(u"iSisetsuCode"))                            \
    C(Text, cPcName, {}, cols::PcName)                                                  \
    C(DateText, tUpDateTime, {}, cols::Stamp)                                           \
    C(Int32, iChusiFlg, 0)                                                              \
    C(DateText, sBirthday, {}, cols::column(u"tBirthday"))                              \
    C(Int32, iSexKubun, 0)                                                              \
    C(Int32, iJigyosyoCode, 0)                                                          \
    C(Text, SISETSUSHAMEI, {}, cols::joined(u"SISETSU", u"cShamei1"))                   \
    C(Text, SISETSUSHURUI, {}, cols::joined(u"SISETSU", u"cSisetsuType"))               \
    C(Text, JIGYOSYOSHAMEI, {}, cols::joined(u"SISETSU2", u"cShamei1", u"SISETSU"))     \
    C(Text, JIGYOSYOSHURUI, {}, cols::joined(u"SISETSU2", u"cSisetsuType", u"SISETSU")) \
    C(Text, JIGYOSYOADD1, {}, cols::joined(u"SISETSU2", u"cAddress1", u"SISETSU"))      \
    C(Text, JIGYOSYOADD2, {}, cols::joined(u"SISETSU2", u"cAddress2", u"SISETSU"))

class cD_CAREMANE {
public:
    PK_RECORD_PROPERTIES(CAREMANE_COLUMNS)

    static const cols::RecordColumns<cD_CAREMANE>& columns();

private:
    PK_RECORD_FIELDS(CAREMANE_COLUMNS)
};
