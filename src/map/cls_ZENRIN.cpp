/*
 * Drives the three map controls held through QPointer, so a control deleted by its window reads as
 * null and needMap, needMatch and needCalc refuse the call. iBindControls must come first: it
 * stores the controls and connects their MapResult and Notify signals to this object. It keeps the
 * connections so a rebind or the destructor can drop them. iDistance starts a calculation and runs
 * a local event loop until onMapResult or a time-out sets iCalcState. m_request pairs a result
 * with its request, m_loop lets the handler and the destructor end the wait, and the shared
 * m_alive flag tells a wait outliving this object to return without touching it.
 */
#include "map/cls_ZENRIN.h"

#include <QEventLoop>
#include <QTimer>
#include <cmath>

#include "platform/map/map_settings.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace {

// The error of an operation on an object that is not there.
[[noreturn]] void raiseNotSet() { vb::raise(vb::err::ObjectNotSet); }

}  // namespace

// The flag is cleared first: the waiting loop, once quit below, reads it through its own copy of
// the pointer and returns without using the freed members.
cls_ZENRIN::~cls_ZENRIN() {
    *m_alive = false;
    disconnectAll();
    if (m_loop) m_loop->quit();
}

void cls_ZENRIN::disconnectAll() {
    for (const auto& c : m_connections) QObject::disconnect(c);
    m_connections.clear();
}

int16_t cls_ZENRIN::fail(const QString& text) {
    m_sErrMsg = text;
    return -1;
}

// For the name iAddressMatch the text starts with "iAddressMatch()でエラー", then CR LF, the error
// number and its description.
int16_t cls_ZENRIN::trapped(const char* name, const errtrap::Failure& f) {
    m_sErrMsg = QString::fromLatin1(name) + QStringLiteral("()でエラー") + vb::vbCrLf +
                QString::number(f.number) + QLatin1Char(' ') + f.description;
    return -1;
}

bool cls_ZENRIN::needMap() {
    if (m_zdcMap) return true;
    m_sErrMsg = QStringLiteral("地図コントロールが設定されていません。");
    return false;
}

bool cls_ZENRIN::needMatch() {
    if (m_zdcMatch) return true;
    m_sErrMsg = QStringLiteral("住所マッチングコントロールが設定されていません。");
    return false;
}

bool cls_ZENRIN::needCalc() {
    if (m_zdcCalc) return true;
    m_sErrMsg = QStringLiteral("距離計算コントロールが設定されていません。");
    return false;
}

int16_t cls_ZENRIN::iBindControls(mapcontrol::MapControl* zMap,
                                  mapcontrol::DistanceCalculator* zCalc,
                                  mapcontrol::AddressMatcher* zMatch) {
    try {
        // Drops the connections of earlier controls so their signals no longer reach this object.
        disconnectAll();
        m_zdcMap = zMap;
        m_zdcCalc = zCalc;
        m_zdcMatch = zMatch;
        // The signals are connected before the null check, so controls that were given stay
        // connected even when the call then fails. Each lambda has its control as context, so the
        // connection ends with the control.
        if (zCalc)
            m_connections << QObject::connect(
                zCalc, &mapcontrol::DistanceCalculator::MapResult, zCalc,
                [this](int32_t r, double d, int32_t n, int32_t s) { onMapResult(r, d, n, s); });
        if (zMap)
            m_connections << QObject::connect(zMap, &mapcontrol::MapControl::Notify, zMap,
                                              [this](int16_t c, int32_t v) { onNotify(c, v); });
        // A missing control raises ObjectNotSet, which the catch turns into the
        // "iBindControls()でエラー" text.
        if (!zMap || !zCalc || !zMatch) raiseNotSet();
        zMap->setMapScale(10000);
        zMap->setVisible(true);
        // Layer 0 is the layer every figure is later added to and the one iDeleteObjectInLayer
        // recreates.
        if (zMap->createLayer(QString(), 0) != 0)
            return fail(QStringLiteral("レイヤー作成でエラー"));
        zMatch->setMatchMode(0);
        return 0;
    } catch (...) {
        return trapped("iBindControls", errtrap::caught());
    }
}

int16_t cls_ZENRIN::iSetMapScale(int32_t nScale) {
    if (!needMap()) return -1;
    m_zdcMap->setMapScale(nScale);
    return 0;
}

