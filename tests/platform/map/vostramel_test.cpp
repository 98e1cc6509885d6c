// The map-image library: GIF pictures of the given size, the position of a clicked pixel,
// addresses through the gazetteer, the range-circle picture, and its text buffers.

#include "platform/map/vostramel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <cstring>

#include "platform/map/gazetteer.h"
#include "platform/map/geo.h"
#include "platform/map/map_render.h"
#include "platform/text/ansi.h"
#include "program_folder.h"

namespace {

using namespace vostramel;

// A writable NUL-terminated CP932 buffer, as the window passes its arguments.
struct Buf {
    // Converts the text to CP932 with text::toAnsi and adds a terminating NUL, so the library
    // receives a writable, terminated byte string.
    explicit Buf(const QString& s) : bytes(text::toAnsi(s)) { bytes.append('\0'); }
    // The implicit conversion lets a Buf be passed wherever a char* parameter is taken.
    operator char*() { return bytes.data(); }
    QByteArray bytes;
};

// Passed as the key argument, then searched for in every captured log line.
const QString kKey = QStringLiteral("K3y-Secret-4711");

// Opens the named file in pictureFolder(), expects Qt to read it as GIF, and returns the decoded
// image. An unreadable file gives a null image, which the size checks then catch.
QImage readPicture(const QString& name) {
    QImageReader r(QDir(pictureFolder()).filePath(name));
    EXPECT_EQ(r.format(), QByteArray("gif"));
    return r.read();
}

// Collects every message Qt would log while alive.
struct LogCapture {
    // Installs handle for the capture's lifetime and puts the previous handler back on
    // destruction.
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    // lines() is a function-local static, so messages from every LogCapture build up in one list
    // that is never cleared.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    QtMessageHandler previous;
};

// Three calls, two of them with the same size, show that each call writes the picture anew at the
// requested size. The working directory is moved away to show that the file lands in the program
// folder's picture subfolder. The captured log must never contain the key.
TEST(MapImage, GifGetWritesTheMapPictureOfTheGivenSize) {
    testsupport::TempProgramFolder folder;
    // The current folder is not the program folder: the picture still goes beside the program.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    LogCapture log;
    // Width, height and scale code. The code goes over as text, like every other argument.
    for (auto [w, h, scale] : {std::tuple{849, 657, "36"}, {465, 465, "49"}, {849, 657, "62"}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " " << scale);
        Buf lat("128452700"), lon("503161600"), key(kKey), width(QString::number(w)),
            height(QString::number(h)), code(QString::fromLatin1(scale));
        ASSERT_EQ(GifGet(lat, lon, key, width, height, code), 0);
        const QImage img = readPicture("zenrin.gif");
        EXPECT_EQ(img.size(), QSize(w, h));
        // Neutral background, the centre marked.
        EXPECT_EQ(img.pixelColor(5, h / 2 + 7), QColor(0xF2, 0xF0, 0xEA));
        EXPECT_GT(img.pixelColor(w / 2, h / 2).red(), 150);
        EXPECT_LT(img.pixelColor(w / 2, h / 2).green(), 100);
    }
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QFile::exists(folder.file("Vostramel/zenrin.gif")));
    for (const QString& line : LogCapture::lines()) EXPECT_FALSE(line.contains(kKey));
}

