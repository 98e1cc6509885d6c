/*
 * Declares the patient record as a member list macro that is expanded with two callbacks: C for
 * the filled members and U for the reserved ones. Each C entry carries a kind, a member name, a
 * default and loader options such as cols::AsIs or cols::width(n). Each U entry is a complete
 * declaration that goes into the struct as it stands. The struct keeps the list's order, so
 * adding, moving or removing an entry changes the record's layout and its column set together.
 * columns() hands the filled members to code that reads RIYOUSHA.
 */
#pragma once
// One patient row (RIYOUSHA) as a plain value record, filled by modDB::bGetRiyoushaRec.
// Members bear the names of the columns that fill them. The reserved members keep the
// record's layout as the suite's other programs share it; nothing fills or reads them.
//
// The member list below is the one declaration of the record: the struct's members and
// the loader's columns both come from it (foundation/column_list.h).
//
// Fixed-width text members hold exactly their width (cut or padded with blanks by the
// loader) and start as NUL characters. A date member is a QDateTime; the invalid
// QDateTime is the zero date ("no date"). Texts are taken as they stand, untrimmed.

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// C(kind, member, default [, options]): a member filled from the column of its name;
// U(declaration): a reserved member that nothing fills.
#define TYP_RIYOUSHA_MEMBERS(C, U)                            \
    C(Int32, nIDNo, 0)                                        \
    C(Text, cName, {}, cols::AsIs)                            \
    C(Text, cNameRyaku, {}, cols::AsIs)                       \
    C(Text, cNameKana, {}, cols::AsIs)                        \
    C(Int16, iSex, 0)                                         \
    C(Int16, iHoken, 0)                                       \
    U(int64_t reserved01 = 0)                                 \
    C(Text, cHokenKigouNo2, {}, cols::AsIs)                   \
    C(Text, cHokenNo2, {}, cols::AsIs)                        \
    C(Text, cHokenJname, {}, cols::AsIs)                      \
    C(Text, cHokenJname2, {}, cols::AsIs)                     \
    U(QString reserved02)                                     \
    U(QString reserved03)                                     \
    U(int64_t reserved04 = 0)                                 \
    C(Text, cHokenKigouNo, {}, cols::AsIs)                    \
    U(int64_t reserved05 = 0)                                 \
    C(Text, cCityNo, {}, cols::AsIs)                          \
    C(Text, cJukyuNo, {}, cols::AsIs)                         \
    C(Text, cHokenNo, {}, cols::AsIs)                         \
    C(Text, cFutanNo, {}, cols::AsIs)                         \
    U(QString reserved06)                                     \
    C(DateTime, tBirthday, {})                                \
    C(FixedText, cYubinNo, fixedInit(8), cols::width(8))      \
    C(Text, cAdress1, {}, cols::AsIs)                         \
    C(Text, cAdress2, {}, cols::AsIs)                         \
    C(Text, cAddressKana, {}, cols::AsIs)                     \
    C(FixedText, cTelNo, fixedInit(14), cols::width(14))      \
    C(FixedText, cFaxNo, fixedInit(14), cols::width(14))      \
    C(FixedText, cMobNo, fixedInit(14), cols::width(14))      \
    C(Text, cSetaiName, {}, cols::AsIs)                       \
    C(Text, cSetaiKana, {}, cols::AsIs)                       \
    C(Int16, iSetaiSex, 0)                                    \
    C(FixedText, cSetaiYubinNo, fixedInit(8), cols::width(8)) \
    C(Text, cSetaiAdress1, {}, cols::AsIs)                    \
    C(Text, cSetaiAdress2, {}, cols::AsIs)                    \
    C(Text, cSetaiAddKana, {}, cols::AsIs)                    \
    C(FixedText, cSetaiTelNo, fixedInit(14), cols::width(14)) \
    C(FixedText, cSetaiFaxNo, fixedInit(14), cols::width(14)) \
    C(FixedText, cSetaiMobNo, fixedInit(14), cols::width(14)) \
    C(Text, cSetaiTsuzuki, {}, cols::AsIs)                    \
    U(int16_t reserved07 = 0)                                 \
    C(DateTime, tSetaiBirthday, {})                           \
    C(Int16, iTikuNo, 0)                                      \
    C(Int32, nHokui, 0)                                       \
    C(Int32, nToukei, 0)                                      \
    C(Int32, nLenInp, 0)                                      \
    C(Int32, nLenAdd, 0)                                      \
    C(Int32, nTantou, 0)                                      \
    C(Int32, nTantou2, 0)                                     \
    C(Int32, nTantou3, 0)                                     \
    C(Int32, nTantou4, 0)                                     \
    C(Int32, nTantou5, 0)                                     \
    C(Text, cByoumei, {}, cols::AsIs)                         \
    C(Int16, iKaigoLevel, 0)                                  \
    C(Int16, iFutanritsu, 0)                                  \
    C(Int16, iV, 0)                                           \
    C(Int16, iSys, 0)                                         \
    C(Int16, iSejutuBui1, 0)                                  \
    C(Int16, iSejutuBui2, 0)                                  \
    C(Int16, iSejutuBui3, 0)                                  \
    C(Int16, iSejutuBui4, 0)                                  \
    C(Int16, iSejutuBui5, 0)                                  \
    C(Int16, iHenke, 0)                                       \
    C(Int16, iOnan, 0)                                        \
    C(Int16, iDenki, 0)                                       \
    C(Int16, iSejutuBui11, 0)                                 \
    C(Int16, iSejutuBui12, 0)                                 \
    C(Int16, iSejutuBui13, 0)                                 \
    C(Int16, iSejutuBui14, 0)                                 \
    C(Int16, iSejutuBui15, 0)                                 \
    C(Int16, iOnan1, 0)                                       \
    C(Int16, iDenki1, 0)                                      \
    C(DateTime, tHenkeSday, {})                               \
    C(DateTime, tHenKeEday, {})                               \
    C(DateTime, tOnanSday, {})                                \
    C(DateTime, tOnanEday, {})                                \
    C(DateTime, tDenkiSday, {})                               \
    C(DateTime, tDenkiEday, {})                               \
    C(Int16, iPtype, 0)                                       \
    U(int16_t reserved08 = 0)                                 \
    U(int16_t reserved09 = 0)                                 \
    C(Int16, iGyoumuUmu, 0)                                   \
    U(QString reserved10)                                     \
    C(Text, cGeninKeika, {}, cols::AsIs)                      \
    C(Text, tHatsubyou, {}, cols::AsIs)                       \
    C(DateText, tSyoryoDay, {}, cols::AsIs)                   \
    C(DateTime, tSyosinDay, {})                               \
    U(int64_t reserved11 = 0)                                 \
    U(int64_t reserved12 = 0)                                 \
    C(DateTime, tStartDay, {})                                \
    U(int64_t reserved13 = 0)                                 \
    C(DateTime, tKHkigen, {})                                 \
    C(Int16, iSyogai, 0)                                      \
    C(Text, cSyogaiNo, {}, cols::AsIs)                        \
    C(Text, cSyogaiJu, {}, cols::AsIs)                        \
    C(Text, cSyogaiFname, {}, cols::AsIs)                     \
    U(int16_t reserved14 = 0)                                 \
    C(Text, cHTno, {}, cols::AsIs)                            \
    C(DateTime, tHTStartDay, {})                              \
    C(Text, cHTRiyuu, {}, cols::AsIs)                         \
    C(Text, cHTIryoName, {}, cols::AsIs)                      \
    C(FixedText, cHTIryoYubin, fixedInit(8), cols::width(8))  \
    C(Text, cHTIryoAdd, {}, cols::AsIs)                       \
    C(Text, cDouiIsiName1, {}, cols::AsIs)                    \
    C(Text, cDouiIsiKikan1, {}, cols::AsIs)                   \
    C(Text, cDouiIsiAdd1, {}, cols::AsIs)                     \
    C(Text, cDouiByoumei1, {}, cols::AsIs)                    \
    C(DateTime, tDouiDay1, {})                                \
    C(DateTime, tDouiKaryoS1, {})                             \
    C(DateTime, tDouiKaryoE1, {})                             \
    C(Text, cDouiIsiName2, {}, cols::AsIs)                    \
    C(Text, cDouiIsiKikan2, {}, cols::AsIs)                   \
    C(Text, cDouiIsiAdd2, {}, cols::AsIs)                     \
    C(Text, cDouiByoumei2, {}, cols::AsIs)                    \
    C(DateTime, tDouiDay2, {})                                \
    C(DateTime, tDouiKaryoS2, {})                             \
    C(DateTime, tDouiKaryoE2, {})                             \
    C(Int32, nDairiID, 0)                                     \
    C(Text, cSyoumeiName, {}, cols::AsIs)                     \
    C(FixedText, cSyoumeiYubin, fixedInit(8), cols::width(8)) \
    C(Text, cSyoumeiAdd, {}, cols::AsIs)                      \
    C(FixedText, cSyoumeiTel, fixedInit(14), cols::width(14)) \
    C(DateTime, tSyoumeiDay, {})                              \
    C(Text, cSinseiName, {}, cols::AsIs)                      \
    C(FixedText, cSinseiYubin, fixedInit(8), cols::width(8))  \
    C(Text, cSinseiAdd, {}, cols::AsIs)                       \
    C(FixedText, cSinseiTel, fixedInit(14), cols::width(14))  \
    C(DateTime, tSinseiDay, {})                               \
    C(Text, cSinseiAtena, {}, cols::AsIs)                     \
    C(Int16, iSeiKyuKubun, 0)                                 \
    C(Int16, iKinSyubetsu, 0)                                 \
    C(Text, cKinName, {}, cols::AsIs)                         \
    C(Int16, iKinSiten, 0)                                    \
    C(Text, cKinSiten, {}, cols::AsIs)                        \
    C(Int16, iKozaSyubetsu, 0)                                \
    C(Text, cKozaNo, {}, cols::AsIs)                          \
    C(Text, cKozaName, {}, cols::AsIs)                        \
    C(Text, cKozaKana, {}, cols::AsIs)                        \
    C(Int16, iKozaKubun, 0)                                   \
    C(Int16, iTenki, 0)                                       \
    C(Text, cTekiyou, {}, cols::AsIs)                         \
    C(Text, cBikou, {}, cols::AsIs)                           \
    C(Text, cComment, {}, cols::AsIs)                         \
    C(Text, cYotei, {}, cols::AsIs)                           \
    C(Int16, iPcnt, 0)                                        \
    C(Int16, iSejutsuKubun, 0)                                \
    C(Int32, nHKSyobyouCd, 0)                                 \
    C(Text, cHKSyobyouName, {}, cols::AsIs)                   \
    C(Int16, iHKSyokaiHiyo, 0)                                \
    C(Int16, iHKHariUmu, 0)                                   \
    C(Int16, iHKKyuUmu, 0)                                    \
    C(Int16, iHKDekiUmu, 0)                                   \
    C(DateTime, tHKHariSday, {})                              \
    C(DateTime, tHKHariEday, {})                              \
    C(DateTime, tHKKyuSday, {})                               \
    C(DateTime, tHKKyuEday, {})                               \
    C(DateTime, tHKDenkiSday, {})                             \
    C(DateTime, tHKDenkiEday, {})                             \
    C(Int16, iHKHari1Umu, 0)                                  \
    C(Int16, iHKKyu1Umu, 0)                                   \
    C(Int16, iHKDeki1Umu, 0)                                  \
    U(int16_t reserved15 = 0)                                 \
    C(Int16, iJikofutanKubun, 0)                              \
    C(Int32, nJikofutanTanka, 0)                              \
    C(Int32, nRoomNo, 0)                                      \
    C(DateTime, tHenkeSday2, {})                              \
    C(DateTime, tHenKeEday2, {})                              \
    C(DateTime, tOnanSday2, {})                               \
    C(DateTime, tOnanEday2, {})                               \
    C(DateTime, tDenkiSday2, {})                              \
    C(DateTime, tDenkiEday2, {})                              \
    C(DateTime, tHKHariSday2, {})                             \
    C(DateTime, tHKHariEday2, {})                             \
    C(DateTime, tHKKyuSday2, {})                              \
    C(DateTime, tHKKyuEday2, {})                              \
    C(DateTime, tHKDenkiSday2, {})                            \
    C(DateTime, tHKDenkiEday2, {})                            \
    C(DateTime, tDouishoSaishutokuFrom, {})                   \
    C(DateTime, tDouishoSaishutokuTo, {})                     \
    C(Text, cHokenJSubAddress, {}, cols::AsIs)                \
    C(Text, cSyogaiFSubAddress, {}, cols::AsIs)               \
    U(int32_t reserved16 = 0)                                 \
    U(int32_t reserved17 = 0)                                 \
    C(Int32, iHoseUmu, 0)                                     \
    C(Int32, nHoseLen, 0)                                     \
    C(Int32, nLenFix, 0)                                      \
    C(Int32, iHoseCol, 0)                                     \
    C(Int32, iHoseCut, 0)                                     \
    U(int32_t reserved18 = 0)                                 \
    U(int32_t reserved19 = 0)                                 \
    C(Int32, iOuryouKyoka, 0)                                 \
    U(int32_t reserved20 = 0)                                 \
    U(QString reserved21)                                     \
    U(int32_t reserved22 = 0)                                 \
    U(QString reserved23)                                     \
    U(QString reserved24 = fixedInit(8))                      \
    U(QString reserved25 = fixedInit(8))                      \
    U(QString reserved26[10])                                 \
    C(Int16, iVisitFlg, 0)                                    \
    U(QString reserved27[2])                                  \
    U(int32_t reserved28 = 0)                                 \
    U(int32_t reserved29 = 0)                                 \
    U(QString reserved30)                                     \
    C(Int16, iOuryoCalType, 0)                                \
    U(QString reserved31)                                     \
    C(Int32, nTantou6, 0)                                     \
    C(Int32, nTantou7, 0)                                     \
    C(Int32, nTantou8, 0)                                     \
    C(Int32, nTantou9, 0)                                     \
    C(Int32, nTantou10, 0)                                    \
    C(Int32, cFMCode, 0)

