// The map window's route: the points taken from the caller's stops, put into the order of
// the chosen route, drawn with numbered icons and coloured legs, and priced.
#include <QLabel>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "map/cls_ZENRIN.h"
#include "map/frmSetMap.h"
#include "map/map_globals.h"
#include "map/route_text.h"
#include "platform/map/distance.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/strings.h"

namespace {

// Leg colours: red by default, blue when the leg is redrawn to the office, black for type-1
// points.
constexpr int32_t kRed = 255;
constexpr int32_t kBlue = 16711680;
constexpr int32_t kBlack = 0;
constexpr int32_t kLineWidth = 2;

void routeMessage(const QString& text) {
    ui::MsgBox(text, ui::vbCritical, QStringLiteral("地図設定"));
}

// Legs measured without the map control (image mode), as the distance calculator measures
// them.
class DirectLegMeasure : public LegMeasure {
public:
    // The map arguments are X=longitude, Y=latitude, so they are passed to legMetres latitude
    // first. The result is reset beforehand, so after a failure dblDistanceResult gives 0.
    int16_t iDistance(int32_t n01_X, int32_t n01_Y, int32_t n02_X, int32_t n02_Y) override {
        m_result = 0;
        const auto metres = mapdistance::legMetres(n01_Y, n01_X, n02_Y, n02_X);
        if (!metres) {
            m_err = QStringLiteral("計算処理でエラーが発生しました");
            return -1;
        }
        m_result = *metres;
        return 0;
    }
    double dblDistanceResult() const override { return m_result; }
    QString sErrMsg() const override { return m_err; }

private:
    double m_result = 0;
    QString m_err;
};

}  // namespace

// Accepts 0 to 21 points (office plus at most twenty stops); 22, for example, shows the message
// and returns false.
bool frmSetMap::routeCountFits() {
    if (giRoutePointCnt >= 0 && giRoutePointCnt <= 21) return true;
    routeMessage(QStringLiteral("ルートの地点数（%1）が0～21の範囲外です。").arg(giRoutePointCnt));
    return false;
}

// Copies stops 1 to 20 in the caller's order and labels each with the first seven characters of
// its name. An out-of-range count leaves zero points, so nothing is drawn or priced. Point 0 is
// always the office.
void frmSetMap::vSetRoutePoints() {
    for (size_t i = 1; i <= 20; ++i) {
        m_points.lRouteLatPos[i] = gnRouteLatPos[i];
        m_points.lRouteLongPos[i] = gnRouteLongPos[i];
        m_points.iRouteType[i] = giRouteType[i];
        m_points.lRouteLenFix[i] = gnRouteLenFix[i];
        m_points.lRouteLenAdd[i] = gnRouteLenAdd[i];
        label("lblKanjya", static_cast<int>(i))->setText(gsRouteName[i].left(7));
    }
    iRoutePointCnt = routeCountFits() ? giRoutePointCnt : 0;
    m_points.lRouteLatPos[0] = gJigyousyo.nLat();
    m_points.lRouteLongPos[0] = gJigyousyo.nLon();
}

// Puts the stops into the order of route gnRouteNo. count excludes the office: 4 points give 3
// stops. Position k takes the caller's stop order.stops[k]. The whole table is cleared first, so
// point 0 stays zero until vSelectRoute sets the office. With fewer than two points no route text
// is read, but the table is still cleared.
bool frmSetMap::vSetRouteOrder() {
    if (!routeCountFits()) return false;
    const int count = giRoutePointCnt - 1;
    RouteStops order;
    if (count >= 1) {
        if (gnRouteNo < 0 || gnRouteNo >= gsRouteList.size()) {
            routeMessage(QStringLiteral("ルート番号（%1）のルートがありません。").arg(gnRouteNo));
            return false;
        }
        const QString text = gsRouteList[gnRouteNo];
        order = splitRouteList(text, count);
        if (!order.error.isEmpty()) {
            routeMessage(
                QStringLiteral("ルート%1の並び（%2）を読めません。").arg(gnRouteNo).arg(text) +
                QStringLiteral("\r") + order.error);
            return false;
        }
    }
    m_points = RoutePointTable();
    for (int k = 1; k <= count; ++k) {
        const auto n = static_cast<size_t>(order.stops[static_cast<size_t>(k)]);
        const auto uk = static_cast<size_t>(k);
        m_points.lRouteLatPos[uk] = gnRouteLatPos[n];
        m_points.lRouteLongPos[uk] = gnRouteLongPos[n];
        m_points.iRouteType[uk] = giRouteType[n];
        m_points.lRouteLenFix[uk] = gnRouteLenFix[n];
        m_points.lRouteLenAdd[uk] = gnRouteLenAdd[n];
        label("lblKanjya", k)->setText(gsRouteName[n].left(7));
    }
    return true;
}

void frmSetMap::vSelectRoute() {
    // A route that cannot be read leaves the points as they were, after its message.
    if (!vSetRouteOrder()) return;
    iRoutePointCnt = giRoutePointCnt;
    m_points.lRouteLatPos[0] = gJigyousyo.nLat();
    m_points.lRouteLongPos[0] = gJigyousyo.nLon();
}

