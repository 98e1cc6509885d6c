// What the CSV export costs: 32,767 patient rows of 30 columns (numbers, texts with
// Japanese names and addresses, dates, some Nulls) from the embedded database into a CP932
// file, set-up (query into the client cursor) and export timed apart.
//
// The rows are written by a child run of this program (--fill), so that the measured
// process starts with a heap like the program's own, not one left behind by the insert.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./services_bench

#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/sys/program.h"
#include "services/cls_JetDB2CSV.h"
#include "test_database.h"

namespace {

constexpr int kRows = 32767;
constexpr int kRuns = 5;

// CPU time of this process in milliseconds (the wall clock also counts other programs'
// turns on a busy machine).
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

QStringList firstColumns(testsupport::TestDatabase& db, int n) {
    return db.columns(QStringLiteral("RIYOUSHA")).mid(0, n);
}

// Child run: the sample rows into the database at `path`.
int fill(const char* path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK) return 1;
    const QByteArray sql =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cPcName, tUpDateTime, "
            "iDelFlg, cName, cNameKana, cNameRyaku, cName4Tag, iSex, tBirthday, cFMCode, "
            "iTourokuKbn, cPhotoAddress, cYubinNo, cAdress1, cAdress2, cAddressKana, "
            "cYubinNo2, cYubinNo3, cTelNo, cFaxNo, cMobNo, cMail1, cMail2, iTikuNo, nRoomNo, "
            "nHokui, nToukei)"
            " SELECT 1, 1, i, 'PC-' || (i % 7), '2024/04/01 10:' || printf('%02d', i % 60) || "
            "':00', 0, '山田 太郎' || i, 'ﾔﾏﾀﾞ ﾀﾛｳ', '山田', '山田様', i % 2, '1940/01/01 "
            "00:00:00', 24000000 + i, 1, NULL, '123-4567', '東京都千代田区丸の内1-' || i, "
            "'サンプルマンション ' || (i % 300) || '号室', 'ﾄｳｷｮｳﾄ', '', NULL, "
            "'03-1234-' || printf('%04d', i % 10000), NULL, '090-0000-0000', "
            "'p' || i || '@example.jp', '', i % 40, i % 500, 128000000 + i, 503000000 - i "
            "FROM n;")
            .arg(kRows)
            .toUtf8();
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) std::fprintf(stderr, "fill failed: %s\n", msg ? msg : "?");
    sqlite3_free(msg);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--fill") == 0) return fill(argv[2]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::keepFreedMemory();  // as the programs do
    QApplication app(argc, argv);

    testsupport::TestDatabase db;
    if (QProcess::execute(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--fill"), db.path()}) != 0)
        return 1;
    const QString sql = QStringLiteral("SELECT ") +
                        firstColumns(db, 30).join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM RIYOUSHA ORDER BY nIDNo");
    const QString out = db.folder() + QStringLiteral("/patients.csv");

    std::vector<double> setUp, exportMs, total, cpu;
    int32_t lines = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        t.start();
        cls_JetDB2CSV x;
        int32_t n = 0;
        if (x.iInitJ2C(sql, out, n) != 0 || n != kRows) {
            std::fprintf(stderr, "set-up failed (%d rows)\n", n);
            return 1;
        }
        const double a = static_cast<double>(t.nsecsElapsed()) / 1e6;
        lines = x.nExecJ2C(true, QStringLiteral("本店"));
        if (lines != kRows) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(x.CsErrStr));
            return 1;
        }
        const double b = static_cast<double>(t.nsecsElapsed()) / 1e6;
        cpu.push_back(cpuMs() - cpu0);
        std::printf("  run %d: set-up %.1f ms, export %.1f ms, total %.1f ms\n", run + 1, a, b - a,
                    b);
        x.iEndJ2C();
        setUp.push_back(a);
        exportMs.push_back(b - a);
        total.push_back(b);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("CSV export of %d patient rows x 30 columns (%lld bytes), median of %d runs:\n",
                lines, static_cast<long long>(QFileInfo(out).size()), kRuns);
    std::printf("  set-up (query into the client cursor): %8.1f ms\n", median(setUp));
    std::printf("  export (lines, CP932, file swap):      %8.1f ms\n", median(exportMs));
    std::printf("  total:                                 %8.1f ms (target under 1000 ms)\n",
                median(total));
    std::printf("  total CPU time of the process:         %8.1f ms\n", median(cpu));
    return 0;
}
