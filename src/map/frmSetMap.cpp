/*
 * Shows the map for the kinds 2 to 5 of giMapKind: an address position to register, a point to
 * show, and a route to arrange or to show. The map is driven through cls_ZENRIN, or in image mode
 * (gsMapImageMode "1") through Picture1 and the image functions. Most menu and button handlers run
 * through command, which turns a run-time error into a box. Those that may recompute a route also
 * go through calculation, which refuses re-entry while one waits. showEvent runs formLoad on the
 * first show and after each close by mnEnd_Click; results go back through gMapResult and the route
 * globals.
 */
#include "map/frmSetMap.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modHelp.h"
#include "foundation/modSysIni.h"
#include "map/cls_ZENRIN.h"
#include "map/map_globals.h"
#include "platform/map/map_control.h"
#include "platform/map/map_services.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/window_parts.h"
#include "platform/vb/strings.h"
#include "ui_frmSetMap.h"

namespace {

constexpr int kLabels = 21;  // lblNo / lblKanjya 0 to 20

// The pictures of the window's picture buttons, drawn here instead of shipped as files.
QIcon circlePicture(const QColor& centre, bool house) {
    // Draws a 36 by 36 picture: a red outer ring of radius 16 and a black inner ring of radius 10.
    // The centre holds, in the centre colour, a 10-pixel square for house or a dot of radius 5
    // otherwise.
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 2));
    p.drawEllipse(QPointF(18, 18), 16, 16);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QPointF(18, 18), 10, 10);
    p.setBrush(centre);
    p.setPen(Qt::NoPen);
    if (house)
        p.drawRect(QRectF(13, 13, 10, 10));
    else
        p.drawEllipse(QPointF(18, 18), 5, 5);
    return QIcon(pm);
}

QIcon crossPicture() {
    QPixmap pm(36, 36);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 4));
    p.drawLine(8, 8, 28, 28);
    p.drawLine(28, 8, 8, 28);
    return QIcon(pm);
}

// Example: 1250 gives the text \1250.
QString yen(int32_t amount) { return QStringLiteral("\\") + QString::number(amount); }

}  // namespace

