/*
 * Collects the column declaration of each record type into one vector in a fixed order, as
 * pointers to the lists that the records' columns() functions return.
 */
#include "tables/column_lists.h"

#include "foundation/typRiyousha.h"
#include "tables/cD_CAREMANE.h"
#include "tables/cD_CORP.h"
#include "tables/cD_CORP_SUB.h"
#include "tables/cD_DOCTOR.h"
#include "tables/cD_Kyoten.h"
#include "tables/cD_PARKING.h"
#include "tables/cD_RIYOUSHA.h"
#include "tables/cD_SHINSEISYO.h"
#include "tables/cD_SISETSU.h"
#include "tables/cD_SOUDAN.h"
#include "tables/cD_STAFF.h"
#include "tables/map_image_store.h"

namespace tables {

std::vector<const cols::ColumnList*> allColumnLists() {
    // The RIYOUSHA record contributes five lists, its main one and four others, so the vector
    // holds more entries than there are record types.
    return {
        &typRiyousha::columns(),
        &cD_CORP::columns(),
        &cD_CORP_SUB::columns(),
        &cD_PARKING::columns(),
        &cD_Kyoten::columns(),
        &cD_SHINSEISYO::columns(),
        &cD_RIYOUSHA::columns(),
        &cD_RIYOUSHA::subColumns(),
        &cD_RIYOUSHA::fixedListColumns(),
        &cD_RIYOUSHA::consentColumns(),
        &cD_RIYOUSHA::addressColumns(),
        &cD_CAREMANE::columns(),
        &cD_DOCTOR::columns(),
        &cD_SISETSU::columns(),
        &cD_SOUDAN::columns(),
        &cD_STAFF::columns(),
        &MapImageRow::columns(),
    };
}

}  // namespace tables
