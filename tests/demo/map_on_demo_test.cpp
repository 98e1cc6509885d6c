// The map window over the demo folder, as a user first sees it: a visit route of the demo's
// patients lies inside the route kinds' picture at their fixed scale around the office, clear
// of the controls over the map; the base display prints each parking place's name clear of
// the offices'; and every patient's address finds the town the patient lives in.

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

#include "demo_connection.h"
#include "map/frmSetMap.h"
#include "map/map_globals.h"
#include "platform/db/ado.h"
#include "platform/map/gazetteer.h"
#include "platform/map/geo.h"
#include "platform/map/map_control.h"
#include "platform/map/map_render.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "window_test.h"

namespace {

struct Place {
    QString name;
    int32_t lat = 0;
    int32_t lon = 0;
};

class MapOnDemo : public testing::Test {
protected:
    void SetUp() override {
        resetMapGlobals();
        ASSERT_TRUE(demotest::connectToDemo(folder));
        con.open(QStringLiteral("Provider=SQLite;Data Source=") + folder.file(demo::kDatabaseFile));
    }
    void TearDown() override { resetMapGlobals(); }

    // The first three columns of each row of `sql`.
    QList<QVariantList> rows(const QString& sql) {
        QList<QVariantList> out;
        db::Recordset rs;
        rs.open(sql, con);
        for (; !rs.eof(); rs.moveNext()) out.append({rs.value(0), rs.value(1), rs.value(2)});
        return out;
    }
    // Name (or address), latitude and longitude of each row of `sql`.
    QList<Place> places(const QString& sql) {
        QList<Place> out;
        for (const QVariantList& r : rows(sql))
            out.append({r[0].toString(), r[1].toInt(), r[2].toInt()});
        return out;
    }
    Place office(int base) {
        const auto o = places(QStringLiteral("SELECT cShamei1, nLat, nLon FROM CORP WHERE "
                                             "iType = 0 AND iKyotenCd = %1")
                                  .arg(base));
        EXPECT_EQ(o.size(), 1);
        return o.value(0);
    }

    // Shows the window in the base and kind; `drive` runs while it is shown.
    void show(int base, int16_t kind, frmSetMap& w, const std::function<void()>& drive) {
        gKyotenCd = static_cast<int16_t>(base);
        gKyotenEb = 1;
        giMapKind = kind;
        const Place o = office(base);
        gJigyousyo.nLat(o.lat);
        gJigyousyo.nLon(o.lon);
        w.lClickLatPos = o.lat;
        w.lClickLongPos = o.lon;
        testsupport::runModal([&] { ui::showModal(&w); }, [&](QWidget*) { drive(); });
    }

    // The icons on the map whose picture file ends with `file`, by figure id.
    static QStringList icons(frmSetMap& w, const QString& file) {
        QStringList ids;
        for (const QString& id : w.mapControl()->figureIds())
            if (const auto f = w.mapControl()->figure(id);
                f->kind() == mapcontrol::MapFigure::Kind::Icon &&
                f->get("Path").toString().endsWith(file))
                ids << id;
        return ids;
    }

    // Keeps a picture of the window beside the test program (artefacts/<name>.png).
    static void screenshot(QWidget* w, const QString& name) {
        const QString dir = QCoreApplication::applicationDirPath() + "/artefacts";
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png"));
    }

