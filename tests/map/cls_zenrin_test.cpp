// The map control wrapper over the project's map control, address matcher and distance
// calculator: every operation's result and text, the asynchronous distance result, the
// time-out and the refused second calculation.

#include "map/cls_ZENRIN.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/map/gazetteer.h"
#include "platform/ui/msgbox.h"
#include "program_folder.h"

namespace {

using namespace mapcontrol;

// One degree in the position units used here, that is 3600 seconds × 1000. Moving kDeg east along
// the equator gives 111319.491 m below.
constexpr int32_t kDeg = 3600000;

class ZenrinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 0.3 s time-out written here is what the time-out test measures against (at least 280
        // ms).
        folder.write("Map.ini", "[Map]\r\nDistanceTimeoutSeconds=0.3\r\n");
        // A real 32×32 icon file for iDispIcon. Half its width gives the expected hot spot of 16.
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(QImageWriter(folder.file("111.ico"), "ico").write(red));
        // The single entry's numbers come back from iAddressMatch as y 128452700 and x 503161600,
        // so add takes the y value first.
        mapgazetteer::Gazetteer g(folder.file("gazetteer.db"), true);
        g.add(QStringLiteral("東京都千代田区丸の内1丁目9-1"), 128452700, 503161600, 9);
        map.resize(400, 300);
    }
    // On failure this ASSERT returns only from bind, not from the calling test; the message shows
    // sErrMsg.
    void bind() { ASSERT_EQ(z.iBindControls(&map, &calc, &match), 0) << z.sErrMsg().toStdString(); }

    // Members are built in declaration order and destroyed in reverse. The folder therefore
    // outlives the controls, and the wrapper is destroyed before the controls it is bound to.
    testsupport::TempProgramFolder folder;
    MapControl map;
    DistanceCalculator calc;
    AddressMatcher match;
    cls_ZENRIN z;
};

TEST_F(ZenrinTest, BindingSetsTheScaleShowsTheMapAndCreatesTheLayer) {
    // These preconditions are the opposite of what binding sets: scale 2000, a hidden map and
    // match mode 5. After binding they must read 10000, shown and 0.
    map.setMapScale(2000);
    map.hide();
    match.setMatchMode(5);
    bind();
    EXPECT_EQ(map.mapScale(), 10000);
    EXPECT_TRUE(map.isVisibleTo(nullptr) || !map.isHidden());
    EXPECT_TRUE(map.hasLayer());
    EXPECT_EQ(match.matchMode(), 0);
    EXPECT_EQ(z.ihehe(), 0);
    // Bound twice, the layer is already there.
    EXPECT_EQ(z.iBindControls(&map, &calc, &match), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("レイヤー作成でエラー"));
}

