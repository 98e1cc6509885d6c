/*
 * Exported functions take ANSI text in char buffers. They parse the numbers into a map view, then
 * either paint a GIF into the Vostramel folder beside the program, turn a pixel into a position,
 * or look up an address in the gazetteer. Each function first checks only that the key is
 * non-blank, so a blank key answers kNoKey whatever the other arguments are. Text results go back
 * through writeOutput, which expects buffers of kOutputBuffer bytes. A failure either leaves those
 * outputs empty or writes nothing.
 */
#include "platform/map/vostramel.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/map/gazetteer.h"
#include "platform/map/geo.h"
#include "platform/map/gif_writer.h"
#include "platform/map/map_render.h"
#include "platform/map/map_settings.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"

namespace vostramel {

namespace {

// An input text: up to its NUL, at most 64 KiB.
QString input(const char* buffer) {
    if (!buffer) return QString();
    // strnlen stops at 64 KiB, so a buffer with no NUL is read no further.
    const size_t n = strnlen(buffer, 65536);
    return text::fromAnsi(QByteArray(buffer, static_cast<qsizetype>(n)));
}

std::optional<int32_t> wholeNumber(const char* buffer) {
    bool ok = false;
    // The number is parsed as a decimal and rounded to nearest, so " 35.6 " gives 36. Non-finite
    // values, and values beyond ±2147483647, are rejected before the cast.
    const double v = input(buffer).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > 2147483647.0) return std::nullopt;
    return static_cast<int32_t>(std::nearbyint(v));
}

std::optional<maprender::View> viewOf(char* lat, char* lon, char* width, char* height,
                                      char* scale) {
    const auto la = wholeNumber(lat);
    const auto lo = wholeNumber(lon);
    const auto w = wholeNumber(width);
    const auto h = wholeNumber(height);
    const auto mpp = maprender::metresPerPixelOfCode(input(scale));
    // All five inputs must parse, the centre must be a valid position, and each side must be 1 to
    // 4000 pixels.
    if (!la || !lo || !w || !h || !mpp || !mapgeo::isValidPosition(*la, *lo) || *w < 1 || *h < 1 ||
        *w > 4000 || *h > 4000)
        return std::nullopt;
    return maprender::View{*la, *lo, *mpp, *w, *h};
}

bool hasKey(const char* key) { return !input(key).trimmed().isEmpty(); }

int16_t save(const QImage& img, const QString& name) {
    // The folder is created on each save, so the first save works on a fresh installation.
    QDir().mkpath(pictureFolder());
    return mapgif::writeGif(img, QDir(pictureFolder()).filePath(name)) ? 0 : kNotWritten;
}

// The pictures' north mark, at the top left. The window that shows them lays its zoom
// buttons, slider and their captions over the right-hand side of the picture and its scale
// bar over the bottom right, and keeps that bar's caption to the picture's scale code: the
// pictures draw no scale bar of their own, and nothing of theirs under those controls.
void drawNorthMark(QPainter& p) { maprender::paintNorthMark(p, QPointF(24.0, 12.0)); }

void drawCentre(QPainter& p, QPointF c) {
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2));
    p.drawLine(c - QPointF(8, 0), c + QPointF(8, 0));
    p.drawLine(c - QPointF(0, 8), c + QPointF(0, 8));
}

}  // namespace

QString pictureFolder() { return QDir(sys::programFolder()).filePath(QStringLiteral("Vostramel")); }

void writeOutput(char* buffer, const QString& text) {
    if (!buffer) return;
    // Cut to kOutputBuffer − 1 bytes so that the terminating NUL still fits.
    const QByteArray bytes = text::toAnsi(text::leftAnsiBytes(text, kOutputBuffer - 1));
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    buffer[bytes.size()] = '\0';
}

int16_t GifGet(char* lat, char* lon, char* key, char* width, char* height, char* scale) {
    if (!hasKey(key)) return kNoKey;
    const auto view = viewOf(lat, lon, width, height, scale);
    if (!view) return kBadArgument;
    QImage img(view->width, view->height, QImage::Format_RGB32);
    {
        QPainter p(&img);
        maprender::paintBase(p, *view);
        drawCentre(p, QPointF(view->width / 2.0, view->height / 2.0));
        drawNorthMark(p);
    }
    // Every call overwrites the same file name.
    return save(img, QStringLiteral("zenrin.gif"));
}