    testsupport::TempProgramFolder folder;
    db::Connection con;
    ui::MsgBoxScript boxes;
};

// Each patient of a base, taken into visit routes of 20, shows in the route kinds' first
// picture: its icon and name lie inside the map, no control over the map hides them, no
// other stop's icon or name is printed over them, and no leg of the route is drawn over its
// icon.
TEST_F(MapOnDemo, EveryPatientOfARouteShowsInTheRouteMapAroundTheOffice) {
    for (const int base : {1, 2}) {
        const QList<Place> patients = places(
            QStringLiteral("SELECT cName, nHokui, nToukei FROM RIYOUSHA WHERE iKyotenCd = %1 "
                           "ORDER BY nIDNo")
                .arg(base));
        ASSERT_FALSE(patients.isEmpty());
        for (qsizetype first = 0; first < patients.size(); first += 20) {
            const int16_t count =
                static_cast<int16_t>(std::min<qsizetype>(20, patients.size() - first));
            const int16_t kind = (first / 20) % 2 == 0 ? 4 : 5;
            SCOPED_TRACE(QStringLiteral("base %1, kind %2, from patient %3")
                             .arg(base)
                             .arg(kind)
                             .arg(first + 1)
                             .toStdString());
            giRoutePointCnt = static_cast<int16_t>(count + 1);
            QString order;
            giRouteOrder = {0};
            for (int16_t i = 1; i <= count; ++i) {
                const Place& p = patients[first + i - 1];
                gnRouteLatPos[i] = p.lat;
                gnRouteLongPos[i] = p.lon;
                gsRouteName[i] = p.name;
                giRouteType[i] = 2;
                order += QString::number(i) + QLatin1Char(',');
                giRouteOrder.push_back(i);
            }
            gsRouteList = {QString(), order};
            gnRouteNo = 1;
            gnRouteCnt = 1;
            frmSetMap w;
            w.dtDispDate = QDate(2024, 6, 10);
            show(base, kind, w, [&] {
                mapcontrol::MapControl* map = w.mapControl();
                // The controls that lie over the map in this kind.
                QList<QRect> over;
                for (QWidget* c :
                     map->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (c != map && c->isVisible() && c->geometry().intersects(map->geometry()))
                        over << c->geometry().translated(-map->pos());
                ASSERT_FALSE(over.isEmpty());  // the circle buttons at least
                const QStringList route = icons(w, QStringLiteral(".ico"));
                EXPECT_EQ(route.size(), count + 1);
                QList<QRectF> drawn;
                for (const QString& id : route) {
                    const QRectF shown = map->iconBounds(id);
                    const std::string name =
                        map->figure(id)->get("Comment").toString().toStdString();
                    EXPECT_TRUE(QRectF(map->rect()).contains(shown)) << name;
                    for (const QRect& c : over)
                        EXPECT_FALSE(shown.intersects(QRectF(c))) << name << " is under a control";
                    for (const QRectF& d : drawn)
                        EXPECT_FALSE(shown.intersects(d))
                            << name << " is printed over another stop";
                    drawn << shown;
                }
                // The legs run under the stops: no pixel of a stop's round mark, around its
                // position, has the colour of a leg.
                const QImage shot = map->grab().toImage();
                QList<QColor> legs;
                for (const QString& id : map->figureIds())
                    if (const auto f = map->figure(id);
                        f->kind() == mapcontrol::MapFigure::Kind::Line)
                        legs << maprender::fromWindowsColor(f->get("Color").toInt());
                ASSERT_FALSE(legs.isEmpty());
                for (const QString& id : route) {
                    const auto f = map->figure(id);
                    const QPoint at =
                        map->view().toPixel(f->get("Y").toInt(), f->get("X").toInt()).toPoint();
                    int struck = 0;
                    for (int dy = -10; dy <= 10; ++dy)
                        for (int dx = -10; dx <= 10; ++dx)
                            if (dx * dx + dy * dy <= 100)
                                struck += legs.contains(shot.pixelColor(at + QPoint(dx, dy)));
                    EXPECT_EQ(struck, 0) << f->get("Comment").toString().toStdString()
                                         << " is struck through by a leg";
                }
                if (base == 1 && first == 0) screenshot(&w, "frmSetMap_demo_route");
            });
        }
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].prompt.toStdString();
}

// The base display (the base circle button in map mode 1) shows the offices and the chosen
// parking place: the parking place's icon and name overlap no office's.
TEST_F(MapOnDemo, EachParkingPlaceShowsClearOfTheOffices) {
    const QList<QVariantList> parkings =
        rows("SELECT iKyotenCd, nIDNo, cParkingName FROM PARKING WHERE iDelFlg = 0");
    ASSERT_FALSE(parkings.isEmpty());
    for (const QVariantList& p : parkings) {
        const int base = p[0].toInt(), id = p[1].toInt();
        SCOPED_TRACE(p[2].toString().toStdString());
        frmSetMap w;
        w.vSetMapMode(1);
        w.nParkingNoLocal = id;
        show(base, 3, w, [&] {
            testsupport::child<QPushButton>(&w, "btnDispCircleKyoten")->click();
            mapcontrol::MapControl* map = w.mapControl();
            const QStringList parking = icons(w, QStringLiteral("pmark01.ico"));
            ASSERT_EQ(parking.size(), 1);
            const QRectF shown = map->iconBounds(parking[0]);
            EXPECT_TRUE(QRectF(map->rect()).contains(shown));
            QStringList offices = icons(w, QStringLiteral("xHome.ico"));
            offices << icons(w, QStringLiteral("303.ico"));  // the own position: the office
            ASSERT_GE(offices.size(), 3);
            for (const QString& office : offices)
                EXPECT_FALSE(shown.intersects(map->iconBounds(office)))
                    << map->figure(office)->get("Text").toString().toStdString();
            if (base == 1 && id == 1) screenshot(&w, "frmSetMap_demo_parking");
        });
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].prompt.toStdString();
}

// A patient's address (town and block) finds the gazetteer's entry of the town, and the
// patient lies nearer to the town than to any other.
TEST_F(MapOnDemo, EveryPatientsAddressFindsTheTownThePatientLivesIn) {
    mapgazetteer::Gazetteer g(folder.file("gazetteer.db"));
    QHash<QString, mapgazetteer::Match> towns;
    for (const QVariantList& t : rows("SELECT DISTINCT cAdress1, 0, 0 FROM RIYOUSHA")) {
        const auto m = g.match(t[0].toString());
        ASSERT_TRUE(m) << t[0].toString().toStdString();
        towns.insert(t[0].toString(), *m);
    }
    const QList<Place> patients =
        places("SELECT cAdress1 + '|' + cAdress2, nHokui, nToukei FROM RIYOUSHA");
    ASSERT_FALSE(patients.isEmpty());
    for (const Place& p : patients) {
        const QString town = p.name.section('|', 0, 0);
        const auto m = g.match(town + p.name.section('|', 1));
        ASSERT_TRUE(m) << p.name.toStdString();
        // The town's entry, or one within the town (a parking place at the same block).
        EXPECT_TRUE(m->key.startsWith(towns[town].key)) << p.name.toStdString();
        const double own = mapgeo::geodesicMetres(p.lat, p.lon, towns[town].lat, towns[town].lon);
        for (auto t = towns.cbegin(); t != towns.cend(); ++t)
            if (t.key() != town) {
                EXPECT_LT(own, mapgeo::geodesicMetres(p.lat, p.lon, t->lat, t->lon))
                    << p.name.toStdString() << " lies nearer to " << t.key().toStdString();
            }
    }
}

}  // namespace
