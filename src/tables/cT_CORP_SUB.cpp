/*
 * Reads, updates and deletes the current base's settings rows, each with currentBase as its only
 * condition.
 */
#include "tables/cT_CORP_SUB.h"

namespace {
// Shared by all three statements, so each reaches every row of the base.
void currentBase(tables::Conditions& w) { w.base(); }
}  // namespace

int16_t cT_CORP_SUB::iDataRead(const cD_CORP_SUB* cData) {
    return readRows(cData, tables::Example::Tested, columns().all(), currentBase, QString());
}

int16_t cT_CORP_SUB::iDataUpdate(const cD_CORP_SUB* cData, int32_t, bool bTransactionFlg) {
    return updateRecord(cData, bTransactionFlg, currentBase);
}

int16_t cT_CORP_SUB::iData削除(const cD_CORP_SUB* cData, int32_t, bool bTransactionFlg) {
    return deleteRecord(cData, bTransactionFlg, currentBase);
}
