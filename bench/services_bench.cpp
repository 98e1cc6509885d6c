// What the CSV export costs: 32,767 patient rows of 30 columns (numbers, texts with
// Japanese names and addresses, dates, some Nulls) from the embedded database into a CP932
// file, set-up (query into the client cursor) and export timed apart, against the bare
// baseline: the same statement (as the engine translates it) stepped on a plain SQLite
// handle and the same bytes written the same way (CSV text built per line, CP932, flushed in
// the same blocks, written beside the target and renamed over it). The ratio is export
// (set-up and export together) over the baseline.
//
// The rows are written by a child run of this program (--fill), so that the measured
// process starts with a heap like the program's own, not one left behind by the insert.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./services_bench

#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "pelmark_fixture.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"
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

// The baseline: the rows read bare and the export's bytes written the way the export writes
// them. Texts are quoted with their quotes doubled, numbers bare, a Null empty, a date
// column's value as its date (and its time when it has one, the hour without a leading
// zero). Milliseconds; `out` gets the file.
double bareExportMs(const QString& dbPath, const QByteArray& sql, const QString& out,
                    const QString& kyoten) {
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    db::tsql::registerFunctions(db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare prepare failed: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int n = sqlite3_column_count(st);
    std::vector<char> kind(n);  // 'n' number, 'd' date, 't' text
    QSaveFile file(out);
    file.open(QIODevice::WriteOnly);
    QString buf;
    buf.reserve((1 << 16) + 4096);
    const auto flush = [&] {
        file.write(text::toAnsi(buf));
        buf.clear();
    };
    const auto quoted = [&](const QString& v) {
        buf += QLatin1Char('"');
        if (v.contains(QLatin1Char('"')))
            buf += QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        else
            buf += v;
        buf += QLatin1Char('"');
    };
    for (int i = 0; i < n; ++i) {
        const QByteArray type = QByteArray(sqlite3_column_decltype(st, i)).toUpper();
        kind[i] = type.contains("INT") ? 'n' : type.contains("DATE") ? 'd' : 't';
        if (i) buf += QLatin1Char(',');
        quoted(QString::fromUtf8(sqlite3_column_name(st, i)));
    }
    buf += QStringLiteral(",\"拠点名\"\r\n");
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            if (i) buf += QLatin1Char(',');
            if (sqlite3_column_type(st, i) == SQLITE_NULL) continue;
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const int len = sqlite3_column_bytes(st, i);
            if (kind[i] == 'n') {
                buf += QLatin1StringView(v, len);
            } else if (kind[i] == 'd') {
                QLatin1StringView d(v, len);
                if (d.size() > 10 && d.sliced(10) != QLatin1StringView(" 00:00:00")) {
                    buf += d.first(11);
                    buf += d.at(11) == '0' ? d.sliced(12) : d.sliced(11);
                } else {
                    buf += d.first(std::min<qsizetype>(10, d.size()));
                }
            } else {
                quoted(QString::fromUtf8(v, len));
            }
        }
        buf += QLatin1Char(',') + kyoten + QStringLiteral("\r\n");
        if (buf.size() >= (1 << 16)) flush();
    }
    flush();
    file.commit();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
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

    const QByteArray translated =
        bench::translatedText(QStringLiteral("Provider=SQLite;Data Source=") + db.path(), sql);
    const QString bareOut = db.folder() + QStringLiteral("/bare.csv");
    std::vector<double> bare;
    bareExportMs(db.path(), translated, bareOut, QStringLiteral("本店"));  // warm the cache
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
        bare.push_back(bareExportMs(db.path(), translated, bareOut, QStringLiteral("本店")));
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
    QFile a(out), b(bareOut);
    a.open(QIODevice::ReadOnly);
    b.open(QIODevice::ReadOnly);
    const bool same = a.readAll() == b.readAll();
    std::printf("  bare read written the same way:        %8.1f ms (%s bytes)\n", median(bare),
                same ? "the same" : "NOT the same");
    std::printf("  ratio export / bare:                   %8.2f (target at most 1.5)\n",
                median(total) / median(bare));
    return 0;
}
