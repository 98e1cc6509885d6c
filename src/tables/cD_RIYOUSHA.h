/*
 * Declares the patient record class from X-macro lists: each list takes a macro C and calls it
 * once per field with the field's kind, name, default and options. RIYOUSHA_FIELDS joins the key,
 * RIYOUSHA's group and RIYOUSHA_SUB's group, and the class expands that one list twice, once for
 * the public getters and setters and once for the private storage. The narrower lists reuse the
 * same field names, so each column set the class hands out maps its table's columns onto the same
 * fields. A value read through one set is therefore seen by every other set that names that field.
 */
#pragma once
// One patient (利用者) in memory: the 307 fields of the patient record, declared once as the
// list below. The fields, their initial values, the properties, the columns of RIYOUSHA
// that the one-patient read fills and the writes take, and their read conversions all come
// from that one list.
//
// A fresh record holds -1 in most number fields: used unchanged as a list read's example it
// asks for nIDNo, nTantou, iSex, iHoken and iTenki equal to -1 and so finds nobody. A caller
// sets those to 0 first.
//
// Departures from the naming scheme: cFMCode and mJoseiFutanTanka are 32-bit numbers,
// mJoseiKingaku is the one currency field, iReportGroupNo is stored as a 32-bit number
// behind a text getter and setter, and iHokouType is stored in 16 bits behind a 32-bit
// getter and setter. Six properties differ from their columns in letter case only
// (cHokenJName, iHtumu, iPCnt, iSeikyuKubun, iZenkiUmu, tHenkeEday2); the server matches
// names whatever their case.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"
#include "platform/vb/currency.h"

