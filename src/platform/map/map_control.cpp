/*
 * A Qt widget that draws a map and offers a scriptable interface of status-code methods. Figures
 * (lines, icons, circles) are created as shared MapFigure objects, set up through properties whose
 * names are matched whatever their letter case, and then added to the one layer, where each gets a
 * numeric string id. failNextCall makes a given dispatch number return kOperationFailed for a set
 * number of calls. render paints both the screen (paintEvent) and the printed page (printMap): the
 * base map, the figures grouped by kind, then the scale bar and north mark. Dragging pans, the
 * wheel zooms and a left click emits LButtonDown, each allowed by its own interaction_ flag.
 */
#include "platform/map/map_control.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QWheelEvent>
#include <cmath>

#include "platform/map/geo.h"
#include "platform/map/map_settings.h"
#include "platform/profile/profile.h"
#include "platform/sys/program.h"
#include "platform/vb/runtime_error.h"

namespace mapcontrol {

namespace {

// Thrown by set, get and Add when the figure has no such property, or when the member does not fit
// the figure's kind.
[[noreturn]] void raiseNoSuchMember() {
    throw vb::RuntimeError(
        438,
        QStringLiteral("オブジェクトは、このプロパティまたはメソッドをサポートしていません。"));
}

const QStringList& namesOf(MapFigure::Kind kind) {
    static const QStringList line = {"Color", "width"};
    static const QStringList icon = {
        "X",       "Y",         "HotSpotX", "HotSpotY",   "Path", "VisibleComment",
        "Comment", "TextColor", "TextBold", "TextLayout", "Text"};
    static const QStringList circle = {"Fixed",     "Radius", "Brush", "BrushColor",
                                       "EdgeColor", "width",  "X",     "Y"};
    // Any kind that is not Line or Icon is given the circle's names.
    switch (kind) {
        case MapFigure::Kind::Line:
            return line;
        case MapFigure::Kind::Icon:
            return icon;
        case MapFigure::Kind::Circle:
        default:
            return circle;
    }
}

// The property name as the figure knows it, whatever its letter case.
QString canonical(MapFigure::Kind kind, const QString& name) {
    for (const QString& n : namesOf(kind))
        if (n.compare(name, Qt::CaseInsensitive) == 0) return n;
    return QString();
}

}  // namespace

MapFigure::MapFigure(Kind kind) : kind_(kind) {}

void MapFigure::set(const QString& name, const QVariant& value) {
    const QString n = canonical(kind_, name);
    if (n.isEmpty()) raiseNoSuchMember();
    props_[n] = value;
}

QVariant MapFigure::get(const QString& name) const {
    const QString n = canonical(kind_, name);
    if (n.isEmpty()) raiseNoSuchMember();
    return props_.value(n);
}

void MapFigure::Add(int32_t x, int32_t y) {
    if (kind_ != Kind::Line) raiseNoSuchMember();
    // Each vertex is stored as (x, y), that is (longitude, latitude).
    vertices_.emplace_back(x, y);
}

MapControl::MapControl(QWidget* parent) : QWidget(parent) {
    setMinimumSize(64, 64);
    setMouseTracking(false);
    // Map.ini [Map] PrintFile, read once here. When it is not empty, printMap writes a PDF to that
    // path instead of printing.
    printFile_ =
        profile::getValue(
            QDir(sys::programFolder()).filePath(QString::fromUtf16(mapsettings::kFileName)),
            QStringLiteral("Map"), QStringLiteral("PrintFile"))
            .trimmed();
    if (!printFile_.isEmpty()) printFile_ = mapsettings::besideProgram(printFile_);
}

void MapControl::setMapScale(int32_t scale) {
    // For example, 30 becomes 100 and 80,000,000 becomes 50,000,000.
    scale_ = std::clamp(scale, 100, 50000000);
    update();
}

int32_t MapControl::moveTo(int32_t, int32_t& x, int32_t& y, int32_t, int16_t) {
    if (failing(64)) return kOperationFailed;
    // x is the longitude and y the latitude, hence (y, x). A position out of range leaves the
    // centre unchanged.
    if (!mapgeo::isValidPosition(y, x)) return kInvalidPosition;
    lon_ = x;
    lat_ = y;
    update();
    return kOk;
}

void MapControl::failNextCall(int dispatch, int count) { failing_[dispatch] = count; }

// Each call under a dispatch number with a positive count uses up one failure. Once the count
// reaches 0, calls go through again.
bool MapControl::failing(int dispatch) {
    const auto it = failing_.find(dispatch);
    if (it == failing_.end() || it.value() <= 0) return false;
    --it.value();
    return true;
}

int32_t MapControl::createLine(FigureRef& figure) {
    if (failing(96)) return kOperationFailed;
    figure = std::make_shared<MapFigure>(MapFigure::Kind::Line);
    return kOk;
}

int32_t MapControl::createIcon(FigureRef& figure) {
    if (failing(158)) return kOperationFailed;
    figure = std::make_shared<MapFigure>(MapFigure::Kind::Icon);
    return kOk;
}

int32_t MapControl::createCircle(FigureRef& figure) {
    if (failing(101)) return kOperationFailed;
    figure = std::make_shared<MapFigure>(MapFigure::Kind::Circle);
    return kOk;
}

// The checks run in this order: injected failure, a layer existing, a figure being given, then
// validity for its kind. An icon counts as valid only if its image can be read, which also caches
// the image. `!(r > 0)` also rejects a radius that is NaN.
int32_t MapControl::addFigure(int16_t, const FigureRef& figure, QVariant& id) {
    if (failing(86)) return kOperationFailed;
    if (!hasLayer_) return kNoLayer;
    if (!figure) return kBadFigure;
    switch (figure->kind()) {
        case MapFigure::Kind::Line:
            if (figure->vertices().size() < 2) return kBadFigure;
            break;
        case MapFigure::Kind::Icon:
            if (iconImage(figure->get("Path").toString()).isNull()) return kIconUnreadable;
            break;
        case MapFigure::Kind::Circle:
            if (!(figure->get("Radius").toDouble() > 0)) return kBadFigure;
            break;
    }
    // Ids come from a counter that nothing resets, so an id is never given out twice, even after
    // deletion or after the layer is removed.
    const QString key = QString::number(nextId_++);
    figures_.insert(key, figure);
    order_.push_back(key);
    id = key;
    return kOk;
}

int32_t MapControl::deleteFigure(const QString& id) {
    if (failing(75)) return kOperationFailed;
    if (!figures_.remove(id)) return kUnknownFigure;
    // order_ keeps the order of adding, which render follows within each kind.
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    return kOk;
}

void MapControl::redraw(bool) {
    // redraws_ counts the calls to redraw; the argument is ignored.
    ++redraws_;
    update();
}

int32_t MapControl::deleteLayer(int16_t) {
    if (failing(69)) return kOperationFailed;
    if (!hasLayer_) return kNoLayer;
    hasLayer_ = false;
    // Removing the layer drops every figure, so addFigure returns kNoLayer until createLayer runs
    // again.
    figures_.clear();
    order_.clear();
    return kOk;
}

int32_t MapControl::createLayer(const QString&, int16_t) {
    if (failing(68)) return kOperationFailed;
    if (hasLayer_) return kLayerExists;
    hasLayer_ = true;
    return kOk;
}

void MapControl::setUserInteraction(int index, bool on) {
    if (index >= 0 && index < 3) interaction_[index] = on;
}

bool MapControl::userInteraction(int index) const {
    return index >= 0 && index < 3 && interaction_[index];
}

maprender::View MapControl::view() const {
    return {lat_, lon_, maprender::metresPerPixelOfScale(scale_), width(), height()};
}

// Backslashes are made slashes before the image is read. The cache is keyed by that path, and an
// image that fails to read is not cached, so it is tried again on every call.
QImage MapControl::iconImage(const QString& path) {
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (local.isEmpty()) return QImage();
    const auto it = icons_.constFind(local);
    if (it != icons_.constEnd()) return *it;
    QImageReader reader(local);
    const QImage img = reader.read();
    if (!img.isNull()) icons_.insert(local, img);
    return img;
}

void MapControl::render(QPainter& p, const maprender::View& v) {
    maprender::paintBase(p, v);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The figures in layers, whatever order they were added in: the translucent circles at
    // the bottom, the lines over them, the icons and their texts on top, so that a route
    // never strikes through a stop's number and no circle tints a name. Within a layer the
    // figures keep their order.
    for (const MapFigure::Kind layer :
         {MapFigure::Kind::Circle, MapFigure::Kind::Line, MapFigure::Kind::Icon}) {
        for (const QString& key : order_) {
            const FigureRef& f = figures_.value(key);
            if (!f || f->kind() != layer) continue;
            switch (f->kind()) {
                case MapFigure::Kind::Line: {
                    p.setPen(QPen(maprender::fromWindowsColor(f->get("Color").toInt()),
                                  std::max(1, f->get("width").toInt()), Qt::SolidLine,
                                  Qt::RoundCap));
                    // Each pair of neighbouring vertices is joined by one line. toPixel takes the
                    // latitude first, hence second before first.
                    for (size_t i = 1; i < f->vertices().size(); ++i) {
                        const auto& a = f->vertices()[i - 1];
                        const auto& b = f->vertices()[i];
                        p.drawLine(v.toPixel(a.second, a.first), v.toPixel(b.second, b.first));
                    }
                    break;
                }
                case MapFigure::Kind::Circle: {
                    // Radius in tenths of a metre on the ground (160000 is 16 km); a fixed
                    // circle keeps its radius in pixels.
                    const double r = f->get("Radius").toDouble();
                    // For example, a radius of 160000 at 10 metres per pixel is 160000 / 10 / 10 =
                    // 1600 pixels.
                    const double px = f->get("Fixed").toBool() ? r : r / 10.0 / v.metresPerPixel;
                    const QPointF c = v.toPixel(f->get("Y").toInt(), f->get("X").toInt());
                    QColor fill = maprender::fromWindowsColor(f->get("BrushColor").toInt());
                    fill.setAlpha(40);
                    // Only Brush 2 fills the circle, and then in the translucent brush colour. Any
                    // other value draws the edge alone.
                    p.setBrush(f->get("Brush").toInt() == 2 ? QBrush(fill) : QBrush(Qt::NoBrush));
                    p.setPen(QPen(maprender::fromWindowsColor(f->get("EdgeColor").toInt()),
                                  std::max(1, f->get("width").toInt())));
                    p.drawEllipse(c, px, px);
                    break;
                }
                case MapFigure::Kind::Icon: {
                    const IconPlacement icon = placeIcon(*f, v, p.font());
                    p.drawImage(icon.imageAt, icon.image);
                    if (!icon.caption.isEmpty()) {
                        p.setFont(icon.font);
                        p.setPen(maprender::fromWindowsColor(f->get("TextColor").toInt()));
                        p.drawText(icon.captionAt, icon.caption);
                    }
                    break;
                }
            }
        }
    }
    // The restore undoes the antialiasing, pens, brushes and fonts set for the figures before the
    // map's own marks are painted.
    p.restore();
    // The scale bar and the north mark over everything: the map's own marks stay readable
    // whatever is drawn on the layer.
    maprender::paintScaleBar(p, v);
    maprender::paintNorthMark(p, QPointF(v.width - 24.0, 12.0));
}

MapControl::IconPlacement MapControl::placeIcon(const MapFigure& f, const maprender::View& v,
                                                const QFont& base) {
    IconPlacement icon;
    icon.image = iconImage(f.get("Path").toString());
    const QPointF at = v.toPixel(f.get("Y").toInt(), f.get("X").toInt());
    const QPointF hot(f.get("HotSpotX").toDouble(), f.get("HotSpotY").toDouble());
    // Subtracting the hot spot puts that pixel of the image on the position.
    icon.imageAt = at - hot;
    icon.caption = f.get("Text").toString();
    // When VisibleComment is not 0, Comment replaces Text as the caption.
    if (f.get("VisibleComment").toInt() != 0) icon.caption = f.get("Comment").toString();
    icon.font = base;
    icon.font.setPixelSize(12);
    icon.font.setBold(f.get("TextBold").toBool());
    // The caption starts at the image's left edge, with its baseline 14 pixels below the image's
    // bottom.
    icon.captionAt = at + QPointF(-hot.x(), icon.image.height() - hot.y() + 14);
    return icon;
}

// Uses the control's current view, so the bounds are in widget pixels. The rectangle is empty for
// an unknown id or a figure that is not an icon.
QRectF MapControl::iconBounds(const QString& id) {
    const FigureRef f = figures_.value(id);
    if (!f || f->kind() != MapFigure::Kind::Icon) return QRectF();
    const IconPlacement icon = placeIcon(*f, view(), font());
    QRectF bounds(icon.imageAt, QSizeF(icon.image.size()));
    if (!icon.caption.isEmpty())
        bounds |= QFontMetricsF(icon.font).boundingRect(icon.caption).translated(icon.captionAt);
    return bounds;
}

void MapControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    render(p, view());
}

