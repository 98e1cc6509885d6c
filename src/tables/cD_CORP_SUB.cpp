#include "tables/cD_CORP_SUB.h"

// A 16-bit setting beyond its range is an overflow that ends the read.
PK_DEFINE_RECORD_COLUMNS(cD_CORP_SUB, "CORP_SUB", cols::BaseScoped, cols::Numbers::Strict16,
                         CORP_SUB_COLUMNS)
