/*
 * Builds the map window's test fixture. SetUp resets the map globals, selects base 1 branch 1, and
 * writes the settings file, icons, a gazetteer entry and a distance table into the program folder.
 * It then fills fee bands and two base rows in the test database. Tests call route() to fill the
 * route globals and show() to open the window while a callback acts on it, then inspect the
 * results with figures() and titles(). TearDown resets the globals again, so one test's route
 * cannot leak into the next.
 */
#pragma once
// The map window's tests: a program folder with settings, icons, a gazetteer, a distance
// table with exact legs, fee bands and two bases; the window shown through the modal hook
// with the message boxes scripted.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <vector>

#include "foundation/globals.h"
#include "map/frmSetMap.h"
#include "map/map_globals.h"
#include "platform/map/gazetteer.h"
#include "platform/map/map_control.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"
#include "window_test.h"

namespace maptest {

// Coordinates as whole numbers, in the same form the distance table lines and the CORP nLat/nLon
// columns hold them.
struct Pos {
    int32_t lat, lon;
};
// The office and three stops; every leg the tests measure is in the distance table.
constexpr Pos A{128000000, 503000000};
// B, C and D each step 1000 further in latitude from A with the same longitude, so they sit in a
// line.
constexpr Pos B{128001000, 503000000};
constexpr Pos C{128002000, 503000000};
constexpr Pos D{128003000, 503000000};
constexpr Pos Branch{128100000, 503100000};  // the other base's office
constexpr Pos Address{128452700, 503161600};
inline const QString kAddress = QStringLiteral("東京都千代田区丸の内1丁目9-1");

// Builds one distance-table line ending in CRLF; e.g. leg(A, B, "1000") gives
// "128000000,503000000,128001000,503000000,1000". Metres are passed as text so fractional legs
// such as "2500.5" are written exactly.
inline QString leg(Pos p, Pos q, const char* metres) {
    return QStringLiteral("%1,%2,%3,%4,%5\r\n")
        .arg(p.lat)
        .arg(p.lon)
        .arg(q.lat)
        .arg(q.lon)
        .arg(QString::fromLatin1(metres));
}

template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    return testsupport::child<T>(w, name);
}
inline QString labelText(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }
inline void press(QWidget* w, const char* name) { child<QPushButton>(w, name)->click(); }

class MapWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMapGlobals();
        gKyotenCd = 1;
        gKyotenEb = 1;
        auto* folder = db.programFolder();
        // Writes the default settings; the three SYSTEM_ paths point at the subfolders created
        // next.
        massageIni({});
        QDir dir(folder->path());
        for (const char* sub : {"icons", "tmp", "sys", "Vostramel"})
            dir.mkpath(QString::fromLatin1(sub));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(QColor(0, 128, 255));
        QStringList names = {"111", "303", "xHome", "pmark01"};
        // With the four named icons this makes 25 files: 111, 303, xHome, pmark01 and 0 through
        // 20.
        for (int i = 0; i <= 20; ++i) names << QString::number(i);
        for (const QString& n : names)
            ASSERT_TRUE(QImageWriter(folder->file("icons/" + n + ".ico"), "ico").write(icon));
        mapgazetteer::Gazetteer g(folder->file("gazetteer.db"), true);
        g.add(kAddress, Address.lat, Address.lon, 9);
        folder->write("distance_table.csv", leg(A, B, "1000") + leg(B, C, "2500.5") +
                                                leg(C, D, "1200") + leg(A, D, "900") +
                                                leg(A, C, "1001.5") + leg(B, D, "1500"));
        // Three fee bands valid through 2024: up to 1000 costs 200, up to 2000 costs 300, up to
        // 4000 costs 400.
        for (auto [max, fee] : {std::pair{1000, 200}, {2000, 300}, {4000, 400}})
            db.insert("往療費区分", {{"cStartDate", "2024/01/01"},
                                     {"cEndDate", "2024/12/31"},
                                     {"nMaxLen", max},
                                     {"nKingakuOuryou", fee}});
        // A second band table with ranges 0–1000, 1001–2000 and 2001–99999 mapped to 100, 150 and
        // 250.
        db.exec(
            "INSERT INTO OURYOUHI VALUES (0, 1000, 100), (1001, 2000, 150), (2001, 99999, 250)");
        // Base 1's office is at A; base 2, inserted next, is at Branch.
        db.insert("CORP", {{"iKyotenCd", 1},
                           {"iKyotenEb", 1},
                           {"nIDNo", 1},
                           {"iType", 0},
                           {"nLat", A.lat},
                           {"nLon", A.lon}});
        db.insert("CORP", {{"iKyotenCd", 2},
                           {"iKyotenEb", 1},
                           {"nIDNo", 1},
                           {"iType", 0},
                           {"nLat", Branch.lat},
                           {"nLon", Branch.lon}});
        // The name keeps its trailing space as stored.
        db.insert("KYOTEN", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"cKyotenName", "本店 "}});
        db.insert("KYOTEN", {{"iKyotenCd", 2}, {"iKyotenEb", 1}, {"cKyotenName", "横浜支店"}});
        gJigyousyo.nLat(A.lat);
        gJigyousyo.nLon(A.lon);
    }
    void TearDown() override { resetMapGlobals(); }

    // Starts from four default lines. Each extra "KEY=value" drops any line with the same key and
    // is appended, so a later entry wins. For example, {"LAST_CALC_FLG=1"} leaves the three
    // SYSTEM_ lines followed by LAST_CALC_FLG=1.
    void massageIni(const QStringList& extra) {
        QStringList lines = {"LAST_CALC_FLG=0", "SYSTEM_ICON=\\icons", "SYSTEM_TMP=\\tmp",
                             "SYSTEM_SYS=\\sys"};
        for (const QString& e : extra) {
            const QString key = e.section('=', 0, 0);
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const QString& l) { return l.startsWith(key + "="); }),
                        lines.end());
            lines << e;
        }
        db.programFolder()->writeMassageIni(lines);
    }

    // The free route: office A, stops B (type 2), C (type 1, fixed 1500), D (type 3).
    void route(int16_t kind) {
        giMapKind = kind;
        gsSejutsushaName = QStringLiteral("佐藤一郎");
        giRoutePointCnt = 4;
        // Index 0 is a placeholder; stops are filled from index 1 to 3, matching giRoutePointCnt
        // of 4.
        const Pos stops[4] = {{0, 0}, B, C, D};
        const char* names[4] = {"", "山田", "仮予約", "鈴木花子様です長い名前"};
        const int16_t types[4] = {0, 2, 1, 3};
        for (size_t i = 1; i <= 3; ++i) {
            gnRouteLatPos[i] = stops[i].lat;
            gnRouteLongPos[i] = stops[i].lon;
            gsRouteName[i] = QString::fromUtf8(names[i]);
            giRouteType[i] = types[i];
        }
        // Only stop C (index 2) gets a fixed length.
        gnRouteLenFix[2] = 1500;
        // Slot 0 is empty; each of the three orderings lists stop indices with a trailing comma.
        gsRouteList = {QString(), QStringLiteral("1,2,3,"), QStringLiteral("3,2,1,"),
                       QStringLiteral("2,3,1,")};
        // The first of the three listed routes is selected, with the stops kept in their given
        // order.
        gnRouteNo = 1;
        gnRouteCnt = 3;
        giRouteOrder = {0, 1, 2, 3};
    }

    // Shows the window through the modal hook; `drive` runs while it is shown.
    void show(frmSetMap& w, const std::function<void()>& drive = {}) {
        // The second callback ignores the widget it receives; drive reaches the window through its
        // own captures.
        testsupport::runModal([&] { ui::showModal(&w); },
                              [&](QWidget*) {
                                  if (drive) drive();
                              });
    }

    // Keeps a picture of the window beside the test program (artefacts/<name>.png).
    static void screenshot(QWidget* w, const QString& name) {
        // Creates the folder if needed; a failed save is reported but does not stop the test.
        const QString folder = QCoreApplication::applicationDirPath() + "/artefacts";
        QDir().mkpath(folder);
        EXPECT_TRUE(w->grab().save(folder + "/" + name + ".png"));
    }

    // The figures on the map of one kind, in drawing order.
    static std::vector<mapcontrol::FigureRef> figures(frmSetMap& w, mapcontrol::MapFigure::Kind k) {
        std::vector<mapcontrol::FigureRef> out;
        // Ids whose lookup yields no figure are skipped.
        for (const QString& id : w.mapControl()->figureIds())
            if (auto f = w.mapControl()->figure(id); f && f->kind() == k) out.push_back(f);
        return out;
    }
    // Collects the titles of the message boxes in the order they were shown.
    static QStringList titles(const ui::MsgBoxScript& s) {
        QStringList t;
        for (const auto& b : s.shown()) t << b.title;
        return t;
    }

    // Holds the program folder and the tables that SetUp fills.
    testsupport::TestDatabase db;
    ui::MsgBoxScript boxes;
};

}  // namespace maptest
