// The map window in image mode: the address match, pictures, zoom tables, clicks, the
// circle view, the access-key messages, the fallback picture and the map print.

#include <QFile>
#include <QGroupBox>
#include <QMouseEvent>
#include <QSlider>

#include "map_window_fixture.h"
#include "platform/map/vostramel.h"
#include "platform/sys/clock.h"
#include "platform/text/ansi.h"

namespace {

using namespace maptest;

// Each test starts in image mode "1" with a key file holding a non-empty key.
class MapImageWindow : public MapWindowTest {
protected:
    // The base fixture's SetUp runs first, so the image-mode global and the key file are set over
    // its defaults.
    void SetUp() override {
        MapWindowTest::SetUp();
        gsMapImageMode = QStringLiteral("1");
        key(QStringLiteral("K-123"));
    }
    // Writes EMAPKEY.ini with the key under [キー情報]; an empty k writes an empty KeyNo, which the
    // access-key cases use.
    void key(const QString& k) {
        db.programFolder()->write("EMAPKEY.ini", "[キー情報]\r\nKeyNo=" + k + "\r\n");
    }
    // Sends a left-button press straight to Picture1 at a point in its own coordinates, with the
    // matching global point.
    static void clickPicture(frmSetMap& w, QPoint at) {
        QWidget* p = child<QWidget>(&w, "Picture1");
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), p->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &e);
    }
    // The picture counts as shown when Picture1 holds a non-null pixmap.
    static bool pictureShown(frmSetMap& w) {
        return !child<QLabel>(&w, "Picture1")->pixmap().isNull();
    }
    // The path of a file in the program folder's Vostramel directory, where the fetched picture
    // zenrin.gif and the fallback tokyostation.gif are kept.
    QString picture(const char* name) const {
        return db.programFolder()->file(QStringLiteral("Vostramel/") + name);
    }
};