frmSetMap::frmSetMap(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmSetMap>()) {
    ui->setupUi(this);
    // Customize with only the title hint leaves the title bar without its buttons; closing goes
    // through F12, the menu or reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Created with this window as parent, so they are deleted with it; the map control itself
    // comes from the form.
    m_zdcCalc = new mapcontrol::DistanceCalculator(this);
    m_zdcCalc->setObjectName(QStringLiteral("zdcCalc"));
    m_zdcMatch = new mapcontrol::AddressMatcher(this);
    m_zdcMatch->setObjectName(QStringLiteral("zdcMatch"));

    QMenu* kinou = ui::addMenu(this, QStringLiteral("機能(&F)"), QStringLiteral("mnKinou"));
    mnPrint = ui::addFunctionKey(kinou, 9, QStringLiteral("印刷"), QStringLiteral("mnPrint"),
                                 [this] { command("mnPrint_Click", [this] { mnPrint_Click(); }); });
    mnRegist = kinou->addAction(QStringLiteral("登録"));
    mnRegist->setObjectName(QStringLiteral("mnRegist"));
    connect(mnRegist, &QAction::triggered, this,
            [this] { command("mnRegist_Click", [this] { mnRegist_Click(); }); });
    mnSettei = kinou->addAction(QStringLiteral("設定"));
    mnSettei->setObjectName(QStringLiteral("mnSettei"));
    mnSettei->setVisible(false);
    kinou->addSeparator();
    mnEnd = ui::addFunctionKey(kinou, 12, QStringLiteral("終了"), QStringLiteral("mnEnd"),
                               [this] { command("mnEnd_Click", [this] { mnEnd_Click(); }); });
    QMenu* help = ui::addMenu(this, QStringLiteral("ヘルプ(&H)"), QStringLiteral("mnHelp"));
    mnOnlineHelp = help->addAction(QStringLiteral("オンラインヘルプ(&M)"));
    mnOnlineHelp->setObjectName(QStringLiteral("mnOnlineHelp"));
    connect(mnOnlineHelp, &QAction::triggered, this,
            [this] { command("mnOnlineHelp_Click", [this] { mnOnlineHelp_Click(); }); });

    QStringList panels;
    // Twelve panels, one per function key: index 8 is F9, 9 is F10 and 11 is F12.
    for (int i = 1; i <= 12; ++i) panels << QString();
    panels[8] = QStringLiteral("F9  印刷");
    panels[9] = QStringLiteral("F10　登録");
    panels[11] = QStringLiteral("F12　戻る");
    StatusBar1 = ui::addStatusBar(this, QStringLiteral("StatusBar1"), panels);

    ui->btnDispCircleKanja->setPicture(circlePicture(Qt::red, false));
    ui->btnDispCircleKyoten->setPicture(circlePicture(Qt::blue, true));
    ui->btnDispCircleDel->setPicture(crossPicture());
    ui->Command1_1->setText(QStringLiteral("＋"));
    ui->Command1_0->setText(QStringLiteral("－"));
    ui->btnSort_0->setText(QStringLiteral("▲"));
    ui->btnSort_1->setText(QStringLiteral("▼"));
    ui->btnSortRe->setText(QStringLiteral("⇅"));
    for (QPushButton* b : {ui->btnDispCircleKanja, ui->btnDispCircleKyoten, ui->btnDispCircleDel})
        b->setIconSize(QSize(32, 32));

    // Wraps each button's click in command with the handler's name for the error box.
    const auto on = [this](QPushButton* b, const char* name, auto handler) {
        connect(b, &QPushButton::clicked, this, [this, name, handler] { command(name, handler); });
    };
    on(ui->btnPoint, "btnPoint_Click", [this] { btnPoint_Click(); });
    on(ui->btnRegist, "btnRegist_Click", [this] { btnRegist_Click(); });
    on(ui->btnCancel, "btnCancel_Click", [this] { btnCancel_Click(); });
    on(ui->btnMapPrint, "btnMapPrint_Click", [this] { btnMapPrint_Click(); });
    on(ui->btnDispCircleKanja, "btnDispCircleKanja_Click", [this] { btnDispCircleKanja_Click(); });
    on(ui->btnDispCircleKyoten, "btnDispCircleKyoten_Click",
       [this] { btnDispCircleKyoten_Click(); });
    on(ui->btnDispCircleDel, "btnDispCircleDel_Click", [this] { btnDispCircleDel_Click(); });
    // Both sort buttons share one handler name; index 0 steps back and 1 steps forward.
    on(ui->btnSort_0, "btnSort_Click", [this] { btnSort_Click(0); });
    on(ui->btnSort_1, "btnSort_Click", [this] { btnSort_Click(1); });
    on(ui->btnSortRe, "btnSortRe_Click", [this] { btnSortRe_Click(); });
    on(ui->btnHanrei, "btnHanrei_Click", [this] { btnHanrei_Click(); });
    on(ui->Command1_0, "Command1_Click", [this] { Command1_Click(0); });
    on(ui->Command1_1, "Command1_Click", [this] { Command1_Click(1); });
    connect(ui->zdcMap, &mapcontrol::MapControl::LButtonDown, this,
            [this](int16_t button, int16_t shift, int32_t lon, int32_t lat) {
                zdcMap_LButtonDown(button, shift, lon, lat);
            });
    // QLabel has no click signal, so presses reach lblKanjya_Click through eventFilter.
    for (int i = 0; i < kLabels; ++i) label("lblKanjya", i)->installEventFilter(this);
    ui->Picture1->installEventFilter(this);

    // The window takes the size its layout needs and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmSetMap::~frmSetMap() = default;

mapcontrol::MapControl* frmSetMap::mapControl() const { return ui->zdcMap; }

bool frmSetMap::imageMode() const { return gsMapImageMode == QLatin1String("1"); }

QLabel* frmSetMap::label(const char* base, int index) const {
    // Looks up the child named "<base>_<index>", such as lblKanjya_3; a name with no such child
    // gives null.
    return findChild<QLabel*>(QString::fromLatin1(base) + QLatin1Char('_') +
                              QString::number(index));
}

template <typename F>
void frmSetMap::command(const char* name, F&& body) {
    // On a trapped error, the box shows "<name>()でエラー" formatted with the failure by errorForm;
    // nothing is rethrown.
    if (const auto f = errtrap::trap(body))
        ui::MsgBox(errtrap::errorForm(QString::fromLatin1(name) + QStringLiteral("()でエラー"), *f),
                   ui::vbCritical);
}

template <typename F>
void frmSetMap::calculation(F&& body) {
    // A distance calculation lets the event loop run while it waits: a command that would
    // start another one (and re-enter the total or the drawing) is refused meanwhile.
    if (m_busy > 0) return;
    ++m_busy;
    ui->fraSort->setEnabled(false);
    // Done's destructor runs also when body raises, so the counter and the sort frame are restored
    // either way.
    struct Done {
        frmSetMap* w;
        ~Done() {
            if (--w->m_busy == 0) w->ui->fraSort->setEnabled(true);
        }
    } done{this};
    body();
}

void frmSetMap::vSetMapMode(int32_t iSetMapMode) { iMapMode = static_cast<int16_t>(iSetMapMode); }

// ---- load ---------------------------------------------------------------------------------------

void frmSetMap::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event of a window already loaded and not closed since does not load again.
    if (m_loaded && iClosedFlg != 1) return;
    m_loaded = true;
    // The load runs inside calculation, so commands using it are refused until the load ends.
    command("Form_Load", [this] { calculation([this] { formLoad(); }); });
}

