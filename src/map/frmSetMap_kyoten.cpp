// The map window's bases, own position, parking place and range circles.
#include <QLabel>
#include <QSlider>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "map/cls_ZENRIN.h"
#include "map/frmSetMap.h"
#include "map/vostramel_call.h"
#include "platform/map/map_control.h"
#include "platform/map/vostramel.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "tables/cT_PARKING.h"
#include "ui_frmSetMap.h"

namespace {

// One base row: the trimmed name and the position as given by nNullToLng. It is kept both for the
// icons and for the image-mode lists.
struct Base {
    QString name;
    int32_t lat = 0;
    int32_t lon = 0;
};

// The nine range circles: radius, edge colour, edge width, in drawing order.
struct Circle {
    int32_t radius;
    int32_t edgeColor;
    int32_t width;
};
// dispMap16km draws the circles in this order and keeps the figure of entry i in
// varCircleFigID[i]. The first entry's edge colour differs from the next four. The last four are
// drawn one unit wide with edge colour 0.
constexpr Circle kCircles[9] = {{160000, 16711680, 3}, {80000, 255, 3}, {60000, 255, 3},
                                {40000, 255, 3},       {20000, 255, 3}, {10000, 0, 1},
                                {30000, 0, 1},         {50000, 0, 1},   {70000, 0, 1}};

// Joins gSysPath with "\icons\" and the name, with backslash separators: "xHome.ico" gives the
// icons folder entry of that name.
QString iconFile(const QString& name) {
    return modSysIni::joinPath(gSysPath, QStringLiteral("\\icons\\") + name);
}

}  // namespace