TEST_F(ZenrinTest, EveryOperationOfAnUnboundWrapperNamesItsMissingControl) {
    const QString noMap = QStringLiteral("地図コントロールが設定されていません。");
    const QString noMatch = QStringLiteral("住所マッチングコントロールが設定されていません。");
    const QString noCalc = QStringLiteral("距離計算コントロールが設定されていません。");
    // iPrintMap and iEnableUI report error 91 and its text joined by CR LF instead of naming a
    // control.
    const QString notSet =
        QStringLiteral("91\r\nオブジェクト変数または With ブロック変数が設定されていません。");
    EXPECT_EQ(z.sErrMsg(), QString());  // empty until the first failure
    QVariant id;
    // x and y start at 7 and 8 so the checks after the loop show that the failed match left its
    // outputs untouched.
    QString path = folder.file("111.ico"), address = QStringLiteral("東京都"), empty;
    int32_t x = 7, y = 8;
    bool on = true;
    struct Case {
        const char* name;
        std::function<int16_t()> call;
        QString text;
    } cases[] = {
        {"iSetMapScale", [&] { return z.iSetMapScale(2000); }, noMap},
        {"iDrawMapPos", [&] { return z.iDrawMapPos(1, 2); }, noMap},
        {"iAddressMatch", [&] { return z.iAddressMatch(address, x, y); }, noMatch},
        {"iDistance", [&] { return z.iDistance(1, 2, 3, 4); }, noCalc},
        {"iDispLine", [&] { return z.iDispLine(255, 2, 1, 2, 3, 4, id); }, noMap},
        {"iDispIcon", [&] { return z.iDispIcon(32, 32, path, 1, 2, "a", id); }, noMap},
        {"iDeleteObject", [&] { return z.iDeleteObject("1"); }, noMap},
        {"iDeleteObjectInLayer", [&] { return z.iDeleteObjectInLayer(true); }, noMap},
        {"iPrintMap", [&] { return z.iPrintMap(empty, empty, empty, empty); }, notSet},
        {"iEnableUI", [&] { return z.iEnableUI(on); }, notSet},
    };
    // Each call must return -1 and replace sErrMsg with its own text. SCOPED_TRACE names the case
    // in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), -1);
        EXPECT_EQ(z.sErrMsg(), c.text);
    }
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    // A binding that lacks a control fails, and leaves the others usable.
    cls_ZENRIN partial;
    EXPECT_EQ(partial.iBindControls(&map, nullptr, &match), -1);
    EXPECT_TRUE(partial.sErrMsg().startsWith(QStringLiteral("iBindControls()でエラー\r\n91 ")));
    // With no calculator taken, iDistance reports the missing control, not the earlier binding
    // error.
    EXPECT_EQ(partial.iDistance(1, 2, 3, 4), -1);
    EXPECT_EQ(partial.sErrMsg(), noCalc);
}

TEST_F(ZenrinTest, TheDistanceArrivesThroughTheEventLoop) {
    bind();
    // The calculator never answers inside its start call.
    QSignalSpy spy(&calc, &DistanceCalculator::MapResult);
    int32_t ax = 0, ay = 0, bx = kDeg, by = 0;
    calc.addPoint(ax, ay);
    calc.addPoint(bx, by);
    // calculate returns 0 at once, and no signal yet proves the answer is deferred. Argument 1 of
    // MapResult carries the metres.
    ASSERT_EQ(calc.calculate(), 0);
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(1000));
    EXPECT_NEAR(spy[0][1].toDouble(), 111319.491, 0.01);
    // Clears the points so the wrapper's calculations start with none left over.
    calc.clearPoints();

    struct Case {
        int32_t x1, y1, x2, y2;
        double metres;
    } cases[] = {{0, 0, kDeg, 0, 111319.491}, {0, 0, 0, kDeg, 110574.389}, {5, 5, 5, 5, 0}};
    for (const Case& c : cases) {
        // iDistance waits for the answer and returns 0. Afterwards dblDistanceResult holds the
        // metres and calcState is 1; equal points give 0 m.
        EXPECT_EQ(z.iDistance(c.x1, c.y1, c.x2, c.y2), 0);
        EXPECT_NEAR(z.dblDistanceResult(), c.metres, 0.01);
        EXPECT_EQ(z.calcState(), 1);
    }
    // A position beyond the pole: MapResult reports failure.
    EXPECT_EQ(z.iDistance(0, 0, 0, 100 * kDeg), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("計算処理でエラーが発生しました"));
    EXPECT_EQ(z.dblDistanceResult(), 0);

    // The failure hook of the calculator: the second calculation from now fails, only it.
    calc.failCalculation(2);
    // The first call succeeds, the second fails and the third succeeds again.
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), 0);
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), -1);
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), 0);
}

TEST_F(ZenrinTest, ACalculationWithoutAnAnswerEndsAfterTheTimeOut) {
    bind();
    calc.setResponseDelay(-1);  // a service that never answers
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("計算処理でエラーが発生しました"));
    // The 0.3 s time-out from Map.ini: the call must last at least 280 ms but far less than 5 s.
    EXPECT_GE(t.elapsed(), 280);
    EXPECT_LT(t.elapsed(), 5000);
    // calcState is -1 after a time-out, against 1 after a success.
    EXPECT_EQ(z.calcState(), -1);

    // An answer that comes after the time-out changes nothing; the next calculation works.
    calc.setResponseDelay(600);
    // A 600 ms delay exceeds the 300 ms time-out, so this call times out too.
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), -1);
    calc.setResponseDelay(0);
    EXPECT_EQ(z.iDistance(0, 0, 0, kDeg), 0);
    // Waiting 700 ms lets the late 111319 m answer arrive. The stored result must stay the
    // 110574.389 m of the last successful call.
    QTest::qWait(700);
    EXPECT_NEAR(z.dblDistanceResult(), 110574.389, 0.01);
}

