/*
 * Fills the partner tables of the demo database for both bases: facilities, care managers, doctors
 * and consultants. It then links some patients to them. It must run after the patients' rows exist
 * in RIYOUSHA and RIYOUSHA_SUB, because the last statement only updates those rows and matches
 * nothing without them. Ids follow one scheme in every table, with the leading digit the base's
 * code and then a serial, so 1010002 is base 1's second and 2010001 is base 2's first. The care
 * managers' and doctors' facility codes and the patient links refer to those ids.
 */
#include "demo_partners.h"

#include "demo_data.h"

namespace demo {

// The order matters: facilities and people are inserted before the links that copy their names.
// Patients are chosen by nIDNo multiples. For example, base 1's patient 4200 is a multiple of 700,
// 300 and 600, so it gets the referring hospital 1010002 and doctors 1010001 and 1010002. Patient
// 1500, a multiple of 500 and 300, gets care manager 1010001 and doctor 1010001. The first
// doctor's name, institution and address are copied from DOCTOR by matching cIDno to iIsiCd. The
// second doctor's fields are literal copies of row 1010002, so they must change together with that
// row.
void fillPartnerTables(sqlite3* db) {
    // Facilities (invented): ids are the inserting base's digits and a serial.
    execOrThrow(
        db,
        "INSERT INTO SISETSU (iKyotenCd, iKyotenEb, nIDNo, cShamei1, cShameiKana1, "
        "cShamei1Ryaku, cSisetsuType, iKikanShubetsu, cYubinNo, cAddress1, cAddress2, cTelNo, "
        "cFaxNo, cDaihyo, nLat, nLon, nColorCode, iColorIndex, iPaymentType, "
        "iTokubetsuTikiKasan, cPcName, tUpDateTime) VALUES "
        "(1, 1, 1010001, '居宅介護支援さくら', 'キョタクカイゴシエンサクラ', 'さくら', '居宅', 0, "
        "'100-0011', '東京都千代田区内幸町1-1', 'さくらビル3階', '03-1000-0001', "
        "'03-1000-0002', '桜田 一', -1, -1, 0, 0, 0, 0, 'DEMO-PC', '2024/05/31 18:00:00'),"
        "(1, 1, 1010002, '東京中央病院', 'トウキョウチュウオウビョウイン', '中央病院', '病院', 1, "
        "'100-0012', '東京都千代田区日比谷公園2-2', '', '03-1000-0003', '03-1000-0004', "
        "'中央 院長', -1, -1, 0, 0, 0, 0, 'DEMO-PC', '2024/05/31 18:00:00'),"
        "(1, 1, 1010003, '地域包括支援センター千代田', 'チイキホウカツシエンセンターチヨダ', "
        "'包括千代田', '包括', 0, '100-0013', '東京都千代田区霞が関3-3', '', '03-1000-0005', '', "
        "'', -1, -1, 0, 0, 0, 0, 'DEMO-PC', '2024/05/31 18:00:00'),"
        "(2, 1, 2010001, '横浜みなと病院', 'ヨコハマミナトビョウイン', 'みなと病院', '病院', 1, "
        "'220-0011', '神奈川県横浜市西区高島1-1', '', '045-100-0001', '', '港 院長', -1, -1, 0, "
        "0, 0, 0, 'DEMO-PC', '2024/05/31 18:00:00')");

    // Care managers: one of each base in service, one that left.
    execOrThrow(
        db,
        "INSERT INTO CAREMANE (iKyotenCd, iKyotenEb, nIDNo, cName, cNameKana, iSisetsuCode, "
        "iJigyosyoCode, cYubinNo, cAdress1, cAdress2, cTelNo, cMobNo, cFaxNo, cMail, tBirthday, "
        "iSexKubun, iChusiFlg, cPcName, tUpDateTime) VALUES "
        "(1, 1, 1010001, '桜井 恵子', 'サクライ ケイコ', 1010001, 1010003, '100-0011', "
        "'東京都千代田区内幸町1-1', 'さくらビル3階', '03-1000-0001', '090-1000-0001', "
        "'03-1000-0002', 'sakurai@sakura.example', '1970/04/01 00:00:00', 2, 0, 'DEMO-PC', "
        "'2024/05/31 18:00:00'),"
        "(1, 1, 1010002, '佐藤 正', 'サトウ タダシ', 1010001, 0, '100-0011', "
        "'東京都千代田区内幸町1-1', '', '03-1000-0001', '', '', '', NULL, 1, 1, 'DEMO-PC', "
        "'2024/05/31 18:00:00'),"
        "(2, 1, 2010001, '港 由美', 'ミナト ユミ', 2010001, 0, '220-0011', "
        "'神奈川県横浜市西区高島1-1', '', '045-100-0001', '', '', '', NULL, 2, NULL, 'DEMO-PC', "
        "'2024/05/31 18:00:00')");

    // Doctors: keyed by the decimal text of their number.
    execOrThrow(
        db,
        "INSERT INTO DOCTOR (iKyotenCd, iKyotenEb, cIDno, cName, cNameKana, cKikan, cKikanKana, "
        "cYubinNo, cAddress1, cAddress2, cTelNo, cFaxNo, iSisetsuCode, iHandWritingFlg, "
        "iSyokaiDouiON, iSaiDouiON, iDouiiraiON, cPcName, tUpDateTime) VALUES "
        "(1, 1, '1010001', '中央 太郎', 'チュウオウ タロウ', '東京中央病院', "
        "'トウキョウチュウオウビョウイン', '100-0012', '東京都千代田区日比谷公園2-2', '', "
        "'03-1000-0003', '03-1000-0004', 1010002, 0, 1, 1, 0, 'DEMO-PC', '2024/05/31 18:00:00'),"
        "(1, 1, '1010002', '中央 花子', 'チュウオウ ハナコ', '東京中央病院', "
        "'トウキョウチュウオウビョウイン', '100-0012', '東京都千代田区日比谷公園2-2', '', "
        "'03-1000-0003', '03-1000-0004', 1010002, 1, 1, 0, 1, 'DEMO-PC', '2024/05/31 18:00:00'),"
        "(2, 1, '2010001', '港 次郎', 'ミナト ジロウ', '横浜みなと病院', "
        "'ヨコハマミナトビョウイン', '220-0011', '神奈川県横浜市西区高島1-1', '', "
        "'045-100-0001', '', 2010001, 0, 0, 0, 0, 'DEMO-PC', '2024/05/31 18:00:00')");

    // Consultants.
    execOrThrow(
        db,
        "INSERT INTO SOUDAN (iKyotenCd, iKyotenEb, nIDNo, cName, cNameKana, cNameRyaku, "
        "iSisetsuCode, cKikan, cKikanKana, cYubinNo, cAdress1, cTelNo, iChusiFlg, iSexKubun, "
        "iShikakuKubun, iSyokushuKubun, iYaku, iLookAllRiyousya, iWebLicense, iLookCharge, "
        "cMail1, cPcName, tUpDateTime) VALUES "
        "(1, 1, 1010001, '千代田 相談', 'チヨダ ソウダン', '千代田', 1010003, "
        "'地域包括支援センター千代田', 'チイキホウカツシエンセンターチヨダ', '100-0013', "
        "'東京都千代田区霞が関3-3', '03-1000-0005', 0, 1, 1, 1, 1, 0, 0, 0, "
        "'soudan@chiyoda.example', 'DEMO-PC', '2024/05/31 18:00:00'),"
        "(2, 1, 2010001, '高島 相談', 'タカシマ ソウダン', '高島', 0, '', '', '220-0011', "
        "'神奈川県横浜市西区高島1-2', '045-100-0002', 0, 2, 1, 1, 1, 0, 0, 0, '', 'DEMO-PC', "
        "'2024/05/31 18:00:00')");

    // Links of some patients, with the copies that the partner operations keep current.
    execOrThrow(
        db,
        "UPDATE RIYOUSHA_SUB SET iCareCd = 1010001, cCareName = '桜井 恵子', cCareTelNo = "
        "'03-1000-0001', iCareSisetsuCd = 1010003 WHERE iKyotenCd = 1 AND nIDNo % 500 = 0;"
        "UPDATE RIYOUSHA_SUB SET iCareCd = 2010001, cCareName = '港 由美', cCareTelNo = "
        "'045-100-0001', iCareSisetsuCd = 2010001 WHERE iKyotenCd = 2 AND nIDNo % 300 = 0;"
        "UPDATE RIYOUSHA_SUB SET iSyoukaiSisetsuCd = 1010002, cSyoukaiTelNo = '03-1000-0003' "
        "WHERE iKyotenCd = 1 AND nIDNo % 700 = 0;"
        "UPDATE RIYOUSHA_SUB SET iSoudaninId = 1010001 WHERE iKyotenCd = 1 AND nIDNo % 400 = 0;"
        "UPDATE RIYOUSHA_SUB SET iIsiCd = '1010001' WHERE iKyotenCd = 1 AND nIDNo % 300 = 0;"
        "UPDATE RIYOUSHA_SUB SET iIsiCd2 = '1010002' WHERE iKyotenCd = 1 AND nIDNo % 600 = 0;"
        "UPDATE RIYOUSHA_SUB SET iIsiCd = '2010001' WHERE iKyotenCd = 2 AND nIDNo % 200 = 0;"
        "UPDATE RIYOUSHA SET cDouiIsiName1 = (SELECT d.cName FROM RIYOUSHA_SUB s JOIN DOCTOR d "
        "ON d.cIDno = s.iIsiCd WHERE s.iKyotenCd = RIYOUSHA.iKyotenCd AND s.iKyotenEb = "
        "RIYOUSHA.iKyotenEb AND s.nIDNo = RIYOUSHA.nIDNo), cDouiIsiKikan1 = (SELECT d.cKikan "
        "FROM RIYOUSHA_SUB s JOIN DOCTOR d ON d.cIDno = s.iIsiCd WHERE s.iKyotenCd = "
        "RIYOUSHA.iKyotenCd AND s.iKyotenEb = RIYOUSHA.iKyotenEb AND s.nIDNo = RIYOUSHA.nIDNo), "
        "cDouiIsiAdd1 = (SELECT d.cAddress1 FROM RIYOUSHA_SUB s JOIN DOCTOR d ON d.cIDno = "
        "s.iIsiCd WHERE s.iKyotenCd = RIYOUSHA.iKyotenCd AND s.iKyotenEb = RIYOUSHA.iKyotenEb AND "
        "s.nIDNo = RIYOUSHA.nIDNo) WHERE EXISTS (SELECT 1 FROM RIYOUSHA_SUB s WHERE s.iKyotenCd "
        "= RIYOUSHA.iKyotenCd AND s.iKyotenEb = RIYOUSHA.iKyotenEb AND s.nIDNo = RIYOUSHA.nIDNo "
        "AND s.iIsiCd IS NOT NULL);"
        "UPDATE RIYOUSHA SET cDouiIsiName2 = '中央 花子', cDouiIsiKikan2 = '東京中央病院', "
        "cDouiIsiAdd2 = '東京都千代田区日比谷公園2-2' WHERE EXISTS (SELECT 1 FROM RIYOUSHA_SUB s "
        "WHERE s.iKyotenCd = RIYOUSHA.iKyotenCd AND s.iKyotenEb = RIYOUSHA.iKyotenEb AND s.nIDNo "
        "= RIYOUSHA.nIDNo AND s.iIsiCd2 = '1010002')");
}

}  // namespace demo