// Reads each base of CORP with iType 0, with its name from KYOTEN, and then takes one of two
// paths. With the map control it places the icons: one per base, the own-position icon and, in
// mode 1, the parking icon. In image mode it builds comma lists of names and positions and asks
// for a circle picture. The picture is centred on lat/lon, or on the own base when circleFlag is 1
// and its row is read.
void frmSetMap::dispMapKyoten(int16_t circleFlag, int32_t lon, int32_t lat) {
    const QString failed = QStringLiteral("dispMapKyoten() でエラー");
    // The connection is opened into a unique owner and then moved into a shared pointer, so
    // cT_PARKING::iInit can use the same connection later.
    std::unique_ptr<cT_ADODB> own;
    std::shared_ptr<cT_ADODB> con;
    const auto f = errtrap::trap([&] {
        QString detail;
        // An open failure shows the detail text and ends the routine without the error form.
        if (iOpenBaseDatabase(own, detail) != 0) {
            ui::MsgBox(failed + vb::vbCrLf + detail, ui::vbCritical);
            return;
        }
        con = std::move(own);
        QString sql = QStringLiteral(
            "SELECT CORP.iKyotenCd, CORP.iKyotenEb, CORP.nLat, CORP.nLon, KYOTEN.cKyotenName "
            "FROM CORP LEFT JOIN KYOTEN ON CORP.iKyotenCd = KYOTEN.iKyotenCd "
            "AND CORP.iKyotenEb = KYOTEN.iKyotenEb WHERE CORP.iType = 0");
        // In mode 2 the own base is left out of the query, so the circle branch below never
        // matches in that mode.
        if (iMapMode == 2)
            sql += QStringLiteral(" AND NOT (CORP.iKyotenCd = %1 AND CORP.iKyotenEb = %2)")
                       .arg(gKyotenCd)
                       .arg(gKyotenEb);
        db::Recordset rs;
        if (con->iOpenRecSet(rs, sql, 0, 1, 1) != 0) {
            ui::MsgBox(failed + vb::vbCrLf + con->sErrMsg(), ui::vbCritical);
            return;
        }
        const bool image = imageMode();
        // Image mode starts from empty lists and a zero count. The picture centre defaults to the
        // passed lat/lon and is replaced only when circles are asked for and the own base row is
        // found.
        if (image) {
            sBaseNames.clear();
            sBaseLats.clear();
            sBaseLons.clear();
            iBaseCount = 0;
            sImageLat = QString::number(lat);
            sImageLon = QString::number(lon);
        }
        std::vector<Base> bases;
        while (!rs.eof()) {
            Base b;
            b.name = modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cKyotenName"))).trimmed();
            b.lat = modSysIni::nNullToLng(rs.value(QStringLiteral("nLat")));
            b.lon = modSysIni::nNullToLng(rs.value(QStringLiteral("nLon")));
            bases.push_back(b);
            if (image) {
                // Each entry is followed by a comma; the last one is chopped before the picture
                // request, so two bases "A","B" become "A,B".
                sBaseNames += b.name + QLatin1Char(',');
                sBaseLats += QString::number(b.lat) + QLatin1Char(',');
                sBaseLons += QString::number(b.lon) + QLatin1Char(',');
            }
            const int32_t cd = modSysIni::nNullToLng(rs.value(QStringLiteral("iKyotenCd")));
            const int32_t eb = modSysIni::nNullToLng(rs.value(QStringLiteral("iKyotenEb")));
            // dispMap16km returns at once in image mode, so in that mode only the picture centre
            // moves to the own base.
            if (eb == gKyotenEb && cd == gKyotenCd && circleFlag == 1) {
                dispMap16km(b.lon, b.lat);
                if (image) {
                    sImageLat = QString::number(b.lat);
                    sImageLon = QString::number(b.lon);
                }
            }
            rs.moveNext();
        }
        rs.close();

        if (!image) {
            mapcontrol::MapControl* map = ui->zdcMap;
            // Creates one icon figure with hot spot (16, 16). Text settings are applied only when
            // a label is given. The figure goes to layer 0, and its id comes back through `id`.
            const auto icon = [&](const QString& path, int32_t x, int32_t y, const QString* text,
                                  QVariant& id) {
                mapcontrol::FigureRef fig;
                map->createIcon(fig);
                fig->set(QStringLiteral("Path"), path);
                fig->set(QStringLiteral("X"), x);
                fig->set(QStringLiteral("Y"), y);
                fig->set(QStringLiteral("HotSpotX"), 16);
                fig->set(QStringLiteral("HotSpotY"), 16);
                if (text) {
                    fig->set(QStringLiteral("TextColor"), 255);
                    fig->set(QStringLiteral("TextBold"), true);
                    fig->set(QStringLiteral("TextLayout"), 4);
                    fig->set(QStringLiteral("Text"), *text);
                }
                map->addFigure(0, fig, id);
            };
            // The base icons' ids are discarded, so this routine never deletes them individually.
            for (const Base& b : bases) {
                QVariant unused;
                icon(iconFile(QStringLiteral("xHome.ico")), b.lon, b.lat, &b.name, unused);
            }
            (void)map->deleteFigure(varHomeFigID.toString());
            varHomeFigID = QVariant();
            icon(iconFile(iMapMode == 2 ? QStringLiteral("xHome.ico") : QStringLiteral("303.ico")),
                 lClickLongPos, lClickLatPos, nullptr, varHomeFigID);
            // Only mode 1 with a positive parking number shows parking; the previous parking
            // figure is removed first.
            if (iMapMode == 1 && nParkingNoLocal > 0) {
                (void)map->deleteFigure(varParkingFigID.toString());
                varParkingFigID = QVariant();
                cT_PARKING parking;
                // The parking table shares the base connection opened above. A failure here ends
                // the routine before the scale and redraw.
                if (parking.iInit(con) != 0) {
                    ui::MsgBox(failed + vb::vbCrLf + parking.sErrMsg(), ui::vbCritical);
                    return;
                }
                cD_PARKING example;
                example.nIDNo(nParkingNoLocal);
                if (parking.iDataRead(&example) != 0) {
                    ui::MsgBox(parking.sErrMsg(), ui::vbOKOnly,
                               QStringLiteral("駐車場名取得エラー"));
                    return;
                }
                // Only the first parking record read is shown, with its name as the label.
                if (parking.nデータ数() > 0) {
                    const auto p = parking.clsPARKING(0);
                    const QString name = p->cParkingName();
                    icon(iconFile(QStringLiteral("pmark01.ico")), p->nLon(), p->nLat(), &name,
                         varParkingFigID);
                }
            }
            if (m_clsZENRIN) (void)m_clsZENRIN->iSetMapScale(200000);
            map->redraw(false);
            return;
        }

        // Without the key file the picture path ends silently.
        if (!mapKeyFileExists()) return;
        // The lists end with a comma each; with no base at all there is none to drop, and
        // the routine ends here with its run-time message.
        if (sBaseNames.isEmpty()) vb::raise(vb::err::InvalidCall);
        sBaseNames.chop(1);
        sBaseLats.chop(1);
        sBaseLons.chop(1);
        QString key;
        if (!readAccessKey(KeyStep::Load, key)) return;
        // The base count is set only after the key has been read, so an early return leaves it at
        // 0.
        iBaseCount = static_cast<int16_t>(bases.size());
        // Argument order: key, centre lat and lon, the scale "72", the three lists, the base count
        // (for example "2"), then the passed lat and lon.
        mapimage::Args a{key,
                         sImageLat,
                         sImageLon,
                         QStringLiteral("72"),
                         sBaseNames,
                         sBaseLats,
                         sBaseLons,
                         QString::number(bases.size()),
                         QString::number(lat),
                         QString::number(lon)};
        // A failed request leaves the picture, captions and slider as they were.
        if (vostramel::GetCircleGifFromLatLonAllSetMap(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                                       a[7], a[8], a[9]) != 0)
            return;
        // After the picture is shown, the five captions, the slider position and sImageScale are
        // set to match the "72" scale sent in the request, and iCircleView is marked on.
        showPicture(QStringLiteral("getCircleGifFromLatLon.gif"));
        const char* captions[5] = {"2km", "4km", "8km", "16km", "32km"};
        for (int i = 0; i < 5; ++i) label("Label2", i)->setText(QString::fromLatin1(captions[i]));
        ui->Label2_5->setText(QStringLiteral("19.44km"));
        ui->Slider1->setValue(4);
        sImageScale = QStringLiteral("72");
        iCircleView = 1;
    });
    // The trap catches raised run-time errors, including the one for an empty base list, and shows
    // them in the error form.
    if (f)
        ui::MsgBox(errtrap::errorForm(QStringLiteral("dispMapKyoten()でエラー"), *f),
                   ui::vbCritical);
}

