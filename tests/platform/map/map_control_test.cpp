// The map control: centre and scale, the drawing layer and its figures, icons read through
// Qt's image readers, clicks reported with their position, printing to PDF.

#include "platform/map/map_control.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTest>

#include "platform/vb/runtime_error.h"
#include "program_folder.h"

namespace {

using namespace mapcontrol;

// A colour as "#rrggbb", for readable failures.
std::string rgb(const QColor& c) { return c.name().toStdString(); }

class MapControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.resize(400, 300);
        int32_t x = 503161600, y = 128452700;
        ASSERT_EQ(map.moveTo(0, x, y, -1, 0), kOk);
        map.setMapScale(10000);
        ASSERT_EQ(map.createLayer(QString(), 0), kOk);
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(QImageWriter(folder.file("1.ico"), "ico").write(red));
        folder.write("broken.ico", "not a picture");
    }

    QVariant addIcon(const QString& path, int32_t x, int32_t y, int32_t* status = nullptr) {
        FigureRef icon;
        map.createIcon(icon);
        icon->set("X", x);
        icon->set("Y", y);
        icon->set("HotSpotX", 16.0);
        icon->set("HotSpotY", 16.0);
        icon->set("Path", path);
        QVariant id;
        const int32_t s = map.addFigure(0, icon, id);
        if (status) *status = s;
        return id;
    }

    testsupport::TempProgramFolder folder;
    MapControl map;
};

TEST_F(MapControlTest, IconsAreReadThroughQtsImageReaders) {
    struct Case {
        const char* file;
        int32_t status;
    } cases[] = {{"1.ico", kOk},
                 {"missing.ico", kIconUnreadable},
                 {"broken.ico", kIconUnreadable},
                 {"", kIconUnreadable}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int32_t status = -1;
        const QVariant id =
            addIcon(*c.file ? folder.file(c.file) : QString(), 503161600, 128452700, &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(id.isValid(), c.status == kOk);
    }
    EXPECT_EQ(map.figureCount(), 1);
    // The icon's centre lies on its position: the centre of the map.
    const QImage shot = map.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 150), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(200 + 20, 150), QColor(0xF2, 0xF0, 0xEA));
}

// The bounds of an icon hold every pixel drawn for it, its text under the picture
// included: what a caller needs to keep two labels apart.
TEST_F(MapControlTest, AnIconsBoundsHoldItsPictureAndItsText) {
    const QString id = addIcon(folder.file("1.ico"), 503161600, 128452700).toString();
    FigureRef icon = map.figure(id);
    icon->set("TextColor", 255);
    icon->set("TextBold", true);
    const QRectF picture = map.iconBounds(id);
    EXPECT_EQ(picture, QRectF(200 - 16, 150 - 16, 32, 32));
    icon->set("Text", QStringLiteral("千代田コインパーク"));
    const QRect bounds = map.iconBounds(id).toAlignedRect();
    EXPECT_GT(bounds.width(), 100);  // nine characters of 12 pixels
    EXPECT_GT(bounds.bottom(), 150 + 16 + 10);
    const QImage shot = map.grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() < 200 || c.green() > 80 || c.blue() > 80) continue;
            ++red;
            EXPECT_TRUE(bounds.contains(x, y)) << x << "," << y;
        }
    EXPECT_GT(red, 32 * 32);  // the picture and some of the text
    EXPECT_TRUE(map.iconBounds(QStringLiteral("no such figure")).isEmpty());
}

TEST_F(MapControlTest, LinesAndCirclesAreDrawnAtTheirPositions) {
    FigureRef line;
    map.createLine(line);
    line->set("Color", 255);  // red, as Windows colours put it
    line->set("width", 4);
    line->Add(503161600 - 3000, 128452700);
    QVariant id;
    EXPECT_EQ(map.addFigure(0, line, id), kBadFigure);  // one vertex is no line
    line->Add(503161600 + 3000, 128452700);
    ASSERT_EQ(map.addFigure(0, line, id), kOk);
    const QImage shot = map.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 150).red(), 255);
    EXPECT_LT(shot.pixelColor(200, 150).green(), 60);

    FigureRef circle;
    map.createCircle(circle);
    EXPECT_THROW(circle->set("Colour", 1), vb::RuntimeError);  // no such property
    circle->set("X", 503161600);
    circle->set("Y", 128452700);
    EXPECT_EQ(map.addFigure(0, circle, id), kBadFigure);  // no radius
    circle->set("Radius", 1000);                          // 100 m
    circle->set("EdgeColor", 16711680);                   // blue
    circle->set("width", 3);
    ASSERT_EQ(map.addFigure(0, circle, id), kOk);
    const double px = 100.0 / map.view().metresPerPixel;
    const QImage withCircle = map.grab().toImage();
    EXPECT_GT(withCircle.pixelColor(200, 150 - static_cast<int>(px + 0.5)).blue(), 150);
}

