#include "tables/cT_CAREMANE.h"

#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace {

const QString kCareManagerJoins = QStringLiteral(
    "CAREMANE LEFT JOIN SISETSU ON SISETSU.nIDNo = CAREMANE.iSisetsuCode "
    "LEFT JOIN SISETSU AS SISETSU2 ON SISETSU2.nIDNo = CAREMANE.iJigyosyoCode");

}  // namespace

int16_t cT_CAREMANE::iGetMaxIDNo(int32_t& nMaxNo) {
    namespace p = tables::partners;
    const auto range = p::currentIdRange();
    double max = 0;
    if (highestId(QStringLiteral("CAREMANE.nIDNo"),
                  p::currentBaseCondition() + QStringLiteral(" AND LEFT(nIDNo,%1) = '%2'")
                                                  .arg(range.prefix.size())
                                                  .arg(range.prefix),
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
    cols::Selection selection =
        columns().allBut({QStringLiteral("cPcName"), QStringLiteral("tUpDateTime")});
    for (int i : columns().joinedValues()) selection.push_back(i);
    const tables::Query<cD_CAREMANE> q{
        {{&columns(), selection}}, kCareManagerJoins, false, QStringLiteral("CAREMANE.nIDNo")};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        if (cData->iChusiFlg() == 0)
            w.add(QStringLiteral("(CAREMANE.iChusiFlg = 0 OR iChusiFlg IS NULL)"));
        if (cData->nIDNo() > 0) w.equals(QStringLiteral("CAREMANE.nIDNo"), cData->nIDNo());
        if (!cData->cName().isEmpty()) w.contains(QStringLiteral("CAREMANE.cName"), cData->cName());
        if (!cData->cNameKana().isEmpty())
            w.contains(QStringLiteral("CAREMANE.cNameKana"), cData->cNameKana());
        if (cData->nSisetsuCode() > 0)
            w.equals(QStringLiteral("CAREMANE.iSisetsuCode"), cData->nSisetsuCode());
        if (cData->iJigyosyoCode() > 0)
            w.equals(QStringLiteral("CAREMANE.iJigyosyoCode"), cData->iJigyosyoCode());
    });
}

int16_t cT_CAREMANE::iDataRead(const cD_CAREMANE* cData) {
    cols::Selection selection = columns().all();
    for (const char16_t* joined : {u"SISETSUSHAMEI", u"JIGYOSYOSHAMEI"})
        selection.push_back(columns().indexOf(QString::fromUtf16(joined)));
    tables::Query<cD_CAREMANE> q{
        {{&columns(), selection}}, kCareManagerJoins, false, QStringLiteral("CAREMANE.nIDNo")};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        w.equals(QStringLiteral("CAREMANE.nIDNo"), cData->nIDNo());
    });
}

int16_t cT_CAREMANE::iDataInsert(const cD_CAREMANE* cData, int32_t, bool bTransactionFlg) {
    return insertRecord(cData, bTransactionFlg);
}

int16_t cT_CAREMANE::iDataUpdate(const cD_CAREMANE* cData, int32_t, bool bTransactionFlg) {
    return updateRecord(cData, bTransactionFlg, byId(cData));
}

int16_t cT_CAREMANE::iData削除(const cD_CAREMANE* cData, int32_t, bool bTransactionFlg) {
    return deleteRecord(cData, bTransactionFlg, byId(cData));
}

int16_t cT_CAREMANE::iDataUpdate_ToRiyousha(const cD_CAREMANE* cData, int32_t,
                                            bool bTransactionFlg) {
    const auto byCareManager = [cData] {
        return QStringLiteral(" WHERE iCareCd = ") + QString::number(cData->nIDNo());
    };
    return writeSteps(
        cData != nullptr, true, bTransactionFlg,
        {{[&](const QString&, int32_t) {
             const int32_t office =
                 cData->iJigyosyoCode() != 0 ? cData->iJigyosyoCode() : cData->nSisetsuCode();
             return cols::Statement{QStringLiteral("UPDATE RIYOUSHA_SUB SET cCareName = ?, "
                                                   "cCareTelNo = ?, iCareSisetsuCd = ") +
                                        QString::number(office) + byCareManager(),
                                    {cData->cName(), cData->cTelNo()}};
         }},
         {[&](const QString&, int32_t) {
             return cols::Statement{
                 QStringLiteral("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = getdate()") +
                     tables::partners::patientJoin() + byCareManager(),
                 {}};
         }}});
}