// A plain value type: copying, assigning and the defaulted == all cover every member, reserved
// ones included. The member's kind comes from its list entry, not from the prefix of its name. For
// example, cFMCode and iHoseUmu are listed as Int32, tHatsubyou as Text and tSyoryoDay as
// DateText.
struct typRiyousha {
    // Text of a fixed width as a new record holds it: n NUL characters.
    static QString fixedInit(int n) { return QString(n, QChar(u'\0')); }

// Expands a U entry: its declaration, initializer included, becomes a member ended by a semicolon.
// reserved24 therefore starts as 8 NULs, and reserved26[10] becomes an array of ten empty
// QStrings. The macro is undefined right after use so it cannot leak into other expansions.
#define PK_TYP_RIYOUSHA_UNFILLED(decl) decl;
    // Members are declared here in list order with the list's defaults. Example: a fresh cTelNo
    // holds 14 NULs, so modSysIni::bNullInValue returns false for it, since only NULs follow the
    // first NUL, and csCutAtNull turns it into the empty text.
    TYP_RIYOUSHA_MEMBERS(PK_PLAIN_MEMBER, PK_TYP_RIYOUSHA_UNFILLED)
#undef PK_TYP_RIYOUSHA_UNFILLED

    bool operator==(const typRiyousha&) const = default;

    // The filled members as columns of RIYOUSHA.
    static const cols::RecordColumns<typRiyousha>& columns();
};
