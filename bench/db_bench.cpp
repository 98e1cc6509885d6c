// What the row-by-row update of the reassignment tool costs on the embedded engine: one
// UPDATE per patient row, each committing on its own, and what the statement cache saves.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/db/ado.h"
#include "platform/db/sqlite/sqlite_engine.h"

namespace {

constexpr int kRows = 10000;

// A patient-like table of kRows rows in a fresh file.
QString makeDatabase(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(
        db,
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE RIYOUSHA (iKyotenCd SMALLINT NOT NULL, iKyotenEb SMALLINT NOT NULL,"
        " nIDNo INT NOT NULL, cName NVARCHAR(40), iPtype INT, iPtype2 INT, tExpireDay DATETIME,"
        " PRIMARY KEY (iKyotenCd, iKyotenEb, nIDNo));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
        " INSERT INTO RIYOUSHA SELECT 1, 1, i, 'patient ' || i, 1, 0, NULL FROM n;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

// Time per update and how the statement cache served the run.
void reportUpdates(benchmark::State& state, db::Connection& con) {
    state.counters["us_per_update"] =
        benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const auto stats = db::sqlite::cacheStats(con.engine());
    state.counters["translations"] = static_cast<double>(stats.translations);
    state.counters["cache_hits"] = static_cast<double>(stats.hits);
}

// 10,000 single-row UPDATEs, each its own transaction (autocommit), through the whole
// data layer: T-SQL text with parameters, translation cache, SQLite.
void BM_RowByRowUpdate(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cs = makeDatabase(dir);
    db::Connection con;
    con.open(cs);
    int form = 2;
    for (auto _ : state) {
        for (int id = 1; id <= kRows; ++id) {
            int32_t affected = 0;
            con.execute(QStringLiteral("UPDATE RIYOUSHA SET iPtype = ? WHERE nIDNo = ? AND "
                                       "iKyotenCd = ? AND iKyotenEb = ?"),
                        &affected, db::adExecuteNoRecords, {form, id, 1, 1});
            if (affected != 1) state.SkipWithError("an update missed its row");
        }
        ++form;
    }
    state.counters["updates"] = kRows;
    reportUpdates(state, con);
}
BENCHMARK(BM_RowByRowUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same updates written as literal text (a new statement text per row, as a program
// that does not use parameters would send them): every one is translated and prepared.
void BM_RowByRowUpdateDistinctTexts(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cs = makeDatabase(dir);
    db::Connection con;
    con.open(cs);
    int form = 2;
    for (auto _ : state) {
        for (int id = 1; id <= kRows; ++id)
            con.execute(QStringLiteral("UPDATE RIYOUSHA SET iPtype = %1 WHERE nIDNo = %2 AND "
                                       "iKyotenCd = 1 AND iKyotenEb = 1")
                            .arg(form)
                            .arg(id));
        ++form;
    }
    reportUpdates(state, con);
}
BENCHMARK(BM_RowByRowUpdateDistinctTexts)->Unit(benchmark::kMillisecond)->Iterations(1);

// One SELECT text read many times: translation happens once, later runs only bind and step.
void BM_CachedSelect(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cs = makeDatabase(dir);
    db::Connection con;
    con.open(cs);
    int id = 1;
    for (auto _ : state) {
        db::Recordset rs;
        rs.open(QStringLiteral("SELECT nIDNo, cName, iPtype FROM RIYOUSHA WHERE nIDNo = ? AND "
                               "iKyotenCd = 1 AND iKyotenEb = 1"),
                con, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText, {id});
        benchmark::DoNotOptimize(rs.value(1));
        id = id % kRows + 1;
    }
    const auto stats = db::sqlite::cacheStats(con.engine());
    state.counters["translations"] = static_cast<double>(stats.translations);
    state.counters["cache_hits"] = static_cast<double>(stats.hits);
}
BENCHMARK(BM_CachedSelect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
