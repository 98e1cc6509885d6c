#pragma once
// The map window: address position input (kind 2), map display (3), free route setting (4)
// and route display (5), over the live map control or, with gsMapImageMode "1", over map
// pictures of the map-image library. The caller sets the request variables (map_globals.h)
// and the public members below, shows the window modally (ui::showModal) and reads the
// results after it has hidden itself; the window never unloads itself.
//
// The members are spread over files by subject: frmSetMap.cpp (load, commands, keys),
// frmSetMap_route.cpp (route points and drawing), frmSetMap_kyoten.cpp (bases and circles),
// frmSetMap_image.cpp (image mode) and frmSetMap_print.cpp (map printing).

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <memory>

#include "map/route_fee.h"

namespace Ui {
class frmSetMap;
}
namespace mapcontrol {
class MapControl;
class DistanceCalculator;
class AddressMatcher;
}  // namespace mapcontrol
class cls_ZENRIN;
class QAction;
class QLabel;
class QMenu;
namespace ui {
class StatusBar;
}

class frmSetMap : public QDialog {
    Q_OBJECT
public:
    explicit frmSetMap(QWidget* parent = nullptr);
    ~frmSetMap() override;

    // The current position: kind 3 in; kind 2 set by the address lookup and each click;
    // kinds 4 and 5 the office.
    int32_t lClickLatPos = 0;
    int32_t lClickLongPos = 0;
    // The position registered before; both 0: none.
    int32_t lPreWindowLatPos = 0;
    int32_t lPreWindowLongPos = 0;
    int16_t iRegistButtonPushFlg = 0;  // -1 after 登 録, 0 after 戻る / Esc
    int16_t iMapSaveFlg = 0;           // 1 after 登録
    int16_t iKyotenSaveFlg = 0;        // image mode: 1 asks setPosition for a 465 x 465 picture
    int32_t nParkingNoLocal = 0;       // the parking place shown in map mode 1
    int32_t m_nRiyousyaID = 0;         // the patient id of the map print
    QDate dtDispDate;                  // kind 4: the month whose fee tables price the route

    // 2: only the patient circle button, with the base button's picture; 1: the base
    // display also shows the parking place nParkingNoLocal.
    void vSetMapMode(int32_t iSetMapMode);

    // What the window shows, for its callers' tests.
    mapcontrol::MapControl* mapControl() const;
    mapcontrol::DistanceCalculator* distanceCalculator() const { return m_zdcCalc; }
    int16_t selectedNo() const { return iSelectedNo; }
    int16_t shownPointCount() const { return iRoutePointCnt; }
    const RoutePointTable& shownPoints() const { return m_points; }
    QString imageScale() const { return sImageScale; }
    QString imageLat() const { return sImageLat; }
    QString imageLon() const { return sImageLon; }
    int16_t circleView() const { return iCircleView; }
    QString baseNames() const { return sBaseNames; }
    bool calculating() const { return m_busy > 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // Esc: 戻る
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // frmSetMap.cpp
    void formLoad();
    void setPosition();
    void btnPoint_Click();
    void btnRegist_Click();
    void mnRegist_Click();
    void mnEnd_Click();
    void btnCancel_Click();
    void mnPrint_Click();
    void btnMapPrint_Click();
    void btnDispCircleKanja_Click();
    void btnDispCircleKyoten_Click();
    void btnDispCircleDel_Click();
    void lblKanjya_Click(int index);
    void btnSort_Click(int index);
    void btnSortRe_Click();
    void btnHanrei_Click();
    void mnOnlineHelp_Click();
    void zdcMap_LButtonDown(int16_t button, int16_t shift, int32_t lon, int32_t lat);
    void vDispRouteNo(int32_t n);
    void vReDispRoute();
    void drawAddressIcon(const QString& comment, QVariant& figId);
    void exchangePoints(int a, int b);
    void showTotal();
    // Runs a command that starts a distance calculation; refused while one runs.
    template <typename F>
    void calculation(F&& body);
    // Runs a command handler: a failure of any kind shows a box and the window goes on.
    template <typename F>
    void command(const char* name, F&& body);
    QLabel* label(const char* base, int index) const;

    // frmSetMap_route.cpp
    void setRootLine();
    void vSetRoutePoints();
    void vSelectRoute();
    bool vSetRouteOrder();
    void vDeleteDispIcon();
    int32_t nCalcOuryohiTotal();
    bool routeCountFits();

    // frmSetMap_kyoten.cpp
    void dispMapKyoten(int16_t circleFlag, int32_t lon, int32_t lat);
    void dispMap16km(int32_t lon, int32_t lat);

    // frmSetMap_image.cpp
    enum class KeyStep { Load, Click, SetPosition };
    bool readAccessKey(KeyStep step, QString& key);
    static bool mapKeyFileExists();
    void fetchPlain(const QString& lat, const QString& lon, const QString& scale, bool show = true,
                    const QString& width = QStringLiteral("849"),
                    const QString& height = QStringLiteral("657"), bool* written = nullptr);
    void showPicture(const QString& fileName);
    void setPlainCaptions();
    void setBarCaption(bool circle);
    bool imageLoad();
    void imageSetPosition();
    void imageResetScale();
    void Picture1_MouseDown(int x, int y);
    void Command1_Click(int index);
    void vRefreshMapImageIn(int32_t lon, int32_t lat);
    void vRefreshMapImageOut(int32_t lon, int32_t lat);
    void vRefreshCircleImageIn(int32_t lon, int32_t lat);
    void vRefreshCircleImageOut(int32_t lon, int32_t lat);
    void imageClear();
    int16_t VostrameliAddressMatch(QString& address, int32_t& lon, int32_t& lat);
    bool imageMode() const;

    // frmSetMap_print.cpp
    void vPrintMapImage(int16_t iPrintFlg);

    std::unique_ptr<Ui::frmSetMap> ui;
    mapcontrol::DistanceCalculator* m_zdcCalc = nullptr;
    mapcontrol::AddressMatcher* m_zdcMatch = nullptr;
    std::unique_ptr<cls_ZENRIN> m_clsZENRIN;
    ui::StatusBar* StatusBar1 = nullptr;
    QAction* mnPrint = nullptr;
    QAction* mnRegist = nullptr;
    QAction* mnSettei = nullptr;
    QAction* mnEnd = nullptr;
    QAction* mnOnlineHelp = nullptr;

    bool m_loaded = false;
    int m_busy = 0;
    int16_t iMapMode = 0;
    int16_t iClosedFlg = 0;
    QString sFormCaption;
    RoutePointTable m_points;
    int16_t iRoutePointCnt = 0;
    int16_t iSelectedNo = 0;
    int16_t iLastCalcFlg = 0;
    QVariant varAddressFigID;
    QString sClickFigID;
    std::array<QVariant, 9> varCircleFigID;
    QVariant varHomeFigID;
    QVariant varParkingFigID;
    QString sImageLat;
    QString sImageLon;
    QString sImageScale;
    int16_t iCircleView = 0;
    QString sBaseNames;
    QString sBaseLats;
    QString sBaseLons;
    int16_t iBaseCount = 0;
};