TEST_F(ZenrinTest, ASecondCalculationWhileOneWaitsIsRefused) {
    bind();
    // The 100 ms delay keeps the first call waiting when the 20 ms timer fires inside it, so the
    // second iDistance runs while the first is pending.
    calc.setResponseDelay(100);
    int16_t second = 99;
    QString secondText;
    QTimer::singleShot(20, [&] {
        second = z.iDistance(0, 0, 0, kDeg);
        secondText = z.sErrMsg();
    });
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), 0);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(secondText, QStringLiteral("2点間距離計算処理でエラー"));
    EXPECT_NEAR(z.dblDistanceResult(), 111319.491, 0.01);  // the first calculation's own result
}

TEST_F(ZenrinTest, AWrapperReleasedWhileItWaitsEndsItsWait) {
    // Created on the heap so the 20 ms timer can delete it during its own 200 ms wait. The call
    // must return -1 and leave the calculator not busy.
    auto* w = new cls_ZENRIN;
    ASSERT_EQ(w->iBindControls(&map, &calc, &match), 0);
    calc.setResponseDelay(200);
    QTimer::singleShot(20, [&] { delete w; });
    EXPECT_EQ(w->iDistance(0, 0, kDeg, 0), -1);
    EXPECT_FALSE(calc.busy());
    // The calculator serves the next wrapper.
    calc.setResponseDelay(0);
    // The released wrapper's layer is still on the map. Binding fails while a layer exists, so it
    // is removed before the fixture wrapper binds.
    map.deleteLayer(0);
    bind();
    EXPECT_EQ(z.iDistance(0, 0, kDeg, 0), 0);
}