// Replaces the nine range circles around lon/lat. It does nothing in image mode.
void frmSetMap::dispMap16km(int32_t lon, int32_t lat) {
    // The circles are figures of the map control; in image mode the circle picture holds
    // them.
    if (imageMode()) return;
    mapcontrol::MapControl* map = ui->zdcMap;
    const auto f = errtrap::trap([&] {
        // Every stored circle is deleted and its id cleared, so repeated calls do not stack
        // circles; ids that are still null are skipped.
        for (QVariant& id : varCircleFigID) {
            if (!id.isNull()) (void)map->deleteFigure(id.toString());
            id = QVariant();
        }
        // Every circle shares the fill settings and the centre; only radius, edge colour and width
        // come from kCircles. varCircleFigID must therefore hold at least nine ids.
        for (size_t i = 0; i < 9; ++i) {
            const Circle& c = kCircles[i];
            mapcontrol::FigureRef fig;
            map->createCircle(fig);
            fig->set(QStringLiteral("Fixed"), false);
            fig->set(QStringLiteral("Radius"), c.radius);
            fig->set(QStringLiteral("Brush"), 2);
            fig->set(QStringLiteral("BrushColor"), 65280);
            fig->set(QStringLiteral("EdgeColor"), c.edgeColor);
            fig->set(QStringLiteral("width"), c.width);
            fig->set(QStringLiteral("X"), lon);
            fig->set(QStringLiteral("Y"), lat);
            map->addFigure(0, fig, varCircleFigID[i]);
        }
    });
    // On a failure, circles already added stay on the map and their ids stay stored.
    if (f)
        ui::MsgBox(errtrap::errorForm(QStringLiteral("dispMap16km()でエラー"), *f), ui::vbCritical);
}