void frmSetMap::formLoad() {
    const bool image = imageMode();
    // Kinds 4 and 5 show a route.
    const bool routeKind = giMapKind == 4 || giMapKind == 5;
    QLabel* panel10 = StatusBar1->findChild<QLabel*>(QStringLiteral("panel10"));
    // 1.
    iMapSaveFlg = 0;
    mnRegist->setText(QStringLiteral("登録\tF10"));
    mnRegist->setVisible(true);
    panel10->setVisible(true);

    // 2. to 5.: the first load, and every load in image mode.
    if (image || iClosedFlg != 1) {
        if (!image) {
            // The picture panel lies wholly under the map control: its zoom buttons and
            // slider belong to image mode and must not be reached by the keyboard here.
            ui->Picture1->setVisible(false);
            // Makes a fresh wrapper each time. Replacing the old one runs its destructor, which
            // drops its connections and ends any wait.
            m_clsZENRIN = std::make_unique<cls_ZENRIN>();
            if (m_clsZENRIN->iBindControls(ui->zdcMap, m_zdcCalc, m_zdcMatch) != 0) {
                ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical,
                           QStringLiteral("地図初期化エラー"));
                // A failed bind ends the load here, leaving the later steps undone.
                return;
            }
        } else {
            ui->zdcMap->setVisible(false);
            ui->Picture1->setVisible(true);
            ui->btnMapPrint->setVisible(true);
        }
        gMapResult.iRegistFlg = 0;
        varAddressFigID = QString();
        sClickFigID.clear();
        ui->lblMessage->setText(QString());
        vSetRoutePoints();
        // A missing key has been reported by the reader; the route is then priced and drawn
        // without the office comparison.
        const QVariant flag = modSysIni::vntGetSysIni(QStringLiteral("LAST_CALC_FLG"), true);
        const int32_t n = modSysIni::nNullToLng(flag);
        // A value outside 16 bits becomes 0: 70000 gives 0.
        iLastCalcFlg = static_cast<int16_t>(n < INT16_MIN || n > INT16_MAX ? 0 : n);
        if (routeKind) {
            ui->fraKanjya->setVisible(true);
            ui->fraSort->setVisible(true);
            ui->picHanrei->setVisible(true);
            ui->btnHanrei->setVisible(true);
            ui->btnPoint->setVisible(false);
            ui->btnRegist->setVisible(false);
        }
    }

    // 6.
    for (int i = 0; i < kLabels; ++i) label("lblKanjya", i)->setText(QString());
    gMapResult.iRegistFlg = 0;

    // 7.
    if (!image) {
        vDeleteDispIcon();
        // iEnableUI takes its argument by reference, hence the variable.
        bool on = true;
        if (m_clsZENRIN->iEnableUI(on) != 0)
            ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical, QStringLiteral("UI制限変更エラー"));
        // Replaces the scale 10000 set by iBindControls: 100000 for routes, 2000 otherwise.
        if (m_clsZENRIN->iSetMapScale(routeKind ? 100000 : 2000) != 0)
            ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical, QStringLiteral("倍率取得エラー"));
    }

    // 8.
    const auto printButtonAt = [this](QPoint place) {
        if (imageMode()) ui->btnMapPrint->move(place);
    };
    switch (giMapKind) {
        case 2:
            sFormCaption = QStringLiteral(" 住所位置 緯度経度入力      【 ") + gsMapAddress +
                           QStringLiteral(" 】");
            ui->btnRegist->setVisible(true);
            printButtonAt(ui->btnPoint->pos());
            break;
        case 3:
            sFormCaption = QStringLiteral(" 地図表示     ［ ") + QString::number(lClickLatPos) +
                           QStringLiteral(" , ") + QString::number(lClickLongPos) +
                           QStringLiteral(" ］");
            ui->btnRegist->setVisible(false);
            ui->btnPoint->setVisible(false);
            mnRegist->setVisible(false);
            panel10->setVisible(false);
            printButtonAt(ui->btnRegist->pos());
            break;
        case 4:
        case 5:
            ui->btnRegist->setVisible(false);
            mnRegist->setVisible(false);
            panel10->setVisible(false);
            sFormCaption = (giMapKind == 4 ? QStringLiteral("     【 施術ルート自由設定 】")
                                           : QStringLiteral("     【 施術ルート表示 】")) +
                           QStringLiteral("　　　　施術師： ") + gsSejutsushaName;
            // The map opens on the route's first point.
            lClickLatPos = m_points.lRouteLatPos[0];
            lClickLongPos = m_points.lRouteLongPos[0];
            if (giMapKind == 5) vDispRouteNo(gnRouteNo);
            vSelectRoute();
            if (giMapKind == 5) ui->lblGoukei_2->setText(yen(gnOuryohiTotal));
            // The legend button stands where 登 録 would and covers that place: the print
            // button goes just below the map, at its right edge beside 戻る.
            printButtonAt(ui->Picture1->geometry().bottomRight() +
                          QPoint(1 - ui->btnMapPrint->width(), 1));
            break;
        default:
            break;
    }

    // 9.
    setWindowTitle(sFormCaption);
    // Kind 4 computes the total afresh; kind 5 showed the stored gnOuryohiTotal above.
    if (giMapKind == 4) showTotal();

    // 10.
    if (giMapKind == 2) {
        if (image) {
            // A failed image load stops here, leaving the circle buttons of step 12 as they were.
            if (!imageLoad()) return;
        } else {
            // On success the match writes X into lClickLongPos and Y into lClickLatPos; on failure
            // the load stops before the icon is drawn.
            if (m_clsZENRIN->iAddressMatch(gsMapAddress, lClickLongPos, lClickLatPos) != 0) {
                ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical,
                           QStringLiteral("地図初期化エラー"));
                return;
            }
            drawAddressIcon(gsMapAddress, varAddressFigID);
        }
    } else if (giMapKind >= 3 && giMapKind <= 5) {
        // Kinds 3 to 5 move the map to lClickLatPos and lClickLongPos, which kinds 4 and 5 took
        // from the first route point.
        setPosition();
    }

    // 11.
    if (routeKind) setRootLine();

    // 12.
    if (iMapMode == 2) {
        ui->btnDispCircleKanja->setVisible(true);
        ui->btnDispCircleKyoten->setVisible(false);
        ui->btnDispCircleKanja->setPicture(ui->btnDispCircleKyoten->icon());
    } else {
        ui->btnDispCircleKanja->setVisible(true);
        ui->btnDispCircleKyoten->setVisible(true);
    }
}

