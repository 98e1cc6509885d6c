#include "tables/cT_DOCTOR.h"

#include "foundation/modSysIni.h"
#include "platform/vb/convert.h"
#include "tables/partner_table.h"

namespace {

const QString kDoctorJoins =
    QStringLiteral("DOCTOR LEFT JOIN SISETSU ON SISETSU.nIDNo = DOCTOR.iSisetsuCode");
const QString kNumericKey = QStringLiteral("CAST(DOCTOR.cIDno AS NUMERIC(10))");

}  // namespace

cT_DOCTOR::cT_DOCTOR()
    : PartnerTable({QStringLiteral("cIDno"),
                    kDoctorJoins,
                    {QStringLiteral("SISETSUSHAMEI"), QStringLiteral("SISETSUSHAMEIKANA")}}) {
    keepRowsWhenNoneFound();
}

int16_t cT_DOCTOR::iDataReadGrid(const cD_DOCTOR* cData) {
    tables::Query<cD_DOCTOR> q{
        {{&columns(), columns().only({QStringLiteral("cAddress1"),
                                      QStringLiteral("cAddress2"),
                                      QStringLiteral("cCode"),
                                      QStringLiteral("cFaxNo"),
                                      QStringLiteral("cIDno"),
                                      QStringLiteral("cKikan"),
                                      QStringLiteral("cKikanKana"),
                                      QStringLiteral("cMobNo"),
                                      QStringLiteral("cName"),
                                      QStringLiteral("cNameKana"),
                                      QStringLiteral("cTelNo"),
                                      QStringLiteral("cYubinNo"),
                                      QStringLiteral("nSisetsuCd"),
                                      QStringLiteral("iHandWritingFlg"),
                                      QStringLiteral("iSyokaiDouiON"),
                                      QStringLiteral("iSyokaiDouiMasTypeNo"),
                                      QStringLiteral("iSyokaiDouiHariTypeNo"),
                                      QStringLiteral("iSaiDouiON"),
                                      QStringLiteral("iSaiDouiMasTypeNo"),
                                      QStringLiteral("iSaiDouiHariTypeNo"),
                                      QStringLiteral("iDouiiraiON"),
                                      QStringLiteral("iDouiiraiMasTypeNo"),
                                      QStringLiteral("iDouiiraiHariTypeNo"),
                                      QStringLiteral("iDouiDispSejyutu"),
                                      QStringLiteral("iDouiDispIshidata"),
                                      QStringLiteral("iDouiDispRiyouNo"),
                                      QStringLiteral("SISETSUSHAMEI")})}},
        kDoctorJoins,
        false,
        kNumericKey};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        if (!cData->cIDno().isEmpty()) {
            // The key as a whole number (blanks ignored, a fraction rounded); a text that is
            // none raises here, before the statement runs.
            w.equals(kNumericKey, vb::CLng(cData->cIDno()));
            return;
        }
        if (!cData->cName().isEmpty()) w.contains(QStringLiteral("DOCTOR.cName"), cData->cName());
        if (!cData->cNameKana().isEmpty())
            w.contains(QStringLiteral("DOCTOR.cNameKana"), cData->cNameKana());
        if (!cData->cKikan().isEmpty())
            w.contains(QStringLiteral("DOCTOR.cKikan"), cData->cKikan());
        if (cData->nSisetsuCd() > 0)
            w.equals(QStringLiteral("DOCTOR.iSisetsuCode"), cData->nSisetsuCd());
    });
}

int16_t cT_DOCTOR::iGetMaxIDNo(double& dMaxNo) {
    return highestOrFreeId(kNumericKey, QString(), dMaxNo);
}

int16_t cT_DOCTOR::iDataUpdate_ToRiyousha(const cD_DOCTOR* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_DOCTOR& d) {
        return tables::partners::consentDoctorSlots(
            QStringLiteral("cDouiIsiName%1 = ?, cDouiIsiKikan%1 = ?, cDouiIsiAdd%1 = ?"),
            {d.cName(), d.cKikan(), d.cAddress1()},
            {QStringLiteral("iIsiCd"), QStringLiteral("iIsiCd2")}, QStringLiteral(" = ?"),
            {d.cIDno()});
    });
}
