/*
 * Reads the parking places of the current base through the table class; both reads share one
 * column selection without cPcName and tUpDateTime.
 */
#include "tables/cT_PARKING.h"

cols::Selection cT_PARKING::readColumns() const {
    // Columns 1 to 11: the reads leave cPcName and tUpDateTime empty.
    return columns().allBut({QStringLiteral("cPcName"), QStringLiteral("tUpDateTime")});
}

int16_t cT_PARKING::iDataReadGrid(const cD_PARKING* cData) {
    return readRows(cData, tables::Example::Untested, readColumns(), [&](tables::Conditions& w) {
        w.base();
        // Only iDelFlg 0 restricts the list, and then a Null flag also counts as in use; any other
        // value lists deleted ones too.
        if (cData->iDelFlg() == 0) w.add(QStringLiteral("(iDelFlg = 0 OR iDelFlg IS NULL)"));
        if (!cData->cParkingName().isEmpty())
            w.contains(QStringLiteral("cParkingName"), cData->cParkingName());
        if (!cData->cAddress1().isEmpty())
            w.contains(QStringLiteral("cAddress1"), cData->cAddress1());
    });
}

int16_t cT_PARKING::iDataRead(const cD_PARKING* cData) {
    return readRows(cData, tables::Example::Tested, readColumns(), [&](tables::Conditions& w) {
        // A negative nIDNo adds no number condition, so every parking place of the base is read.
        if (cData->nIDNo() >= 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        w.base();
    });
}