void frmSetMap::showTotal() {
    const int32_t total = nCalcOuryohiTotal();
    // A total that could not be given is shown as such, never as an amount.
    ui->lblGoukei_2->setText(total < 0 ? QStringLiteral("未計算") : yen(total));
    // A failed total is kept as 0 in gnOuryohiTotal.
    gnOuryohiTotal = total < 0 ? 0 : total;
}

void frmSetMap::drawAddressIcon(const QString& comment, QVariant& figId) {
    QString icon = modSysIni::csGetIconPath() + QStringLiteral("111.ico");
    if (m_clsZENRIN->iDispIcon(32, 32, icon, lClickLongPos, lClickLatPos, comment, figId) != 0)
        ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical, QStringLiteral("アイコン表示エラー"));
}

void frmSetMap::setPosition() {
    if (imageMode()) {
        imageSetPosition();
        return;
    }
    // A zero in either coordinate counts as no position, and the map stays where it is.
    if (lClickLatPos == 0 || lClickLongPos == 0) return;
    if (m_clsZENRIN->iDrawMapPos(lClickLongPos, lClickLatPos) != 0)
        ui::MsgBox(m_clsZENRIN->sErrMsg(), ui::vbCritical, QStringLiteral("地図移動エラー"));
}

// ---- commands -----------------------------------------------------------------------------------

