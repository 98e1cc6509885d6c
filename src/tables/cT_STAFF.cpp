/*
 * Builds the staff table's reads, numbering, name check and delete on the shared table class. Each
 * read chooses a column selection and fills its conditions through a callback handed to readRows,
 * readQuery, maxId or readScalar. There are three selections: every column but the base columns,
 * the fixed 42 list names, and those names reshaped for the join with KYOTEN. Both list reads pass
 * their rows through narrowChusiFlg before returning the read's status. The numbering depends on
 * gnAllKyotenFlg, which iDataRead also consults.
 */
#include "tables/cT_STAFF.h"

#include <limits>

#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace {

// The condition list's columns, in the order the list reads them.
const QStringList kListColumns = {QStringLiteral("cAdress1"),
                                  QStringLiteral("cAdress2"),
                                  QStringLiteral("cFaxNo"),
                                  QStringLiteral("cKaiNo"),
                                  QStringLiteral("cMobNo"),
                                  QStringLiteral("cName"),
                                  QStringLiteral("cNameKana"),
                                  QStringLiteral("cTelNo"),
                                  QStringLiteral("cYubinNo"),
                                  QStringLiteral("iChusiFlg"),
                                  QStringLiteral("nIDNo"),
                                  QStringLiteral("cTourokuNo"),
                                  QStringLiteral("cSmileCd"),
                                  QStringLiteral("sBirthday"),
                                  QStringLiteral("iSexKubun"),
                                  QStringLiteral("sNyusyaDay"),
                                  QStringLiteral("sKisanDay"),
                                  QStringLiteral("cTourokuNo2"),
                                  QStringLiteral("cEmail"),
                                  QStringLiteral("iTecAbi"),
                                  QStringLiteral("iSpeechAbi"),
                                  QStringLiteral("cPhysical"),
                                  QStringLiteral("iClaimRate"),
                                  QStringLiteral("cSikaku"),
                                  QStringLiteral("iVehicleType"),
                                  QStringLiteral("cVehicleNumber"),
                                  QStringLiteral("cVehicleComment"),
                                  QStringLiteral("cEmployeeNumber"),
                                  QStringLiteral("iLookAllRiyousya"),
                                  QStringLiteral("iWebLicense"),
                                  QStringLiteral("iLookCharge"),
                                  QStringLiteral("cKaiNo2"),
                                  QStringLiteral("cKaiNo3"),
                                  QStringLiteral("iStaffHokenTouroku"),
                                  QStringLiteral("cShikaiNo"),
                                  QStringLiteral("cShikaiNo_Josei"),
                                  QStringLiteral("iContractType"),
                                  QStringLiteral("nLat"),
                                  QStringLiteral("nLon"),
                                  QStringLiteral("cIninTourokuNo"),
                                  QStringLiteral("iIninTourokuChk"),
                                  QStringLiteral("iKanriSekininFlg")};

}  // namespace

// Every column of the record except iKyotenId and iKyotenEb, used by the read of one member and by
// the identity check.
cols::Selection cT_STAFF::fullColumns() const {
    return columns().allBut({QStringLiteral("iKyotenId"), QStringLiteral("iKyotenEb")});
}

cols::Selection cT_STAFF::listColumns() const { return columns().only(kListColumns); }

cols::Selection cT_STAFF::allBasesColumns() const {
    // Starts from the 42 list names, drops cTourokuNo2, cKaiNo2 and cKaiNo3, then adds iKyotenId,
    // iKyotenEb and cKyotenName, the last of which comes through the KYOTEN join of
    // iDataReadGrid_AllKyoten, so 42 names are still asked for.
    QStringList names = kListColumns;
    for (const char* gone : {"cTourokuNo2", "cKaiNo2", "cKaiNo3"})
        names.removeAll(QString::fromLatin1(gone));
    names << QStringLiteral("iKyotenId") << QStringLiteral("iKyotenEb")
          << QStringLiteral("cKyotenName");
    return columns().only(names);
}

void cT_STAFF::narrowChusiFlg() {
    // Runs over every row the last read left, whatever that read's status was; a value such as
    // 40000 or -40000 becomes 0, while -5 is kept.
    for (int32_t i = 0; i < nデータ数(); ++i) {
        const auto r = row(i);
        if (r->iChusiFlg() < std::numeric_limits<int16_t>::min() ||
            r->iChusiFlg() > std::numeric_limits<int16_t>::max())
            r->iChusiFlg(0);
    }
}

// ---- numbering and the name check --------------------------------------------------------

