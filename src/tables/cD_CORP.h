#pragma once
// One office (事業所) of a base: a row of CORP without its base keys, which every office
// operation takes from the current base.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

// The columns of CORP after the base keys, in table order.
#define CORP_COLUMNS(C)                       \
    C(Text, cAddress1, {})                    \
    C(Text, cAddress2, {})                    \
    C(Text, cAddressKana, {})                 \
    C(Text, cDaihyo, {})                      \
    C(Text, cDaihyoKana, {})                  \
    C(Text, cFaxNo, {})                       \
    C(Text, cKinyuName, {})                   \
    C(Text, cKinyuSiten, {})                  \
    C(Text, cKozaBangou, {})                  \
    C(Text, cKozaKana, {})                    \
    C(Text, cKozaMeigi1, {})                  \
    C(Text, cKozaMeigi2, {})                  \
    C(Text, cShamei1, {})                     \
    C(Text, cShamei2, {})                     \
    C(Text, cShameiKana1, {})                 \
    C(Text, cShameiKana2, {})                 \
    C(Text, cTelNo, {})                       \
    C(Text, cYubinNo, {})                     \
    C(Int32, iKinSiten, -1)                   \
    C(Int32, iKinSyubetsu, -1)                \
    C(Int32, iKozaKubun, -1)                  \
    C(Int32, iKozaType, -1)                   \
    C(Int32, iType, -1)                       \
    C(Int32, nIDNo, -1)                       \
    C(Int32, nLat, -1)                        \
    C(Int32, nLon, -1)                        \
    C(Text, cPcName, {}, cols::PcName)        \
    C(DateText, tUpDateTime, {}, cols::Stamp) \
    C(Text, cKinyuNo, {})                     \
    C(Text, cKinyuSitenNo, {})                \
    C(Text, cJigyousyoNo, {})                 \
    C(Text, cJigyousyoNo2, {})                \
    C(Text, cJigyouReceiptName, {})           \
    C(Text, cMailDestination, {})             \
    C(Text, cMailDestinationZipNo, {})        \
    C(Text, cHokenTourokuKubetsu, {})         \
    C(Text, cPersonalNumberCorp, {})          \
    C(Int32, iKyotenToshiNo, 0)               \
    C(Text, cKokuhoTourokuNo, {})             \
    C(Text, cEmail, {})                       \
    C(Int32, iTokubetsuTikiKasan, 0)

class cD_CORP {
public:
    PK_RECORD_PROPERTIES(CORP_COLUMNS)

    // Labels of the codes; any other code gives the empty text.
    static QString sType(int32_t data);         // office kind (iType)
    static QString sKinSiten(int32_t data);     // kind of bank branch (iKinSiten)
    static QString sKinSyubetsu(int32_t data);  // kind of financial institution (iKinSyubetsu)
    static QString sKozaType(int32_t data);     // account type (iKozaType)

    static const cols::RecordColumns<cD_CORP>& columns();

private:
    PK_RECORD_FIELDS(CORP_COLUMNS)
};