// C(kind, name, default [, options]), one per field, in groups by the table that fills them.
// The key of both patient tables:
#define RIYOUSHA_KEY(C) C(Int32, nIDNo, -1)
// RIYOUSHA's other columns in table order (the base keys are the current base's), then the
// fields that other tables or no table fill:
#define RIYOUSHA_MAIN(C)                                                       \
    /* RIYOUSHA, in table order (the base keys are the current base's) */      \
    C(Text, cPcName, {}, cols::PcName)                                         \
    C(DateText, tUpDateTime, {}, cols::Stamp)                                  \
    C(Int32, iDelFlg, -1)                                                      \
    C(Text, cName, {})                                                         \
    C(Text, cNameKana, {})                                                     \
    C(Text, cNameRyaku, {})                                                    \
    C(Text, cName4Tag, {})                                                     \
    C(Int32, iSex, -1)                                                         \
    C(DateText, tBirthday, {})                                                 \
    C(Int32, cFMCode, 0)                                                       \
    C(Int16, iTourokuKbn, 1)                                                   \
    C(Text, cPhotoAddress, {})                                                 \
    C(Text, cYubinNo, {})                                                      \
    C(Text, cAdress1, {})                                                      \
    C(Text, cAdress2, {})                                                      \
    C(Text, cAddressKana, {})                                                  \
    C(Text, cYubinNo2, {})                                                     \
    C(Text, cYubinNo3, {})                                                     \
    C(Text, cTelNo, {})                                                        \
    C(Text, cFaxNo, {})                                                        \
    C(Text, cMobNo, {})                                                        \
    C(Text, cMail1, {})                                                        \
    C(Text, cMail2, {})                                                        \
    C(Int32, iTikuNo, -1)                                                      \
    C(Int32, nRoomNo, 0)                                                       \
    C(Int32, nHokui, -1)                                                       \
    C(Int32, nToukei, -1)                                                      \
    C(Int32, iHoseUmu, -1)                                                     \
    C(Int32, nLenFix, -1)                                                      \
    C(Int32, nLenInp, -1)                                                      \
    C(Int32, nLenAdd, -1)                                                      \
    C(Int32, nHoseLen, -1)                                                     \
    C(Int32, iHoseCol, -1)                                                     \
    C(Int32, iHoseCut, -1)                                                     \
    C(Int32, iVisitFlg, -1)                                                    \
    C(Int32, iAnbunUmu, -1)                                                    \
    C(Int32, iRoomAnbunUmu, -1)                                                \
    C(Int32, iKihonRyou, -1)                                                   \
    C(Int16, iOuryouKyoka, 0, cols::Lenient)                                   \
    C(Int16Wide, iHokouType, 0)                                                \
    C(Text, cSetaiName, {})                                                    \
    C(Text, cSetaiKana, {})                                                    \
    C(Int32, iSetaiSex, -1)                                                    \
    C(DateText, tSetaiBirthday, {})                                            \
    C(Text, cSetaiYubinNo, {})                                                 \
    C(Text, cSetaiAdress1, {})                                                 \
    C(Text, cSetaiAdress2, {})                                                 \
    C(Text, cSetaiAddKana, {})                                                 \
    C(Text, cSetaiTelNo, {})                                                   \
    C(Text, cSetaiFaxNo, {})                                                   \
    C(Text, cSetaiMobNo, {})                                                   \
    C(Text, cSetaiMail1, {})                                                   \
    C(Text, cSetaiMail2, {})                                                   \
    C(Text, cSetaiTsuzuki, {})                                                 \
    C(Int32, iSetaiKubun, -1)                                                  \
    C(Text, cSetaiKinmusaki, {})                                               \
    C(Text, cSetaiKinmuAdr, {})                                                \
    C(Text, cKinkyuRenraku1, {})                                               \
    C(Text, cKinkyuRenrakuTel1, {})                                            \
    C(Text, cKinkyuRenraku2, {})                                               \
    C(Text, cKinkyuRenrakuTel2, {})                                            \
    C(Int32, iHoken, -1)                                                       \
    C(Int32, iHoken2, -1)                                                      \
    C(Text, cHokenNo, {})                                                      \
    C(Text, cHokenNo2, {})                                                     \
    C(Int32, nHokenNo, -1)                                                     \
    C(Text, cHokenJName, {}, cols::column(u"cHokenJname"))                     \
    C(Text, cHokenJname2, {})                                                  \
    C(Text, cHokenJSubAddress, {})                                             \
    C(Text, cHokenKigouNo, {})                                                 \
    C(Text, cHokenKigouNo2, {})                                                \
    C(Text, cHihoNo1, {})                                                      \
    C(Text, cHihoNo2, {})                                                      \
    C(Int32, iTaisyok1, -1)                                                    \
    C(Int32, iTaisyok2, -1)                                                    \
    C(Int32, iFutanritsu, -1)                                                  \
    C(Int32, iZenkiUmu, -1, cols::column(u"iZenkiumu"))                        \
    C(Text, cCityNo, {})                                                       \
    C(Int32, nCityNo, -1)                                                      \
    C(Text, cJukyuNo, {})                                                      \
    C(Int32, nJukyuNo, -1)                                                     \
    C(Text, cFutanNo, {})                                                      \
    C(Int32, nFutanNo, -1)                                                     \
    C(Int32, iSys, -1)                                                         \
    C(Int32, iV, -1)                                                           \
    C(Int32, iPCnt, -1, cols::column(u"iPcnt"))                                \
    C(Int32, iSyogai, -1)                                                      \
    C(Text, cSyogaiNo, {})                                                     \
    C(Int32, nSyogaiNo, -1)                                                    \
    C(Text, cSyogaiJu, {})                                                     \
    C(Text, cSyogaiFname, {})                                                  \
    C(Text, cSyogaiFSubAddress, {})                                            \
    C(Int32, iKaigoLevel, -1)                                                  \
    C(Int32, iKaigoLv, -1)                                                     \
    C(Text, cKaigoHokenNo, {})                                                 \
    C(Text, cKaigoHiHoNo, {})                                                  \
    C(Int32, nKaigoGendoGaku, -1)                                              \
    C(DateText, tKaigoNintei, {})                                              \
    C(DateText, tKaigoKikanSt, {})                                             \
    C(DateText, tKaigoKikanEd, {})                                             \
    C(DateText, tKaigoServiceSt, {})                                           \
    C(DateText, tKaigoServiceEd, {})                                           \
    C(Text, ckaigoKeikaku, {})                                                 \
    C(Text, ckaigoJigyosyo, {})                                                \
    C(Text, ckaigoJigyosyoNo, {})                                              \
    C(Text, ckaigoJigyosyoTantou, {})                                          \
    C(Text, ckaigoJigyosyoTel, {})                                             \
    C(Text, ckaigoJigyosyoFax, {})                                             \
    C(Text, ckaigoHokenJusyo, {})                                              \
    C(Text, cCareManager, {})                                                  \
    C(Text, cCareManagerTel, {})                                               \
    C(Int32, nSyoukai, -1)                                                     \
    C(Text, cSyoukaiName, {})                                                  \
    C(DateText, tSyoukaiDay, {})                                               \
    C(Int32, nTantou, -1)                                                      \
    C(Int32, nTantou2, -1)                                                     \
    C(Int32, nTantou3, -1)                                                     \
    C(Int32, nTantou4, -1)                                                     \
    C(Int32, nTantou5, -1)                                                     \
    C(Int32, nTantou6, -1)                                                     \
    C(Int32, nTantou7, -1)                                                     \
    C(Int32, nTantou8, -1)                                                     \
    C(Int32, nTantou9, -1)                                                     \
    C(Int32, nTantou10, -1)                                                    \
    C(Int32, iSejutsuKubun, -1)                                                \
    C(Text, cByoumei, {})                                                      \
    C(Text, cMasByoumei, {})                                                   \
    C(Text, cGeninKeika, {})                                                   \
    C(Text, tHatsubyou, {})                                                    \
    C(DateText, tSyosinDay, {})                                                \
    C(DateText, tSyoryoDay, {})                                                \
    C(DateText, tStartDay, {})                                                 \
    C(DateText, tSkikanS, {})                                                  \
    C(DateText, tSkikanE, {})                                                  \
    C(DateText, tKHkigen, {})                                                  \
    C(DateText, tExpireDay, {})                                                \
    C(Int32, iTenki, -1)                                                       \
    C(Int32, iGyoumuUmu, -1)                                                   \
    C(Int32, iSejutuBui1, -1)                                                  \
    C(Int32, iSejutuBui2, -1)                                                  \
    C(Int32, iSejutuBui3, -1)                                                  \
    C(Int32, iSejutuBui4, -1)                                                  \
    C(Int32, iSejutuBui5, -1)                                                  \
    C(Int32, iSejutuBui11, -1)                                                 \
    C(Int32, iSejutuBui12, -1)                                                 \
    C(Int32, iSejutuBui13, -1)                                                 \
    C(Int32, iSejutuBui14, -1)                                                 \
    C(Int32, iSejutuBui15, -1)                                                 \
    C(Int32, iHenke, -1)                                                       \
    C(Int32, iOnan, -1)                                                        \
    C(Int32, iDenki, -1)                                                       \
    C(Int32, iOnan1, -1)                                                       \
    C(Int32, iDenki1, -1)                                                      \
    C(Int32, iMahi, -1)                                                        \
    C(Int32, iKoushuku, -1)                                                    \
    C(Text, cRiyuu, {})                                                        \
    C(Text, cYotei, {})                                                        \
    C(Text, cTekiyou, {})                                                      \
    C(Text, cBikou, {})                                                        \
    C(Text, cBikou02, {}, cols::AsIs)                                          \
    C(Text, cComment, {})                                                      \
    C(DateText, tHenkeSday, {})                                                \
    C(DateText, tHenKeEday, {})                                                \
    C(DateText, tOnanSday, {})                                                 \
    C(DateText, tOnanEday, {})                                                 \
    C(DateText, tDenkiSday, {})                                                \
    C(DateText, tDenkiEday, {})                                                \
    C(DateText, tHenkeSday2, {})                                               \
    C(DateText, tHenkeEday2, {}, cols::column(u"tHenKeEday2"))                 \
    C(DateText, tOnanSday2, {})                                                \
    C(DateText, tOnanEday2, {})                                                \
    C(DateText, tDenkiSday2, {})                                               \
    C(DateText, tDenkiEday2, {})                                               \
    C(Int32, nHKSyobyouCd, -1)                                                 \
    C(Text, cHKSyobyouName, {})                                                \
    C(Int32, iHKSyokaiHiyo, -1)                                                \
    C(Int32, iHKHariUmu, -1)                                                   \
    C(Int32, iHKKyuUmu, -1)                                                    \
    C(Int32, iHKDekiUmu, -1)                                                   \
    C(Int32, iHKHari1Umu, -1)                                                  \
    C(Int32, iHKKyu1Umu, -1)                                                   \
    C(Int32, iHKDeki1Umu, -1)                                                  \
    C(DateText, tHKHariSday, {})                                               \
    C(DateText, tHKHariEday, {})                                               \
    C(DateText, tHKKyuSday, {})                                                \
    C(DateText, tHKKyuEday, {})                                                \
    C(DateText, tHKDenkiSday, {})                                              \
    C(DateText, tHKDenkiEday, {})                                              \
    C(DateText, tHKHariSday2, {})                                              \
    C(DateText, tHKHariEday2, {})                                              \
    C(DateText, tHKKyuSday2, {})                                               \
    C(DateText, tHKKyuEday2, {})                                               \
    C(DateText, tHKDenkiSday2, {})                                             \
    C(DateText, tHKDenkiEday2, {})                                             \
    C(Text, cDouiIsiName1, {})                                                 \
    C(Text, cDouiIsiKikan1, {})                                                \
    C(Text, cDouiIsiAdd1, {})                                                  \
    C(Text, cDouiByoumei1, {})                                                 \
    C(DateText, tDouiDay1, {})                                                 \
    C(DateText, tDouiKaryoS1, {})                                              \
    C(DateText, tDouiKaryoE1, {})                                              \
    C(Text, cDouiIsiName2, {})                                                 \
    C(Text, cDouiIsiKikan2, {})                                                \
    C(Text, cDouiIsiAdd2, {})                                                  \
    C(Text, cDouiByoumei2, {})                                                 \
    C(DateText, tDouiDay2, {})                                                 \
    C(DateText, tDouiKaryoS2, {})                                              \
    C(DateText, tDouiKaryoE2, {})                                              \
    C(Text, cDouiTemp, {})                                                     \
    C(DateText, tDouishoSaishutokuFrom, {})                                    \
    C(DateText, tDouishoSaishutokuTo, {})                                      \
    C(DateText, tShinsatsuDay1, {})                                            \
    C(DateText, tShinsatsuDay2, {})                                            \
    C(Int32, iHtumu, -1, cols::column(u"iHTumu"))                              \
    C(Text, cHTno, {})                                                         \
    C(DateText, tHTStartDay, {})                                               \
    C(Text, cHTRiyuu, {})                                                      \
    C(Text, cHTIryoName, {})                                                   \
    C(Text, cHTIryoYubin, {})                                                  \
    C(Text, cHTIryoAdd, {})                                                    \
    C(Text, cSyoumeiName, {})                                                  \
    C(Text, cSyoumeiYubin, {})                                                 \
    C(Text, cSyoumeiAdd, {})                                                   \
    C(Text, cSyoumeiTel, {})                                                   \
    C(DateText, tSyoumeiDay, {})                                               \
    C(Text, cSinseiName, {})                                                   \
    C(Text, cSinseiYubin, {})                                                  \
    C(Text, cSinseiAdd, {})                                                    \
    C(Text, cSinseiTel, {})                                                    \
    C(DateText, tSinseiDay, {})                                                \
    C(Text, cSinseiAtena, {})                                                  \
    C(Text, cSinseiAtenaKeisyou, {})                                           \
    C(Text, cSinseiAtenaJosei, {})                                             \
    C(Text, cSinseiAtenaJoseiKeisyou, {})                                      \
    C(Int32, nDairiID, -1)                                                     \
    C(Text, cDairiName, {})                                                    \
    C(Int32, iPtype, -1)                                                       \
    C(Int32, iPtype2, -1)                                                      \
    C(Int32, iSeikyuKubun, -1, cols::column(u"iSeiKyuKubun"))                  \
    C(Int16, iHinkaiKeikaku, 0)                                                \
    C(Text, cHinkaiKeikakuYM, {})                                              \
    C(Int32, iJikofutanKubun, -1)                                              \
    C(Int32, nJikofutanTanka, -1)                                              \
    C(Int32, iKinSyubetsu, -1)                                                 \
    C(Text, cKinName, {})                                                      \
    C(Int32, iKinSiten, -1)                                                    \
    C(Text, cKinSiten, {})                                                     \
    C(Int32, iKozaSyubetsu, -1)                                                \
    C(Text, cKozaNo, {})                                                       \
    C(Text, cKozaName, {})                                                     \
    C(Text, cKozaKana, {})                                                     \
    C(Int32, iKozaKubun, -1)                                                   \
    C(Int32, nBeforeIDNo, 0)                                                   \
    C(Int32, nAfterIDNo, 0)                                                    \
    C(DateText, tIDKirikaeDate, {}, cols::AsIs)                                \
    /* DOUIKIROKU, filled by the consent-record reads of the patient writes */ \
    C(Text, tDouiYM, {}, cols::NoColumn)                                       \
    C(Int16, iDouiNo, 0, cols::NoColumn)                                       \
    C(Int16, iDouiShubetsu1, 0, cols::NoColumn)                                \
    C(Int16, iDouiShubetsu2, 0, cols::NoColumn)                                \
    C(Int16, iDouiKikan1, 0, cols::NoColumn)                                   \
    C(Int16, iDouiKikan2, 0, cols::NoColumn)                                   \
    C(Int16, iKikanUpdate1, 0, cols::NoColumn)                                 \
    C(Int16, iKikanUpdate2, 0, cols::NoColumn)                                 \
    C(Int16, iDouishoSaishutokuKikan, 0, cols::NoColumn)                       \
    C(Int16, iDoui1CalcType, 0, cols::NoColumn)                                \
    C(Int16, iDoui2CalcType, 0, cols::NoColumn)                                \
    C(Int16, iKikanCalcType, 0, cols::NoColumn)                                \
    C(Int16, iDouiIraiType, 0, cols::NoColumn)                                 \
    C(Int16, iDouiIsiOutFlg, 0, cols::NoColumn)                                \
    C(Int16, iDouiHospOutFlg, 0, cols::NoColumn)                               \
    C(Int16, iGetFlg, 0, cols::NoColumn)                                       \
    C(Int16, iOutputFlg, 0, cols::NoColumn)                                    \
    C(DateText, tDouiDayTemp, {}, cols::NoColumn)                              \
    C(DateText, tdouiKaryoSTemp, {}, cols::NoColumn)                           \
    C(DateText, tdouiKaryoETemp, {}, cols::NoColumn)                           \
    C(Int16, iGetFlgHenkei, 0, cols::NoColumn)                                 \
    C(Int16, iOutputFlgHenkei, 0, cols::NoColumn)                              \
    C(DateText, tDouiDayTempHenkei, {}, cols::NoColumn)                        \
    C(DateText, tDouiKaryoSTempHenkei, {}, cols::NoColumn)                     \
    C(DateText, tDouiKaryoETempHenkei, {}, cols::NoColumn)                     \
    C(Text, cDouiItiranBikou, {}, cols::NoColumn)                              \
    C(Text, cDouiDairiNin1, {}, cols::NoColumn)                                \
    C(Text, cDouiDairiNin2, {}, cols::NoColumn)                                \
    /* HOKEN.cRyaku, filled by the list reads */                               \
    C(Text, cHokenName, {}, cols::joined(u"HOKEN", u"cRyaku") | cols::AsIs)    \
    /* Search conditions of the list reads only */                             \
    C(Int32, nAge, 0, cols::NoColumn)                                          \
    C(Int16, iSejutuEnd, 0, cols::NoColumn)                                    \
    C(Int32Text, iReportGroupNo, 0, cols::NoColumn)                            \
    C(Int32, nSisetsuCd, 0, cols::NoColumn)                                    \
    /* Held for a caller: no operation fills or reads them */                  \
    C(Text, cSisetsuName, {}, cols::NoColumn)                                  \
    C(Text, cSisetsuAddress, {}, cols::NoColumn)                               \
    C(Int32, nDouiIsiCd, 0, cols::NoColumn)                                    \
    C(DateText, tHokenSikakuYmd, {}, cols::NoColumn)                           \
    C(DateText, tHokenYukouYmd, {}, cols::NoColumn)                            \
    C(Int32, mJoseiFutanTanka, 0, cols::NoColumn)                              \
    C(Int32, iJoseiFutanUmu, 0, cols::NoColumn)                                \
    C(Currency, mJoseiKingaku, {}, cols::NoColumn)                             \
    C(DateText, tIDKirikaeDateBuf, {}, cols::NoColumn)