// Clears the wrapper's objects and reports a failure in a box.
void frmSetMap::vDeleteDispIcon() {
    if (!m_clsZENRIN) return;
    if (m_clsZENRIN->iDeleteObjectInLayer(true) != 0)
        ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical,
                   QStringLiteral("表示中アイコン削除エラー"));
}

// Clears the layer, then for each point draws the leg from the previous point (if any) and a
// numbered icon. Distance and line failures stop the drawing. A failed icon only shows its box,
// and a raised error shows its message, before the next point is handled.
void frmSetMap::setRootLine() {
    // Lines and icons need the map control: in image mode the route is priced, not drawn.
    if (imageMode() || !m_clsZENRIN) return;
    cls_ZENRIN& z = *m_clsZENRIN;
    const auto critical = [](const QString& text, const char* title) {
        ui::MsgBox(text, ui::vbCritical, QString::fromUtf8(title));
    };
    if (z.iDeleteObjectInLayer(true) != 0) {
        critical(z.sErrMsg(), "オブジェクト削除エラー");
        return;
    }
    const int32_t officeLat = gJigyousyo.nLat();
    const int32_t officeLon = gJigyousyo.nLon();
    const QString iconFolder = modSysIni::csGetIconPath();
    for (int i = 0; i < iRoutePointCnt; ++i) {
        const auto ui_ = static_cast<size_t>(i);
        const int32_t x = m_points.lRouteLongPos[ui_];
        const int32_t y = m_points.lRouteLatPos[ui_];
        bool stop = false;
        const auto f = errtrap::trap([&] {
            if (i > 0) {
                const auto prev = ui_ - 1;
                const int32_t px = m_points.lRouteLongPos[prev];
                const int32_t py = m_points.lRouteLatPos[prev];
                if (z.iDistance(x, y, px, py) != 0) {
                    critical(z.sErrMsg(), "距離間距離計算エラー");
                    stop = true;
                    return;
                }
                const double leg = z.dblDistanceResult();
                int32_t colour = kRed;
                int32_t ex = px, ey = py;
                // For type 3, or whenever iLastCalcFlg is set, a leg longer than the office
                // distance is drawn blue to the office instead. For example, with leg 3000 and
                // office 2500 the line goes to the office; with equal values it stays red to the
                // previous point.
                if (m_points.iRouteType[ui_] == 3 || iLastCalcFlg != 0) {
                    if (z.iDistance(x, y, officeLon, officeLat) != 0) {
                        critical(z.sErrMsg(), "事務所との距離間距離計算エラー");
                        stop = true;
                        return;
                    }
                    if (leg > z.dblDistanceResult()) {
                        colour = kBlue;
                        ex = officeLon;
                        ey = officeLat;
                    }
                } else if (m_points.iRouteType[ui_] == 1) {
                    colour = kBlack;
                }
                QVariant lineId;
                if (z.iDispLine(colour, kLineWidth, x, y, ex, ey, lineId) != 0) {
                    critical(z.sErrMsg(), "ライン描画エラー");
                    stop = true;
                    return;
                }
            }
            // The label text of point i becomes the icon caption; the icon file is chosen by
            // index, so point 3 uses "3.ico".
            QString text = label("lblKanjya", i)->text().trimmed();
            if (text == QStringLiteral("事業所")) text = QStringLiteral("■事業所■");
            if (text == QStringLiteral("仮予約")) text = QStringLiteral("＊＊仮予約＊＊");
            QString icon = iconFolder + QString::number(i) + QStringLiteral(".ico");
            QVariant iconId;
            if (z.iDispIcon(32, 32, icon, x, y, text, iconId) != 0)
                critical(z.sErrMsg(), "アイコン表示エラー");
        });
        if (f)
            critical(QStringLiteral("地図ルート表示中にエラーが発生しました。 setRootLine") +
                         QStringLiteral("\r") + QStringLiteral("(") + QString::number(f->number) +
                         QStringLiteral(") ") + f->description,
                     "地図設定");
        if (stop) return;
    }
}

// Without the map control (image mode or no wrapper), legs are measured directly. Any raised error
// shows the error form and gives -1.
int32_t frmSetMap::nCalcOuryohiTotal() {
    DirectLegMeasure direct;
    LegMeasure& measure =
        imageMode() || !m_clsZENRIN ? static_cast<LegMeasure&>(direct) : *m_clsZENRIN;
    int32_t total = -1;
    if (const auto f = errtrap::trap([&] {
            total = ::nCalcOuryohiTotal(measure, m_points, iRoutePointCnt, dtDispDate,
                                        gJigyousyo.nLat(), gJigyousyo.nLon());
        })) {
        ui::MsgBox(errtrap::errorForm(QStringLiteral("nCalcOuryohiTotal()でエラー"), *f),
                   ui::vbCritical);
        return -1;
    }
    return total;
}
