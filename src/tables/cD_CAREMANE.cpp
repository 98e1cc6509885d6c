/*
 * Binds the care-manager record to the CAREMANE table's column list.
 */
#include "tables/cD_CAREMANE.h"

PK_DEFINE_RECORD_COLUMNS(cD_CAREMANE, "CAREMANE", cols::BaseScoped, cols::Numbers::Strict16,
                         CAREMANE_COLUMNS)
