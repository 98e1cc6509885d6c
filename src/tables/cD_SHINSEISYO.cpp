/*
 * The column list that columns() returns, built from SHINSEISYO_COLUMNS for table SHINSEISYO.
 */
#include "tables/cD_SHINSEISYO.h"

PK_DEFINE_RECORD_COLUMNS(cD_SHINSEISYO, "SHINSEISYO", cols::Unscoped, cols::Numbers::Strict16,
                         SHINSEISYO_COLUMNS)
