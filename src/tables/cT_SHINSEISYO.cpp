/*
 * Reads and writes the application-form rows of one print type, narrowing each operation to the
 * current base only when cD_SHINSEISYO::bBaseScoped says the print type is base-scoped. The reads
 * and the highest-number query build their conditions inline. Update and delete share identity, so
 * both key a row the same way. Insert instead sets the base keys on a copy of the record before it
 * is written.
 */
#include "tables/cT_SHINSEISYO.h"

#include "foundation/globals.h"

int16_t cT_SHINSEISYO::iGetMaxIDNo(int32_t& nMaxNo, int16_t iPrintType) {
    return maxId(nMaxNo, [&](tables::Conditions& w) {
        // Only scoped print types are limited to the base; for the others the highest number is
        // taken over the whole table.
        if (cD_SHINSEISYO::bBaseScoped(iPrintType)) w.base();
        w.equals(QStringLiteral("iPrintType"), iPrintType);
    });
}

int16_t cT_SHINSEISYO::iDataReadGrid(const cD_SHINSEISYO* cData) {
    return readRows(cData, tables::Example::Untested, columns().all(), [&](tables::Conditions& w) {
        w.equals(QStringLiteral("iPrintType"), cData->iPrintType());
        if (cD_SHINSEISYO::bBaseScoped(cData->iPrintType())) w.base();
        // With iDelFlg 0, only rows whose flag is 0 or NULL are listed; any other value adds no
        // condition, so every row is listed.
        if (cData->iDelFlg() == 0) w.add(QStringLiteral("(iDelFlg = 0 OR iDelFlg IS NULL)"));
        if (cData->iStateNo() > 0) w.equals(QStringLiteral("iStateNo"), cData->iStateNo());
    });
}

int16_t cT_SHINSEISYO::iDataRead(const cD_SHINSEISYO* cData) {
    return readRows(cData, tables::Example::Tested, columns().all(), [&](tables::Conditions& w) {
        if (cData->nIDNo() >= 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        if (cD_SHINSEISYO::bBaseScoped(cData->iPrintType())) w.base();
        w.equals(QStringLiteral("iPrintType"), cData->iPrintType());
    });
}

void cT_SHINSEISYO::identity(tables::Conditions& w, const cD_SHINSEISYO& r) {
    w.equals(QStringLiteral("nIDNo"), r.nIDNo());
    if (cD_SHINSEISYO::bBaseScoped(r.iPrintType())) w.base();
    w.equals(QStringLiteral("iPrintType"), r.iPrintType());
}

int16_t cT_SHINSEISYO::iDataInsert(const cD_SHINSEISYO* cData, int32_t, bool bTransactionFlg) {
    // A null record goes on to insertRecord unchanged instead of being copied.
    if (!cData) return insertRecord(nullptr, bTransactionFlg);
    // The base keys follow the print type, whatever the record holds.
    cD_SHINSEISYO row = *cData;
    const bool scoped = cD_SHINSEISYO::bBaseScoped(row.iPrintType());
    // Unscoped print types get 0/0, so their rows stand under the shared base whatever the caller
    // set.
    row.iKyotenCd(scoped ? gKyotenCd : 0);
    row.iKyotenEb(scoped ? gKyotenEb : 0);
    return insertRecord(&row, bTransactionFlg);
}

int16_t cT_SHINSEISYO::iDataUpdate(const cD_SHINSEISYO* cData, int32_t, bool bTransactionFlg) {
    return updateRecord(cData, bTransactionFlg,
                        [&](tables::Conditions& w) { identity(w, *cData); });
}

int16_t cT_SHINSEISYO::iData削除(const cD_SHINSEISYO* cData, int32_t, bool bTransactionFlg) {
    return deleteRecord(cData, bTransactionFlg,
                        [&](tables::Conditions& w) { identity(w, *cData); });
}
