// The map window over the map control: the four kinds, registration, the route with its
// colours and total, sorting, the circles and bases, and every error title reached through
// the map control's and the calculator's failure hooks.

#include "map/frmSetMap.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include "map_window_fixture.h"
#include "platform/map/map_services.h"
#include "platform/ui/window_parts.h"

namespace {

using namespace maptest;
using Kind = mapcontrol::MapFigure::Kind;

// Runs each test on the shared map window fixture unchanged.
class MapWindow : public MapWindowTest {};

// A colour as "#rrggbb", for readable failures.
std::string rgb(const QColor& c) { return c.name().toStdString(); }

// Presses the left button on lblKanjya_i, which selects the i-th point in the list.
void clickLabel(QWidget* w, int i) {
    QLabel* l = child<QLabel>(w, QStringLiteral("lblKanjya_%1").arg(i).toUtf8());
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), l->mapToGlobal(QPointF(3, 3)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(l, &e);
}

// Sends one key press straight to w, without a release.
void key(QWidget* w, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Reads labels 1 to count-1, so count 4 gives the names of points 1 to 3.
QStringList shownNames(QWidget* w, int count) {
    QStringList names;
    for (int i = 1; i < count; ++i)
        names << labelText(w, QStringLiteral("lblKanjya_%1").arg(i).toUtf8());
    return names;
}

TEST_F(MapWindow, TheDesignPlacesMenusAndStatusPanels) {
    giMapKind = 3;
    frmSetMap w;
    show(w, [&] {
        // Each entry names a control, its design position and size, and the widget it is placed
        // in.
        testsupport::expectDesignPlaces(&w,
                                        {{"zdcMap", 0, 0, 12765, 9915, "canvas"},
                                         {"btnDispCircleKanja", 11940, 6900, 615, 615, "canvas"},
                                         {"btnCancel", 13020, 9240, 1455, 735, "canvas"},
                                         {"fraKanjya", 12900, 840, 1695, 5535, "canvas"},
                                         {"lblKanjya_20", 360, 4800, 1300, 240, "fraKanjya"},
                                         {"lblMessage", 60, 10020, 6540, 255, "canvas"}});
        auto* bar = child<ui::StatusBar>(&w, "StatusBar1");
        // Twelve panels; panels 8, 9 and 11 name the F9, F10 and F12 commands.
        ASSERT_EQ(bar->panelCount(), 12);
        EXPECT_EQ(bar->panelText(8), QStringLiteral("F9  印刷"));
        EXPECT_EQ(bar->panelText(9), QStringLiteral("F10　登録"));
        EXPECT_EQ(bar->panelText(11), QStringLiteral("F12　戻る"));
        EXPECT_EQ(child<QPushButton>(&w, "btnDispCircleKyoten")->toolTip(),
                  QStringLiteral("拠点から16kmの範囲をグラフで表示します"));
        EXPECT_FALSE(w.findChild<QAction*>("mnSettei")->isVisible());
    });
}

// Each kind in both display modes: every button it shows can be clicked, since no other
// shown control covers the button's centre; image mode shows the print button in each.
TEST_F(MapWindow, EveryShownButtonOfEachKindIsUncovered) {
    // Image mode needs the key file; map mode ignores it.
    db.programFolder()->write("EMAPKEY.ini", "[キー情報]\r\nKeyNo=K-1\r\n");
    for (const char* mode : {"0", "1"}) {
        for (const int16_t kind : {2, 3, 4, 5, 9}) {
            SCOPED_TRACE(std::string("mode ") + mode + ", kind " + std::to_string(kind));
            gsMapImageMode = QString::fromLatin1(mode);
            // Kinds 4 and above read the route globals, which route() fills.
            if (kind >= 4) route(kind);
            giMapKind = kind;
            gsMapAddress = kAddress;
            frmSetMap w;
            w.lClickLatPos = A.lat;
            w.lClickLongPos = A.lon;
            w.dtDispDate = QDate(2024, 6, 10);
            show(w, [&] {
                QStringList shown;
                for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
                    if (!b->isVisible()) continue;
                    shown << b->objectName();
                    // The hit test at the button's centre must return the button or one of its
                    // children, or another shown control covers it.
                    QWidget* top = w.childAt(b->mapTo(&w, b->rect().center()));
                    EXPECT_TRUE(top == b || b->isAncestorOf(top))
                        << b->objectName().toStdString() << " lies under "
                        << (top ? top->objectName().toStdString() : "nothing");
                }
                EXPECT_EQ(shown.contains("btnMapPrint"), gsMapImageMode == "1");
                EXPECT_TRUE(shown.contains("btnCancel"));
                EXPECT_EQ(shown.contains("btnHanrei"), kind == 4 || kind == 5);
            });
        }
    }
}

TEST_F(MapWindow, Kind2FindsTheAddressAndRegistersTheClickedPosition) {
    giMapKind = 2;
    gsMapAddress = kAddress + QStringLiteral(" 北口");
    frmSetMap w;
    show(w, [&] {
        EXPECT_EQ(w.windowTitle(), QStringLiteral(" 住所位置 緯度経度入力      【 ") +
                                       gsMapAddress + QStringLiteral(" 】"));
        // The address match opens at scale 2000 on the found position, marked by icon 111 with the
        // address as its comment.
        EXPECT_EQ(w.mapControl()->mapScale(), 2000);
        EXPECT_EQ(w.lClickLatPos, Address.lat);
        EXPECT_EQ(w.lClickLongPos, Address.lon);
        auto icons = figures(w, Kind::Icon);
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(icons[0]->get("Path").toString().endsWith("icons/111.ico"));
        EXPECT_EQ(icons[0]->get("Comment").toString(), gsMapAddress);
        EXPECT_TRUE(child<QPushButton>(&w, "btnRegist")->isVisible());
        EXPECT_FALSE(child<QWidget>(&w, "fraKanjya")->isVisible());
        EXPECT_EQ(w.findChild<QAction*>("mnRegist")->text(), QStringLiteral("登録\tF10"));
        screenshot(&w, "frmSetMap_kind2");

        // A click moves the position and draws a second icon without a comment.
        emit w.mapControl()->LButtonDown(1, 0, Address.lon + 500, Address.lat + 400);
        EXPECT_EQ(w.lClickLongPos, Address.lon + 500);
        EXPECT_EQ(figures(w, Kind::Icon).size(), 2u);
        // lPreWindow* is 0, so registering asks nothing.
        press(&w, "btnRegist");  // nothing registered before: no question
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(boxes.shown().empty());
    // -1 marks registration through the button, which also sets iMapSaveFlg.
    EXPECT_EQ(w.iRegistButtonPushFlg, -1);
    EXPECT_EQ(w.iMapSaveFlg, 1);
    EXPECT_EQ(gMapResult.iRegistFlg, 1);
    EXPECT_EQ(gMapResult.lRegistLatPos, Address.lat + 400);
    EXPECT_EQ(gMapResult.lRegistLongPos, Address.lon + 500);
}

TEST_F(MapWindow, RegistrationAsksOnlyWhenThePositionChanged) {
    struct Case {
        const char* name;
        // A position registered before the window opened, and the answer to the question, 0 when
        // none is expected.
        int32_t preLat, preLon;
        int answer;  // 0: no question expected
        bool registered;
    } cases[] = {{"none before", 0, 0, 0, true},
                 {"same as before", Address.lat, Address.lon, 0, true},
                 {"changed, yes", 1, 2, ui::vbYes, true},
                 {"changed, no", 1, 2, ui::vbNo, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapGlobals();
        boxes.clear();
        giMapKind = 2;
        gsMapAddress = kAddress;
        frmSetMap w;
        w.lPreWindowLatPos = c.preLat;
        w.lPreWindowLongPos = c.preLon;
        // answer queues the reply the next question box will return.
        if (c.answer) boxes.answer(c.answer);
        bool visibleAfter = false;
        int16_t pushFlg = 0;
        show(w, [&] {
            press(&w, "btnRegist");
            visibleAfter = w.isVisible();
            pushFlg = w.iRegistButtonPushFlg;
        });
        ASSERT_EQ(boxes.shown().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("登録確認"));
            EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
        }
        // Answering No keeps the window open and registers nothing.
        EXPECT_EQ(visibleAfter, !c.registered);
        EXPECT_EQ(gMapResult.iRegistFlg, c.registered ? 1 : 0);
        EXPECT_EQ(pushFlg, -1);
        // The found position is written to the result in every case, whether or not registration
        // goes through.
        EXPECT_EQ(gMapResult.lRegistLatPos, Address.lat);  // confirmed either way
    }
}

TEST_F(MapWindow, F10RegistersWithoutConfirmingAndDoesNothingInKind3) {
    giMapKind = 2;
    gsMapAddress = kAddress;
    // A value that confirming the position would overwrite; F10 leaves it.
    gMapResult.lRegistLatPos = 77;
    frmSetMap w;
    show(w, [&] {
        emit w.mapControl()->LButtonDown(1, 0, Address.lon + 5, Address.lat + 5);
        key(&w, Qt::Key_F10);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(gMapResult.iRegistFlg, 1);
    EXPECT_EQ(gMapResult.lRegistLatPos, 77);  // not confirmed
    // F10 leaves the push flag at 0; only the button sets -1.
    EXPECT_EQ(w.iRegistButtonPushFlg, 0);     // left as it was

    resetMapGlobals();
    giMapKind = 3;
    frmSetMap w3;
    show(w3, [&] {
        // Kind 3 has no registration, so F10 leaves the window open; Escape closes it.
        key(&w3, Qt::Key_F10);
        EXPECT_TRUE(w3.isVisible());
        key(&w3, Qt::Key_Escape);
        EXPECT_FALSE(w3.isVisible());
    });
    EXPECT_EQ(gMapResult.iRegistFlg, 0);
    EXPECT_EQ(w3.iRegistButtonPushFlg, 0);
}

TEST_F(MapWindow, Kind3ShowsThePositionAndLeavesAZeroPositionAlone) {
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    show(w, [&] {
        EXPECT_EQ(w.windowTitle(),
                  QStringLiteral(" 地図表示     ［ %1 , %2 ］").arg(B.lat).arg(B.lon));
        EXPECT_EQ(w.mapControl()->mapScale(), 2000);
        EXPECT_EQ(w.mapControl()->centreY(), B.lat);
        EXPECT_FALSE(child<QPushButton>(&w, "btnRegist")->isVisible());
        EXPECT_FALSE(w.findChild<QAction*>("mnRegist")->isVisible());
        EXPECT_FALSE(child<QLabel>(&w, "panel10")->isVisible());
        screenshot(&w, "frmSetMap_kind3");
    });
    // Only the latitude is set; with a longitude of 0 the map is not moved to the position.
    frmSetMap zero;
    zero.lClickLatPos = B.lat;
    show(zero, [&] {
        EXPECT_EQ(zero.windowTitle(), QStringLiteral(" 地図表示     ［ %1 , 0 ］").arg(B.lat));
        EXPECT_NE(zero.mapControl()->centreY(), B.lat);
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapWindow, Kind4DrawsTheRouteAndPricesIt) {
    route(4);
    frmSetMap w;
    w.dtDispDate = QDate(2024, 6, 10);
    show(w, [&] {
        EXPECT_EQ(w.windowTitle(),
                  QStringLiteral("     【 施術ルート自由設定 】　　　　施術師： 佐藤一郎"));
        // The route opens at scale 100000 centred on the office's latitude.
        EXPECT_EQ(w.mapControl()->mapScale(), 100000);
        EXPECT_EQ(w.mapControl()->centreY(), A.lat);
        EXPECT_TRUE(child<QWidget>(&w, "fraKanjya")->isVisible());
        EXPECT_TRUE(child<QWidget>(&w, "fraSort")->isVisible());
        EXPECT_TRUE(child<QWidget>(&w, "picHanrei")->isVisible());
        EXPECT_FALSE(child<QPushButton>(&w, "btnRegist")->isVisible());
        // B (type 2) 1000 m: 100; C (type 1) fixed 1500: 150; D (type 3) office 900: 200.
        EXPECT_EQ(labelText(&w, "lblGoukei_2"), QStringLiteral("\\450"));
        EXPECT_EQ(gnOuryohiTotal, 450);

        const auto lines = figures(w, Kind::Line);
        ASSERT_EQ(lines.size(), 3u);
        // One line per leg, the last ending at the office's position.
        const int32_t colours[3] = {255, 0, 16711680};  // red, black, blue to the office
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i]->get("Color").toInt(), colours[i]) << i;
            EXPECT_EQ(lines[i]->get("width").toInt(), 2);
        }
        EXPECT_EQ(lines[2]->vertices().back(), std::make_pair(A.lon, A.lat));
        const auto icons = figures(w, Kind::Icon);
        ASSERT_EQ(icons.size(), 4u);
        // Icon i uses icons/i.ico with that stop's comment; the office's icon has none.
        const QStringList texts = {"", "山田", "＊＊仮予約＊＊", "鈴木花子様です"};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(
                icons[i]->get("Path").toString().endsWith(QStringLiteral("icons/%1.ico").arg(i)));
            EXPECT_EQ(icons[i]->get("Comment").toString(), texts[static_cast<int>(i)]);
        }
        screenshot(&w, "frmSetMap_kind4");
    });
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].prompt.toStdString();
}

TEST_F(MapWindow, Kind4SortsAndReversesWithTheTotalRecomputed) {
    route(4);
    frmSetMap w;
    w.dtDispDate = QDate(2024, 6, 10);
    show(w, [&] {
        // Nothing is selected yet, so the move shows the information box and does nothing else;
        // this is the one box the test expects.
        press(&w, "btnSort_1");  // nothing chosen
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("患者を選択してください！"));
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbInformation);

        clickLabel(&w, 1);
        EXPECT_EQ(w.selectedNo(), 1);
        // Moving the first point up does nothing, and moving the last down likewise.
        press(&w, "btnSort_0");  // up from the first: nothing
        EXPECT_EQ(shownNames(&w, 4), (QStringList{"山田", "仮予約", "鈴木花子様です"}));
        press(&w, "btnSort_1");
        EXPECT_EQ(w.selectedNo(), 2);
        EXPECT_EQ(shownNames(&w, 4), (QStringList{"仮予約", "山田", "鈴木花子様です"}));
        // Element 0 stays 0 through every move; only the stops 1 to 3 are reordered.
        EXPECT_EQ(giRouteOrder, (std::vector<int16_t>{0, 2, 1, 3}));
        // C fixed 1500: 150; B leg 2500.5 -> 2500: 250; D office 900: 200.
        EXPECT_EQ(gnOuryohiTotal, 600);
        EXPECT_EQ(labelText(&w, "lblGoukei_2"), QStringLiteral("\\600"));
        EXPECT_EQ(w.shownPoints().lRouteLenFix[1], 1500);
        clickLabel(&w, 3);
        press(&w, "btnSort_1");  // down from the last: nothing
        EXPECT_EQ(w.selectedNo(), 3);
        // Point 4 does not exist, so the selection stays on 3.
        clickLabel(&w, 4);  // no point 4: nothing
        EXPECT_EQ(w.selectedNo(), 3);

        const QStringList before = shownNames(&w, 4);
        // Reversing turns the order of stops 1 to 3 around, and a second reverse restores it, with
        // the total 600 each time and the selection kept.
        press(&w, "btnSortRe");
        EXPECT_EQ(shownNames(&w, 4), (QStringList{"鈴木花子様です", "山田", "仮予約"}));
        EXPECT_EQ(giRouteOrder, (std::vector<int16_t>{0, 3, 1, 2}));
        press(&w, "btnSortRe");
        EXPECT_EQ(shownNames(&w, 4), before);
        EXPECT_EQ(giRouteOrder, (std::vector<int16_t>{0, 2, 1, 3}));
        EXPECT_EQ(gnOuryohiTotal, 600);
        EXPECT_EQ(w.selectedNo(), 3);
    });
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(MapWindow, Kind5StepsThroughTheRoutesWithWrapAround) {
    route(5);
    // Kind 5 shows this total as it is and does not recompute it.
    gnOuryohiTotal = 777;
    frmSetMap w;
    show(w, [&] {
        EXPECT_EQ(w.windowTitle(),
                  QStringLiteral("     【 施術ルート表示 】　　　　施術師： 佐藤一郎"));
        auto* sort = child<QGroupBox>(&w, "fraSort");
        // The group title shows the current route number out of the route count.
        EXPECT_EQ(sort->title(), QStringLiteral("[ 1/3 ]"));
        EXPECT_EQ(labelText(&w, "lblGoukei_2"), QStringLiteral("\\777"));
        screenshot(&w, "frmSetMap_kind5");
        // Up from route 1 wraps to the last route, and down from the last wraps to route 1.
        press(&w, "btnSort_0");
        EXPECT_EQ(gnRouteNo, 3);
        EXPECT_EQ(sort->title(), QStringLiteral("[ 3/3 ]"));
        EXPECT_EQ(shownNames(&w, 4), (QStringList{"仮予約", "鈴木花子様です", "山田"}));
        // Stepping clears the route's icons and draws the new route's four.
        EXPECT_EQ(figures(w, Kind::Icon).size(), 4u);  // redrawn, not added to
        press(&w, "btnSort_1");
        EXPECT_EQ(gnRouteNo, 1);
        press(&w, "btnSortRe");  // kind 5 does not reverse
        EXPECT_EQ(shownNames(&w, 4), (QStringList{"山田", "仮予約", "鈴木花子様です"}));
        EXPECT_EQ(labelText(&w, "lblGoukei_2"), QStringLiteral("\\777"));
    });
    EXPECT_EQ(gnOuryohiTotal, 777);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapWindow, ARouteAcrossTheCityAsTheUserSeesIt) {
    // Stops a few kilometres apart (measured as geodesics), so the picture shows the legs.
    route(5);
    // Stop 0 is unused; stops 1 to 3 are moved a few kilometres from the office A.
    const Pos stops[4] = {{0, 0},
                          {A.lat + 60000, A.lon + 40000},
                          {A.lat + 20000, A.lon + 110000},
                          {A.lat - 50000, A.lon + 70000}};
    for (size_t i = 1; i <= 3; ++i) {
        gnRouteLatPos[i] = stops[i].lat;
        gnRouteLongPos[i] = stops[i].lon;
    }
    gnOuryohiTotal = 1250;
    frmSetMap w;
    show(w, [&] {
        EXPECT_EQ(figures(w, Kind::Line).size(), 3u);
        // The legs run from stop to stop, under the stops' icons: at each stop the screen
        // shows the icon's own colour, not a line's.
        const QImage shot = w.mapControl()->grab().toImage();
        const auto icons = figures(w, Kind::Icon);
        ASSERT_EQ(icons.size(), 4u);
        for (const auto& icon : icons) {
            const QImage picture(icon->get("Path").toString());
            ASSERT_FALSE(picture.isNull());
            // toPixel takes the latitude (Y) before the longitude (X).
            const QPoint at = w.mapControl()
                                  ->view()
                                  .toPixel(icon->get("Y").toInt(), icon->get("X").toInt())
                                  .toPoint();
            // The pixel at each icon's position must be the colour at the centre of its own
            // picture, so the icons lie over the lines.
            EXPECT_EQ(rgb(shot.pixelColor(at)), rgb(picture.pixelColor(16, 16)))
                << icon->get("Comment").toString().toStdString();
        }
        screenshot(&w, "frmSetMap_kind5_route");
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapWindow, BrokenRouteTextsAndCountsGiveAMessageNotACrash) {
    struct Case {
        // A case name, a change that spoils the route globals after route() fills them, and text
        // the first box's prompt must contain.
        const char* name;
        std::function<void()> spoil;
        const char* part;
    } cases[] = {
        {"no comma", [] { gsRouteList[1] = "1,2,3"; }, "カンマがありません"},
        {"no number", [] { gsRouteList[1] = "1,x,3,"; }, "を読めません"},
        {"stop 21", [] { gsRouteList[1] = "1,21,3,"; }, "範囲外"},
        {"route number", [] { gnRouteNo = 9; }, "ルートがありません"},
        {"point count", [] { giRoutePointCnt = 22; }, "0～21の範囲外"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapGlobals();
        gJigyousyo.nLat(A.lat);
        gJigyousyo.nLon(A.lon);
        route(5);
        c.spoil();
        boxes.clear();
        frmSetMap w;
        // The window stays open after the box; a broken route gives a message rather than ending
        // the load.
        show(w, [&] { EXPECT_TRUE(w.isVisible()); });
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QString::fromUtf8(c.part)))
            << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("地図設定"));
    }
}

TEST_F(MapWindow, CirclesBasesAndTheOwnPosition) {
    giMapKind = 3;
    gsMapAddress = QStringLiteral("患家");
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    show(w, [&] {
        press(&w, "btnDispCircleKanja");
        // The patient circle button confirms the position first, writing B to the result.
        EXPECT_EQ(gMapResult.lRegistLatPos, B.lat);
        auto circles = figures(w, Kind::Circle);
        ASSERT_EQ(circles.size(), 9u);
        // Nine circles in this order: five wide and four narrow, all with the same fill and
        // centred on B.
        const int radii[9] = {160000, 80000, 60000, 40000, 20000, 10000, 30000, 50000, 70000};
        const int edges[9] = {16711680, 255, 255, 255, 255, 0, 0, 0, 0};
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(circles[i]->get("Radius").toInt(), radii[i]);
            EXPECT_EQ(circles[i]->get("EdgeColor").toInt(), edges[i]);
            EXPECT_EQ(circles[i]->get("width").toInt(), i < 5 ? 3 : 1);
            EXPECT_EQ(circles[i]->get("BrushColor").toInt(), 65280);
            EXPECT_EQ(circles[i]->get("Y").toInt(), B.lat);
        }
        QStringList texts, paths;
        for (const auto& f : figures(w, Kind::Icon)) {
            paths << f->get("Path").toString().section('/', -1);
            texts << f->get("Text").toString();
        }
        // The address icon of 座標位置確定, the two bases, the own position.
        EXPECT_EQ(paths, (QStringList{"111.ico", "xHome.ico", "xHome.ico", "303.ico"}));
        EXPECT_EQ(texts.mid(1, 2), (QStringList{"本店", "横浜支店"}));
        // The circle view sets scale 200000.
        EXPECT_EQ(w.mapControl()->mapScale(), 200000);
        screenshot(&w, "frmSetMap_circles");

        press(&w, "btnDispCircleKyoten");  // around the base: replaces the nine
        circles = figures(w, Kind::Circle);
        ASSERT_EQ(circles.size(), 9u);
        EXPECT_EQ(circles[0]->get("Y").toInt(), A.lat);
        // Bases are drawn again over the earlier ones; the own position is replaced.
        EXPECT_EQ(figures(w, Kind::Icon).size(), 6u);
        // Removes every circle; the icons stay.
        press(&w, "btnDispCircleDel");
        EXPECT_TRUE(figures(w, Kind::Circle).empty());
    });
    EXPECT_TRUE(boxes.shown().empty());
}