int16_t cT_STAFF::iGetMaxIDNo(int32_t& nMaxNo) {
    // Any value other than exactly 1, including 0, keeps the base's plain numbering.
    if (gnAllKyotenFlg != 1) return maxIdOfBase(nMaxNo);

    // Numbers of the base's own range begin with the prefix: the base code without leading
    // zeros, then the branch number in two digits (base 1, branch 0: 100, numbers 1000001 to
    // 1009999). A plain serial of the base may begin with the prefix too (100, 1005): only
    // numbers inside the range count, so the number after the result is always free.
    const tables::partners::IdRange range = tables::partners::currentIdRange();
    // A range that cannot hold numbers ends here with its prefix in m_sErrMsg, and nMaxNo is left
    // untouched.
    if (!range.fits()) {
        m_sErrMsg = QStringLiteral("拠点コード %1 の職員番号は採番できません。").arg(range.prefix);
        return -1;
    }
    int32_t max = 0;
    // The largest nIDNo of the current base that carries the prefix, is above range.start and is
    // at most range.last; a failed read gives -1.
    if (maxId(max, [&](tables::Conditions& w) {
            w.base();
            w.add(range.prefixCondition());
            w.equals(QStringLiteral("nIDNo"), range.start, QStringLiteral(">"));
            w.equals(QStringLiteral("nIDNo"), range.last, QStringLiteral("<="));
        }) != 0)
        return -1;
    // No number in the range yet: range.start, which the query itself excludes, is given, so the
    // number after it is the lowest the query can find.
    if (max == 0) max = range.start;
    // The query caps max at range.last, so this is met once the range's last number is taken, even
    // while lower numbers are free; nMaxNo then stays untouched.
    if (max >= range.last) {
        m_sErrMsg = QStringLiteral("職員番号に空きがありません（%1～%2 は使用済みです）。")
                        .arg(range.first)
                        .arg(range.last);
        return -1;
    }
    nMaxNo = max;
    return 0;
}

int16_t cT_STAFF::iChkStaffName(int32_t nIDNo, const QString& cName) {
    // Counts rows whose nIDNo differs and whose cName matches by equalsText, with no base
    // condition, so members of every base count; for example, two other members with the name give
    // 2, and a failed read gives -1.
    int16_t count = 0;
    if (readScalar(
            QStringLiteral("COUNT(nIDNo)"),
            [&](tables::Conditions& w) {
                w.equals(QStringLiteral("nIDNo"), nIDNo, QStringLiteral("<>"));
                w.equalsText(QStringLiteral("cName"), cName);
            },
            [&](const QVariant& v) { count = vb::CInt(v); }) != 0)
        return -1;
    return count;
}

// ---- reads ------------------------------------------------------------------------------

int16_t cT_STAFF::iDataReadGrid(const cD_STAFF* cData) {
    // The shared list conditions with no column prefix, then the current base.
    const int16_t status =
        readRows(cData, tables::Example::Tested, listColumns(), [&](tables::Conditions& w) {
            tables::partners::listConditions(w, *cData, QString());
            w.base();
        });
    narrowChusiFlg();
    return status;
}

int16_t cT_STAFF::iDataRead(const cD_STAFF* cData) {
    tables::Query<cD_STAFF> query;
    query.parts = {{&columns(), fullColumns()}};
    // One row at most, so when neither the base nor the name limits the read, the first matching
    // row of any base is the answer.
    query.top = 1;
    return readQuery(cData, tables::Example::Tested, query, [&](tables::Conditions& w) {
        w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        // A value of 0 keeps the current base; any other value drops the base and, when the
        // example carries a name, requires that name instead.
        if (gnAllKyotenFlg == 0) {
            w.base();
        } else if (!cData->cName().isEmpty()) {
            w.equalsText(QStringLiteral("cName"), cData->cName());
        }
    });
}

int16_t cT_STAFF::iDataIdentChk(const cD_STAFF* cData) {
    // Full rows without a row limit, always within the current base, whatever gnAllKyotenFlg says.
    return readRows(cData, tables::Example::Tested, fullColumns(), [&](tables::Conditions& w) {
        w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        w.base();
    });
}

int16_t cT_STAFF::iDataReadGrid_AllKyoten(const cD_STAFF* cData) {
    // A left join, so a member whose base has no KYOTEN row is still listed without a base name;
    // rows are ordered by base, branch and staff number.
    tables::Query<cD_STAFF> query{
        {{&columns(), allBasesColumns()}},
        QStringLiteral("STAFF LEFT JOIN KYOTEN ON KYOTEN.iKyotenCd = STAFF.iKyotenCd AND "
                       "KYOTEN.iKyotenEb = STAFF.iKyotenEb"),
        false,
        QStringLiteral("STAFF.iKyotenCd, STAFF.iKyotenEb, STAFF.nIDNo")};
    const int16_t status =
        readQuery(cData, tables::Example::Tested, query, [&](tables::Conditions& w) {
            // The conditions take the STAFF. prefix because both joined tables have iKyotenCd and
            // iKyotenEb; no base condition is added, so every base is listed.
            tables::partners::listConditions(w, *cData, QStringLiteral("STAFF."));
        });
    narrowChusiFlg();
    return status;
}

// ---- writes -----------------------------------------------------------------------------

int16_t cT_STAFF::iData削除(const cD_STAFF* cData, int32_t, bool bTransactionFlg) {
    // The log row follows the DELETE only when it removed a row of the current base.
    return deleteRecord(cData, bTransactionFlg, {}, &cT_STAFF::csMakeDeleteLogSql);
}

cols::Statement cT_STAFF::csMakeDeleteLogSql(const cD_STAFF& cData) {
    return deleteLogRow(QStringLiteral("STAFF_DELETE_LOG"), cData.nIDNo(), cData.cName());
}
