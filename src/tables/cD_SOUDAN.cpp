#include "tables/cD_SOUDAN.h"

PK_DEFINE_RECORD_COLUMNS(cD_SOUDAN, "SOUDAN", cols::BaseScoped, cols::Numbers::Strict16,
                         SOUDAN_COLUMNS)
