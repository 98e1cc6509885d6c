// What the application-form import costs: a 2,000-line "申請書設定.csv" (half standard
// forms, half forms linked to patients that still use their predecessors) read and inserted
// row by row through the import dialog (committed in batches as it goes), and the repeat of
// the same file, which adds nothing. Target: at most 300 ms for the new file.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./pelmark_import_bench

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

#include "demo_builder.h"
#include "foundation/globals.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "tools/pelmark/ShinseishoCsvImportDialog.h"

namespace {

constexpr int kLines = 2000;
constexpr int kPatients = 5000;

void execRaw(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    db::tsql::registerFunctions(db);  // the form table's indexes hold the engine's functions
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "setup failed: %s\n", msg ? msg : "?");
        sqlite3_free(msg);
    }
    sqlite3_close(db);
}

// A program folder with the schema, kLines / 2 older forms used by kPatients patients, the
// connection settings and the file to import.
struct Folder {
    QTemporaryDir dir;
    QString dbPath;

    Folder() {
        dbPath = dir.filePath(QStringLiteral("bench.db"));
        QString error;
        if (!demo::createSchema(dbPath, &error))
            std::fprintf(stderr, "schema: %s\n", qPrintable(error));
        execRaw(
            dbPath,
            QStringLiteral(
                "PRAGMA journal_mode=WAL;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                " INSERT INTO SHINSEISYO (iKyotenCd, iKyotenEb, nIDNo, cFileName, cDispName, "
                "iPrintType)"
                " SELECT 0, 0, i, 'H22@F' || printf('%04d', i) || '.wfd', 'old ' || i, 0 FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)"
                " INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, iPtype, iPtype2)"
                " SELECT 1, 1, i, (i % %1) + 1, 0 FROM n;")
                .arg(kLines / 2)
                .arg(kPatients));
        text::writeAnsiFile(
            dir.filePath(QStringLiteral("adodb.ini")),
            QStringLiteral("[接続情報]\r\n接続情報=Provider=SQLite;Data Source=bench.db\r\n"));
        QStringList lines{QStringLiteral("ファイル名,表示名,施術区分,申請区分,紐付")};
        for (int i = 1; i <= kLines / 2; ++i) {
            lines << QStringLiteral("R06@F%1.wfd,【R06】様式 %1,0,1,1")
                         .arg(i, 4, 10, QLatin1Char('0'));
            lines << QStringLiteral("R06@S%1.wfd,【R06】標準 %1,1,1,0")
                         .arg(i, 4, 10, QLatin1Char('0'));
        }
        QDir(dir.path()).mkpath(QStringLiteral("REPORT/RECEPT"));
        text::writeAnsiFile(dir.filePath(QStringLiteral("REPORT/RECEPT/申請書設定.csv")),
                            text::joinCrLf(lines));
        sys::setProgramFolderOverride(dir.path());
        gSysPath = dir.path();
        gKyotenCd = 1;
    }
    ~Folder() { sys::setProgramFolderOverride(QString()); }

    int forms() {
        sqlite3* db = nullptr;
        sqlite3_open(dbPath.toUtf8().constData(), &db);
        db::tsql::registerFunctions(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM SHINSEISYO", -1, &st, nullptr);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
};

// Presses 取込 once; the confirmation is answered Yes and the closing box OK.
bool importOnce() {
    ui::MsgBoxScript boxes;
    frm申請書CSV一括取込Sub dlg;
    dlg.iInit();
    dlg.findChild<QPushButton*>(QStringLiteral("btnShinseishoDataImport"))->click();
    const bool done = boxes.shown().size() == 2 &&
                      boxes.shown().back().prompt == QStringLiteral("更新が終了しました。");
    if (!done)
        for (const ui::ShownBox& b : boxes.shown())
            std::fprintf(stderr, "%s\n", qPrintable(b.prompt));
    return done;
}

void BM_ImportNewFile(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        state.PauseTiming();
        execRaw(folder.dbPath,
                QStringLiteral("DELETE FROM SHINSEISYO WHERE cFileName LIKE 'R06@%'"));
        state.ResumeTiming();
        if (!importOnce()) state.SkipWithError("the import did not finish");
    }
    if (folder.forms() != kLines / 2 + kLines) state.SkipWithError("not every line was imported");
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ImportNewFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportSameFileAgain(benchmark::State& state) {
    Folder folder;
    importOnce();
    for (auto _ : state) {
        if (!importOnce()) state.SkipWithError("the import did not finish");
    }
    if (folder.forms() != kLines / 2 + kLines) state.SkipWithError("the repeat added rows");
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ImportSameFileAgain)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::keepFreedMemory();  // as the programs do
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
