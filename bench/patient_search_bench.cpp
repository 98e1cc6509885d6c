// The general patient search and the consent-date list on 32,767 patients of one base:
//  - cT_RIYOUSHA::iDataReadGridSearch with a 20-column "FieldSet01.ini" over every kind of the
//    search and a stored condition in "GeneralSearchTerms.ini" that admits every patient,
//    against the same statement prepared on a plain SQLite connection and stepped to its end
//    (target: under 1 s, at most 1.5 x);
//  - cT_RIYOUSHA::iDataReadGrid_Douisho over 12 months, each patient with consent records in
//    every month (target: under 1 s).
// The two runs of each pair are measured back to back; medians are printed, nothing is
// asserted.
//
//   patient_search_bench [runs]

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "pelmark_fixture.h"
#include "platform/sys/program.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"
#include "tables/patient_list_statement.h"

namespace {

using bench::kPatients;
using bench::median;

// Twenty columns of the search's kinds 0 to 7, a few with display texts or era dates.
const char* const kFieldSet =
    "1,ID,nIDNo,8,0,0\r\n"
    "2,氏名,cName,16,0,0\r\n"
    "3,区分,iSejutsuKubun,4,0,0\r\n"
    "4,カナ,cNameKana,16,0,0\r\n"
    "5,生年月日,tBirthday,12,0,0\r\n"
    "6,性別,iSex,4,0,0\r\n"
    "7,転帰,iTenki,4,0,0\r\n"
    "8,負担,iFutanritsu,4,0,0\r\n"
    "9,距離,nLenFix,8,0,0\r\n"
    "10,住所,cAdress1,20,0,0\r\n"
    "11,電話,cTelNo,12,0,0\r\n"
    "12,同意,tDouiDay1,12,0,0\r\n"
    "13,FB,iFBUmu,4,0,1\r\n"
    "14,駅,cStation1,8,0,1\r\n"
    "15,ケアマネ,cName,12,0,2\r\n"
    "16,施設,cShamei1,12,0,3\r\n"
    "17,保険,cRyaku,8,0,4\r\n"
    "18,入所,cShamei1,12,0,5\r\n"
    "19,担当,cName,12,0,6\r\n"
    "20,医療機関,cShamei1,12,0,7\r\n";

void fillPatients(testsupport::TestDatabase& db) {
    bench::fillPelmarkPatients(db);
    bench::fillPatientListData(db, 70);
    db.exec(QStringLiteral("UPDATE RIYOUSHA SET tDouiDay1 = '2024/04/10 00:00:00'"));
    db.exec(QStringLiteral(
        "UPDATE RIYOUSHA_SUB SET iFBUmu = nIDNo % 2, cCareName = 'ケアマネ' || (1 + nIDNo % 30),"
        " iCareSisetsuCd = 1 + nIDNo % 30, iSisetsuCd = 31 + nIDNo % 30,"
        " iIsiCd = CAST(1 + nIDNo % 10 AS TEXT), cStation1 = '駅' || (nIDNo % 50)"));
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
        "INSERT INTO DOCTOR (iKyotenCd, iKyotenEb, cIDno, iSisetsuCode) SELECT 1, 1, CAST(i AS "
        "TEXT),"
        " 60 + i FROM n"));
    // Consent records: record 0 in each month of 2024/04 to 2025/03, record 1 in every third.
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1),"
                " m(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM m WHERE k < 11) "
                "INSERT INTO DOUIKIROKU (iKyotenCd, iKyotenEb, nIDNo, tDouiYM, iDouiNo, tDouiDay1,"
                " tDouiDay2) "
                "SELECT 1, 1, i, strftime('%Y/%m', date('2024-04-01', '+' || k || ' months')), no,"
                " CASE WHEN no = 0 THEN date('2024-04-01', '+' || k || ' months') || ' 00:00:00'"
                " END, CASE WHEN no = 1 THEN date('2024-04-15', '+' || k || ' months') ||"
                " ' 00:00:00' END"
                " FROM n, m, (SELECT 0 AS no UNION ALL SELECT 1) WHERE no = 0 OR k % 3 = 0")
                .arg(kPatients));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sys::keepFreedMemory();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    testsupport::TestDatabase db;
    db.programFolder()->write(QStringLiteral("FieldSet01.ini"), QString::fromUtf8(kFieldSet));
    db.programFolder()->write(QStringLiteral("GeneralSearchTerms.ini"),
                              QStringLiteral("where (RIYOUSHA.iDelFlg IS NULL OR "
                                             "RIYOUSHA.iDelFlg = 0) AND RIYOUSHA.nIDNo > 0\r\n"));
    gKyotenCd = 1;
    gKyotenEb = 1;
    fillPatients(db);

    auto ado = bench::connected(db);
    cT_RIYOUSHA t;
    t.iInit(ado);
    gnGridColAdd = 13;

    // The statement the search runs, prepared bare on SQLite with the engine's functions.
    QString refusal;
    const patientlist::ListStatement search = patientlist::searchStatement(refusal);
    const QByteArray translated = bench::translatedText(db.connectionString(), search.sql.sql);
    sqlite3* raw = bench::openBare(db);

    cD_RIYOUSHA example;
    example.nIDNo(0);
    const patientlist::ConsentList consent =
        patientlist::consentListStatement(example, "2024/04/01", "2025/03/31");
    const QByteArray consentPatients =
        bench::translatedText(db.connectionString(), consent.patients.sql);
    const QByteArray consentRecords =
        bench::translatedText(db.connectionString(), consent.records.sql);
    const int recordRows =
        int(db.rows(QStringLiteral("SELECT COUNT(*) FROM DOUIKIROKU"))[0][0].toInt());
    std::vector<double> searchMs, bareMs, consentMs, consentBareMs;
    if (!bench::timedAgainstBare(
            t, runs, "search", [&] { return t.iDataReadGridSearch(); },
            [&] { return bench::bareQueryMs(raw, translated, kPatients); }, searchMs, bareMs))
        return 1;
    const int searchColumns = int(gnGridColCnt);
    const QString searchSample = gGridData(0, 1) + " | " + gGridData(0, 4) + " | " +
                                 gGridData(0, 5) + " | " + gGridData(0, 14) + " | " +
                                 gGridData(0, 18);
    if (!bench::timedAgainstBare(
            t, runs, "consent list",
            [&] { return t.iDataReadGrid_Douisho(&example, "2024/04/01", "2025/03/31"); },
            [&] {
                return bench::bareQueryMs(raw, consentPatients, kPatients) +
                       bench::bareQueryMs(raw, consentRecords, recordRows);
            },
            consentMs, consentBareMs))
        return 1;
    sqlite3_close(raw);
    const double read = median(searchMs), bare = median(bareMs);
    std::printf("general search, %d patients, %d configured columns, stored condition:\n",
                kPatients, searchColumns);
    std::printf(
        "  iDataReadGridSearch (files, statement, gGridData, records): median %.1f ms "
        "(target < 1000)\n",
        read);
    std::printf("  same statement on SQLite, stepped to its end:              median %.1f ms\n",
                bare);
    std::printf("  ratio %.2f (target at most 1.50)\n", read / bare);
    std::printf("  sample row: %s\n", qPrintable(searchSample));
    std::printf("consent-date list, %d patients, 12 months (%d columns):\n", kPatients,
                int(gGridData.cols()));
    std::printf("  iDataReadGrid_Douisho: median %.1f ms (target < 1000)\n", median(consentMs));
    std::printf(
        "  its two statements on SQLite, stepped to their ends: median %.1f ms (%d consent "
        "records)\n",
        median(consentBareMs), recordRows);
    std::printf("  sample row: %s | %s | %s | %s\n", qPrintable(gGridData(0, 1)),
                qPrintable(gGridData(0, 3)), qPrintable(gGridData(0, 13)),
                qPrintable(gGridData(0, 25)));
    return 0;
}
