#pragma once
// One consultant (相談員): a row of SOUDAN with the name and kana of the facility the
// consultant belongs to, which the reads join in from SISETSU. Shared by every base: the
// record carries no base keys. The date properties (s…) hold the t… columns as text.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of SOUDAN after the base keys, in table order, then the joined values.
// cSmileCd has no column: it keeps what the caller puts in.
#define SOUDAN_COLUMNS(C)                                                     \
    C(Text, cAdress1, {})                                                     \
    C(Text, cAdress2, {})                                                     \
    C(Text, cFaxNo, {})                                                       \
    C(Text, cKaiNo, {})                                                       \
    C(Text, cKaiNo2, {})                                                      \
    C(Text, cKaiNo3, {})                                                      \
    C(Text, cMobNo, {})                                                       \
    C(Text, cName, {})                                                        \
    C(Text, cNameKana, {})                                                    \
    C(Text, cNameRyaku, {})                                                   \
    C(Text, cRken, {})                                                        \
    C(Text, cRno, {})                                                         \
    C(Text, cTelNo, {})                                                       \
    C(Text, cYubinNo, {})                                                     \
    C(Int32, iChusiFlg, -1)                                                   \
    C(Int32, iSexKubun, -1)                                                   \
    C(Int32, iShikakuKubun, -1)                                               \
    C(Int32, iSyokushuKubun, -1)                                              \
    C(Int32, iYaku, -1)                                                       \
    C(Int32, nIDNo, -1)                                                       \
    C(Text, cTourokuNo, {})                                                   \
    C(DateText, sBirthday, {}, cols::column(u"tBirthday"))                    \
    C(DateText, sKousinDay, {}, cols::column(u"tKousinDay"))                  \
    C(DateText, sNyusyaDay, {}, cols::column(u"tNyusyaDay"))                  \
    C(DateText, sRday, {}, cols::column(u"tRday"))                            \
    C(DateText, sTourokuDay, {}, cols::column(u"tTourokuDay"))                \
    C(Text, cPcName, {}, cols::PcName)                                        \
    C(DateText, tUpDateTime, {}, cols::Stamp)                                 \
    C(Int32, iSisetsuCode, 0)                                                 \
    C(Text, cKikan, {})                                                       \
    C(Text, cKikanKana, {})                                                   \
    C(Text, cEmployeeNumber, {}, cols::NullOnInsert)                          \
    C(Int32, iLookAllRiyousya, 0)                                             \
    C(Int32, iWebLicense, 0)                                                  \
    C(Int32, iLookCharge, 0)                                                  \
    C(Text, cEmail, {}, cols::column(u"cMail1"))                              \
    C(Text, cSmileCd, {}, cols::NoColumn)                                     \
    C(Text, SISETSUSHAMEIKANA, {}, cols::joined(u"SISETSU", u"cShameiKana1")) \
    C(Text, SISETSUSHAMEI, {}, cols::joined(u"SISETSU", u"cShamei1"))

// The list read takes the discontinued flag through the 16-bit converter: a value beyond 16
// bits reads as 0 there (the key read keeps it).
#define SOUDAN_LIST_FLAG(C) C(Int16, iChusiFlg, -1, cols::Lenient)

class cD_SOUDAN {
public:
    PK_RECORD_PROPERTIES(SOUDAN_COLUMNS)

    static const cols::RecordColumns<cD_SOUDAN>& columns();
    static const cols::RecordColumns<cD_SOUDAN>& listFlagColumns();

private:
    PK_RECORD_FIELDS(SOUDAN_COLUMNS)
};
