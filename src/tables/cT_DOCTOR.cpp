/*
 * Reads and writes doctors, whose text key cIDno the list and the id numbering treat as a number
 * through kNumericKey. Lists and key reads join SISETSU for the facility name. New ids come from
 * the highest numeric key, or from the lowest free number once the range's last number is taken.
 * Updates and deletes find their row by the text key, and iDataUpdate_ToRiyousha copies a doctor
 * into both consent-doctor slots of the patients that name it.
 */
#include "tables/cT_DOCTOR.h"

#include "foundation/modSysIni.h"
#include "platform/vb/convert.h"
#include "tables/partner_table.h"

namespace {

// LEFT JOIN, so a doctor whose iSisetsuCode matches no facility still appears.
const QString kDoctorJoins =
    QStringLiteral("DOCTOR LEFT JOIN SISETSU ON SISETSU.nIDNo = DOCTOR.iSisetsuCode");
// Compares and orders the key as a number: "10" follows "9" here, whereas as text it would come
// before it.
const QString kNumericKey = QStringLiteral("CAST(DOCTOR.cIDno AS NUMERIC(10))");

// The row of the record's text key.
std::function<void(tables::Conditions&)> byKey(const cD_DOCTOR* r) {
    return [r](tables::Conditions& w) { w.equalsText(QStringLiteral("cIDno"), r->cIDno()); };
}

}  // namespace

cT_DOCTOR::cT_DOCTOR() { keepRowsWhenNoneFound(); }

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
    // A key in the example wins: the early return drops every name, institution and facility
    // filter, so cIDno "012" lists every row whose key equals 12 numerically.
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        if (!cData->cIDno().isEmpty()) {
            // The key as a whole number (blanks ignored, a fraction rounded); a text that is
            // none raises here, before the statement runs.
            w.equals(kNumericKey, vb::CLng(cData->cIDno()));
            return;
        }
        // Without a key, each filled text field adds a partial match and a facility code above 0
        // adds an exact one on iSisetsuCode.
        if (!cData->cName().isEmpty()) w.contains(QStringLiteral("DOCTOR.cName"), cData->cName());
        if (!cData->cNameKana().isEmpty())
            w.contains(QStringLiteral("DOCTOR.cNameKana"), cData->cNameKana());
        if (!cData->cKikan().isEmpty())
            w.contains(QStringLiteral("DOCTOR.cKikan"), cData->cKikan());
        if (cData->nSisetsuCd() > 0)
            w.equals(QStringLiteral("DOCTOR.iSisetsuCode"), cData->nSisetsuCd());
    });
}

int16_t cT_DOCTOR::iDataRead(const cD_DOCTOR* cData) {
    // All columns, then both joined facility names appended by their index in columns(), so they
    // come last in the selection.
    cols::Selection selection = columns().all();
    for (const char16_t* joined : {u"SISETSUSHAMEI", u"SISETSUSHAMEIKANA"})
        selection.push_back(columns().indexOf(QString::fromUtf16(joined)));
    tables::Query<cD_DOCTOR> q{
        {{&columns(), selection}}, kDoctorJoins, false, QStringLiteral("DOCTOR.cIDno")};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        w.equalsText(QStringLiteral("DOCTOR.cIDno"), cData->cIDno());
    });
}

// The highest numeric key over the whole table, with no base condition; only when it equals the
// range's last number does lowestFreeNumber overwrite dMaxNo and decide the result.
int16_t cT_DOCTOR::iGetMaxIDNo(double& dMaxNo) {
    if (highestId(kNumericKey, QString(), dMaxNo) != 0) return -1;
    if (dMaxNo != tables::partners::currentIdRange().last) return 0;
    return lowestFreeNumber(kNumericKey, QString(), dMaxNo);
}

int16_t cT_DOCTOR::iDataInsert(const cD_DOCTOR* cData, int32_t, bool bTransactionFlg) {
    return insertRecord(cData, bTransactionFlg);
}

int16_t cT_DOCTOR::iDataUpdate(const cD_DOCTOR* cData, int32_t, bool bTransactionFlg) {
    return updateRecord(cData, bTransactionFlg, byKey(cData));
}

int16_t cT_DOCTOR::iData削除(const cD_DOCTOR* cData, int32_t, bool bTransactionFlg) {
    return deleteRecord(cData, bTransactionFlg, byKey(cData));
}

// Four steps run in order: slot 1's copy and stamp, then slot 2's, each matching patients on its
// own doctor column against cIDno.
int16_t cT_DOCTOR::iDataUpdate_ToRiyousha(const cD_DOCTOR* cData, int32_t, bool bTransactionFlg) {
    // The copy into one consent-doctor slot, then the stamp of the same patients; with
    // transactions of its own the first slot is committed before the second is begun.
    const auto slot = [&](const QString& column, int n, bool commitAfter) {
        return std::vector<tables::WriteStep>{
            {[&, column, n](const QString&, int32_t) {
                // arg fills every %1, so n 2 writes cDouiIsiName2, cDouiIsiKikan2 and
                // cDouiIsiAdd2; the four bound values fill the three SET placeholders and then the
                // WHERE's.
                return cols::Statement{
                    QStringLiteral("UPDATE RIYOUSHA SET cDouiIsiName%1 = ?, cDouiIsiKikan%1 = ?, "
                                   "cDouiIsiAdd%1 = ?")
                            .arg(n) +
                        tables::partners::patientJoin() + QStringLiteral(" WHERE ") + column +
                        QStringLiteral(" = ?"),
                    {cData->cName(), cData->cKikan(), cData->cAddress1(), cData->cIDno()}};
            }},
            {[&, column](const QString&, int32_t) {
                 return cols::Statement{
                     QStringLiteral("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = GETDATE()") +
                         tables::partners::patientJoin() + QStringLiteral(" WHERE ") + column +
                         QStringLiteral(" = ?"),
                     {cData->cIDno()}};
             },
             commitAfter}};
    };
    std::vector<tables::WriteStep> steps = slot(QStringLiteral("iIsiCd"), 1, true);
    for (tables::WriteStep& s : slot(QStringLiteral("iIsiCd2"), 2, false))
        steps.push_back(std::move(s));
    return writeSteps(cData != nullptr, true, bTransactionFlg, steps);
}