void frmSetMap::btnPoint_Click() {
    const auto f = errtrap::trap([this] {
        if (imageMode()) {
            // CLng raises on text that is not a number; the trap below turns that into the
            // position box.
            gMapResult.lRegistLatPos = vb::CLng(QVariant(sImageLat));
            gMapResult.lRegistLongPos = vb::CLng(QVariant(sImageLon));
        } else {
            gMapResult.lRegistLatPos = lClickLatPos;
            gMapResult.lRegistLongPos = lClickLongPos;
            (void)m_clsZENRIN->iDeleteObject(varAddressFigID.toString());
            drawAddressIcon(gsMapAddress, varAddressFigID);
        }
        setPosition();
        if (imageMode()) imageResetScale();
    });
    // The box shows the text, CR, then the error number in parentheses and its description.
    if (f)
        ui::MsgBox(QStringLiteral("座標位置確定中にエラーが発生しました。 setRootLine") +
                       QStringLiteral("\r") + QStringLiteral("(") + QString::number(f->number) +
                       QStringLiteral(") ") + f->description,
                   ui::vbCritical, QStringLiteral("地図設定"));
}

void frmSetMap::btnRegist_Click() {
    // -1 marks that the register button was pressed; btnCancel_Click sets 0.
    iRegistButtonPushFlg = -1;
    // Fixes the clicked position into gMapResult before it is compared with the previous
    // registration.
    btnPoint_Click();
    // Asks only when a previous position exists (not both 0) and differs from the new one. A No
    // leaves the window open with iRegistFlg still 0.
    const bool none = lPreWindowLatPos == 0 && lPreWindowLongPos == 0;
    const bool same = lPreWindowLatPos == gMapResult.lRegistLatPos &&
                      lPreWindowLongPos == gMapResult.lRegistLongPos;
    if (!none && !same &&
        ui::MsgBox(QStringLiteral("前回登録された経緯度と今回登録しようとしてる経緯度が異なります。"
                                  "登録してもよろしいですか？"),
                   ui::vbYesNo | ui::vbExclamation, QStringLiteral("登録確認")) == ui::vbNo)
        return;
    mnRegist_Click();
}

void frmSetMap::mnRegist_Click() {
    // Kind 3 only shows a point: F10 and the menu do nothing there.
    if (giMapKind == 3) return;
    iMapSaveFlg = 1;
    gMapResult.iRegistFlg = 1;
    // Registration ends through the normal close path.
    mnEnd_Click();
}

void frmSetMap::mnEnd_Click() {
    // Marks the window closed, so the next show reloads it, skipping steps 2 to 5 unless in image
    // mode.
    iClosedFlg = 1;
    if (imageMode()) imageResetScale();
    // Hidden, not closed: the window and its wrapper live on for the next show.
    hide();
}

void frmSetMap::btnCancel_Click() {
    iRegistButtonPushFlg = 0;
    mnEnd_Click();
}

// Esc and close requests take the cancel path through command.
void frmSetMap::reject() {
    command("btnCancel_Click", [this] { btnCancel_Click(); });
}

