#pragma once
// cls_ZENRIN: the map window's one way to its three map controls (the map, the address
// matching and the distance calculator): moving, scaling, drawing, printing, matching and
// measuring. Every operation returns 0 or -1 with the reason in sErrMsg; none shows a
// message, except the handler of the map's notification event.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "foundation/error_trap.h"
#include "map/route_fee.h"
#include "platform/map/map_control.h"
#include "platform/map/map_services.h"

class cls_ZENRIN : public LegMeasure {
public:
    cls_ZENRIN() = default;
    ~cls_ZENRIN() override;
    cls_ZENRIN(const cls_ZENRIN&) = delete;
    cls_ZENRIN& operator=(const cls_ZENRIN&) = delete;

    QString sErrMsg() const override { return m_sErrMsg; }
    double dblDistanceResult() const override { return m_dblDistanceResult; }
    int16_t ihehe() { return 0; }

    // Binds the three controls (their events reach this object), sets the scale 10000,
    // shows the map, creates the drawing layer and sets the matching mode 0.
    int16_t iBindControls(mapcontrol::MapControl* zMap, mapcontrol::DistanceCalculator* zCalc,
                          mapcontrol::AddressMatcher* zMatch);
    int16_t iSetMapScale(int32_t nScale);
    int16_t iDrawMapPos(int32_t n01_X, int32_t n01_Y);
    // Finds the address, moves the map there and returns its position; the outputs change
    // only on success.
    int16_t iAddressMatch(QString& sAddress, int32_t& nZahyouX, int32_t& nZahyouY);
    // Measures from (n01_X, n01_Y) to (n02_X, n02_Y) into dblDistanceResult, letting the
    // event loop run until the calculator's MapResult arrives. Gives up after the
    // installation's time-out (Map.ini DistanceTimeoutSeconds, 30 s) with
    // "計算処理でエラーが発生しました"; a second measurement while one is waiting is refused
    // with "2点間距離計算処理でエラー" and leaves the waiting one untouched.
    int16_t iDistance(int32_t n01_X, int32_t n01_Y, int32_t n02_X, int32_t n02_Y) override;
    int16_t iDispLine(int32_t nColor, int32_t nWidth, int32_t n01_X, int32_t n01_Y, int32_t n02_X,
                      int32_t n02_Y, QVariant& varFigID);
    int16_t iDispIcon(int32_t nIconWidth, int32_t nIconHeight, QString& sIconFullPath,
                      int32_t n01_X, int32_t n01_Y, QString sText, QVariant& varFigID);
    int16_t iDeleteObject(QString sFigID);
    int16_t iDeleteObjectInLayer(bool bRedrawFlg);
    int16_t iPrintMap(QString& sName, QString& sZip, QString& sAddress, QString& sTel);
    int16_t iEnableUI(bool& bVal);

    // The state of the pending calculation: 0 waiting, 1 result received, -1 failed.
    int16_t calcState() const { return iCalcState; }

private:
    void onMapResult(int32_t request, double distance, int32_t points, int32_t status);
    void onNotify(int16_t code, int32_t value);
    void disconnectAll();
    int16_t fail(const QString& text);
    int16_t trapped(const char* name, const errtrap::Failure& f);
    bool needMap();
    bool needMatch();
    bool needCalc();

    QString m_sErrMsg;
    double m_dblDistanceResult = 0;
    int16_t iCalcState = 0;
    QPointer<mapcontrol::MapControl> m_zdcMap;
    QPointer<mapcontrol::DistanceCalculator> m_zdcCalc;
    QPointer<mapcontrol::AddressMatcher> m_zdcMatch;
    QList<QMetaObject::Connection> m_connections;
    int32_t m_request = 0;  // the calculation this object waits for; 0 none
    bool m_waiting = false;
    class QEventLoop* m_loop = nullptr;
    // False once this object is gone: a wait whose window released the wrapper meanwhile
    // ends without touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
