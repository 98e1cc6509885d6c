/*
 * Two SOUDAN column lists: the full columns(), and listFlagColumns() holding only iChusiFlg.
 */
#include "tables/cD_SOUDAN.h"

PK_DEFINE_RECORD_COLUMNS(cD_SOUDAN, "SOUDAN", cols::BaseScoped, cols::Numbers::Strict16,
                         SOUDAN_COLUMNS)
PK_DEFINE_RECORD_COLUMN_LIST(cD_SOUDAN, listFlagColumns, "SOUDAN", cols::BaseScoped,
                             cols::Numbers::Strict16, SOUDAN_LIST_FLAG)
