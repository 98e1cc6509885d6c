#include "demo_consent.h"

#include "demo_data.h"

namespace demo {

void fillConsentRecords(sqlite3* db) {
    // Every fifth patient: record 0 of May and June 2024, copied from the patient's consent
    // fields, with the packed settings of the consent forms; every tenth also has record 1 of
    // June with a second doctor. May's forms are printed and obtained, June's are not yet.
    const char* const copy =
        "INSERT INTO DOUIKIROKU (iKyotenCd, iKyotenEb, nIDNo, tDouiYM, iDouiNo, cDouiDairiNin, "
        "cDouiDairiNin2, cBikou, cBikou2, iSejutuBui1, iSejutuBui2, iSejutuBui3, iSejutuBui4, "
        "iSejutuBui5, iHenke, iOnan, iDenki, cDouiIsiName1, cDouiIsiKikan1, cDouiIsiAdd1, "
        "cDouiByoumei1, tDouiDay1, tDouiKaryoS1, tDouiKaryoE1, iHKHariUmu, iHKKyuUmu, "
        "iHKDekiUmu, iSejutuBui11, iSejutuBui12, iSejutuBui13, iSejutuBui14, iSejutuBui15, "
        "iHenke1, iOnan1, iDenki1, iHKHari1Umu, iHKKyu1Umu, iHKDeki1Umu, cDouiIsiName2, "
        "cDouiIsiKikan2, cDouiIsiAdd2, cDouiByoumei2, tDouiDay2, tDouiKaryoS2, tDouiKaryoE2, "
        "iDouishoSaishutokuKikan, iDouiShubetsu1, iDouiShubetsu2, iDouiKikan1, iKikanUpdate1, "
        "iDouiKikan2, iKikanUpdate2, cItiranBikou, iDoui1CalcType, iDoui2CalcType, "
        "iKikanCalcType, iOutputFlg, iGetFlg, tDouiDayTemp, tdouiKaryoSTemp, tdouiKaryoETemp, "
        "iOutputFlgHenkei, iGetFlgHenkei, iDouiHospOutFlg, iDouiIsiOutFlg, iDouiIraiType, "
        "cKobetuDouiIrai, iSejutsuKubun) "
        "SELECT iKyotenCd, iKyotenEb, nIDNo, m.ym, m.no, '', '', '', '', 1, 0, 0, 0, 0, 0, 0, 0, "
        "CASE m.no WHEN 0 THEN IFNULL(cDouiIsiName1, '') ELSE '医師 港' END, "
        "IFNULL(cDouiIsiKikan1, ''), '', IFNULL(cDouiByoumei1, ''), tDouiDay1, tDouiKaryoS1, "
        "tDouiKaryoE1, IFNULL(iHKHariUmu, 0), IFNULL(iHKKyuUmu, 0), 0, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, '', '', '', '', NULL, NULL, NULL, 1, 0, 0, 6, 1, 0, 0, "
        "CASE WHEN m.ym = '2024/05' THEN '5月分 回収済' END, 0, 0, 0, m.done, m.done, "
        "CASE WHEN m.done = 1 THEN tDouiDay1 END, tDouiKaryoS1, tDouiKaryoE1, 0, 0, m.done, "
        "m.done, 0, '', iSejutsuKubun "
        "FROM RIYOUSHA, (SELECT '2024/05' AS ym, 0 AS no, 1 AS done UNION ALL "
        "SELECT '2024/06', 0, 0 UNION ALL SELECT '2024/06', 1, 0) AS m "
        "WHERE nIDNo % 500 = 0 AND (m.no = 0 OR nIDNo % 1000 = 0)";
    execOrThrow(db, copy);
}

}  // namespace demo
