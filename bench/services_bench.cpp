// What the CSV export costs: 32,767 patient rows of 30 columns (numbers, texts with
// Japanese names and addresses, dates, some Nulls) from the embedded database into a CP932
// file, set-up (query into the client cursor) and export timed apart.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen ./services_bench

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "services/cls_JetDB2CSV.h"
#include "test_database.h"

namespace {

constexpr int kRows = 32767;
constexpr int kRuns = 5;

QStringList firstColumns(testsupport::TestDatabase& db, int n) {
    return db.columns(QStringLiteral("RIYOUSHA")).mid(0, n);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    testsupport::TestDatabase db;
    db.exec(QStringLiteral(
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
                .arg(kRows));
    const QString sql = QStringLiteral("SELECT ") +
                        firstColumns(db, 30).join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM RIYOUSHA ORDER BY nIDNo");
    const QString out = db.folder() + QStringLiteral("/patients.csv");

    std::vector<double> setUp, exportMs, total;
    int32_t lines = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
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
    return 0;
}
