#pragma once
// The offices of the current base: reads, lists, search and the three writes. With map
// pictures switched on (gsMapImageMode "1") the insert and the update also store the
// base's office map image (the map-image row with id 0, cT_CORP_map.cpp).

#include <QString>
#include <cstdint>
#include <memory>

#include "tables/cD_CORP.h"
#include "tables/office_map_image.h"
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
    // The office map image (cT_CORP_map.cpp, OfficeMapImage): whether the base's row with
    // the id exists (0, -2 when not, -1 on failure), storing it and overwriting its picture
    // (0 or -1). Inside the office write's transaction they use its connection; otherwise a
    // connection of their own from "adodb.ini".
    int16_t iChizuLoad(int32_t nIDNo);
    int16_t iChizuSave(int32_t nIDNo);
    int16_t iChizuUpdate(int32_t nIDNo);
    // After the office write has succeeded (committed, when it had its own transaction).
    void vChizuWritten();

    // The after-steps of the insert and the update.
    int16_t mapImageAfterInsert();
    int16_t mapImageAfterUpdate();
    bool mapImagesOn() const;
    // The picture the map window leaves: "Vostramel/zenrin.gif" in the program folder.
    static QString sMapPictureFile();

    OfficeMapImage m_mapImage;  // holds m_cADOTo, the map image's own connection
};
