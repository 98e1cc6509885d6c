/*
 * Reads and writes care managers through PartnerTable, keyed by nIDNo and joined to SISETSU twice:
 * once for the facility (iSisetsuCode) and once, as SISETSU2, for the office (iJigyosyoCode).
 * iGetMaxIDNo looks for the highest id inside the current base's id range. The list read filters
 * through the shared partner conditions, and iDataUpdate_ToRiyousha rewrites the patient-sub rows
 * that point at each care manager.
 */
#include "tables/cT_CAREMANE.h"

#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace {

// The LEFT JOINs keep care managers whose facility or office code matches no SISETSU row.
const QString kCareManagerJoins = QStringLiteral(
    "CAREMANE LEFT JOIN SISETSU ON SISETSU.nIDNo = CAREMANE.iSisetsuCode "
    "LEFT JOIN SISETSU AS SISETSU2 ON SISETSU2.nIDNo = CAREMANE.iJigyosyoCode");

}  // namespace

cT_CAREMANE::cT_CAREMANE()
    : PartnerTable({QStringLiteral("nIDNo"),
                    kCareManagerJoins,
                    {QStringLiteral("SISETSUSHAMEI"), QStringLiteral("JIGYOSYOSHAMEI")}}) {}

int16_t cT_CAREMANE::iGetMaxIDNo(int32_t& nMaxNo) {
    namespace p = tables::partners;
    const auto range = p::currentIdRange();
    double max = 0;
    // The search is limited to the current base and the range's prefix; a failure returns -1
    // without touching nMaxNo.
    if (highestId(QStringLiteral("CAREMANE.nIDNo"),
                  tables::currentBase() + QStringLiteral(" AND ") + range.prefixCondition(),
                  max) != 0)
        return -1;
    // The last number taken: its +1 would be the next base's start value, given out again
    // and again.
    if (max == range.last) {
        m_sErrMsg = p::rangeFullText();
        return -1;
    }
    nMaxNo = static_cast<int32_t>(max);
    return 0;
}

int16_t cT_CAREMANE::iDataReadGrid(const cD_CAREMANE* cData) {
    // Every column but the stamps, and the six joined values.
    const cols::Selection selection = columns().withJoinedValues(
        columns().allBut({QStringLiteral("cPcName"), QStringLiteral("tUpDateTime")}));
    const tables::Query<cD_CAREMANE> q{
        {{&columns(), selection}}, kCareManagerJoins, false, QStringLiteral("CAREMANE.nIDNo")};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        tables::partners::listConditions(
            w, *cData, QStringLiteral("CAREMANE."),
            QStringLiteral("(CAREMANE.iChusiFlg = 0 OR iChusiFlg IS NULL)"));
        // Codes of 0 or below add nothing: nSisetsuCode 12 with iJigyosyoCode 0 keeps facility
        // 12's care managers at any office.
        if (cData->nSisetsuCode() > 0)
            w.equals(QStringLiteral("CAREMANE.iSisetsuCode"), cData->nSisetsuCode());
        if (cData->iJigyosyoCode() > 0)
            w.equals(QStringLiteral("CAREMANE.iJigyosyoCode"), cData->iJigyosyoCode());
    });
}

int16_t cT_CAREMANE::iDataUpdate_ToRiyousha(const cD_CAREMANE* cData, int32_t,
                                            bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_CAREMANE& c) {
        // Name and phone go in as bound values, while the office number and the care-manager id
        // are written into the SQL text.
        const QString byCareManager =
            QStringLiteral(" WHERE iCareCd = ") + QString::number(c.nIDNo());
        // iJigyosyoCode 8 writes 8; iJigyosyoCode 0 with nSisetsuCode 5 writes 5.
        const int32_t office = c.iJigyosyoCode() != 0 ? c.iJigyosyoCode() : c.nSisetsuCode();
        return std::vector<tables::WriteStep>{
            tables::partners::step(QStringLiteral("UPDATE RIYOUSHA_SUB SET cCareName = ?, "
                                                  "cCareTelNo = ?, iCareSisetsuCd = ") +
                                       QString::number(office) + byCareManager,
                                   {c.cName(), c.cTelNo()}),
            tables::partners::patientStamp(byCareManager)};
    });
}