// RIYOUSHA_SUB's columns that the address read of the patient writes fills:
#define RIYOUSHA_SUB_FIELDS(C)                       \
    C(Int16, iAddressSet, 0)                         \
    C(Text, cAdress3, {})                            \
    C(Text, cStation1, {})                           \
    C(Text, cStation2, {})                           \
    C(Text, cStation3, {})                           \
    C(Int32, nHokui2, 0, cols::column(u"iHokui2"))   \
    C(Int32, nToukei2, 0, cols::column(u"iToukei2")) \
    C(Int32, nHokui3, 0, cols::column(u"iHokui3"))   \
    C(Int32, nToukei3, 0, cols::column(u"iToukei3"))
// The record, and the two tables' lists.
#define RIYOUSHA_FIELDS(C) RIYOUSHA_KEY(C) RIYOUSHA_MAIN(C) RIYOUSHA_SUB_FIELDS(C)
// Covers the key and RIYOUSHA's group but not RIYOUSHA_SUB's nine fields. It still holds the
// entries marked cols::NoColumn and the cHokenName joined from HOKEN, so only each entry's options
// set those apart from RIYOUSHA's own columns. nIDNo comes first here and in the other two table
// lists because RIYOUSHA_KEY leads each of them.
#define RIYOUSHA_LIST(C) RIYOUSHA_KEY(C) RIYOUSHA_MAIN(C)
// Has ten entries: nIDNo, then the nine RIYOUSHA_SUB fields. Unlike most of RIYOUSHA's numbers,
// these fields start at 0 rather than -1. The four n-named position fields read and write the
// i-named columns that their options give.
#define RIYOUSHA_SUB_LIST(C) RIYOUSHA_KEY(C) RIYOUSHA_SUB_FIELDS(C)
// DOUIKIROKU's columns that the record carries, in table order: the monthly consent records
// (the consent-record reads fill them, the consent insert writes them). cBikou, cBikou2,
// iHenke1 and cKobetuDouiIrai have no property; the insert writes them itself.
#define DOUIKIROKU_LIST(C)                                                            \
    RIYOUSHA_KEY(C)                                                                   \
    C(Text, tDouiYM, {})                                                              \
    C(Int16, iDouiNo, {})                                                             \
    C(Text, cDouiDairiNin1, {}, cols::column(u"cDouiDairiNin"))                       \
    C(Text, cDouiDairiNin2, {})                                                       \
    C(Int32, iSejutuBui1, {})                                                         \
    C(Int32, iSejutuBui2, {})                                                         \
    C(Int32, iSejutuBui3, {})                                                         \
    C(Int32, iSejutuBui4, {})                                                         \
    C(Int32, iSejutuBui5, {})                                                         \
    C(Int32, iHenke, {})                                                              \
    C(Int32, iOnan, {})                                                               \
    C(Int32, iDenki, {})                                                              \
    C(DateText, tHenkeSday, {})                                                       \
    C(DateText, tHenKeEday, {})                                                       \
    C(DateText, tOnanSday, {})                                                        \
    C(DateText, tOnanEday, {})                                                        \
    C(DateText, tDenkiSday, {})                                                       \
    C(DateText, tDenkiEday, {})                                                       \
    C(Text, cDouiIsiName1, {})                                                        \
    C(Text, cDouiIsiKikan1, {})                                                       \
    C(Text, cDouiIsiAdd1, {})                                                         \
    C(Text, cDouiByoumei1, {})                                                        \
    C(DateText, tDouiDay1, {})                                                        \
    C(DateText, tDouiKaryoS1, {})                                                     \
    C(DateText, tDouiKaryoE1, {})                                                     \
    C(Int32, iHKHariUmu, {})                                                          \
    C(Int32, iHKKyuUmu, {})                                                           \
    C(Int32, iHKDekiUmu, {})                                                          \
    C(DateText, tHKHariSday, {})                                                      \
    C(DateText, tHKHariEday, {})                                                      \
    C(DateText, tHKKyuSday, {})                                                       \
    C(DateText, tHKKyuEday, {})                                                       \
    C(DateText, tHKDenkiSday, {})                                                     \
    C(DateText, tHKDenkiEday, {})                                                     \
    C(Int32, iSejutuBui11, {})                                                        \
    C(Int32, iSejutuBui12, {})                                                        \
    C(Int32, iSejutuBui13, {})                                                        \
    C(Int32, iSejutuBui14, {})                                                        \
    C(Int32, iSejutuBui15, {})                                                        \
    C(Int32, iOnan1, {})                                                              \
    C(Int32, iDenki1, {})                                                             \
    C(Int32, iHKHari1Umu, {})                                                         \
    C(Int32, iHKKyu1Umu, {})                                                          \
    C(Int32, iHKDeki1Umu, {})                                                         \
    C(DateText, tHenkeSday2, {})                                                      \
    C(DateText, tHenkeEday2, {}, cols::column(u"tHenKeEday2"))                        \
    C(DateText, tOnanSday2, {})                                                       \
    C(DateText, tOnanEday2, {})                                                       \
    C(DateText, tDenkiSday2, {})                                                      \
    C(DateText, tDenkiEday2, {})                                                      \
    C(DateText, tHKHariSday2, {})                                                     \
    C(DateText, tHKHariEday2, {})                                                     \
    C(DateText, tHKKyuSday2, {})                                                      \
    C(DateText, tHKKyuEday2, {})                                                      \
    C(DateText, tHKDenkiSday2, {})                                                    \
    C(DateText, tHKDenkiEday2, {})                                                    \
    C(Text, cDouiIsiName2, {})                                                        \
    C(Text, cDouiIsiKikan2, {})                                                       \
    C(Text, cDouiIsiAdd2, {})                                                         \
    C(Text, cDouiByoumei2, {})                                                        \
    C(DateText, tDouiDay2, {})                                                        \
    C(DateText, tDouiKaryoS2, {})                                                     \
    C(DateText, tDouiKaryoE2, {})                                                     \
    C(DateText, tDouishoSaishutokuFrom, {})                                           \
    C(DateText, tDouishoSaishutokuTo, {})                                             \
    C(Int16, iDouishoSaishutokuKikan, {})                                             \
    C(Int16, iDouiShubetsu1, {})                                                      \
    C(Int16, iDouiShubetsu2, {})                                                      \
    C(Int16, iDouiKikan1, {})                                                         \
    C(Int16, iKikanUpdate1, {})                                                       \
    C(Int16, iDouiKikan2, {})                                                         \
    C(Int16, iKikanUpdate2, {})                                                       \
    C(Text, cDouiItiranBikou, {}, cols::column(u"cItiranBikou") | cols::NullOnInsert) \
    C(Int16, iDoui1CalcType, {})                                                      \
    C(Int16, iDoui2CalcType, {})                                                      \
    C(Int16, iKikanCalcType, {})                                                      \
    C(Int16, iOutputFlg, {})                                                          \
    C(Int16, iGetFlg, {})                                                             \
    C(DateText, tDouiDayTemp, {})                                                     \
    C(DateText, tdouiKaryoSTemp, {})                                                  \
    C(DateText, tdouiKaryoETemp, {})                                                  \
    C(Int16, iOutputFlgHenkei, {})                                                    \
    C(Int16, iGetFlgHenkei, {})                                                       \
    C(DateText, tDouiDayTempHenkei, {})                                               \
    C(DateText, tDouiKaryoSTempHenkei, {})                                            \
    C(DateText, tDouiKaryoETempHenkei, {})                                            \
    C(Int16, iDouiHospOutFlg, {})                                                     \
    C(Int16, iDouiIsiOutFlg, {})                                                      \
    C(Int16, iDouiIraiType, {})                                                       \
    C(Int32, iSejutsuKubun, {})

