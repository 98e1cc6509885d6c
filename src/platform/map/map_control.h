#pragma once
// The map control of the map window (the place of the map control "ZDCMap_Z"): a view of
// the map at a centre and a scale, with a drawing layer of figures (lines, icons, circles,
// texts) over a neutral background with a graticule, under a scale bar and a north mark. There
// is no street map. Positions are milliseconds of arc (geo.h), X the longitude, Y the
// latitude; the scale N is the map scale 1:N on a 96-dpi screen.
//
// The operations carry the dispatch numbers of the control's contract in their comments;
// status results are 0 for success.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/map/map_render.h"

namespace mapcontrol {

// One figure of the drawing layer. Its properties are set by name, as the callers of the
// control do; a name the figure does not have raises run-time error 438.
class MapFigure {
public:
    enum class Kind { Line, Icon, Circle };
    explicit MapFigure(Kind kind);

    Kind kind() const { return kind_; }
    void set(const QString& name, const QVariant& value);
    QVariant get(const QString& name) const;
    // "Add" of a line: appends a vertex (X the longitude, Y the latitude).
    void Add(int32_t x, int32_t y);
    const std::vector<std::pair<int32_t, int32_t>>& vertices() const { return vertices_; }

private:
    Kind kind_;
    QVariantMap props_;
    std::vector<std::pair<int32_t, int32_t>> vertices_;
};

using FigureRef = std::shared_ptr<MapFigure>;

// Status codes of the control's methods.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kInvalidPosition = 1;
inline constexpr int32_t kNoLayer = 2;
inline constexpr int32_t kLayerExists = 3;
inline constexpr int32_t kBadFigure = 4;
inline constexpr int32_t kIconUnreadable = 5;
inline constexpr int32_t kUnknownFigure = 6;
inline constexpr int32_t kPrintFailed = 7;
inline constexpr int32_t kOperationFailed = 8;  // made to fail by failNextCall

class MapControl : public QWidget {
    Q_OBJECT
public:
    explicit MapControl(QWidget* parent = nullptr);

    // 26: the map scale 1:N.
    void setMapScale(int32_t scale);
    int32_t mapScale() const { return scale_; }
    // 64: centres the map on (x, y); kInvalidPosition for a position outside the earth.
    int32_t moveTo(int32_t mode, int32_t& x, int32_t& y, int32_t level, int16_t flag);
    int32_t centreX() const { return lon_; }
    int32_t centreY() const { return lat_; }

    // 96, 158, 101: a new line, icon or circle object for the drawing layer.
    int32_t createLine(FigureRef& figure);
    int32_t createIcon(FigureRef& figure);
    int32_t createCircle(FigureRef& figure);
    // 86: adds a figure to the drawing layer; `id` receives its figure id (text). Fails
    // without a layer, for a line of fewer than two vertices, a circle without a radius
    // and an icon whose file cannot be read as a picture (kIconUnreadable).
    int32_t addFigure(int16_t layer, const FigureRef& figure, QVariant& id);
    // 75: removes the figure with that id.
    int32_t deleteFigure(const QString& id);
    // 72: redraws the map.
    void redraw(bool erase);
    // 69 and 68: deletes and creates the drawing layer.
    int32_t deleteLayer(int16_t layer);
    int32_t createLayer(const QString& name, int16_t layer);
    bool hasLayer() const { return hasLayer_; }
    int figureCount() const { return static_cast<int>(order_.size()); }
    // The ids of the figures on the layer, in the order they were added.
    const std::vector<QString>& figureIds() const { return order_; }
    FigureRef figure(const QString& id) const { return figures_.value(id); }
    int redrawCount() const { return redraws_; }

    // 48 and 38: print setting and the header line of the printed map.
    void setPrintSetting(int16_t setting) { printSetting_ = setting; }
    void setPrintHeader(const QString& header) { printHeader_ = header; }
    QString printHeader() const { return printHeader_; }
    // 92: prints the map with its header line, through Qt's printing: to the PDF file
    // `printOutputFile` when one is set (Map.ini [Map] PrintFile=, or set here), else to
    // the default printer.
    int32_t printMap();
    void setPrintOutputFile(const QString& path) { printFile_ = path; }

    // 149, 150, 151: the three user interactions: dragging the map, zooming with the
    // wheel, and clicks reported as LButtonDown.
    void setUserInteraction(int index, bool on);
    bool userInteraction(int index) const;

    // The view the control shows.
    maprender::View view() const;
    // For tests: the next `count` calls of the operation with that dispatch number (64, 96,
    // 158, 101, 86, 75, 69, 68) answer kOperationFailed without doing anything.
    void failNextCall(int dispatch, int count = 1);

    // Renders the map and its figures: circles under lines under icons, then the scale bar
    // and the north mark over them all.
    void render(QPainter& p, const maprender::View& v);
    // The pixels of the control that the icon with that id covers in the current view: its
    // picture at the hot spot and the text printed under it. Empty for another figure.
    QRectF iconBounds(const QString& id);

signals:
    // A left click on the map: button 1, the shift state, then the clicked position.
    void LButtonDown(int16_t button, int16_t shift, int32_t lon, int32_t lat);
    // The control's notification event.
    void Notify(int16_t code, int32_t value);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    // Where an icon figure is drawn: its picture's top left, and its text (when it has one)
    // with the font and the baseline's start.
    struct IconPlacement {
        QImage image;
        QPointF imageAt;
        QString caption;
        QFont font;
        QPointF captionAt;
    };
    IconPlacement placeIcon(const MapFigure& f, const maprender::View& v, const QFont& base);
    QImage iconImage(const QString& path);
    bool failing(int dispatch);

    int32_t lat_ = 128452700;  // Tokyo until the first move
    int32_t lon_ = 503161600;
    int32_t scale_ = 10000;
    bool hasLayer_ = false;
    QHash<QString, FigureRef> figures_;
    std::vector<QString> order_;
    int nextId_ = 1;
    int redraws_ = 0;
    int16_t printSetting_ = 0;
    QString printHeader_;
    QString printFile_;
    bool interaction_[3] = {true, true, true};
    QHash<QString, QImage> icons_;
    QHash<int, int> failing_;
    QPoint pressAt_;
    bool dragging_ = false;
};

}  // namespace mapcontrol