void frmSetMap::mnPrint_Click() {
    if (ui::MsgBox(QStringLiteral("現在の画面を印刷します。") + QStringLiteral("\r") +
                       QStringLiteral("よろしいですか。"),
                   ui::vbYesNo, QStringLiteral("　画面の印刷")) == ui::vbNo)
        return;
    if (imageMode()) {
        btnMapPrint_Click();
        return;
    }
    // Without a bound wrapper there is nothing to print.
    if (!m_clsZENRIN) return;
    // Name, postcode, address and phone are all empty, so the header has only its fixed words.
    QString empty1, empty2, empty3, empty4;
    if (m_clsZENRIN->iPrintMap(empty1, empty2, empty3, empty4) != 0)
        ui::MsgBox(QStringLiteral("印刷時にエラーが発生しました。") + QStringLiteral("\r") +
                       m_clsZENRIN->sErrMsg(),
                   ui::vbCritical, QStringLiteral("地図設定"));
}

void frmSetMap::btnMapPrint_Click() { vPrintMapImage(1); }

void frmSetMap::btnDispCircleKanja_Click() {
    btnPoint_Click();
    dispMap16km(lClickLongPos, lClickLatPos);
    dispMapKyoten(0, lClickLongPos, lClickLatPos);
}

void frmSetMap::btnDispCircleKyoten_Click() {
    btnPoint_Click();
    dispMapKyoten(1, lClickLongPos, lClickLatPos);
}

void frmSetMap::btnDispCircleDel_Click() {
    if (imageMode()) {
        imageClear();
        return;
    }
    // Null ids are skipped and failed deletions ignored.
    for (const QVariant& id : varCircleFigID)
        if (!id.isNull()) (void)ui->zdcMap->deleteFigure(id.toString());
}

void frmSetMap::lblKanjya_Click(int index) {
    // Only labels of existing route points can be chosen.
    if (index >= giRoutePointCnt) return;
    for (int i = 0; i < kLabels; ++i) {
        QLabel* l = label("lblKanjya", i);
        QPalette p = l->palette();
        const bool chosen = i == index;
        p.setColor(QPalette::WindowText, chosen ? QColor(255, 0, 0) : QColor(0, 0, 0));
        p.setColor(QPalette::Window,
                   chosen ? QColor(0, 0, 255) : palette().color(QPalette::Button));
        l->setPalette(p);
    }
    iSelectedNo = static_cast<int16_t>(index);
}

// The five route arrays and the two labels move together, so label i keeps showing point i.
void frmSetMap::exchangePoints(int a, int b) {
    const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    std::swap(m_points.lRouteLatPos[ua], m_points.lRouteLatPos[ub]);
    std::swap(m_points.lRouteLongPos[ua], m_points.lRouteLongPos[ub]);
    std::swap(m_points.iRouteType[ua], m_points.iRouteType[ub]);
    std::swap(m_points.lRouteLenFix[ua], m_points.lRouteLenFix[ub]);
    std::swap(m_points.lRouteLenAdd[ua], m_points.lRouteLenAdd[ub]);
    QLabel* la = label("lblKanjya", a);
    QLabel* lb = label("lblKanjya", b);
    const QString t = la->text();
    la->setText(lb->text());
    lb->setText(t);
    // The caller's order list moves with the points where it has entries for both.
    if (ua < giRouteOrder.size() && ub < giRouteOrder.size())
        std::swap(giRouteOrder[ua], giRouteOrder[ub]);
}

void frmSetMap::btnSort_Click(int index) {
    calculation([&] {
        if (giMapKind == 5) {
            // Route numbers wrap: with 3 routes, index 0 from 1 gives 3 and index 1 from 3 gives
            // 1.
            if (index == 0)
                gnRouteNo = gnRouteNo == 1 ? gnRouteCnt : gnRouteNo - 1;
            else
                gnRouteNo = gnRouteNo == gnRouteCnt ? 1 : gnRouteNo + 1;
            vDispRouteNo(gnRouteNo);
            vSelectRoute();
            vReDispRoute();
            return;
        }
        // In kind 4, selection 0 means none chosen; point 0, the start, cannot be moved.
        if (giMapKind == 4 && iSelectedNo == 0) {
            ui::MsgBox(QStringLiteral("患者を選択してください！"), ui::vbInformation,
                       QStringLiteral("地図設定"));
            return;
        }
        const int n = iSelectedNo;
        if (n < 1 || n >= giRoutePointCnt) return;
        const int m = index == 0 ? n - 1 : n + 1;
        // The start never moves. With 5 points, n 4 and index 1 give m 5 and nothing changes; n 1
        // and index 0 give m 0, also nothing.
        if (m < 1 || m > giRoutePointCnt - 1) return;
        exchangePoints(n, m);
        // The selection follows the moved point.
        iSelectedNo = static_cast<int16_t>(m);
        // Moving a point changes the route, so kind 4 recomputes the total.
        if (giMapKind == 4) showTotal();
        lblKanjya_Click(m);
        vReDispRoute();
    });
}