TEST_F(ZenrinTest, AddressesAreMatchedAndTheMapMovedThere) {
    bind();
    // Full-width digits, a different dash and trailing text still match the entry added in SetUp.
    QString address = QStringLiteral("東京都千代田区丸の内１丁目９−１ 丸の内北口");
    int32_t x = 1, y = 2;
    ASSERT_EQ(z.iAddressMatch(address, x, y), 0);
    EXPECT_EQ(x, 503161600);
    EXPECT_EQ(y, 128452700);
    // A successful match also centres the map on the found point.
    EXPECT_EQ(map.centreX(), x);
    EXPECT_EQ(map.centreY(), y);

    QString unknown = QStringLiteral("大阪府大阪市北区");
    // An unknown address returns -1 and leaves the outputs unchanged.
    EXPECT_EQ(z.iAddressMatch(unknown, x, y), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("住所マッチング処理でエラー"));
    EXPECT_EQ(x, 503161600);

    // An entry whose position the map cannot show: the move fails, the outputs stay.
    {
        // Inserts a row directly whose position, 400000000, is over 111 degrees in kDeg units and
        // beyond what the map can show.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.file("gazetteer.db").toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "INSERT INTO GAZETTEER VALUES ('北極点', '北極点', 400000000, 0, 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QString pole = QStringLiteral("北極点");
    // The address matches, but moving the map fails, so x and y keep their previous values.
    EXPECT_EQ(z.iAddressMatch(pole, x, y), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("地図移動でエラー"));
    EXPECT_EQ(x, 503161600);
    EXPECT_EQ(y, 128452700);

    // A position of 200 degrees is also refused by the map move.
    EXPECT_EQ(z.iDrawMapPos(0, 200 * kDeg), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("地図移動でエラー"));
    EXPECT_EQ(z.iSetMapScale(100000), 0);
    EXPECT_EQ(map.mapScale(), 100000);
}

TEST_F(ZenrinTest, FiguresOnTheDrawingLayer) {
    bind();
    QVariant lineId, iconId;
    // Each successful figure added requests one redraw, so the two additions below give before +
    // 2.
    const int before = map.redrawCount();
    ASSERT_EQ(z.iDispLine(255, 2, 503161600, 128452700, 503170000, 128460000, lineId), 0);
    QString icon = folder.file("111.ico");
    ASSERT_EQ(z.iDispIcon(32, 32, icon, 503161600, 128452700, QStringLiteral("■事業所■"), iconId),
              0);
    EXPECT_EQ(map.redrawCount(), before + 2);
    const FigureRef f = map.figure(iconId.toString());
    ASSERT_TRUE(f);
    // The hot spot is half of the 32-pixel width.
    EXPECT_EQ(f->get("HotSpotX").toDouble(), 16.0);
    EXPECT_EQ(f->get("Comment").toString(), QStringLiteral("■事業所■"));
    EXPECT_EQ(f->get("VisibleComment").toInt(), 1);
    EXPECT_EQ(map.figure(lineId.toString())->get("Color").toInt(), 255);

    QString missing = folder.file("7.ico");
    QVariant keep = QStringLiteral("kept");
    // A missing icon file returns -1 and leaves the id output at its previous value.
    EXPECT_EQ(z.iDispIcon(32, 32, missing, 1, 2, QString(), keep), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("アイコンをレイヤーに追加処理でエラー"));
    EXPECT_EQ(keep.toString(), QStringLiteral("kept"));

    EXPECT_EQ(z.iDeleteObject(lineId.toString()), 0);
    // The figure is already gone, so the second deletion of the same id fails.
    EXPECT_EQ(z.iDeleteObject(lineId.toString()), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("オブジェクトを削除処理でエラー"));

    const int redraws = map.redrawCount();
    EXPECT_EQ(z.iDeleteObjectInLayer(false), 0);  // emptied without a redraw request
    EXPECT_EQ(map.figureCount(), 0);
    EXPECT_EQ(map.redrawCount(), redraws);
    EXPECT_EQ(z.iDeleteObjectInLayer(true), 0);
    EXPECT_EQ(map.redrawCount(), redraws + 1);
    // Once layer 0 is removed, clearing the layer fails.
    map.deleteLayer(0);
    EXPECT_EQ(z.iDeleteObjectInLayer(true), -1);
    EXPECT_EQ(z.sErrMsg(), QStringLiteral("レイヤーを削除処理でエラー"));
}

TEST_F(ZenrinTest, PrintHeaderUserInterfaceAndNotification) {
    bind();
    map.setPrintOutputFile(folder.file("print.pdf"));
    QString empty;
    // Empty fields still give the header its fixed labels and full-width spaces. The print goes to
    // the file set above.
    ASSERT_EQ(z.iPrintMap(empty, empty, empty, empty), 0);
    EXPECT_EQ(map.printHeader(), QStringLiteral("　患者：様　　"));
    EXPECT_TRUE(QFile::exists(folder.file("print.pdf")));
    QString name = QStringLiteral("山田太郎"), zip = QStringLiteral("100-0005"),
            address = QStringLiteral("東京都千代田区丸の内1-9-1"),
            tel = QStringLiteral("03-0000-0000");
    ASSERT_EQ(z.iPrintMap(name, zip, address, tel), 0);
    // The header joins name, address and phone; the postal code is not part of it.
    EXPECT_EQ(map.printHeader(),
              QStringLiteral("　患者：山田太郎様　東京都千代田区丸の内1-9-1　03-0000-0000"));

    bool off = false;
    ASSERT_EQ(z.iEnableUI(off), 0);
    // Disabling the UI turns off all three interaction kinds, indices 0 to 2.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(map.userInteraction(i));

    // While in scope, message boxes are recorded instead of shown.
    ui::MsgBoxScript script;
    // The two numbers of Notify appear in the prompt separated by a space, in an OK-only box.
    emit map.Notify(3, 42);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("3 42"));
    EXPECT_EQ(script.shown()[0].style, ui::vbOKOnly);
}

}  // namespace
