// What the map costs the user: the travel-fee total of a full route (21 points with the
// geodesic distance, measured through the map control wrapper and priced through the fee
// tables), a map picture written as GIF, and an address matched in a large gazetteer.
// Prints its figures; start it by hand.

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation_state.h"
#include "map/cls_ZENRIN.h"
#include "map/modOuryohi.h"
#include "map/route_fee.h"
#include "platform/map/gazetteer.h"
#include "platform/map/vostramel.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

namespace {

// Median of `runs` timings of `f`, in milliseconds.
template <class F>
double medianMs(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    // Sorting and taking index size/2 gives the middle value for odd counts, which every call here
    // uses (5, 9 and 15 runs give indexes 2, 4 and 7); an even count would give the upper of the
    // two middle values.
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void routeFee() {
    testsupport::TestDatabase db;
    db.programFolder()->writeMassageIni({QStringLiteral("LAST_CALC_FLG=0")});
    db.exec(
        "INSERT INTO 往療費区分 VALUES ('2024/06/01', '2099/12/31', 4000, 2300), "
        "('2024/06/01', '2099/12/31', 16000, 2550)");
    // The first two values of these OURYOUHI rows form the contiguous ranges 0–2000, 2001–4000 and
    // 4001–99999, so the single lookup of 1500 below falls in the first row.
    db.exec("INSERT INTO OURYOUHI VALUES (0, 2000, 300), (2001, 4000, 500), (4001, 99999, 800)");
    mapcontrol::MapControl map;
    mapcontrol::DistanceCalculator calc;
    mapcontrol::AddressMatcher match;
    cls_ZENRIN zenrin;
    // The wrapper is bound to the three controls before anything is measured; the single iDistance
    // leg and the route total below both go through it.
    zenrin.iBindControls(&map, &calc, &match);
    RoutePointTable t;
    t.lRouteLatPos[0] = 128452700;
    t.lRouteLongPos[0] = 503161600;
    // Points 1 to 20 scatter around point 0 by fixed residues; for i = 1, latitude is 128452700 +
    // 7919 − 30000 = 128430619 and longitude is 503161600 + 24729 − 40000 = 503146329, and
    // iRouteType cycles 1, 2, 3, 0.
    for (int i = 1; i <= 20; ++i) {
        t.lRouteLatPos[static_cast<size_t>(i)] = 128452700 + (i * 7919) % 60000 - 30000;
        t.lRouteLongPos[static_cast<size_t>(i)] = 503161600 + (i * 104729) % 80000 - 40000;
        t.iRouteType[static_cast<size_t>(i)] = static_cast<int16_t>(i % 4);
        t.lRouteLenFix[static_cast<size_t>(i)] = 1500;
        t.lRouteLenAdd[static_cast<size_t>(i)] = 100;
    }
    int32_t total = 0;
    ui::MsgBoxScript quiet;
    std::printf("  one OURYOUHI lookup: %.2f ms; one measured leg: %.2f ms\n",
                medianMs(9, [] { nGetOuryouKingaku(1500); }),
                medianMs(9, [&] { zenrin.iDistance(503161600, 128452700, 503171600, 128462700); }));
    // Only the last of the 15 runs leaves its result in total, and that is the value printed
    // below.
    const double ms = medianMs(15, [&] {
        total = nCalcOuryohiTotal(zenrin, t, 21, QDate(2024, 7, 1), t.lRouteLatPos[0],
                                  t.lRouteLongPos[0]);
    });
    std::printf(
        "route fee total, 21 points (20 legs, 10 office comparisons): %.2f ms "
        "(total %d yen; goal < 20 ms)\n",
        ms, total);
    std::fflush(stdout);
}

void gifPicture() {
    testsupport::TempProgramFolder folder;
    // The arrays outlive every run of the lambda, so the data() pointers stay valid across all 15
    // calls.
    QByteArray lat("128452700"), lon("503161600"), key("bench"), w("849"), h("657"), s("36");
    int16_t status = 0;
    const double ms = medianMs(15, [&] {
        status =
            vostramel::GifGet(lat.data(), lon.data(), key.data(), w.data(), h.data(), s.data());
    });
    std::printf("map picture 849 x 657 written as GIF: %.2f ms (status %d; goal < 100 ms)\n", ms,
                status);
}

void gazetteerMatch() {
    testsupport::TempProgramFolder folder;
    mapgazetteer::Gazetteer g(folder.file("gazetteer.db"), true);
    const QStringList prefectures = {"東京都", "神奈川県", "埼玉県", "千葉県", "大阪府"};
    QStringList probes;
    // The fill goes through the CSV import, as an installation fills it.
    QString csv;
    int n = 0;
    // The loops span 5 × 40 × 500 = 100,000 addresses, so the cap on n is reached exactly with the
    // last town; n also offsets the coordinates, which gives each entry distinct values.
    for (int p = 0; p < prefectures.size() && n < 100000; ++p)
        for (int city = 1; city <= 40 && n < 100000; ++city)
            for (int town = 1; town <= 500 && n < 100000; ++town, ++n) {
                const QString a =
                    QStringLiteral("%1第%2市中央町%3丁目").arg(prefectures[p]).arg(city).arg(town);
                csv += QStringLiteral("%1,%2,%3\r\n").arg(a).arg(128000000 + n).arg(503000000 + n);
                // One entry in every thousand becomes a probe (n = 7, 1007, …, 99007), 100 in all,
                // each with a suffix appended that the stored entry lacks.
                if (n % 1000 == 7) probes << a + QStringLiteral("１２−３４　コーポ中央１０１");
            }
    folder.write("gazetteer.csv", csv);
    QElapsedTimer fill;
    fill.start();
    const auto imported = g.importCsv(folder.file("gazetteer.csv"));
    std::printf("gazetteer filled from CSV with %d entries in %.0f ms (%lld problems)\n", g.count(),
                static_cast<double>(fill.elapsed()),
                static_cast<long long>(imported.problems.size()));
    probes << QStringLiteral("北海道札幌市中央区北1条西2丁目");  // no entry: every prefix tried
    int found = 0;
    const double ms = medianMs(5, [&] {
        // found is reset on each run, so the printed count comes from the last run; with the
        // unmatched address there are 101 probes to divide the time by.
        found = 0;
        for (const QString& a : probes) found += g.match(a).has_value() ? 1 : 0;
    });
    std::printf(
        "gazetteer match against %d entries: %.3f ms per address (%d of %lld found; "
        "goal < 1 ms)\n",
        g.count(), ms / static_cast<double>(probes.size()), found,
        static_cast<long long>(probes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is set only when the variable is empty, so a platform chosen by the caller still
    // applies.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::keepFreedMemory();  // as the programs do
    QApplication app(argc, argv);
    testsupport::registerFoundationState();  // a temporary program folder is gSysPath too
    routeFee();
    gifPicture();
    gazetteerMatch();
    std::fflush(stdout);
    return 0;
}
