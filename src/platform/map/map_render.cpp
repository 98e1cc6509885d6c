/*
 * Turns a view (centre, metres per pixel, size) into pixels and back, and paints the parts every
 * map picture shares. paintBase draws first, because it fills the whole area; figures go over it;
 * paintScaleBar and paintNorthMark go last so that nothing covers them. Each paint function saves
 * and restores the painter, so the caller's pen, brush and font come through unchanged. The scale
 * helpers turn either a 1:N scale or an image-library code into metres per pixel, and the rest of
 * the drawing uses only that value.
 */
#include "platform/map/map_render.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

namespace maprender {

QPointF View::toPixel(int32_t latMas, int32_t lonMas) const {
    double dx = 0, dy = 0;
    projection().forward(latMas, lonMas, dx, dy);
    // The projection gives offsets from the view's centre, so the centre position lands on pixel
    // (width/2, height/2).
    return {width / 2.0 + dx, height / 2.0 + dy};
}

void View::toPosition(double x, double y, int32_t& latMas, int32_t& lonMas) const {
    projection().inverse(x - width / 2.0, y - height / 2.0, latMas, lonMas);
}

// A scale below 1 counts as 1. One 96-dpi pixel is 0.0254/96 m on paper, so 1:10000 gives about
// 2.65 m per pixel.
double metresPerPixelOfScale(int32_t scale) { return std::max(scale, 1) * 0.0254 / 96.0; }

std::optional<double> metresPerPixelOfCode(const QString& code) {
    bool ok = false;
    const int c = code.trimmed().toInt(&ok);
    // Text that is not a whole number, or is outside 1..200, has no scale.
    if (!ok || c < 1 || c > 200) return std::nullopt;
    // The scale bar of the map window is 232 pixels long; its captions for the codes give
    // the metres per pixel of each code.
    struct Known {
        int code;
        double barMetres;
    };
    // Table entries must stay in ascending code order, because the search below stops at the first
    // upper code not below c.
    static constexpr Known known[] = {{36, 55},   {49, 520},  {54, 1020}, {58, 2290},
                                      {62, 4280}, {67, 8390}, {72, 19440}};
    constexpr double bar = 232.0;
    const Known* lo = &known[0];
    const Known* hi = &known[1];
    // For codes below 36 the search stops on the first pair, and for codes above 72 it ends on the
    // last pair, so t falls outside 0..1 and those codes are extrapolated along that segment.
    for (size_t i = 0; i + 1 < std::size(known); ++i) {
        lo = &known[i];
        hi = &known[i + 1];
        if (c <= hi->code) break;
    }
    // Interpolation is linear in the logarithm of the bar length. For example, code 36 gives t = 0
    // and 55/232, about 0.237 m per pixel.
    const double t = double(c - lo->code) / double(hi->code - lo->code);
    const double logM =
        std::log(lo->barMetres) + t * (std::log(hi->barMetres) - std::log(lo->barMetres));
    return std::exp(logM) / bar;
}

QColor fromWindowsColor(int32_t bgr) {
    // Windows colours keep red in the low byte, so 0x0000FF gives pure red.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QString lengthText(double metres) {
    if (metres >= 1000) {
        const double km = metres / 1000.0;
        // Four significant digits, so 2500 m reads "2.5km".
        return QString::number(km, 'g', 4) + QStringLiteral("km");
    }
    return QString::number(std::round(metres)) + QStringLiteral("m");
}

namespace {

// A 1-2-5 step not below `minimum`.
double niceStep(double minimum) {
    // The 1e-9 floor keeps log10 defined for a zero or negative minimum. For example, 130 gives p
    // = 100; 100 is too short, so 200 is chosen.
    const double p = std::pow(10.0, std::floor(std::log10(std::max(minimum, 1e-9))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= minimum) return m * p;
    return 10 * p;
}

// Graticule steps in milliseconds of arc: seconds, minutes, degrees.
double graticuleStep(double minimumMas) {
    static constexpr double steps[] = {100,     200,     500,     1000,     2000,    5000,
                                       10000,   30000,   60000,   120000,   300000,  600000,
                                       1800000, 3600000, 7200000, 18000000, 36000000};
    for (double s : steps)
        if (s >= minimumMas) return s;
    // Anything above 10 degrees still gets 10-degree lines.
    return 36000000;
}

// The painter's font at the size and weight of the marks' captions, whatever the figures
// drawn before them left it at.
void useMarkFont(QPainter& p) {
    QFont small = p.font();
    small.setPixelSize(10);
    small.setBold(false);
    p.setFont(small);
}

}  // namespace

void paintBase(QPainter& p, const View& v) {
    p.save();
    p.fillRect(QRect(0, 0, v.width, v.height), QColor(0xF2, 0xF0, 0xEA));

    // Graticule: lines some 120 pixels apart.
    const mapgeo::LocalProjection proj = v.projection();
    const double stepLon = graticuleStep(120.0 / proj.pixelsPerMasX());
    const double stepLat = graticuleStep(120.0 / proj.pixelsPerMasY());
    int32_t topLat = 0, leftLon = 0, bottomLat = 0, rightLon = 0;
    // The top-left pixel gives the top latitude and left longitude, and the bottom-right pixel
    // gives the bottom latitude and right longitude.
    v.toPosition(0, 0, topLat, leftLon);
    v.toPosition(v.width, v.height, bottomLat, rightLon);
    p.setPen(QPen(QColor(0xC8, 0xC4, 0xB8), 1));
    // Starts at the first step multiple at or east of the left edge. Each line's x is taken at the
    // centre latitude and drawn as a vertical line.
    for (double lon = std::ceil(leftLon / stepLon) * stepLon; lon <= rightLon; lon += stepLon) {
        const double x = v.toPixel(v.lat, static_cast<int32_t>(lon)).x();
        p.drawLine(QPointF(x, 0), QPointF(x, v.height));
    }
    for (double lat = std::ceil(bottomLat / stepLat) * stepLat; lat <= topLat; lat += stepLat) {
        const double y = v.toPixel(static_cast<int32_t>(lat), v.lon).y();
        p.drawLine(QPointF(0, y), QPointF(v.width, y));
    }
    p.restore();
}

void paintScaleBar(QPainter& p, const View& v) {
    p.save();
    useMarkFont(p);
    // The bar is at least 80 pixels long. At 2.6 m per pixel, 208 m rounds up to 500 m, which is
    // about 192 pixels.
    const double metres = niceStep(80 * v.metresPerPixel);
    const double len = metres / v.metresPerPixel;
    // The right end sits 16 pixels in from the right and bottom edges. The caption is centred over
    // the bar's length.
    const QPointF end(v.width - 16.0, v.height - 16.0);
    const QPointF start(end.x() - len, end.y());
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(start, end);
    p.drawLine(start, start - QPointF(0, 6));
    p.drawLine(end, end - QPointF(0, 6));
    p.drawText(QRectF(start.x(), end.y() - 22, len, 14), Qt::AlignCenter, lengthText(metres));
    p.restore();
}

void paintNorthMark(QPainter& p, QPointF tip) {
    p.save();
    useMarkFont(p);
    // The arrow is 20 pixels tall, notched back to 15 pixels. The "N" sits in a 16×14 box under
    // its base.
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(7, 20));
    arrow.lineTo(tip + QPointF(0, 15));
    arrow.lineTo(tip + QPointF(-7, 20));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.drawText(QRectF(tip.x() - 8, tip.y() + 20, 16, 14), Qt::AlignCenter, QStringLiteral("N"));
    p.restore();
}

}  // namespace maprender
