#pragma once
// The offices of the current base: reads, lists, search and the three writes. With map
// pictures switched on (gsMapImageMode "1") the insert and the update also store the
// base's office map image (the map-image row with id 0, MapImageStore).

#include <QString>
#include <cstdint>
#include <memory>

#include "tables/cD_CORP.h"
#include "tables/map_image_store.h"
#include "tables/table_class.h"

class cT_CORP : public tables::TableClass<cD_CORP> {
public:
    cT_CORP();
    ~cT_CORP();

    std::shared_ptr<cD_CORP> clsCORP(int32_t nIdx) const { return row(nIdx); }
    using TableClass::iGetMaxIDNo;
    // The offices of the current base (the list's columns).
    int16_t iDataReadGrid();
    // The offices of the example's nIDNo and iType (each when 0 or more), every column.
    int16_t iDataRead(const cD_CORP* cData);
    // The other offices: all but the example's nIDNo, of its iType when that is 0 or more.
    int16_t iDataReadChk(const cD_CORP* cData);
    int16_t iDataInsert(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg = true);
    int16_t iDataUpdate(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg = true);
    int16_t iData削除(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg = true);
    // Search: nIDNo when above 0, partial matches on cShamei1 and cShameiKana1.
    int16_t iDataReadGrid_Jouken(const cD_CORP* cData);

private:
    // The base's office map image (the map-image row with id 0, MapImageStore): inside the
    // office write's transaction on its connection, otherwise on a connection of its own.
    tables::MapImageStore m_mapImage{tables::MapImageStore::Owner::Office};
};
