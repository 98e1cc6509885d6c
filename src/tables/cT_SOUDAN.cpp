#include "tables/cT_SOUDAN.h"

#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace {

const QString kConsultantJoins =
    QStringLiteral("SOUDAN LEFT JOIN SISETSU ON SISETSU.nIDNo = SOUDAN.iSisetsuCode");

}  // namespace

int16_t cT_SOUDAN::iGetMaxIDNo(int32_t& nMaxNo) {
    namespace p = tables::partners;
    const QString id = QStringLiteral("SOUDAN.nIDNo");
    double max = 0;
    if (highestId(id, p::currentBaseCondition(), max) != 0) return -1;
    nMaxNo = static_cast<int32_t>(max);
    if (max != p::currentIdRange().last) return 0;
    const int16_t r = lowestFreeNumber(id, p::currentBaseCondition(), max);
    nMaxNo = static_cast<int32_t>(max);
    return r;
}

int16_t cT_SOUDAN::iDataReadGrid(const cD_SOUDAN* cData) {
    tables::Query<cD_SOUDAN> q{
        {{&columns(),
          columns().only({QStringLiteral("cAdress1"),        QStringLiteral("cAdress2"),
                          QStringLiteral("cFaxNo"),          QStringLiteral("cKaiNo"),
                          QStringLiteral("cMobNo"),          QStringLiteral("cName"),
                          QStringLiteral("cNameKana"),       QStringLiteral("cTelNo"),
                          QStringLiteral("cYubinNo"),        QStringLiteral("nIDNo"),
                          QStringLiteral("cTourokuNo"),      QStringLiteral("iSisetsuCode"),
                          QStringLiteral("cKikan"),          QStringLiteral("cKikanKana"),
                          QStringLiteral("cEmployeeNumber"), QStringLiteral("iLookAllRiyousya"),
                          QStringLiteral("iWebLicense"),     QStringLiteral("iLookCharge"),
                          QStringLiteral("SISETSUSHAMEI"),   QStringLiteral("SISETSUSHAMEIKANA")})},
         {&cD_SOUDAN::listFlagColumns(), cD_SOUDAN::listFlagColumns().all()}},
        kConsultantJoins,
        false,
        QStringLiteral("SOUDAN.nIDNo")};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        if (cData->iChusiFlg() == 0) w.add(QStringLiteral("(iChusiFlg = 0 OR iChusiFlg IS NULL)"));
        if (cData->nIDNo() > 0) w.equals(QStringLiteral("SOUDAN.nIDNo"), cData->nIDNo());
        if (!cData->cName().isEmpty()) w.contains(QStringLiteral("SOUDAN.cName"), cData->cName());
        if (!cData->cNameKana().isEmpty())
            w.contains(QStringLiteral("SOUDAN.cNameKana"), cData->cNameKana());
    });
}

int16_t cT_SOUDAN::iDataRead(const cD_SOUDAN* cData) {
    cols::Selection selection = columns().all();
    for (const char16_t* joined : {u"SISETSUSHAMEIKANA", u"SISETSUSHAMEI"})
        selection.push_back(columns().indexOf(QString::fromUtf16(joined)));
    tables::Query<cD_SOUDAN> q{
        {{&columns(), selection}}, kConsultantJoins, false, QStringLiteral("SOUDAN.nIDNo")};
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        w.equals(QStringLiteral("SOUDAN.nIDNo"), cData->nIDNo());
    });
}

int16_t cT_SOUDAN::iDataInsert(const cD_SOUDAN* cData, int32_t, bool bTransactionFlg) {
    return insertRecord(cData, bTransactionFlg);
}

int16_t cT_SOUDAN::iDataUpdate(const cD_SOUDAN* cData, int32_t, bool bTransactionFlg) {
    return updateRecord(cData, bTransactionFlg, byId(cData));
}

int16_t cT_SOUDAN::iData削除(const cD_SOUDAN* cData, int32_t, bool bTransactionFlg) {
    return deleteRecord(cData, bTransactionFlg, byId(cData));
}

int16_t cT_SOUDAN::iDataUpdate_ToRyousha(const cD_SOUDAN* cData, int32_t, bool) {
    // The frame's checks and nothing else: no statement, no transaction.
    return writeSteps(cData != nullptr, true, false, {});
}
