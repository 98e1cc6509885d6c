#pragma once
// What every map picture of the system shows, the map control's and the image library's
// alike: a neutral background with a graticule of latitude and longitude lines, and a
// north mark; the map control adds a scale bar. There is no street map: the installations
// have no map data.

#include <QColor>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/map/geo.h"

class QPainter;

namespace maprender {

// One view of the map: centre, metres per pixel and size in pixels.
struct View {
    int32_t lat = 0;
    int32_t lon = 0;
    double metresPerPixel = 1.0;
    int width = 0;
    int height = 0;

    mapgeo::LocalProjection projection() const { return {lat, lon, metresPerPixel}; }
    // Pixel of a position, and position of a pixel (the centre is at width/2, height/2).
    QPointF toPixel(int32_t latMas, int32_t lonMas) const;
    void toPosition(double x, double y, int32_t& latMas, int32_t& lonMas) const;
};

// Metres per pixel of a map scale 1:N on a 96-dpi screen: the scale of the map control.
double metresPerPixelOfScale(int32_t scale);

// Metres per pixel of a scale code of the image library ("36" about 0.24, "72" about
// 84); codes between the known ones are interpolated. nullopt for text that is no code.
std::optional<double> metresPerPixelOfCode(const QString& code);

// Colours of a Windows colour value (red in the low byte).
QColor fromWindowsColor(int32_t bgr);

// The background and graticule of `view`: the ground every figure is drawn on.
void paintBase(QPainter& p, const View& view);

// The scale bar at the bottom right of `view`: a 1-2-5 length of at least 80 pixels with its
// caption. Drawn after the figures, so that no figure hides or tints it.
void paintScaleBar(QPainter& p, const View& view);

// The north mark, an arrow with "N" under it, its tip at `tip`.
void paintNorthMark(QPainter& p, QPointF tip);

// A length as the scale bar shows it: "50m", "200m", "1km", "2.5km".
QString lengthText(double metres);

}  // namespace maprender