void frmSetMap::btnSortRe_Click() {
    if (giMapKind != 4) return;
    calculation([&] {
        const int last = giRoutePointCnt - 1;
        // Reverses points 1 to last, keeping the start. With 6 points last is 5, so 1 swaps with 5
        // and 2 with 4, while 3 stays.
        for (int i = 1; i <= last / 2; ++i) exchangePoints(i, giRoutePointCnt - i);
        // The total is recomputed for the new order.
        showTotal();
        vReDispRoute();
    });
}

void frmSetMap::btnHanrei_Click() {
    // Toggles the legend; the button then names the state a click would switch to.
    const bool show = ui->picHanrei->isHidden();
    ui->picHanrei->setVisible(show);
    ui->btnHanrei->setText(show ? QStringLiteral("凡例ＯＦＦ") : QStringLiteral("凡例ＯＮ"));
}

void frmSetMap::vDispRouteNo(int32_t n) {
    ui->fraSort->setTitle(QStringLiteral("[ ") + QString::number(n) + QStringLiteral("/") +
                          QString::number(gnRouteCnt) + QStringLiteral(" ]"));
}

void frmSetMap::vReDispRoute() {
    // Kinds 2 and 3 have no route line.
    if (giMapKind == 2 || giMapKind == 3) return;
    setRootLine();
}

void frmSetMap::mnOnlineHelp_Click() {
    ui::WaitCursor hourglass;
    modHelp::vDispOnlineHelp(1);
}

void frmSetMap::zdcMap_LButtonDown(int16_t, int16_t, int32_t lon, int32_t lat) {
    // Clicks place a point only in address-entry kind 2.
    if (giMapKind != 2) return;
    const auto f = errtrap::trap([&] {
        lClickLongPos = lon;
        lClickLatPos = lat;
        (void)m_clsZENRIN->iDeleteObject(sClickFigID);
        QVariant id;
        // Click icons carry no comment.
        drawAddressIcon(QString(), id);
        // The id is kept only when a figure was made, so a failed draw leaves the old id.
        if (!id.isNull()) sClickFigID = id.toString();
    });
    if (f)
        ui::MsgBox(errtrap::errorForm(QStringLiteral("zdcMap_LButtonDown()でエラー"), *f),
                   ui::vbCritical);
}

void frmSetMap::keyPressEvent(QKeyEvent* event) {
    // Only F10 and F12 are handled here; other keys keep the dialog's behaviour, including Esc to
    // reject.
    if (event->key() != Qt::Key_F10 && event->key() != Qt::Key_F12) {
        QDialog::keyPressEvent(event);
        return;
    }
    const auto f = errtrap::trap([&] {
        if (event->key() == Qt::Key_F10)
            mnRegist_Click();
        else
            mnEnd_Click();
    });
    // Accepted even when the handler failed, so the key goes no further.
    event->accept();
    if (f)
        ui::MsgBox(errtrap::errorForm(QStringLiteral("フォームKeyDown()でエラー"), *f),
                   ui::vbCritical);
}

bool frmSetMap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (watched == ui->Picture1) {
            // The press position in Picture1's own coordinates.
            const QPoint at = me->position().toPoint();
            command("Picture1_MouseDown", [&] { Picture1_MouseDown(at.x(), at.y()); });
            // True ends the press here, so the widget itself never sees it.
            return true;
        }
        for (int i = 0; i < kLabels; ++i) {
            if (watched == label("lblKanjya", i)) {
                command("lblKanjya_Click", [&] { lblKanjya_Click(i); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
