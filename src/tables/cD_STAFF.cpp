/*
 * The STAFF column list behind columns(), built from STAFF_COLUMNS.
 */
#include "tables/cD_STAFF.h"

PK_DEFINE_RECORD_COLUMNS(cD_STAFF, "STAFF", cols::BaseScoped, cols::Numbers::Strict16,
                         STAFF_COLUMNS)