TEST(MapImage, ArgumentsThatCannotMakeAPictureAreRefused) {
    testsupport::TempProgramFolder folder;
    struct Case {
        const char *lat, *lon, *key, *width, *height, *scale;
        int16_t status;
    } cases[] = {
        {"128452700", "503161600", "", "849", "657", "36", kNoKey},
        {"128452700", "503161600", "   ", "849", "657", "36", kNoKey},
        {"128452700", "503161600", "k", "abc", "657", "36", kBadArgument},
        {"128452700", "503161600", "k", "849", "0", "36", kBadArgument},
        {"128452700", "503161600", "k", "99999", "657", "36", kBadArgument},
        {"128452700", "503161600", "k", "849", "657", "", kBadArgument},
        {"999999999", "503161600", "k", "849", "657", "36", kBadArgument},
        {"", "503161600", "k", "849", "657", "36", kBadArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << " " << c.key << " " << c.width << "x"
                                        << c.height << " " << c.scale);
        // Every argument goes through QString to CP932, so an empty case string becomes a lone NUL
        // byte.
        Buf lat(c.lat), lon(c.lon), key(c.key), w(c.width), h(c.height), s(c.scale);
        EXPECT_EQ(GifGet(lat, lon, key, w, h, s), c.status);
    }
    EXPECT_FALSE(QFile::exists(folder.file("Vostramel/zenrin.gif")));
}

TEST(MapImage, AClickedPixelIsThePositionDrawnThere) {
    testsupport::TempProgramFolder folder;
    const int32_t lat0 = 128452700, lon0 = 503161600;
    for (const char* scale : {"36", "54", "72"}) {
        // A View with the same centre, the code's metres per pixel and the picture size maps each
        // returned position back to a pixel.
        const maprender::View view{lat0, lon0, *maprender::metresPerPixelOfCode(scale), 849, 657};
        // The centre, both corners and an off-centre point; 848,656 is the last pixel of an
        // 849×657 picture.
        for (auto [x, y] : {std::pair{424, 328}, {0, 0}, {848, 656}, {100, 600}}) {
            SCOPED_TRACE(testing::Message() << scale << " " << x << "," << y);
            Buf key(kKey), lat(QString::number(lat0)), lon(QString::number(lon0)),
                px(QString::number(x)), py(QString::number(y)), w("849"), h("657"), s(scale);
            char outLat[kOutputBuffer], outLon[kOutputBuffer];
            // The position comes back as decimal integer text in the caller's two
            // kOutputBuffer-byte buffers.
            ASSERT_EQ(GetLatLonFromPixcel(key, lat, lon, px, py, outLat, outLon, w, h, s), 0);
            const QPointF back =
                view.toPixel(QByteArray(outLat).toInt(), QByteArray(outLon).toInt());
            // The round trip must land within half a pixel of the clicked one.
            EXPECT_NEAR(back.x(), x, 0.5);
            EXPECT_NEAR(back.y(), y, 0.5);
        }
    }
    // Up is north, right is east.
    Buf key(kKey), lat("0"), lon("0"), px("424"), py("0"), w("849"), h("657"), s("36");
    char outLat[kOutputBuffer], outLon[kOutputBuffer];
    // With the centre at 0,0, the top-centre pixel 424,0 must give a positive latitude.
    ASSERT_EQ(GetLatLonFromPixcel(key, lat, lon, px, py, outLat, outLon, w, h, s), 0);
    EXPECT_GT(QByteArray(outLat).toInt(), 0);
    // A refused call leaves empty outputs.
    Buf bad("x");
    // An x of "x" is refused, and both outputs are then empty strings rather than the previous
    // call's values.
    EXPECT_EQ(GetLatLonFromPixcel(key, lat, lon, bad, py, outLat, outLon, w, h, s), kBadArgument);
    EXPECT_STREQ(outLat, "");
    EXPECT_STREQ(outLon, "");
}

// writeOutput stores at most 127 bytes plus a NUL, 128 in all, and never splits a two-byte CP932
// character. So 100 × '東' stops at 63 characters, 126 bytes, because a 64th would need bytes 127
// and 128 and leave no room for the NUL.
TEST(MapImage, OutputsAreCutAt127BytesAndANul) {
    struct Case {
        QString text;
        size_t bytes;
    } cases[] = {
        {QString(200, QLatin1Char('9')), 127}, {QString(127, QLatin1Char('9')), 127},
        {QString(100, QChar(u'東')), 126},  // a double-byte character is never split
        {QStringLiteral("128452700"), 9},      {QString(), 0},
    };
    for (const Case& c : cases) {
        // One byte past kOutputBuffer, filled with '#' beforehand, shows whether anything was
        // written beyond 128 bytes.
        char buffer[kOutputBuffer + 1];
        std::memset(buffer, '#', sizeof buffer);
        writeOutput(buffer, c.text);
        EXPECT_EQ(std::strlen(buffer), c.bytes);
        EXPECT_EQ(buffer[kOutputBuffer], '#');  // nothing past the 128 bytes
        // The text read back must be a prefix of the input, so the cut keeps whole characters.
        EXPECT_TRUE(c.text.startsWith(text::fromAnsi(QByteArray(buffer))));
    }
}