// Whatever order the figures were added in, the circles lie under the lines, the lines
// under the icons and their texts, and the scale bar and the north mark over them all.
TEST_F(MapControlTest, FiguresAreDrawnInLayersUnderTheScaleBarAndNorthMark) {
    const int32_t x = 503161600, y = 128452700;
    const QImage bare = map.grab().toImage();
    const QString icon = addIcon(folder.file("1.ico"), x, y).toString();
    map.figure(icon)->set("Text", QStringLiteral("山田"));
    map.figure(icon)->set("TextColor", 16711680);  // blue
    FigureRef line;
    map.createLine(line);
    line->set("Color", 32768);  // dark green
    line->set("width", 4);
    line->Add(x - 30000, y);
    line->Add(x + 30000, y);
    QVariant id;
    ASSERT_EQ(map.addFigure(0, line, id), kOk);
    FigureRef circle;
    map.createCircle(circle);
    circle->set("X", x);
    circle->set("Y", y);
    circle->set("Radius", 100000);  // 10 km: over the whole control
    circle->set("Brush", 2);
    circle->set("BrushColor", 65535);  // yellow
    circle->set("EdgeColor", 255);
    circle->set("width", 3);
    ASSERT_EQ(map.addFigure(0, circle, id), kOk);
    const QImage shot = map.grab().toImage();

    EXPECT_NE(shot.pixelColor(100, 100), bare.pixelColor(100, 100));    // the fill is there
    EXPECT_EQ(rgb(shot.pixelColor(200, 150)), rgb(Qt::red));            // icon over line
    EXPECT_EQ(rgb(shot.pixelColor(300, 150)), rgb(QColor(0, 128, 0)));  // line over fill
    // The text in its own colour: the fill tints none of it.
    const QRect text = map.iconBounds(icon).toAlignedRect().adjusted(0, 32, 0, 0);
    int inked = 0;
    for (int py = text.top(); py <= text.bottom(); ++py)
        for (int px = text.left(); px <= text.right(); ++px)
            inked += shot.pixelColor(px, py) == QColor(Qt::blue);
    EXPECT_GT(inked, 0);
    // The marks: every black pixel of the bare map (the bar, its caption, the north mark)
    // is black still.
    int marks = 0, covered = 0;
    for (int py = 0; py < bare.height(); ++py)
        for (int px = 0; px < bare.width(); ++px) {
            if (bare.pixelColor(px, py) != QColor(Qt::black)) continue;
            ++marks;
            covered += shot.pixelColor(px, py) != QColor(Qt::black);
        }
    EXPECT_GT(marks, 0);
    EXPECT_EQ(covered, 0);
}

TEST_F(MapControlTest, LayerAndFigureOperationsReportWhatTheyCouldNotDo) {
    int32_t status = 0;
    const QVariant id = addIcon(folder.file("1.ico"), 503161600, 128452700, &status);
    ASSERT_EQ(status, kOk);
    EXPECT_EQ(map.deleteFigure(QStringLiteral("no such id")), kUnknownFigure);
    EXPECT_EQ(map.deleteFigure(id.toString()), kOk);
    EXPECT_EQ(map.deleteFigure(id.toString()), kUnknownFigure);
    EXPECT_EQ(map.createLayer(QString(), 0), kLayerExists);
    addIcon(folder.file("1.ico"), 503161600, 128452700);
    EXPECT_EQ(map.deleteLayer(0), kOk);
    EXPECT_EQ(map.figureCount(), 0);
    EXPECT_EQ(map.deleteLayer(0), kNoLayer);
    addIcon(folder.file("1.ico"), 503161600, 128452700, &status);
    EXPECT_EQ(status, kNoLayer);

    int32_t x = 503161600, y = 400000000;  // beyond the pole
    EXPECT_EQ(map.moveTo(0, x, y, -1, 0), kInvalidPosition);
    EXPECT_EQ(map.centreY(), 128452700);
}

TEST_F(MapControlTest, TestsCanMakeTheNextCallsOfAnOperationFail) {
    map.failNextCall(96, 2);
    FigureRef line;
    EXPECT_EQ(map.createLine(line), kOperationFailed);
    EXPECT_EQ(map.createLine(line), kOperationFailed);
    EXPECT_EQ(map.createLine(line), kOk);  // the third call works again
    ASSERT_TRUE(line);

    map.failNextCall(86);
    int32_t status = 0;
    addIcon(folder.file("1.ico"), 503161600, 128452700, &status);
    EXPECT_EQ(status, kOperationFailed);
    EXPECT_EQ(map.figureCount(), 0);
    addIcon(folder.file("1.ico"), 503161600, 128452700, &status);
    EXPECT_EQ(status, kOk);

    map.failNextCall(64);
    int32_t x = 503170000, y = 128460000;
    EXPECT_EQ(map.moveTo(0, x, y, -1, 0), kOperationFailed);
    EXPECT_EQ(map.centreX(), 503161600);
}

TEST_F(MapControlTest, AClickReportsTheClickedLongitudeAndLatitude) {
    map.show();
    QSignalSpy spy(&map, &MapControl::LButtonDown);
    QTest::mouseClick(&map, Qt::LeftButton, Qt::ShiftModifier, QPoint(300, 100));
    ASSERT_EQ(spy.count(), 1);
    int32_t lat = 0, lon = 0;
    map.view().toPosition(300, 100, lat, lon);
    EXPECT_EQ(spy[0][0].value<int16_t>(), 1);
    EXPECT_EQ(spy[0][1].value<int16_t>(), 1);
    EXPECT_EQ(spy[0][2].value<int32_t>(), lon);  // third the longitude
    EXPECT_EQ(spy[0][3].value<int32_t>(), lat);  // fourth the latitude
    EXPECT_GT(lon, map.centreX());               // right of the centre is east
    EXPECT_GT(lat, map.centreY());               // above it is north

    map.setUserInteraction(2, false);  // clicks switched off
    QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(MapControlTest, PrintsThroughQtPrintingToPdf) {
    addIcon(folder.file("1.ico"), 503161600, 128452700);
    map.setPrintHeader(QStringLiteral("　患者：山田様　"));
    map.setPrintOutputFile(folder.file("map.pdf"));
    ASSERT_EQ(map.printMap(), kOk);
    QFile pdf(folder.file("map.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);

    map.setPrintOutputFile(folder.file("no/such/folder/map.pdf"));
    EXPECT_EQ(map.printMap(), kPrintFailed);
}

}  // namespace