TEST_F(MapImageWindow, Kind2MatchesTheAddressWithFullWidthBlanksAndShowsItsPicture) {
    giMapKind = 2;
    // The address with half-width blanks added; after the window closes the global holds
    // full-width blanks in their place.
    gsMapAddress = kAddress + QStringLiteral(" 北口 2F");
    frmSetMap w;
    w.iKyotenSaveFlg = 1;
    show(w, [&] {
        EXPECT_FALSE(w.mapControl()->isVisible());
        EXPECT_TRUE(child<QPushButton>(&w, "btnMapPrint")->isVisible());
        // The print button takes the place of btnPoint.
        EXPECT_EQ(child<QWidget>(&w, "btnMapPrint")->pos(), child<QWidget>(&w, "btnPoint")->pos());
        EXPECT_EQ(w.lClickLatPos, Address.lat);
        EXPECT_EQ(w.imageScale(), QStringLiteral("36"));
        EXPECT_EQ(labelText(&w, "lblCurrentLat"), QString::number(Address.lat));
        EXPECT_EQ(labelText(&w, "Label2_5"), QStringLiteral("55m"));
        EXPECT_TRUE(pictureShown(w));
        // The fetched picture file is the window's 849 by 657 picture; registering replaces the
        // file with a 465 by 465 one, while the label keeps the larger pixmap.
        EXPECT_EQ(QImage(picture("zenrin.gif")).size(), QSize(849, 657));
        screenshot(&w, "frmSetMap_image_kind2");
        press(&w, "btnRegist");
        // The confirmation fetched the square picture for the store; the box kept its own.
        EXPECT_EQ(QImage(picture("zenrin.gif")).size(), QSize(465, 465));
        EXPECT_EQ(child<QLabel>(&w, "Picture1")->pixmap().size(), QSize(849, 657));
    });
    EXPECT_EQ(gsMapAddress, kAddress + QStringLiteral("　北口　2F"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(gMapResult.lRegistLatPos, Address.lat);
    EXPECT_EQ(gMapResult.iRegistFlg, 1);
    EXPECT_TRUE(QFile::exists(picture("zenrin.gif")));
}

// The plain view steps through codes 36, 49, 54, 58 and 62 and the circle view through 54 to 72;
// the slider shows the index in the current table and the bar text follows the code.
TEST_F(MapImageWindow, ZoomStepsThroughTheScaleTablesOfBothViews) {
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    show(w, [&] {
        auto* slider = child<QSlider>(&w, "Slider1");
        struct Step {
            const char* button;
            const char* code;
            int slider;
            const char* bar;
        };
        // Presses each button in turn and checks the code, the slider and the bar text after each
        // press.
        const auto run = [&](const std::vector<Step>& steps) {
            for (const Step& s : steps) {
                SCOPED_TRACE(std::string(s.button) + " to " + s.code);
                press(&w, s.button);
                EXPECT_EQ(w.imageScale(), QString::fromLatin1(s.code));
                EXPECT_EQ(slider->value(), s.slider);
                EXPECT_EQ(labelText(&w, "Label2_5"), QString::fromLatin1(s.bar));
            }
        };
        // Command1_0 zooms out and Command1_1 zooms in; at either end of a table the press keeps
        // the code and slider as they are.
        const char* out = "Command1_0";
        const char* in = "Command1_1";
        run({{in, "36", 0, "55m"},  // already the first code: the same scale again
             {out, "49", 1, "520m"},
             {out, "54", 2, "1.02km"},
             {out, "58", 3, "2.29km"},
             {out, "62", 4, "4.28km"},
             {out, "62", 4, "4.28km"},
             {in, "58", 3, "2.29km"}});

        // The circle view opens at its last code, slider 4, centred on base A's latitude with both
        // base names listed.
        press(&w, "btnDispCircleKyoten");  // the circle view around the base
        EXPECT_EQ(w.circleView(), 1);
        EXPECT_EQ(w.imageScale(), QStringLiteral("72"));
        EXPECT_EQ(w.imageLat(), QString::number(A.lat));
        EXPECT_EQ(w.baseNames(), QStringLiteral("本店,横浜支店"));
        EXPECT_EQ(labelText(&w, "Label2_0"), QStringLiteral("2km"));
        EXPECT_EQ(labelText(&w, "Label2_5"), QStringLiteral("19.44km"));
        screenshot(&w, "frmSetMap_image_circles");
        run({{out, "72", 4, "19.44km"},
             {in, "67", 3, "8.39km"},
             {in, "62", 2, "4.28km"},
             {in, "58", 1, "2.29km"},
             {in, "54", 0, "1.02km"},
             {in, "54", 0, "1.02km"}});
        const QString centre = w.imageLat();
        // A click in the circle view leaves the centre as it is.
        clickPicture(w, QPoint(10, 10));  // ignored in the circle view
        EXPECT_EQ(w.imageLat(), centre);

        // Leaving the circle view returns to the plain table's first code and to the subject's
        // position B.
        press(&w, "btnDispCircleDel");
        EXPECT_EQ(w.circleView(), 0);
        EXPECT_EQ(w.imageScale(), QStringLiteral("36"));
        EXPECT_EQ(slider->value(), 0);
        EXPECT_EQ(labelText(&w, "Label2_0"), QStringLiteral("100m"));
        EXPECT_EQ(w.imageLat(), QString::number(B.lat));
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapImageWindow, AClickReCentresThePictureAndConfirmationTakesItsCentre) {
    giMapKind = 2;
    gsMapAddress = kAddress;
    frmSetMap w;
    show(w, [&] {
        clickPicture(w, QPoint(424, 100));  // above the centre: further north
        EXPECT_GT(w.imageLat().toInt(), Address.lat);
        EXPECT_EQ(labelText(&w, "lblCurrentLat"), w.imageLat());
        EXPECT_EQ(w.lClickLatPos, Address.lat);  // the subject's position stays
        const int32_t clicked = w.imageLat().toInt();
        press(&w, "btnRegist");
        EXPECT_EQ(gMapResult.lRegistLatPos, clicked);
    });
    EXPECT_TRUE(boxes.shown().empty());
}

// The window gives the scale of a picture with its own bar (Label2(5) over the lines Line4
// and Line5); the pictures, plain and circle alike, draw no bar of their own in its corner,
// and no mark of theirs (no dark pixel: the north mark, its "N") lies under a shown control.
TEST_F(MapImageWindow, ThePicturesDrawNoScaleBarAndNoMarkUnderTheControls) {
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    show(w, [&] {
        auto* picture = child<QLabel>(&w, "Picture1");
        // Checks every dark pixel (no channel above 63) of the shown picture against the window's
        // hit test and the bar corner.
        const auto check = [&] {
            const QImage shown = picture->pixmap().toImage();
            ASSERT_FALSE(shown.isNull());
            // The window's bar, and the picture's corner right of it and under it.
            const QRect barCorner(
                QPoint(child<QWidget>(&w, "Line5")->x(), child<QWidget>(&w, "Label2_5")->y()),
                shown.rect().bottomRight());
            int dark = 0, underControls = 0, inBarCorner = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    if (std::max({c.red(), c.green(), c.blue()}) >= 64) continue;
                    ++dark;
                    QWidget* top = w.childAt(picture->mapTo(&w, QPoint(x, y)));
                    // The post-increment adds one failure message for the first pixel under a
                    // control; the rest are only counted.
                    if (top != picture && underControls++ == 0)
                        ADD_FAILURE() << x << "," << y << " lies under "
                                      << (top ? top->objectName().toStdString() : "nothing");
                    inBarCorner += barCorner.contains(x, y);
                }
            // At least one dark pixel must exist, or the checks below would pass on an empty
            // picture.
            EXPECT_GT(dark, 0);  // the north mark is there
            EXPECT_EQ(underControls, 0);
            EXPECT_EQ(inBarCorner, 0);
        };
        {
            SCOPED_TRACE("plain picture");
            check();
        }
        press(&w, "btnDispCircleKyoten");
        ASSERT_EQ(w.circleView(), 1);
        {
            SCOPED_TRACE("circle picture");
            check();
        }
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapImageWindow, WithoutTheKeyFileTheAddressMatchFailsAndTheOtherKindsStayEmpty) {
    // Without the key file the kind 2 address match fails with two boxes, the first naming the
    // file.
    QFile::remove(db.programFolder()->file("EMAPKEY.ini"));
    giMapKind = 2;
    gsMapAddress = kAddress;
    frmSetMap w;
    show(w, [&] { EXPECT_FALSE(pictureShown(w)); });
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("EMAPKEY.ini"));
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("地図初期化エラー"));
    // The position stays 0 after the failed match.
    EXPECT_EQ(w.lClickLatPos, 0);

    boxes.clear();
    giMapKind = 3;
    frmSetMap w3;
    w3.lClickLatPos = B.lat;
    w3.lClickLongPos = B.lon;
    // In kind 3 without a key, a click and a zoom do nothing and show no box.
    show(w3, [&] {
        clickPicture(w3, QPoint(10, 10));
        press(&w3, "Command1_0");
        EXPECT_FALSE(pictureShown(w3));
        EXPECT_TRUE(boxes.shown().empty());
        // No picture, no centre to confirm: the confirmation's run-time error box.
        press(&w3, "btnDispCircleKanja");
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("地図設定"));
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
        QStringLiteral("座標位置確定中にエラーが発生しました。 setRootLine\r(13) ")));
}

TEST_F(MapImageWindow, AccessKeyMessagesNameTheirStep) {
    // A case name, the map kind, a step that spoils the key before the window opens, whether to
    // click the picture, and the opening of the first box's prompt.
    struct Case {
        const char* name;
        int16_t kind;
        std::function<void()> spoil;
        bool click;
        QString prompt;
    } cases[] = {
        {"load, no reader", 2,
         [&] {
             QFile::remove(db.programFolder()->file("EMAPKEY.ini"));
             // A directory with the key file's name makes the ini reader fail to start.
             QDir(db.programFolder()->path()).mkdir("EMAPKEY.ini");
         },
         false, "Form Load() でエラー：cIni初期化\r\n指定されたIni（"},
        {"load, empty key", 2, [&] { key(QString()); }, false,
         "Form Load() でエラー\r\n接続文字列取得できません。"},
        {"setPosition", 3, [&] { key(QString()); }, false,
         "setPosition() でエラー\r\n接続文字列取得できません。"},
        {"click", 3, [&] { key(QString()); }, true,
         "Picture1_Click() でエラー\r\n接続文字列取得できません。"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spoil runs before boxes.clear, so the first box counted is the window's own.
        c.spoil();
        boxes.clear();
        giMapKind = c.kind;
        gsMapAddress = kAddress;
        frmSetMap w;
        w.lClickLatPos = B.lat;
        w.lClickLongPos = B.lon;
        show(w, [&] {
            if (c.click) {
                // The load's own setPosition box is cleared, so the first box counted is the
                // click's.
                boxes.clear();
                clickPicture(w, QPoint(5, 5));
            }
        });
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(c.prompt))
            << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
        // Removes the directory if a case made one and writes the good key back, so the next case
        // starts from the fixture's state.
        QDir(db.programFolder()->path()).rmdir("EMAPKEY.ini");
        key(QStringLiteral("K-123"));
    }
}

TEST_F(MapImageWindow, AFailedFetchShowsTheFallbackAndLeavesNoMapPictureBehind) {
    // A 200 by 100 yellow PNG saved under the fallback's .gif name, so its size identifies it in
    // the label.
    QImage fallback(200, 100, QImage::Format_RGB32);
    fallback.fill(Qt::yellow);
    ASSERT_TRUE(fallback.save(picture("tokyostation.gif"), "PNG"));
    // A stale zenrin.gif with text in it; after the failed fetch it must be gone.
    db.programFolder()->write("Vostramel/zenrin.gif", "a picture of another place");
    giMapKind = 3;
    frmSetMap w;
    // A latitude past the pole, for which no picture can be fetched.
    w.lClickLatPos = 400000000;  // beyond the pole: no picture
    w.lClickLongPos = B.lon;
    show(w, [&] { EXPECT_EQ(child<QLabel>(&w, "Picture1")->pixmap().size(), QSize(200, 100)); });
    EXPECT_FALSE(QFile::exists(picture("zenrin.gif")));
    EXPECT_TRUE(QFile::exists(picture("tokyostation.gif")));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapImageWindow, Kinds4And5PriceTheRouteWithoutTheMapControl) {
    // Kind 4 prices the route as in map mode, \450, but draws no figure on the map control.
    route(4);
    frmSetMap w;
    w.dtDispDate = QDate(2024, 6, 10);
    show(w, [&] {
        EXPECT_EQ(labelText(&w, "lblGoukei_2"), QStringLiteral("\\450"));
        EXPECT_EQ(w.mapControl()->figureCount(), 0);
        EXPECT_TRUE(pictureShown(w));
        // The legend button covers the place of 登 録: the print button lies just below the
        // map at its right edge.
        EXPECT_EQ(child<QWidget>(&w, "btnMapPrint")->geometry().topRight(),
                  child<QWidget>(&w, "Picture1")->geometry().bottomRight() + QPoint(0, 1));
        testsupport::settle();
        screenshot(&w, "frmSetMap_image_kind4");
    });
    EXPECT_EQ(gnOuryohiTotal, 450);
    route(5);
    frmSetMap w5;
    show(w5, [&] {
        // In kind 5 a down press steps to route 2.
        child<QPushButton>(&w5, "btnSort_1")->click();
        EXPECT_EQ(gnRouteNo, 2);
    });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MapImageWindow, PrintingWritesTheBitmapTheDataFileAndTheReportCommand) {
    // A fixed clock, so the bitmap's name is known: user 12 and 2024-06-10 09:30:05 give
    // MAP00000012_20240610093005.bmp.
    sys::setClock([] { return QDateTime(QDate(2024, 6, 10), QTime(9, 30, 5)); });
    const QString tmp = db.programFolder()->file("tmp/");
    // An older bitmap and data file; printing deletes the old bitmap and rewrites the data file.
    db.programFolder()->write("tmp/MAP00000099_20240101000000.bmp", "old");
    db.programFolder()->write("tmp/地図印刷.csv", "old");
    giMapKind = 3;
    frmSetMap w;
    w.lClickLatPos = B.lat;
    w.lClickLongPos = B.lon;
    w.m_nRiyousyaID = 12;
    show(w, [&] { press(&w, "btnMapPrint"); });
    const QString bitmap = tmp + "MAP00000012_20240610093005.bmp";
    EXPECT_FALSE(QFile::exists(tmp + "MAP00000099_20240101000000.bmp"));
    QImage saved;
    ASSERT_TRUE(saved.load(bitmap, "BMP"));
    EXPECT_EQ(saved.size(), child<QWidget>(&w, "Picture1")->size());
    QFile csv(tmp + "地図印刷.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The data file is ANSI text: a quoted header and one row with the user ID and the quoted
    // bitmap path.
    EXPECT_EQ(csv.readAll(),
              text::toAnsi("\"利用者ID\",\"画像Path\"\r\n12,\"" + bitmap + "\"\r\n"));
    QString command;
    // WfdCom.dat carries the report form path and the quoted report name.
    ASSERT_TRUE(text::readAnsiFile(tmp + "WfdCom.dat", command));
    EXPECT_TRUE(command.contains("sys/地図印刷.wfd")) << command.toStdString();
    EXPECT_TRUE(command.contains("\"地図印刷\"")) << command.toStdString();
    EXPECT_TRUE(boxes.shown().empty());

    // A report form path the command file cannot carry: the print is refused with its box.
    massageIni({"SYSTEM_SYS=\\sys\"x"});
    w.m_nRiyousyaID = 0;
    show(w, [&] { press(&w, "btnMapPrint"); });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(
        boxes.shown()[0].prompt.startsWith(QStringLiteral("帳票の印刷に失敗しました。\r[")));
    // The refused print still writes the bitmap for user 0, and removes the user 12 bitmap written
    // before.
    EXPECT_TRUE(QFile::exists(tmp + "MAP00000000_20240610093005.bmp"));
    EXPECT_FALSE(QFile::exists(bitmap));
}

}  // namespace