TEST(MapImage, AddressesComeFromTheGazetteer) {
    testsupport::TempProgramFolder folder;
    {
        // Filled inside its own scope, so this Gazetteer is destroyed before GetLanLonFromAddr
        // reads the same file.
        mapgazetteer::Gazetteer g(folder.file("gazetteer.db"), true);
        g.add(QStringLiteral("東京都千代田区丸の内1丁目9-1"), 128452700, 503161600, 9);
    }
    typLatLonResult r;
    // Filling the result with 'x' first shows that each field checked below is written as a
    // terminated string.
    std::memset(&r, 'x', sizeof r);
    // With its full-width digits, dash and blank, the query normalises to the stored key followed
    // by extra words, so the prefix match finds it. field2 receives the latitude and field3 the
    // longitude.
    Buf address(QStringLiteral("東京都千代田区丸の内１丁目９−１　八重洲口")), code("00"), key(kKey);
    ASSERT_EQ(GetLanLonFromAddr(&r, address, code, key), 0);
    EXPECT_STREQ(r.field2, "128452700");
    EXPECT_STREQ(r.field3, "503161600");

    Buf other(QStringLiteral("大阪府大阪市"));
    // On no match every field is emptied, field1 included.
    EXPECT_EQ(GetLanLonFromAddr(&r, other, code, key), kNotFound);
    EXPECT_STREQ(r.field1, "");
    EXPECT_STREQ(r.field2, "");
    EXPECT_STREQ(r.field3, "");
}

// Names, latitudes and longitudes are comma-separated lists with count entries. The 849×657
// picture at code "72" has rings around the centre pixel 424,328: 16 km in blue and 4 km in red.
TEST(MapImage, TheCirclePictureShowsTheRingsAtTheirDistances) {
    testsupport::TempProgramFolder folder;
    Buf key(kKey), lat("128452700"), lon("503161600"), scale("72"),
        names(QStringLiteral("青葉ステーション,湊浜ステーション")), lats("128452700,128300000"),
        lons("503161600,503000000"), count("2"), pLat("128452700"), pLon("503161600");
    ASSERT_EQ(
        GetCircleGifFromLatLonAllSetMap(key, lat, lon, scale, names, lats, lons, count, pLat, pLon),
        0);
    const QImage img = readPicture("getCircleGifFromLatLon.gif");
    ASSERT_EQ(img.size(), QSize(849, 657));
    const double mpp = *maprender::metresPerPixelOfCode("72");
    // The 16 km ring (blue) and the 4 km ring (red) east of the centre.
    const QColor blue = img.pixelColor(424 + static_cast<int>(std::lround(16000 / mpp)), 328);
    EXPECT_GT(blue.blue(), 150);
    EXPECT_LT(blue.red(), 100);
    const QColor red = img.pixelColor(424 + static_cast<int>(std::lround(4000 / mpp)), 328);
    EXPECT_GT(red.red(), 150);
    EXPECT_LT(red.blue(), 100);

    // A count that is not a number is refused with kBadArgument.
    Buf badCount("two");
    EXPECT_EQ(GetCircleGifFromLatLonAllSetMap(key, lat, lon, scale, names, lats, lons, badCount,
                                              pLat, pLon),
              kBadArgument);
}

}  // namespace