int16_t cls_ZENRIN::iDrawMapPos(int32_t n01_X, int32_t n01_Y) {
    if (!needMap()) return -1;
    int32_t x = n01_X;
    int32_t y = n01_Y;
    if (m_zdcMap->moveTo(0, x, y, -1, 0) != 0) return fail(QStringLiteral("地図移動でエラー"));
    return 0;
}

int16_t cls_ZENRIN::iAddressMatch(QString& sAddress, int32_t& nZahyouX, int32_t& nZahyouY) {
    if (!needMatch()) return -1;
    try {
        if (m_zdcMatch->matchAddress(sAddress, 1) != 0)
            return fail(QStringLiteral("住所マッチング処理でエラー"));
        const auto& found = m_zdcMatch->matches();
        // No match raises run-time error 9, reported through trapped like other errors.
        if (found.empty()) vb::raise(vb::err::SubscriptOutOfRange);
        const int32_t x = found[0].X;
        const int32_t y = found[0].Y;
        // The map moves before the outputs are written, so a failed move leaves them unchanged.
        if (iDrawMapPos(x, y) != 0) return -1;
        nZahyouX = x;
        nZahyouY = y;
        return 0;
    } catch (...) {
        return trapped("iAddressMatch", errtrap::caught());
    }
}

int16_t cls_ZENRIN::iDistance(int32_t n01_X, int32_t n01_Y, int32_t n02_X, int32_t n02_Y) {
    if (!needCalc()) return -1;
    // One calculation at a time: the message loop runs while this one waits, and a second
    // start would overwrite its state.
    if (m_waiting) return fail(QStringLiteral("2点間距離計算処理でエラー"));
    // A local guard: if the calculator is deleted during the wait, it reads null and is not
    // cancelled.
    QPointer<mapcontrol::DistanceCalculator> calc = m_zdcCalc;
    int32_t x1 = n01_X, y1 = n01_Y, x2 = n02_X, y2 = n02_Y;
    calc->clearPoints();
    calc->addPoint(x1, y1);
    calc->addPoint(x2, y2);
    if (calc->calculate() != 0) return fail(QStringLiteral("2点間距離計算処理でエラー"));
    // The id of this calculation; onMapResult drops results carrying any other.
    m_request = calc->lastRequest();
    m_dblDistanceResult = 0;
    // Reset before waiting so a state or distance left from an earlier measurement is not taken as
    // this one's.
    iCalcState = 0;

    const double seconds = mapsettings::read().distanceTimeoutSeconds;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    const std::shared_ptr<bool> alive = m_alive;
    // The lambda reaches the local loop by reference and checks alive before writing any member. A
    // result already received makes it do nothing.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (!*alive || iCalcState != 0) return;
        m_sErrMsg = QStringLiteral("計算処理でエラーが発生しました");
        iCalcState = -1;
        if (calc) calc->cancel();
        loop.quit();
    });
    // Seconds become milliseconds clamped to the int range: 30 gives 30000; anything above about
    // 24.8 days gives 2147483647.
    timer.start(static_cast<int>(std::min(seconds * 1000.0, 2147483647.0)));
    m_waiting = true;
    m_loop = &loop;
    while (*alive && iCalcState == 0) loop.exec();
    // The object has been destroyed: only locals are used from here on.
    if (!*alive) {
        if (calc) calc->cancel();
        return -1;
    }
    m_loop = nullptr;
    m_waiting = false;
    m_request = 0;
    // State 1 gives 0. State -1 gives -1, with m_sErrMsg already set by the handler or the
    // time-out.
    return iCalcState == 1 ? 0 : -1;
}

void cls_ZENRIN::onMapResult(int32_t request, double distance, int32_t, int32_t status) {
    // A result of a calculation this object no longer waits for (given up after the
    // time-out, or started by someone else) changes nothing.
    if (request != m_request || iCalcState != 0) return;
    try {
        if (status == 0) {
            // A non-finite distance raises Overflow and ends as a failure with the
            // "m_zdcCalc_MapResult()でエラー" text.
            if (!std::isfinite(distance)) vb::raise(vb::err::Overflow);
            m_dblDistanceResult = distance;
            iCalcState = 1;
        } else {
            m_sErrMsg = QStringLiteral("計算処理でエラーが発生しました");
            iCalcState = -1;
        }
    } catch (...) {
        trapped("m_zdcCalc_MapResult", errtrap::caught());
        iCalcState = -1;
    }
    // Ends the wait in iDistance, whose loop then sees the new state.
    if (m_loop) m_loop->quit();
}

void cls_ZENRIN::onNotify(int16_t code, int32_t value) {
    ui::MsgBox(QString::number(code) + QLatin1Char(' ') + QString::number(value), ui::vbOKOnly);
}

