/*
 * Gives one record class several column mappings, each built from its own entry list and bound to
 * a table, a scoping and a number mode. The main mapping and the RIYOUSHA_SUB and DOUIKIROKU lists
 * use the class's full entry lists. fixedListColumns and addressColumns read narrower sets of
 * RIYOUSHA. They join in HOKEN's short name or RIYOUSHA_SUB values under property names that
 * differ from the columns, such as iHokui2 read as nHokui2. One property name can carry a
 * different kind or default from list to list: iAnbunUmu and iKihonRyou are Int16 in the fixed
 * list but Int32 in the address list.
 */
#include "tables/cD_RIYOUSHA.h"

// Each list here is defined the same way: record class, list name when there is one, table, scope,
// number mode, then the entries. This first one uses the plain form that every other table uses.
// The rest are reached by their own names. fixedListColumns is the only lenient one; every other
// list stops its read on a 16-bit overflow. For example, a stored iAnbunUmu of 70000 reads as 0
// through fixedListColumns, but stays 70000 through addressColumns, where it is Int32. A stored
// iOuryouKyoka of 70000, which is Int16 in both lists, becomes 0 through the fixed list and ends
// the read through the address list.
PK_DEFINE_RECORD_COLUMNS(cD_RIYOUSHA, "RIYOUSHA", cols::BaseScoped, cols::Numbers::Strict16,
                         RIYOUSHA_LIST)
PK_DEFINE_RECORD_COLUMN_LIST(cD_RIYOUSHA, subColumns, "RIYOUSHA_SUB", cols::BaseScoped,
                             cols::Numbers::Strict16, RIYOUSHA_SUB_LIST)
PK_DEFINE_RECORD_COLUMN_LIST(cD_RIYOUSHA, consentColumns, "DOUIKIROKU", cols::BaseScoped,
                             cols::Numbers::Strict16, DOUIKIROKU_LIST)

// The fixed-column list reads iAnbunUmu, iKihonRyou and iOuryouKyoka as 16-bit values, a
// value out of that range giving 0; HOKEN's short name and the two id-switch texts as they
// stand.
#define RIYOUSHA_FIXED_LIST(C)                                              \
    C(Int32, nIDNo, -1)                                                     \
    C(Int32, iSejutsuKubun, -1)                                             \
    C(Text, cAdress1, {})                                                   \
    C(Text, cAdress2, {})                                                   \
    C(Text, cFaxNo, {})                                                     \
    C(Text, cMobNo, {})                                                     \
    C(Text, cName, {})                                                      \
    C(Text, cTelNo, {})                                                     \
    C(Text, cYubinNo, {})                                                   \
    C(DateText, tDouiKaryoE1, {})                                           \
    C(DateText, tDouiKaryoE2, {})                                           \
    C(Int32, nRoomNo, 0)                                                    \
    C(Int32, nHokui, -1)                                                    \
    C(Int32, nToukei, -1)                                                   \
    C(Int16, iAnbunUmu, -1)                                                 \
    C(Int16, iKihonRyou, -1)                                                \
    C(Int16, iOuryouKyoka, 0)                                               \
    C(Int32, nAfterIDNo, 0)                                                 \
    C(Int32, nBeforeIDNo, 0)                                                \
    C(DateText, tIDKirikaeDate, {}, cols::AsIs)                             \
    C(Text, cHokenName, {}, cols::joined(u"HOKEN", u"cRyaku") | cols::AsIs) \
    C(DateText, tBirthday, {}, cols::AsIs)
PK_DEFINE_RECORD_COLUMN_LIST(cD_RIYOUSHA, fixedListColumns, "RIYOUSHA", cols::BaseScoped,
                             cols::Numbers::Lenient, RIYOUSHA_FIXED_LIST)

// The address read: RIYOUSHA's fields, then RIYOUSHA_SUB's, in the order of its statement.
#define RIYOUSHA_ADDRESS_LIST(C)                                            \
    C(Text, cAddressKana, {})                                               \
    C(Text, cAdress1, {})                                                   \
    C(Text, cAdress2, {})                                                   \
    C(Text, cName, {})                                                      \
    C(Int32, nRoomNo, 0)                                                    \
    C(Int32, nHokui, -1)                                                    \
    C(Int32, nToukei, -1)                                                   \
    C(Int32, iHoseUmu, -1)                                                  \
    C(Int32, iVisitFlg, -1)                                                 \
    C(Int32, nLenFix, -1)                                                   \
    C(Int32, nHoseLen, -1)                                                  \
    C(Int32, iHoseCol, -1)                                                  \
    C(Int32, iHoseCut, -1)                                                  \
    C(Int32, iAnbunUmu, -1)                                                 \
    C(Int32, iKihonRyou, -1)                                                \
    C(Int16, iOuryouKyoka, 0)                                               \
    C(Int32, iRoomAnbunUmu, -1)                                             \
    C(Int32, iDelFlg, -1)                                                   \
    C(Int16, iAddressSet, 0, cols::joined(u"RIYOUSHA_SUB", u"iAddressSet")) \
    C(Int32, nSisetsuCd, 0, cols::joined(u"RIYOUSHA_SUB", u"iSisetsuCd"))   \
    C(Int32, nHokui2, 0, cols::joined(u"RIYOUSHA_SUB", u"iHokui2"))         \
    C(Int32, nToukei2, 0, cols::joined(u"RIYOUSHA_SUB", u"iToukei2"))       \
    C(Int32, nHokui3, 0, cols::joined(u"RIYOUSHA_SUB", u"iHokui3"))         \
    C(Int32, nToukei3, 0, cols::joined(u"RIYOUSHA_SUB", u"iToukei3"))       \
    C(Text, cAdress3, {}, cols::joined(u"RIYOUSHA_SUB", u"cAdress3"))       \
    C(Text, cStation1, {}, cols::joined(u"RIYOUSHA_SUB", u"cStation1"))     \
    C(Text, cStation2, {}, cols::joined(u"RIYOUSHA_SUB", u"cStation2"))     \
    C(Text, cStation3, {}, cols::joined(u"RIYOUSHA_SUB", u"cStation3"))
PK_DEFINE_RECORD_COLUMN_LIST(cD_RIYOUSHA, addressColumns, "RIYOUSHA", cols::BaseScoped,
                             cols::Numbers::Strict16, RIYOUSHA_ADDRESS_LIST)
