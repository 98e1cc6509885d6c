// The configurable patient list on 32,767 patients of one base, with a 20-column
// "FieldSet01.ini" over every join: the read through cT_RIYOUSHA::iDataReadGrid (window
// statement, list statement, gGridData and the records) against the same statement prepared
// on a plain SQLite connection and stepped to its end. Prints both figures and the ratio
// (target: under 1 s, at most 1.5 x); asserts nothing.
//
//   patient_list_bench [runs]

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "patient_example.h"
#include "pelmark_fixture.h"
#include "platform/sys/program.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"
#include "tables/patient_list_statement.h"

namespace {

using bench::kPatients;
using bench::median;

// Twenty columns of every kind the list knows, a few with display texts.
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
    "10,病名,cHKSyobyouName,20,0,0\r\n"
    "11,住所,cAdress1,20,0,0\r\n"
    "12,電話,cTelNo,12,0,0\r\n"
    "13,FB,iFBUmu,4,0,1\r\n"
    "14,ケアマネ,cName,12,0,2\r\n"
    "15,施設,cShamei1,12,0,3\r\n"
    "16,保険,cRyaku,8,0,4\r\n"
    "17,担当,cName,12,0,6\r\n"
    "18,確認,HokenChk_CNT,4,0,8\r\n"
    "19,介護,cName,8,0,15\r\n"
    "20,駅,,8,0,17\r\n";

void fillPatients(testsupport::TestDatabase& db) {
    bench::fillPelmarkPatients(db);
    bench::fillPatientListData(db, 30);
    db.exec(QStringLiteral(
        "UPDATE RIYOUSHA_SUB SET iFBUmu = nIDNo % 2, iCareCd = 1 + nIDNo % 30,"
        " iCareSisetsuCd = 1 + nIDNo % 30, iCareType = 1 + nIDNo % 3, iAddressSet = 0,"
        " cStation1 = '駅' || (nIDNo % 50), iHKSyobyou01Flg = nIDNo % 2"));
    db.exec(QStringLiteral(
        "INSERT INTO CODE (iBunrui, nIDNo, cName) VALUES (8, 1, '要支援'), (8, 2, '要介護1'),"
        " (8, 3, '要介護2')"));
    db.exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO HOKENSHOU_CHECK (iKyotenCd, iKyotenEb, nRiyoushaIDNo, iHokenshouStatus,"
            " tBeforeDay) SELECT 1, 1, i, 1, '2024/04/01 00:00:00' FROM n WHERE i % 3 = 0")
            .arg(kPatients));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sys::keepFreedMemory();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    testsupport::TestDatabase db;
    db.programFolder()->write(QStringLiteral("FieldSet01.ini"), QString::fromUtf8(kFieldSet));
    gKyotenCd = 1;
    gKyotenEb = 1;
    fillPatients(db);

    auto ado = bench::connected(db);
    cT_RIYOUSHA t;
    t.iInit(ado);
    gnGridColAdd = 13;
    cD_RIYOUSHA example = testsupport::anyPatient();
    example.iSejutuEnd(1);

    // The statement the read runs, prepared bare on SQLite with the engine's functions.
    QString refusal;
    const patientlist::ListStatement list =
        patientlist::listStatement(example, patientlist::ListRequest{}, refusal);
    const QByteArray translated = bench::translatedText(db.connectionString(), list.sql.sql);
    sqlite3* raw = bench::openBare(db);

    std::vector<double> readMs, bareMs, recordsetMs;
    // Besides the bare statement, the same statement opened through a recordset and every
    // cell read.
    const auto bareAndRecordset = [&] {
        const double bareRun = bench::bareQueryMs(raw, translated, kPatients);
        QElapsedTimer timer;
        timer.start();
        db::Recordset rs;
        rs.open(list.sql.sql, ado->connection(), db::adOpenKeyset, db::adLockReadOnly,
                db::adCmdText, list.sql.parameters);
        const int n = rs.fieldCount();
        for (; !rs.eof(); rs.moveNext())
            for (int i = 0; i < n; ++i) (void)rs.field(i).value();
        recordsetMs.push_back(timer.nsecsElapsed() / 1e6);
        return bareRun;
    };
    if (!bench::timedAgainstBare(
            t, runs, "read", [&] { return t.iDataReadGrid(&example); }, bareAndRecordset, readMs,
            bareMs))
        return 1;
    sqlite3_close(raw);
    const double read = median(readMs), bare = median(bareMs);
    std::printf("configurable list, %d patients, %d configured columns, every join:\n", kPatients,
                int(gnGridColCnt));
    std::printf("  iDataReadGrid (statement, gGridData, records): median %.1f ms (target < 1000)\n",
                read);
    std::printf("  same statement on SQLite, stepped to its end:   median %.1f ms\n", bare);
    std::printf("  ratio %.2f (target at most 1.50)\n", read / bare);
    std::printf(
        "  (the statement opened through a recordset and every cell read: median %.1f ms)\n",
        median(recordsetMs));
    std::printf("  sample row: %s | %s | %s | %s | %s\n", qPrintable(gGridData(0, 1)),
                qPrintable(gGridData(0, 4)), qPrintable(gGridData(0, 6)),
                qPrintable(gGridData(0, 8)), qPrintable(gGridData(0, 9)));
    return 0;
}
