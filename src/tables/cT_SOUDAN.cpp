/*
 * Consultant table. Its reads join SOUDAN to SISETSU on the consultant's facility code, so each
 * row can carry its facility's name and kana as SISETSUSHAMEI and SISETSUSHAMEIKANA. The
 * constructor gives the partner frame the key column, this join and those two column names. The
 * list read selects them together with the consultant columns and the list flag columns.
 */
#include "tables/cT_SOUDAN.h"

#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace {

// A LEFT JOIN keeps consultants whose facility code matches no facility; their facility columns
// then come back null.
const QString kConsultantJoins =
    QStringLiteral("SOUDAN LEFT JOIN SISETSU ON SISETSU.nIDNo = SOUDAN.iSisetsuCode");

}  // namespace

cT_SOUDAN::cT_SOUDAN()
    : PartnerTable({QStringLiteral("nIDNo"),
                    kConsultantJoins,
                    {QStringLiteral("SISETSUSHAMEIKANA"), QStringLiteral("SISETSUSHAMEI")}}) {}

int16_t cT_SOUDAN::iGetMaxIDNo(int32_t& nMaxNo) {
    // The current base is passed to the id search, whereas the facility table passes an empty
    // condition.
    return highestOrFreeId(QStringLiteral("SOUDAN.nIDNo"), tables::currentBase(), nMaxNo);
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
    // listConditions qualifies columns with "SOUDAN." because the joined SISETSU also has columns
    // such as nIDNo. It is also handed the not-suspended test, in which a NULL iChusiFlg counts as
    // not suspended.
    return readQuery(cData, tables::Example::Tested, q, [&](tables::Conditions& w) {
        tables::partners::listConditions(w, *cData, QStringLiteral("SOUDAN."),
                                         QStringLiteral("(iChusiFlg = 0 OR iChusiFlg IS NULL)"));
    });
}

// The transaction flag is ignored: false is passed whatever the caller asks.
int16_t cT_SOUDAN::iDataUpdate_ToRyousha(const cD_SOUDAN* cData, int32_t, bool) {
    // The frame's checks and nothing else: no statement, no transaction.
    return copies(cData, false, {});
}
