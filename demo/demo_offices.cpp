#include "demo_offices.h"

#include <sqlite3.h>

#include <QString>
#include <QStringList>
#include <stdexcept>
#include <string>

#include "demo_data.h"

namespace demo {

void fillOfficeTables(sqlite3* db) {
    // Offices (invented): each base has its head office (iType 0, the start of the visit
    // routes, placed on the map in milliseconds of arc); the first base also a receiving
    // agent with a bank account and a group-claim office.
    const QString corp =
        QStringLiteral(
            "INSERT INTO CORP (iKyotenCd, iKyotenEb, nIDNo, iType, cShamei1, cShamei2, "
            "cShameiKana1, cDaihyo, cDaihyoKana, cYubinNo, cAddress1, cAddress2, cTelNo, cFaxNo, "
            "cJigyouReceiptName, cJigyousyoNo, cKinyuName, cKinyuSiten, cKinyuNo, cKinyuSitenNo, "
            "iKinSyubetsu, iKinSiten, iKozaType, iKozaKubun, cKozaBangou, cKozaMeigi1, cKozaKana, "
            "nLat, nLon, iKyotenToshiNo, iTokubetsuTikiKasan, cEmail, cPcName, tUpDateTime) VALUES "
            "(1, 1, 1, 0, '青葉訪問マッサージ', '本社', 'アオバホウモンマッサージ', '青葉 一郎', "
            "'アオバ イチロウ', '100-0001', '東京都千代田区千代田1-1', '青葉ビル2階', "
            "'03-0000-0001', '03-0000-0002', '青葉訪問マッサージ', '1310000001', '', '', '', '', "
            "-1, -1, -1, -1, '', '', '', %1, %2, 0, 0, 'info@aoba.example', "
            "'DEMO-PC', '2024/05/31 18:00:00'),"
            "(1, 1, 2, 1, '青葉施術者会', '', 'アオバセジュツシャカイ', '青葉 二郎', 'アオバ "
            "ジロウ', "
            "'100-0002', '東京都千代田区皇居外苑2-2', '', '03-0000-0003', '', '青葉施術者会', "
            "'1310000002', '青空銀行', '丸の内支店', '0999', '001', 1, 2, 1, 1, '1234567', "
            "'アオバセジュツシャカイ', 'アオバセジュツシャカイ', -1, -1, 0, 0, '', 'DEMO-PC', "
            "'2024/05/31 18:00:00'),"
            "(1, 1, 3, 3, '青葉団体請求', '', 'アオバダンタイセイキュウ', '青葉 三郎', '', "
            "'100-0003', '東京都千代田区大手町3-3', '', '03-0000-0004', '', '青葉団体請求', "
            "'1310000003', '', '', '', '', -1, -1, -1, -1, '', '', '', -1, -1, 0, 1, '', "
            "'DEMO-PC', "
            "'2024/05/31 18:00:00'),"
            "(2, 1, 1, 0, '湊浜訪問鍼灸', '本社', 'ミナトハマホウモンシンキュウ', '湊浜 花子', "
            "'ミナトハマ ハナコ', '220-0001', '神奈川県横浜市西区みなとみらい1-1', '', "
            "'045-000-0001', '045-000-0002', '湊浜訪問鍼灸', '1410000001', '', '', '', '', -1, -1, "
            "-1, -1, '', '', '', %3, %4, 0, 0, '', 'DEMO-PC', '2024/05/31 18:00:00')")
            .arg(kMainOffice.lat)
            .arg(kMainOffice.lon)
            .arg(kSecondOffice.lat)
            .arg(kSecondOffice.lon);
    execOrThrow(db, corp.toUtf8().constData());

    // Base settings: one row per base; the second base reckons its distances in metres.
    execOrThrow(
        db,
        "INSERT INTO CORP_SUB (iKyotenCd, iKyotenEb, iClosingMonth, nDairiID_Def, nTantou_Def, "
        "tHatsubyou_Def, cGeninKeika_Def, iSeiKyuKubun_Def, iJikofutanKubun_Def, "
        "cSetaiTsuzuki_Def, iReseptFixedDay, iChargeFixedDay, iConsentFixedDay, iDistanceUnit, "
        "iSeikyuHosei, cHoseiStartYM, iSyokaiDouiON, iTsLockOff, tUpDateTime) VALUES "
        "(1, 1, 3, 2, 0, '', '加齢による筋力低下', 1, 0, '本人', 10, 10, 25, 0, 0, '', 1, 0, "
        "'2024/05/31 18:00:00'),"
        "(2, 1, 3, 0, 0, '', '', 1, 0, '本人', 10, 15, 25, 1, 1, '2024/04', 0, 0, "
        "'2024/05/31 18:00:00')");

    // Parking places in the patients' towns: in use, one marked deleted, and one of the
    // second base. Each lies over 4 km north or south of its office, so that the base
    // display (1:200,000) shows its name clear of the office's.
    struct Parking {
        int base;
        int id;
        const char* name;
        int type;
        const char* town;
        const char* rest;
        const char* note;
        int deleted;
    };
    const Parking parkings[] = {
        {1, 1, "栄町コインパーク", 3, "東京都青葉区栄町", "2-5", "1時間300円", 0},
        {1, 2, "山田様宅 敷地内", 2, "東京都緑ケ丘市港南", "4-4", "門の内側", 0},
        {1, 3, "旧 月極駐車場", 6, "東京都青葉区若宮", "5-5", "契約終了", 1},
        {2, 1, "栄町公道", 5, "神奈川県湊浜市栄町", "1-2", "", 0},
    };
    QStringList rows;
    for (const Parking& p : parkings) {
        const Town* town = townNamed(QString::fromUtf8(p.town));
        if (!town) throw std::runtime_error(std::string("no demo town ") + p.town);
        const Position at = offsetBy(town->centre, 40, 50);
        rows << QStringLiteral(
                    "(%1, 1, %2, '%3', %4, '%5', '%6', %7, %8, '%9', %10, 'DEMO-PC', "
                    "'2024/05/31 18:00:00')")
                    .arg(p.base)
                    .arg(p.id)
                    .arg(QString::fromUtf8(p.name))
                    .arg(p.type)
                    .arg(town->code.left(3) + QLatin1Char('-') + town->code.mid(3),
                         town->name + QString::fromUtf8(p.rest))
                    .arg(at.lat)
                    .arg(at.lon)
                    .arg(QString::fromUtf8(p.note))
                    .arg(p.deleted);
    }
    execOrThrow(db,
                ("INSERT INTO PARKING (iKyotenCd, iKyotenEb, nIDNo, cParkingName, iType, cYubinNo, "
                 "cAddress1, nLat, nLon, cBikou, iDelFlg, cPcName, tUpDateTime) VALUES " +
                 rows.join(QLatin1Char(',')))
                    .toUtf8()
                    .constData());
}

}  // namespace demo