int16_t GetLatLonFromPixcel(char* key, char* lat, char* lon, char* x, char* y, char* outLat,
                            char* outLon, char* width, char* height, char* scale) {
    // Outputs are cleared first, so every failure leaves them empty.
    writeOutput(outLat, QString());
    writeOutput(outLon, QString());
    if (!hasKey(key)) return kNoKey;
    const auto view = viewOf(lat, lon, width, height, scale);
    const auto px = wholeNumber(x);
    const auto py = wholeNumber(y);
    if (!view || !px || !py) return kBadArgument;
    int32_t la = 0, lo = 0;
    // The pixel is counted from the picture's top left, and the view's centre is at its middle.
    view->toPosition(*px, *py, la, lo);
    writeOutput(outLat, QString::number(la));
    writeOutput(outLon, QString::number(lo));
    return 0;
}

int16_t GetLanLonFromAddr(typLatLonResult* result, char* address, char* /*code*/, char* key) {
    if (!result) return kBadArgument;
    // All three fields are cleared before any check that can fail.
    writeOutput(result->field1, QString());
    writeOutput(result->field2, QString());
    writeOutput(result->field3, QString());
    if (!hasKey(key)) return kNoKey;
    mapgazetteer::Gazetteer gazetteer(mapsettings::read().gazetteerPath);
    const auto m = gazetteer.match(input(address));
    if (!m) return kNotFound;
    // field1 gets the gazetteer's key for the match, field2 the latitude, and field3 the
    // longitude.
    writeOutput(result->field1, m->key);
    writeOutput(result->field2, QString::number(m->lat));
    writeOutput(result->field3, QString::number(m->lon));
    return 0;
}

int16_t GetCircleGifFromLatLonAllSetMap(char* key, char* lat, char* lon, char* scale, char* names,
                                        char* lats, char* lons, char* count, char* pointLat,
                                        char* pointLon) {
    if (!hasKey(key)) return kNoKey;
    // This picture always has the fixed size 849×657. The sizes are writable arrays because viewOf
    // takes char*.
    char width[] = "849";
    char height[] = "657";
    const auto view = viewOf(lat, lon, width, height, scale);
    const auto n = wholeNumber(count);
    const auto pla = wholeNumber(pointLat);
    const auto plo = wholeNumber(pointLon);
    // A negative count is an argument error. A zero count draws no bases.
    if (!view || !n || *n < 0 || !pla || !plo) return kBadArgument;
    const QStringList nameList = input(names).split(QLatin1Char(','));
    const QStringList latList = input(lats).split(QLatin1Char(','));
    const QStringList lonList = input(lons).split(QLatin1Char(','));

    QImage img(view->width, view->height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    maprender::paintBase(p, *view);

    // The range circles around the centre: 16 km blue, 2 to 8 km red, odd km black.
    struct Ring {
        double km;
        QColor colour;
        int width;
    } rings[] = {{16, Qt::blue, 3}, {8, Qt::red, 3},   {6, Qt::red, 3},
                 {4, Qt::red, 3},   {2, Qt::red, 3},   {1, Qt::black, 1},
                 {3, Qt::black, 1}, {5, Qt::black, 1}, {7, Qt::black, 1}};
    const QPointF centre(view->width / 2.0, view->height / 2.0);
    p.setBrush(Qt::NoBrush);
    for (const Ring& r : rings) {
        p.setPen(QPen(r.colour, r.width));
        // The radius is kilometres over metres per pixel. At code 36 (about 0.237 m per pixel)
        // even the 1 km ring is about 4200 pixels out, beyond the picture.
        const double radius = r.km * 1000.0 / view->metresPerPixel;
        p.drawEllipse(centre, radius, radius);
    }

    // The bases: a square mark with the name.
    QFont font = p.font();
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    // Drawing stops at the shortest of count, the latitude list and the longitude list. A missing
    // name draws empty text.
    for (int i = 0; i < *n && i < latList.size() && i < lonList.size(); ++i) {
        bool ok1 = false, ok2 = false;
        const int32_t la = latList[i].trimmed().toInt(&ok1);
        const int32_t lo = lonList[i].trimmed().toInt(&ok2);
        // Entries that do not parse, or lie outside the earth, are skipped rather than failing the
        // picture.
        if (!ok1 || !ok2 || !mapgeo::isValidPosition(la, lo)) continue;
        const QPointF at = view->toPixel(la, lo);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xFF, 0xD0, 0x40));
        p.drawRect(QRectF(at - QPointF(6, 6), QSizeF(12, 12)));
        p.setPen(Qt::red);
        p.drawText(at + QPointF(9, 5), i < nameList.size() ? nameList[i] : QString());
    }
    // The point mark goes over the bases. An invalid point is simply not drawn.
    if (mapgeo::isValidPosition(*pla, *plo)) drawCentre(p, view->toPixel(*pla, *plo));
    drawNorthMark(p);  // over the rings
    // The painter must end before the image is written.
    p.end();
    return save(img, QStringLiteral("getCircleGifFromLatLon.gif"));
}

}  // namespace vostramel
