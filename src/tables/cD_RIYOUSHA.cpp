#include "tables/cD_RIYOUSHA.h"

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
