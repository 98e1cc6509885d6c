// Pelmark's extraction statement on the embedded engine against the same query written by
// hand for SQLite: 32,767 patients, both read to the end with every column, in the same run
// and on the same file. The translated text is what the engine prepares for the window's
// T-SQL; the hand-written one has the same joins and the same result (checked row by row).
// Also times the first and later runs through the whole data layer (open, translate,
// prepare, read), as the window pays them. Prints the figures and both query plans;
// asserts nothing but the equality of the results.
//
//   extraction_bench [runs]

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/globals.h"
#include "pelmark_fixture.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"
#include "tools/pelmark/frmPelmark.h"

namespace {

using bench::kPatients;
using bench::median;

// The extraction for base 1/1, 本申請, massage, ended patients included, written for SQLite.
const char* const kHandWritten =
    "SELECT TR.iKyotenCd, TR.iKyotenEb, TR.nIDNo AS nRiyoushaID, TR.cName AS sRiyoushaName,"
    " TR.iSejutsuKubun, TR.tExpireDay, r_sub.iRiyouHokenKbn,"
    " CASE r_sub.iRiyouHokenKbn WHEN 1 THEN '後期高齢' WHEN 2 THEN '国民健康保険' WHEN 3 THEN "
    "'社会保険'"
    " WHEN 4 THEN '協会けんぽ' WHEN 5 THEN 'その他' WHEN 6 THEN '生活保護' END AS sHokenKBNName,"
    " TR.iPtype AS nOldShosikiNo, hon.cFileName AS sOldFileName, hon.cDispName AS sOldShosikiName,"
    " succ.nIDNo AS nNewShosikiNo, succ.cDispName AS sNewShosikiName"
    " FROM RIYOUSHA TR"
    " LEFT JOIN RIYOUSHA_SUB r_sub ON r_sub.iKyotenCd = TR.iKyotenCd AND r_sub.iKyotenEb = "
    "TR.iKyotenEb"
    "  AND r_sub.nIDNo = TR.nIDNo"
    " LEFT JOIN SHINSEISYO hon ON hon.iPrintType = 0 AND hon.nIDNo = TR.iPtype"
    " LEFT JOIN (SELECT s.nIDNo, s.cDispName, replace(s.cFileName, 'R06@', '') AS k"
    "   FROM SHINSEISYO s JOIN (SELECT MAX(nIDNo) AS nIDNo FROM SHINSEISYO"
    "     WHERE iPrintType = 0 AND cFileName LIKE 'R06@%' GROUP BY cFileName) m ON m.nIDNo = "
    "s.nIDNo"
    "   WHERE s.iPrintType = 0) succ"
    "  ON succ.k = replace(replace(hon.cFileName, 'H22@', ''), 'R02@', '')"
    " WHERE TR.nIDNo > 0 AND TR.iKyotenCd = 1 AND TR.iKyotenEb = 1 AND TR.iSejutsuKubun = 0"
    "  AND TR.iKaigoLv <> 1"
    " ORDER BY TR.iKyotenCd, TR.iKyotenEb, TR.nIDNo";

void plan(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &st, nullptr) !=
        SQLITE_OK) {
        std::printf("  (no plan: %s)\n", sqlite3_errmsg(db));
        return;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        std::printf("  %3d %3d  %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
}

// The window's way: a connection of the data layer, the statement opened and read to its end.
double throughDataLayer(const QString& cs, const QString& sql, const db::Parameters& params,
                        double* recordsetMs = nullptr) {
    QElapsedTimer t;
    t.start();
    db::Connection con;
    con.open(cs);
    const double opened = t.nsecsElapsed() / 1e6;
    db::Recordset rs;
    rs.open(sql, con, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText, params);
    const double queried = t.nsecsElapsed() / 1e6;
    int count = 0;
    const int n = rs.fieldCount();
    for (; !rs.eof(); rs.moveNext()) {
        ++count;
        for (int i = 0; i < n; ++i) (void)rs.field(i).value();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (recordsetMs) {
        // Once more on the connection that is open now: the recordset alone.
        QElapsedTimer again;
        again.start();
        db::Recordset rs2;
        rs2.open(sql, con, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText, params);
        for (; !rs2.eof(); rs2.moveNext())
            for (int i = 0; i < n; ++i) (void)rs2.field(i).value();
        *recordsetMs = again.nsecsElapsed() / 1e6;
    }
    std::printf("  data layer: open %.1f ms, statement %.1f ms, reading %.1f ms\n", opened,
                queried - opened, ms - queried);
    if (count != kPatients) {
        std::fprintf(stderr, "data layer: %d rows instead of %d\n", count, kPatients);
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::keepFreedMemory();  // as the programs do
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    testsupport::TestDatabase db;
    bench::preparePelmarkBase(db);

    frmPelmark window;
    window.findChild<QWidget*>(QStringLiteral("chkEndKanja"))->setProperty("checked", true);
    db::Parameters params;
    const QString tsqlText = window.CreateSqlSelectKanjaData(params);

    // The data layer first, on a cold process: what the first 抽出 pays.
    std::vector<double> layer;
    for (int r = 0; r < runs; ++r)
        layer.push_back(throughDataLayer(db.connectionString(), tsqlText, params));

    sqlite3* raw = bench::openBare(db);
    const QByteArray translated = bench::translatedText(db.connectionString(), tsqlText);
    const QByteArray hand(kHandWritten);

    std::printf("T-SQL:\n  %s\nTranslated:\n  %s\n", qPrintable(tsqlText), translated.constData());
    std::printf("Plan of the translated statement:\n");
    plan(raw, translated);
    std::printf("Plan of the hand-written statement:\n");
    plan(raw, hand);
    {
        // What the engine prepares: the statement's shape, its literal values bound.
        db::Connection con;
        con.open(db.connectionString());
        const QByteArray shaped = db::sqlite::translation(con.engine(), tsqlText).toUtf8();
        std::printf("By its shape (simple parameterisation):\n  %s\nPlan by its shape:\n",
                    shaped.constData());
        plan(raw, shaped);
    }

    std::vector<QStringList> a, b;
    bench::bareQueryMs(raw, translated, kPatients, &a);
    bench::bareQueryMs(raw, hand, kPatients, &b);
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            std::fprintf(stderr, "row %zu differs:\n  %s\n  %s\n", i + 1,
                         qPrintable(a[i].join(u'|')), qPrintable(b[i].join(u'|')));
            return 1;
        }

    // Side by side: the bare translated statement stepped to its end, and the same statement
    // opened through a recordset and read to its end (the connection is open already).
    std::vector<double> translatedMs, handMs, recordsetMs;
    for (int r = 0; r < runs; ++r) {
        translatedMs.push_back(bench::bareQueryMs(raw, translated, kPatients));
        handMs.push_back(bench::bareQueryMs(raw, hand, kPatients));
        double ms = 0;
        throughDataLayer(db.connectionString(), tsqlText, params, &ms);
        recordsetMs.push_back(ms);
    }
    sqlite3_close(raw);

    const double ratio = median(translatedMs) / median(handMs);
    std::printf("translated statement (sqlite3 API, %d rows): median %.1f ms\n", kPatients,
                median(translatedMs));
    std::printf("hand-written statement (sqlite3 API):        median %.1f ms\n", median(handMs));
    std::printf("ratio %.2f (target at most 1.50)\n", ratio);
    const double bare = median(translatedMs);
    std::printf(
        "bare translated statement stepped to its end: median %.1f ms; opened and read through "
        "the recordset: median %.1f ms; ratio %.2f (target at most 1.30)\n",
        bare, median(recordsetMs), median(recordsetMs) / bare);
    std::printf(
        "through the data layer (connect, translate, prepare, read): first %.1f ms, median of the "
        "rest %.1f ms\n",
        layer.front(),
        layer.size() > 1 ? median(std::vector<double>(layer.begin() + 1, layer.end()))
                         : layer.front());
    return 0;
}
