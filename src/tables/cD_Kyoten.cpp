/*
 * Maps the base-list record onto KYOTEN, without the base scoping other tables use.
 */
#include "tables/cD_Kyoten.h"

PK_DEFINE_RECORD_COLUMNS(cD_Kyoten, "KYOTEN", cols::Unscoped, cols::Numbers::Strict16,
                         KYOTEN_COLUMNS)