// The range circles are the map's ground: zoomed in until their fill covers the whole map,
// they change no pixel that an icon, a name, the scale bar or the north mark covers. Every
// pixel in the exact colour of one of those without the circles has it with them too.
TEST_F(MapWindow, TheRangeCirclesLieUnderTheIconsTheNamesAndTheScaleBar) {
    giMapKind = 3;
    gsMapAddress = QStringLiteral("山田様");
    frmSetMap w;
    // The patient some way south-west of the base, so that the two names stand apart.
    w.lClickLatPos = A.lat - 30000;
    w.lClickLongPos = A.lon - 40000;
    show(w, [&] {
        // Around the patient: the patient's icon and name are on the map before the circles.
        press(&w, "btnDispCircleKanja");
        ASSERT_EQ(figures(w, Kind::Circle).size(), 9u);
        mapcontrol::MapControl* map = w.mapControl();
        const QPointF middle(map->width() / 2.0, map->height() / 2.0);
        // An angle delta of 240 is two wheel steps of 120, which take the map from 1:200000 to
        // 1:50000.
        QWheelEvent zoom(middle, map->mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map, &zoom);  // two steps in: 1:50000
        ASSERT_EQ(map->mapScale(), 50000);
        const QImage circles = map->grab().toImage();
        press(&w, "btnDispCircleDel");
        ASSERT_TRUE(figures(w, Kind::Circle).empty());
        const QImage plain = map->grab().toImage();
        // The corner pixel differs, so the circles' fill covers the whole map at this scale.
        EXPECT_NE(rgb(circles.pixelColor(5, 5)), rgb(plain.pixelColor(5, 5)));  // fill over all

        QString patient;
        // Finds the patient's icon, the one using 111.ico.
        for (const QString& id : map->figureIds())
            if (map->figure(id)->get("Path").toString().endsWith("111.ico")) patient = id;
        ASSERT_FALSE(patient.isEmpty());
        const QColor iconColour =
            QImage(map->figure(patient)->get("Path").toString()).pixelColor(16, 16);
        struct Ink {
            const char* what;
            QRect where;
            QColor colour;
        } inks[] = {
            {"icons", map->rect(), iconColour},
            {"base names", map->rect(), QColor(255, 0, 0)},
            // under the patient's icon
            {"patient's name", map->iconBounds(patient).toAlignedRect().adjusted(0, 32, 0, 0),
             QColor(0, 0, 0)},
            {"names, scale bar and north mark", map->rect(), QColor(0, 0, 0)},
        };
        // For each ink colour, every pixel of that exact colour in the plain grab must keep it in
        // the circle grab.
        for (const Ink& ink : inks) {
            SCOPED_TRACE(ink.what);
            int pixels = 0, changed = 0;
            for (int y = ink.where.top(); y <= ink.where.bottom(); ++y)
                for (int x = ink.where.left(); x <= ink.where.right(); ++x) {
                    if (plain.pixelColor(x, y) != ink.colour) continue;
                    ++pixels;
                    changed += circles.pixelColor(x, y) != ink.colour;
                }
            EXPECT_GT(pixels, 0);
            EXPECT_EQ(changed, 0) << "of " << pixels;
        }
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapWindow, MapMode1ShowsTheParkingPlaceAndMode2LeavesTheBaseOut) {
    db.insert("PARKING", {{"iKyotenCd", 1},
                          {"iKyotenEb", 1},
                          {"nIDNo", 5},
                          {"cParkingName", "第一駐車場"},
                          {"nLat", C.lat},
                          {"nLon", C.lon}});
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    w.nParkingNoLocal = 5;
    // Mode 1 draws the parking place chosen by nParkingNoLocal.
    w.vSetMapMode(1);
    show(w, [&] {
        // Pressed twice to show that the parking and own-position icons are replaced while the
        // base icons are added again.
        press(&w, "btnDispCircleKyoten");
        press(&w, "btnDispCircleKyoten");
        QStringList paths;
        for (const auto& f : figures(w, Kind::Icon))
            paths << f->get("Path").toString().section('/', -1);
        EXPECT_EQ(paths.count("pmark01.ico"), 1);  // replaced, not stacked
        EXPECT_EQ(paths.count("303.ico"), 1);
        EXPECT_EQ(paths.count("xHome.ico"), 4);  // stacked, as the base icons always were
    });
    frmSetMap two;
    two.lClickLatPos = B.lat;
    two.lClickLongPos = B.lon;
    // Mode 2 hides the base circle button.
    two.vSetMapMode(2);
    show(two, [&] {
        EXPECT_FALSE(child<QPushButton>(&two, "btnDispCircleKyoten")->isVisible());
        press(&two, "btnDispCircleKyoten");  // hidden, but the command still runs
        QStringList texts;
        for (const auto& f : figures(two, Kind::Icon)) texts << f->get("Text").toString();
        EXPECT_FALSE(texts.contains("本店"));
        EXPECT_TRUE(texts.contains("横浜支店"));
        EXPECT_TRUE(figures(two, Kind::Circle).empty());  // the base is left out
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapWindow, LegendClosingAndShowingAgain) {
    route(4);
    frmSetMap w;
    w.dtDispDate = QDate(2024, 6, 10);
    show(w, [&] {
        press(&w, "btnHanrei");
        // The first press hides the legend and changes the button text; the second shows it again.
        EXPECT_FALSE(child<QWidget>(&w, "picHanrei")->isVisible());
        EXPECT_EQ(child<QPushButton>(&w, "btnHanrei")->text(), QStringLiteral("凡例ＯＮ"));
        press(&w, "btnHanrei");
        EXPECT_EQ(child<QPushButton>(&w, "btnHanrei")->text(), QStringLiteral("凡例ＯＦＦ"));
        key(&w, Qt::Key_Escape);
    });
    // Kept to check that showing the window again reuses the same map control.
    const auto* map = w.mapControl();
    gsSejutsushaName = QStringLiteral("田中");
    show(w, [&] {
        // Showing again reloads from the globals, so the new name reaches the title.
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("田中")));  // loaded again
        EXPECT_EQ(figures(w, Kind::Line).size(), 3u);  // the layer cleared and redrawn
    });
    EXPECT_EQ(w.mapControl(), map);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapWindow, ACalculationRunningRefusesTheCommandsThatWouldStartAnother) {
    route(4);
    frmSetMap w;
    w.dtDispDate = QDate(2024, 6, 10);
    show(w, [&] {
        clickLabel(&w, 1);
        // Each distance answer now arrives after a delay, so the reversal is still measuring when
        // the timer fires.
        w.distanceCalculator()->setResponseDelay(20);
        bool sawBusy = false;
        // Fires during the reversal's measuring, records the busy flag and presses the move
        // button.
        QTimer::singleShot(5, &w, [&] {
            sawBusy = w.calculating();
            press(&w, "btnSort_1");  // during the reverse's measuring
        });
        press(&w, "btnSortRe");
        EXPECT_TRUE(sawBusy);
        // The move was refused: the order is the plain reverse of 1, 2, 3.
        EXPECT_EQ(shownNames(&w, 4), (QStringList{"鈴木花子様です", "仮予約", "山田"}));
        EXPECT_EQ(giRouteOrder, (std::vector<int16_t>{0, 3, 2, 1}));
    });
}

TEST_F(MapWindow, EveryErrorTitleOfTheMapControlSteps) {
    struct Case {
        const char* name;
        int16_t kind;
        std::function<void(frmSetMap&)> before;
        // The titles of every box expected, in the order shown.
        QStringList titles;
    } cases[] = {
        {"binding",
         3,
         [](frmSetMap& w) { w.mapControl()->createLayer(QString(), 0); },
         {"地図初期化エラー"}},
        {"address", 2, [](frmSetMap&) { gsMapAddress = "大阪府"; }, {"地図初期化エラー"}},
        {"icon", 2, [](frmSetMap& w) { w.mapControl()->failNextCall(86); }, {"アイコン表示エラー"}},
        {"move", 3, [](frmSetMap& w) { w.mapControl()->failNextCall(64); }, {"地図移動エラー"}},
        {"layer",
         5,
         [](frmSetMap& w) { w.mapControl()->failNextCall(69, 2); },
         {"表示中アイコン削除エラー", "オブジェクト削除エラー"}},
        {"leg",
         5,
         [](frmSetMap& w) { w.distanceCalculator()->failCalculation(1); },
         {"距離間距離計算エラー"}},
        {"office",
         5,
         [](frmSetMap& w) { w.distanceCalculator()->failCalculation(4); },
         {"事務所との距離間距離計算エラー"}},
        {"line", 5, [](frmSetMap& w) { w.mapControl()->failNextCall(96); }, {"ライン描画エラー"}},
        {"total",
         4,
         [](frmSetMap& w) { w.distanceCalculator()->failCalculation(1); },
         {"距離間距離計算エラー"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh globals and the office position, then fills the route for
        // its kind.
        resetMapGlobals();
        gJigyousyo.nLat(A.lat);
        gJigyousyo.nLon(A.lon);
        route(c.kind);
        gsMapAddress = kAddress;
        boxes.clear();
        frmSetMap w;
        w.dtDispDate = QDate(2024, 6, 10);
        w.lClickLatPos = B.lat;
        w.lClickLongPos = B.lon;
        // The failure is set before show, so it hits the load.
        c.before(w);
        show(w, [&] { EXPECT_TRUE(w.isVisible()); });
        EXPECT_EQ(titles(boxes), c.titles);
        for (const auto& b : boxes.shown()) EXPECT_EQ(b.icon(), ui::vbCritical);
        // Only the total case checks that a failed calculation leaves the total shown as not
        // calculated.
        if (QString(c.name) == "total") {
            EXPECT_EQ(labelText(&w, "lblGoukei_2"), QStringLiteral("未計算"));
        }
    }
}

TEST_F(MapWindow, TheBaseDisplayReportsItsConnectionAndTheParkingRead) {
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    w.nParkingNoLocal = 5;
    w.vSetMapMode(1);
    // Without PARKING the parking name read fails.
    db.exec("DROP TABLE PARKING");
    show(w, [&] {
        const int scale = w.mapControl()->mapScale();
        press(&w, "btnDispCircleKyoten");
        // The box ends the command before the scale is set.
        EXPECT_EQ(w.mapControl()->mapScale(), scale);  // the scale is not set after the box
        // Without adodb.ini the next press fails to connect and shows the function's error box.
        QFile::remove(db.programFolder()->file("adodb.ini"));
        press(&w, "btnDispCircleKyoten");
    });
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("駐車場名取得エラー"));
    // The parking box shows no icon.
    EXPECT_EQ(boxes.shown()[0].icon(), 0);
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(QStringLiteral("dispMapKyoten() でエラー\r\n")));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbCritical);
}

TEST_F(MapWindow, AnIconThatCannotBeDrawnLeavesTheRestOfTheRoute) {
    route(5);
    frmSetMap w;
    // Only the office icon is missing; the route's three lines and other three icons are still
    // drawn.
    w.mapControl()->failNextCall(86);  // the first figure of the route: the office icon
    show(w, [&] {
        EXPECT_EQ(figures(w, Kind::Line).size(), 3u);
        EXPECT_EQ(figures(w, Kind::Icon).size(), 3u);
    });
    EXPECT_EQ(titles(boxes), QStringList{"アイコン表示エラー"});
}

TEST_F(MapWindow, AFailedBindingEndsTheLoadAndTheNextLoadGoesOnWithoutItsLayer) {
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    // The failure hits the layer creation of the load's binding.
    w.mapControl()->failNextCall(68);
    show(w, [&] {
        EXPECT_TRUE(w.windowTitle() == QStringLiteral("住所位置入力"));  // the load ended
        // F12 closes the window so it can be shown again.
        key(&w, Qt::Key_F12);
    });
    ASSERT_EQ(titles(boxes), QStringList{"地図初期化エラー"});
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("レイヤー作成でエラー"));
    boxes.clear();
    // The second load carries on without its layer and still centres on B, but clearing the
    // missing layer shows one box.
    show(w, [&] {
        EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral(" 地図表示")));
        EXPECT_EQ(w.mapControl()->centreY(), B.lat);
    });
    // The layer the binding could not create is missing when the next load clears it.
    ASSERT_EQ(titles(boxes), QStringList{"表示中アイコン削除エラー"});
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("レイヤーを削除処理でエラー"));
}

TEST_F(MapWindow, PrintAndHelpCommands) {
    giMapKind = 3;
    db.programFolder()->write("Map.ini",
                              "[Map]\r\nPrintFile=" + db.programFolder()->file("map.pdf") + "\r\n");
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    // Answers are queued in order: No to the first print question, Yes to the second.
    boxes.answer(ui::vbNo).answer(ui::vbYes);
    show(w, [&] {
        w.findChild<QAction*>("mnPrint")->trigger();  // No: nothing printed
        EXPECT_FALSE(QFile::exists(db.programFolder()->file("map.pdf")));
        w.findChild<QAction*>("mnPrint")->trigger();
        EXPECT_TRUE(QFile::exists(db.programFolder()->file("map.pdf")));
        // Help shows the third box, as the environment file cannot be read.
        w.findChild<QAction*>("mnOnlineHelp")->trigger();
    });
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("　画面の印刷"));
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("現在の画面を印刷します。\rよろしいですか。"));
    EXPECT_EQ(boxes.shown()[2].prompt, QStringLiteral("環境ファイルの取得に失敗しました。"));
}

}  // namespace