int16_t cls_ZENRIN::iDispLine(int32_t nColor, int32_t nWidth, int32_t n01_X, int32_t n01_Y,
                              int32_t n02_X, int32_t n02_Y, QVariant& varFigID) {
    if (!needMap()) return -1;
    try {
        mapcontrol::FigureRef line;
        if (m_zdcMap->createLine(line) != 0) return fail(QStringLiteral("ライン作成処理でエラー"));
        line->set(QStringLiteral("Color"), nColor);
        line->set(QStringLiteral("width"), nWidth);
        line->Add(n01_X, n01_Y);
        line->Add(n02_X, n02_Y);
        QVariant id;
        if (m_zdcMap->addFigure(0, line, id) != 0)
            return fail(QStringLiteral("ラインをレイヤーに追加処理でエラー"));
        m_zdcMap->redraw(false);
        varFigID = id;
        return 0;
    } catch (...) {
        return trapped("iDispLine", errtrap::caught());
    }
}

int16_t cls_ZENRIN::iDispIcon(int32_t nIconWidth, int32_t nIconHeight, QString& sIconFullPath,
                              int32_t n01_X, int32_t n01_Y, QString sText, QVariant& varFigID) {
    if (!needMap()) return -1;
    try {
        mapcontrol::FigureRef icon;
        if (m_zdcMap->createIcon(icon) != 0)
            return fail(QStringLiteral("アイコン作成処理でエラー"));
        icon->set(QStringLiteral("X"), n01_X);
        icon->set(QStringLiteral("Y"), n01_Y);
        // Puts the hot spot at the icon's centre by integer division: 32 gives 16, and 33 also
        // gives 16.
        icon->set(QStringLiteral("HotSpotX"), static_cast<double>(nIconWidth / 2));
        icon->set(QStringLiteral("HotSpotY"), static_cast<double>(nIconHeight / 2));
        icon->set(QStringLiteral("Path"), sIconFullPath);
        icon->set(QStringLiteral("VisibleComment"), static_cast<int16_t>(1));
        icon->set(QStringLiteral("Comment"), sText);
        QVariant id;
        if (m_zdcMap->addFigure(0, icon, id) != 0)
            return fail(QStringLiteral("アイコンをレイヤーに追加処理でエラー"));
        m_zdcMap->redraw(false);
        varFigID = id;
        return 0;
    } catch (...) {
        return trapped("iDispIcon", errtrap::caught());
    }
}

int16_t cls_ZENRIN::iDeleteObject(QString sFigID) {
    if (!needMap()) return -1;
    if (m_zdcMap->deleteFigure(sFigID) != 0)
        return fail(QStringLiteral("オブジェクトを削除処理でエラー"));
    m_zdcMap->redraw(false);
    return 0;
}

int16_t cls_ZENRIN::iDeleteObjectInLayer(bool bRedrawFlg) {
    if (!needMap()) return -1;
    // Deleting layer 0 and creating it again removes every figure drawn on it; a failed delete
    // skips the creation.
    if (m_zdcMap->deleteLayer(0) != 0) return fail(QStringLiteral("レイヤーを削除処理でエラー"));
    if (m_zdcMap->createLayer(QString(), 0) != 0)
        return fail(QStringLiteral("レイヤー作成でエラー"));
    if (bRedrawFlg) m_zdcMap->redraw(false);
    return 0;
}

// The second argument is not used; the header joins name, address and phone.
int16_t cls_ZENRIN::iPrintMap(QString& sName, QString&, QString& sAddress, QString& sTel) {
    try {
        if (!m_zdcMap) raiseNotSet();
        m_zdcMap->setPrintSetting(3);
        m_zdcMap->setPrintHeader(QStringLiteral("　患者：") + sName + QStringLiteral("様　") +
                                 sAddress + QStringLiteral("　") + sTel);
        m_zdcMap->printMap();
        return 0;
    } catch (...) {
        m_sErrMsg = errtrap::errorForm(errtrap::caught());
        return -1;
    }
}

int16_t cls_ZENRIN::iEnableUI(bool& bVal) {
    try {
        if (!m_zdcMap) raiseNotSet();
        // Interaction kinds 0 to 2 all get the same value.
        for (int i = 0; i < 3; ++i) m_zdcMap->setUserInteraction(i, bVal);
        return 0;
    } catch (...) {
        m_sErrMsg = errtrap::errorForm(errtrap::caught());
        return -1;
    }
}
