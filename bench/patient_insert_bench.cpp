// Patient inserts with person codes, on database files: 1,000 new patients, each through
// cT_RIYOUSHA::iDataInsert in a transaction of its own, with "WENK.QOV" present, so that each
// searches the same person in this base and in two site databases (ALLDB of a central
// database of its own) and then draws a new person code there. Every database holds
// `existing` patients already, born over forty years, so each birthday has a few of them. Prints
// the total and the time per insert, and for comparison the same inserts without the person codes
// and the drawing of codes alone; asserts nothing.
//
//   patient_insert_bench [inserts] [existing]

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "platform/ui/msgbox.h"
#include "tables/cT_RIYOUSHA.h"
#include "test_database.h"

namespace {

// `count` patients of base 1-1 with ids from `first` on, none of them the benchmark's people.
void fill(testsupport::TestDatabase& db, int first, int count) {
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %2) INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, "
                           "cName, iSex, tBirthday, iSejutsuKubun, cFMCode) SELECT 1, 1, i, "
                           "'既存' || i, i % 2, strftime('%Y/%m/%d 00:00:00', '1930-01-01', "
                           "'+' || (i * 37 % 14600) || ' days'), 0, 20500000 + i FROM n")
                .arg(first)
                .arg(first + count - 1));
}

// Runs `insert` for ids first … first + n - 1; milliseconds, or -1 after a failure.
double timed(int first, int n, const std::function<int16_t(int32_t)>& insert) {
    QElapsedTimer clock;
    clock.start();
    for (int32_t id = first; id < first + n; ++id)
        if (insert(id) != 0) return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

void report(const char* what, double ms, int n) {
    if (ms < 0)
        std::printf("%-34s failed\n", what);
    else
        std::printf("%-34s %8.1f ms  %7.3f ms each\n", what, ms, ms / n);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int existing = argc > 2 ? std::max(0, std::atoi(argv[2])) : 5000;
    testsupport::TestDatabase db;  // the program folder, "adodb.ini"
    testsupport::TestDatabase central(db.folder(), QStringLiteral("central.db"));
    testsupport::TestDatabase siteA(db.folder(), QStringLiteral("SiteA.db"));
    testsupport::TestDatabase siteB(db.folder(), QStringLiteral("SiteB.db"));
    db.programFolder()->writeAdodbIni(db.connectionString());
    db.programFolder()->writeAdodbIni(central.connectionString(), "adodb_code.ini");
    central.exec(
        "INSERT INTO ALLDB (nIDNo, cDBconnection, cDBname, iUseFlg) VALUES (1, 'SiteA', "
        "'A', 1), (2, 'SiteB', 'B', 1)");
    fill(db, 1, existing);
    fill(siteA, 1, existing);
    fill(siteB, 1, existing);
    gKyotenCd = 1;
    gKyotenEb = 1;
    ui::MsgBoxScript boxes;  // none is expected; a box would be answered, not shown

    auto ado = std::make_shared<cT_ADODB>();
    cT_RIYOUSHA t;
    if (ado->iInit(db.connectionString()) != 0 || ado->iConnect() != 0 || t.iInit(ado) != 0) {
        std::fprintf(stderr, "connect failed: %s\n", qPrintable(ado->sErrMsg()));
        return 1;
    }
    const auto insert = [&](int32_t id) {
        cD_RIYOUSHA r;
        r.nIDNo(id);
        r.cName(QStringLiteral("新規 %1").arg(id));
        r.iSex(1);
        // Birthdays as typed ("1950/4/1"), over the same forty years as the patients there.
        r.tBirthday(
            QDate(1930, 1, 1).addDays(id * 37 % 14600).toString(QStringLiteral("yyyy/M/d")));
        r.iSejutsuKubun(0);
        const int16_t rc = t.iDataInsert(&r);
        if (rc != 0) std::fprintf(stderr, "%s\n", qPrintable(t.sErrMsg()));
        return rc;
    };

    std::printf("%d inserts, %d patients in this base and in each of 2 site databases\n", n,
                existing);
    const int first = existing + 1;
    const double plain = timed(first, n, insert);
    db.programFolder()->write("WENK.QOV", "");
    const double withCodes = timed(first + n, n, insert);
    const double codes = timed(0, n, [](int32_t) {
        return cT_RIYOUSHA::iHBK_FCODE_GET(5, 2024) > 0 ? int16_t(0) : int16_t(-1);
    });
    report("insert with person code", withCodes, n);
    report("insert without (no WENK.QOV)", plain, n);
    report("drawing a code alone", codes, n);
    std::printf("target: 1,000 inserts with person codes under 3 s: %s (%.2f s)\n",
                withCodes >= 0 && withCodes * 1000.0 / n < 3000 ? "met" : "NOT met",
                withCodes * 1000.0 / n / 1000.0);
    if (!boxes.shown().empty())
        std::printf("%zu boxes shown, the first: %s\n", boxes.shown().size(),
                    qPrintable(boxes.shown().front().prompt));
    return 0;
}
