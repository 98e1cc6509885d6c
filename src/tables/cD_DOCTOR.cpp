/*
 * Binds the doctor record to the DOCTOR table's column list.
 */
#include "tables/cD_DOCTOR.h"

PK_DEFINE_RECORD_COLUMNS(cD_DOCTOR, "DOCTOR", cols::BaseScoped, cols::Numbers::Strict16,
                         DOCTOR_COLUMNS)
