#pragma once
// The staff of the current base: the condition list, the read of one member, whether a
// staff number is taken in this base, whether another member bears a name (in any base),
// numbering, the three writes (the delete leaving a log row), and the list over all bases
// with each base's name.
//
// With the all-bases switch gnAllKyotenFlg set, the read of one member looks at every base,
// and at 1 the numbering gives numbers that begin with the base code and branch number.

#include <QString>
#include <cstdint>
#include <memory>

#include "tables/cD_STAFF.h"
#include "tables/table_class.h"

class cT_STAFF : public tables::TableClass<cD_STAFF> {
public:
    std::shared_ptr<cD_STAFF> clsSTAFF(int32_t nIdx) const { return row(nIdx); }

    // The highest staff number in use (not the next one), so that the number after it is
    // free: plain serials of the base, or with gnAllKyotenFlg at 1 the base's own range
    // <code 2 digits><branch 2 digits>0001 to …9999. -1 with a message when that range is
    // full.
    int16_t iGetMaxIDNo(int32_t& nMaxNo);
    // How many other staff members (another staff number, in any base) bear the name `cName`,
    // compared as the server compares names; -1 on failure.
    int16_t iChkStaffName(int32_t nIDNo, const QString& cName);
    // The staff of the current base: in service only while the example's iChusiFlg is 0;
    // its nIDNo when above 0; partial matches on cName and cNameKana.
    int16_t iDataReadGrid(const cD_STAFF* cData);
    // The member of the example's nIDNo: in the current base, or with gnAllKyotenFlg set the
    // first of any base (of the example's cName when it has one).
    int16_t iDataRead(const cD_STAFF* cData);
    // Every row of the example's nIDNo in the current base: nデータ数 0 means it is free.
    int16_t iDataIdentChk(const cD_STAFF* cData);
    using TableClass::iDataInsert;
    // Rewrites the row of the example's nIDNo in the current base (only there, whatever
    // gnAllKyotenFlg says).
    using TableClass::iDataUpdate;
    // Removes the row of the example's nIDNo in the current base and, when a row went, writes
    // its STAFF_DELETE_LOG row with the signed-in user's login id.
    int16_t iData削除(const cD_STAFF* cData, int32_t eOptions, bool bTransactionFlg = true);
    // The staff of every base (conditions as the condition list, no base), with each base's
    // name from KYOTEN, by base, branch and staff number.
    int16_t iDataReadGrid_AllKyoten(const cD_STAFF* cData);

private:
    // The 53 columns of the read of one member; the 42 of the condition list; those of the
    // list over all bases.
    cols::Selection fullColumns() const;
    cols::Selection listColumns() const;
    cols::Selection allBasesColumns() const;
    // The lists read iChusiFlg as a 16-bit value: one outside that range is 0 there.
    void narrowChusiFlg();
    // The STAFF_DELETE_LOG row of a deleted member: the current base, the record's number
    // and name, the signed-in user's login id and the server's clock.
    static cols::Statement csMakeDeleteLogSql(const cD_STAFF& cData);
};
