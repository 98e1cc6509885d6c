#include "foundation/frmVer.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/input_reader.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "ui_frmVer.h"

namespace {

constexpr int kKeyF12 = 123;  // the key code the key-down handler reacts to

// The suite's title artwork is not part of the library; the window shows a plain banner
// of the same size instead.
QPixmap titlePicture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0.0, QColor(0xD0, 0xFB, 0xD0));
    gradient.setColorAt(1.0, QColor(0x80, 0xC0, 0x80));
    painter.fillRect(pixmap.rect(), gradient);
    QFont font = painter.font();
    font.setPointSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x50, 0x20));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Tarvisk"));
    return pixmap;
}

}  // namespace

frmVer::frmVer(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::frmVer>()) {
    ui_->setupUi(this);
    // Fixed dialog border, no minimise or maximise box; a tool window stays out of the
    // task bar.
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(294, 315);
    ui_->PicTitle->setPixmap(titlePicture(ui_->PicTitle->size()));

    // The hidden function menu: never shown, it carries the F12 shortcut.
    mnFunc_ = new QMenu(QStringLiteral("機能(&F)"), this);
    mnFunc_->setObjectName(QStringLiteral("mnFunc"));
    mnFunc_->addAction(ui_->mnF12);
    addAction(ui_->mnF12);
    ui_->mnF12->setShortcutContext(Qt::WindowShortcut);

    // Esc presses the cancel button; QDialog's own reject() would close without it.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(esc);
    connect(esc, &QAction::triggered, ui_->btnReturn, &QPushButton::click);

    connect(ui_->btnReturn, &QPushButton::clicked, this, [this] { unloadWindow(); });
    connect(ui_->mnF12, &QAction::triggered, this, [this] { unloadWindow(); });

    // Keyboard preview: the window sees every key before its controls.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

frmVer::~frmVer() = default;

void frmVer::showEvent(QShowEvent* event) {
    if (!loaded_) {
        // A shown window is a freshly loaded one: nothing of an earlier showing remains.
        loaded_ = true;
        ui_->laVer->clear();
        ui_->lstVer->clear();
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        vDispVersion();
    }
    QDialog::showEvent(event);
}

void frmVer::hideEvent(QHideEvent* event) {
    loaded_ = false;
    QDialog::hideEvent(event);
}

bool frmVer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12) {
            formKeyDown(kKeyF12);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVer::formKeyDown(int keyCode) {
    errtrap::guard(
        [&] {
            if (keyCode == kKeyF12) unloadWindow();
        },
        errtrap::box(QStringLiteral("フォームKeyDown()でエラー")));
}

void frmVer::unloadWindow() { close(); }

frmVer::VersionInfo frmVer::csReadVersionFile() {
    VersionInfo info;
    const QString path = modSysIni::joinPath(sys::programFolder(), QStringLiteral("Tarvisk.Ver"));
    if (!modSysIni::bFileExist(path)) return info;
    try {
        vb::InputReader reader(path);
        while (!reader.eof()) {
            const QString item = reader.read();
            if (item.contains(QStringLiteral("VERSION=")))
                info.version = item.section(QLatin1Char('='), 1);
            if (item.contains(QStringLiteral("UUPDATE=")))
                info.update = item.section(QLatin1Char('='), 1);
        }
    } catch (const vb::RuntimeError&) {
        // A damaged file ends the reading quietly; what was found up to here is shown.
    }
    return info;
}

void frmVer::vDispVersion() {
    const VersionInfo info = csReadVersionFile();
    QStringList lines{info.version, info.update};
    if (giSeidoKaiseiFlg > 0) lines << QStringLiteral("※令和６年 制度改正 対応済");
    for (const QString& line : lines) {
        if (!line.isEmpty()) ui_->lstVer->addItem(line + QStringLiteral(": "));
    }
}

void frmVer::vLoadVersionIni(int16_t exeType) {
    const QString path =
        modSysIni::joinPath(modSysIni::csGetDataPath(), QStringLiteral("Version.ini"));
    if (!modSysIni::bFileExist(path)) return;
    vb::InputReader reader(path);
    for (int record = 0; !reader.eof(); ++record) {
        // A file that ends inside a record has no complete record left: stop there and
        // keep what was listed.
        QString items[3];
        int got = 0;
        for (; got < 3 && !reader.eof(); ++got) items[got] = reader.read();
        if (got < 3) break;
        // A record is program type, first text, second text; the window shows the second.
        const QString& second = items[2];
        if (second.isEmpty()) continue;
        if (record == 0) {
            ui_->laVer->setText(second);
            continue;
        }
        bool listed = (iExeType == 0);
        if (!listed && vb::IsNumeric(items[0])) {
            // A program type that is no number matches no program type.
            listed = std::floor(vb::CDbl(items[0])) == static_cast<double>(exeType);
        }
        if (listed) ui_->lstVer->addItem(vb::Trim(second));
    }
    reader.close();
}