// Each static accessor returns a reference to a column set typed on this class, and each set names
// a different subset of the one field list. The consent set and RIYOUSHA's set share fields such
// as iSejutuBui1, tHenkeSday and tDouiDay1. A consent read therefore replaces the values a
// one-patient read put in those fields, and a write after it takes the consent values.
class cD_RIYOUSHA {
public:
    // Expands only RIYOUSHA_FIELDS, so the entries of DOUIKIROKU_LIST add no properties of their
    // own. Its DOUIKIROKU-only columns reach a property through the matching cols::NoColumn
    // entries in RIYOUSHA's group. For the same reason, a field's initial value is the default in
    // its RIYOUSHA_FIELDS entry, not the {} written beside it in DOUIKIROKU_LIST.
    PK_RECORD_PROPERTIES(RIYOUSHA_FIELDS)

    // The columns of RIYOUSHA (the one-patient read, the writes) with HOKEN's short name.
    static const cols::RecordColumns<cD_RIYOUSHA>& columns();
    // The columns of RIYOUSHA_SUB that the record holds.
    static const cols::RecordColumns<cD_RIYOUSHA>& subColumns();
    // The fixed-column list's columns, numbers read as its read converts them.
    static const cols::RecordColumns<cD_RIYOUSHA>& fixedListColumns();
    // The columns of DOUIKIROKU (the consent records) that the record carries.
    static const cols::RecordColumns<cD_RIYOUSHA>& consentColumns();
    // The address read's fields: RIYOUSHA's addresses, position and travel settings, then
    // RIYOUSHA_SUB's address in use, facility, further positions, third address and stations
    // (16-bit fields raise overflow on a value out of range).
    static const cols::RecordColumns<cD_RIYOUSHA>& addressColumns();

private:
    // Expands the same list as the properties, so each getter and setter has exactly one field
    // behind it. Every name used in DOUIKIROKU_LIST or RIYOUSHA_SUB_LIST refers to a field
    // declared here. A new column therefore needs its entry in RIYOUSHA_FIELDS as well as in the
    // narrower table list.
    PK_RECORD_FIELDS(RIYOUSHA_FIELDS)
};
