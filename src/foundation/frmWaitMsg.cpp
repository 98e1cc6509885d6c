#include "foundation/frmWaitMsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cmath>

#include "ui_frmWaitMsg.h"

namespace {
constexpr int kIconMargin = 40;  // 600 twips: the icon column left of the message
}

frmWaitMsg::frmWaitMsg(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmWaitMsg>()), waitTimer_(new QTimer(this)) {
    ui_->setupUi(this);
    // Fixed dialog border without a control box (no close button, no system menu); a tool
    // window stays out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(288, 105);

    QFont font = ui_->laMsg->font();
    font.setPointSizeF(9.75);
    ui_->laMsg->setFont(font);

    const QStyle::StandardPixmap icons[4] = {
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxInformation};
    QLabel* images[4] = {ui_->imgInf_0, ui_->imgInf_1, ui_->imgInf_2, ui_->imgInf_3};
    for (int i = 0; i < 4; ++i)
        images[i]->setPixmap(style()->standardIcon(icons[i]).pixmap(32, 32));

    waitTimer_->setSingleShot(true);
    waitTimer_->setTimerType(Qt::PreciseTimer);  // never close before the time is up
    connect(waitTimer_, &QTimer::timeout, this, [this] { unloadWindow(); });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { unloadWindow(); });
}

frmWaitMsg::~frmWaitMsg() = default;

QLabel* frmWaitMsg::laMsg() const { return ui_->laMsg; }

void frmWaitMsg::showEvent(QShowEvent* event) {
    if (!loaded_) formLoad();
    QDialog::showEvent(event);
    placeMessage();
}

void frmWaitMsg::formLoad() {
    loaded_ = true;
    waitStarted_ = false;
    QLabel* images[4] = {ui_->imgInf_0, ui_->imgInf_1, ui_->imgInf_2, ui_->imgInf_3};
    for (QLabel* image : images) image->hide();
    if (iMsgType >= 0 && iMsgType <= 3) images[iMsgType]->show();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // The label sizes itself to the message the caller set.
    ui_->laMsg->adjustSize();
}

void frmWaitMsg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeMessage();
}

void frmWaitMsg::placeMessage() {
    QLabel* label = ui_->laMsg;
    const int left = (width() - kIconMargin - label->width()) / 2 + kIconMargin;
    const int top = (ui_->cmdOK->y() - label->height()) / 2;
    label->move(left, top);
}

void frmWaitMsg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow()) {
        formActivate();
    } else {
        // Another window of this program took over: the message has served its purpose.
        // Switching to another application leaves no active window here and keeps it open.
        QWidget* active = QApplication::activeWindow();
        if (active && active != this) unloadWindow();
    }
}

void frmWaitMsg::keyPressEvent(QKeyEvent* event) {
    // The window has no cancel button and no control box: Esc does not close it. Only OK,
    // another window of the program or the end of the wait do.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmWaitMsg::formActivate() {
    if (waitStarted_) return;
    waitStarted_ = true;
    // The wait runs on a timer so that the event loop keeps turning (the window repaints,
    // OK works, other windows stay live) and a window closed early is simply not closed
    // again when the time is up.
    const float seconds = static_cast<float>(dWaitTime);
    const double ms = seconds > 0 ? std::ceil(static_cast<double>(seconds) * 1000.0) : 0.0;
    waitTimer_->start(static_cast<int>(std::min(ms, 2147483647.0)));
}

void frmWaitMsg::unloadWindow() {
    waitTimer_->stop();
    loaded_ = false;
    if (isVisible()) close();
}