int32_t MapControl::printMap() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!printFile_.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile_);
    }
    QPainter p;
    if (!p.begin(&printer)) return kPrintFailed;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // For example, a 1200 dpi printer gives k = 12.5.
    const double k = printer.resolution() / 96.0;  // device pixels per screen pixel
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(14 * k));
    p.setFont(font);
    const double header = 24 * k;
    p.drawText(QRectF(0, 0, page.width(), header), Qt::AlignLeft | Qt::AlignVCenter, printHeader_);
    // The map at the control's centre and scale, as much of it as the page holds.
    maprender::View v = view();
    // The page size is turned back into screen pixels so that, once scaled by k, line widths,
    // icons and captions appear at their screen sizes.
    v.width = static_cast<int>(page.width() / k);
    v.height = static_cast<int>((page.height() - header) / k);
    p.translate(0, header);
    p.scale(k, k);
    render(p, v);
    // A failure to finish the page also returns kPrintFailed.
    return p.end() ? kOk : kPrintFailed;
}

void MapControl::mousePressEvent(QMouseEvent* e) {
    pressAt_ = e->position().toPoint();
    dragging_ = false;
}

void MapControl::mouseMoveEvent(QMouseEvent* e) {
    if (!interaction_[0] || !(e->buttons() & Qt::LeftButton)) return;
    const QPoint d = e->position().toPoint() - pressAt_;
    // The drag starts only after a 4-pixel (Manhattan) move; after that, every move pans.
    if (!dragging_ && d.manhattanLength() < 4) return;
    dragging_ = true;
    int32_t lat = 0, lon = 0;
    // The centre moves opposite to the drag: the new centre is the position under the widget
    // centre shifted back by the movement. pressAt_ is reset so that the next move counts only its
    // own step.
    view().toPosition(width() / 2.0 - d.x(), height() / 2.0 - d.y(), lat, lon);
    lat_ = lat;
    lon_ = lon;
    pressAt_ = e->position().toPoint();
    update();
}

void MapControl::mouseReleaseEvent(QMouseEvent* e) {
    // A release that ends a drag is not a click. interaction_[2] allows clicks, [0] dragging and
    // [1] the wheel.
    if (e->button() != Qt::LeftButton || dragging_ || !interaction_[2]) return;
    int32_t lat = 0, lon = 0;
    view().toPosition(e->position().x(), e->position().y(), lat, lon);
    // The modifier bits are Shift 1, Control 2 and Alt 4; the signal carries the longitude before
    // the latitude.
    const int16_t shift = (e->modifiers() & Qt::ShiftModifier ? 1 : 0) |
                          (e->modifiers() & Qt::ControlModifier ? 2 : 0) |
                          (e->modifiers() & Qt::AltModifier ? 4 : 0);
    emit LButtonDown(1, shift, lon, lat);
}

void MapControl::wheelEvent(QWheelEvent* e) {
    if (!interaction_[1]) return;
    // Each 120-unit notch halves or doubles the scale: two notches forward turn 10000 into 2500. A
    // movement of less than one notch gives 0 steps and is ignored.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    setMapScale(static_cast<int32_t>(scale_ * std::pow(0.5, steps)));
}

}  // namespace mapcontrol
