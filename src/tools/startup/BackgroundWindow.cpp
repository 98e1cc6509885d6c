#include "tools/startup/BackgroundWindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace {

// Normal (restored) size of the window; it opens maximised.
constexpr int kNormalWidth = 800;
constexpr int kNormalHeight = 600;

// Characters start..start+1 of the BASEID value as a 16-bit number, or false when they are
// no number. A blank stays one of the characters, as the value is taken untrimmed.
bool basePart(const QString& value, int start, int16_t& out) {
    const QString part = vb::Mid(value, start, 2);
    if (part.size() != 2 || !vb::IsNumeric(part)) return false;
    try {
        out = vb::CInt(part);
        return true;
    } catch (const vb::RuntimeError&) {
        return false;
    }
}

// A simple built-in mark for when the installation has no icon file.
QIcon builtInIcon() {
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2e, 0x6d, 0xb4));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("S"));
    p.end();
    return QIcon(pix);
}

}  // namespace

BackgroundWindow::BackgroundWindow(MainWindowFactory mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      factory_(std::move(mainWindow)) {
    setObjectName(QStringLiteral("BackgroundWindow"));
    setWindowTitle(QStringLiteral("Sorvelta"));
    setWindowIcon(builtInIcon());

    imgWall_ = new QLabel(this);
    imgWall_->setObjectName(QStringLiteral("ImgWall"));
    imgWall_->setScaledContents(true);
    imgWall_->move(0, 0);

    resize(kNormalWidth, kNormalHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

BackgroundWindow::~BackgroundWindow() {
    if (mainWindow_) delete mainWindow_.data();
}

void BackgroundWindow::start() {
    Form_Load();
    showMaximized();
    Form_Activate();
    // The main windows end the program themselves when they unload; this is the safety net.
    vPgmEnd();
}

void BackgroundWindow::Form_Load() {
    using namespace modSysIni;

    gSysPath = csSetCurDir(sys::programFolder());

    const QString iconFolder = vntGetSysIni(QStringLiteral("SYSTEM_ICON"), true).toString();
    const QString wallpaper = vntGetSysIni(QStringLiteral("WALLPAPER"), true).toString();
    applyIcon(joinPath(gSysPath, iconFolder));

    // A missing wallpaper only leaves the window without a picture: the base and job code
    // are still needed by everything that follows.
    const QString wallpaperPath = joinPath(joinPath(gSysPath, iconFolder), wallpaper);
    if (!wallpaper.isEmpty() && bFileExist(wallpaperPath)) {
        QPixmap picture(localPath(wallpaperPath));
        if (!picture.isNull()) imgWall_->setPixmap(picture);
    }

    // Every query and write is scoped to this base: never run on a guessed one.
    const QVariant baseSetting = vntGetSysIni(QStringLiteral("BASEID"), false);
    const QString baseId = baseSetting.toString();
    int16_t kyotenCd = 0;
    int16_t kyotenEb = 0;
    if (!baseSetting.isValid() || baseId.size() < 4 || !basePart(baseId, 1, kyotenCd) ||
        !basePart(baseId, 3, kyotenEb)) {
        ui::MsgBox(QStringLiteral("システム設定ファイルの BASEID が正しくありません。") +
                       QLatin1Char('\r') + QStringLiteral("[BASEID=") + baseId + QLatin1Char(']'),
                   ui::vbCritical, QStringLiteral("警告！"));
        sys::endProgram();
    }
    gKyotenCd = kyotenCd;
    gKyotenEb = kyotenEb;

    gJobCode = vntGetSysIni(QStringLiteral("JOBCODE"), false).toString();
}

void BackgroundWindow::applyIcon(const QString& iconFolder) {
    // The suite's icon file, when the installation's icon folder holds one.
    const QDir dir(modSysIni::localPath(iconFolder));
    const QStringList icons = dir.entryList(
        QStringList{QStringLiteral("*.ico"), QStringLiteral("*.ICO")}, QDir::Files, QDir::Name);
    for (const QString& name : icons) {
        const QIcon icon(dir.filePath(name));
        if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
            setWindowIcon(icon);
            return;
        }
    }
}

void BackgroundWindow::Form_Resize() {
    if (imgWall_) imgWall_->setGeometry(0, 0, width(), height());
}

void BackgroundWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void BackgroundWindow::Form_Activate() {
    if (activated_) return;
    activated_ = true;
    if (!factory_) return;
    mainWindow_ = factory_();
    if (mainWindow_) ui::showModal(mainWindow_);
}

BackgroundWindow* BackgroundWindow::current() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* bk = qobject_cast<BackgroundWindow*>(w)) return bk;
    return nullptr;
}

QVariant BackgroundWindow::vPgmEnd() { sys::endProgram(); }
