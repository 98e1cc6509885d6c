/*
 * Runs the folder chooser. The constructor ties the drive list to the folder list and keeps RetDir
 * following every folder change. OK copies the drive and the chosen folder, minus one trailing
 * separator, into RetDrv and RetDir and sets Ret. Cancel, Esc and F12 all clear RetDir and leave
 * Ret false. The unloading_ flag lets reject pass straight to QDialog once a button has already
 * closed the window; otherwise reject runs the cancel path first.
 */
#include "services/frmSelFolder.h"

#include <QKeyEvent>

#include "foundation/error_trap.h"
#include "platform/ui/file_lists.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "ui_frmSelFolder.h"

frmSelFolder::frmSelFolder(QWidget* owner) : QDialog(owner), ui_(new Ui::frmSelFolder) {
    ui_->setupUi(this);
    // Fixed dialog frame without control box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size is fixed at the larger of the layout's size hint and the designed size, so the
    // window never shrinks below either.
    setFixedSize(sizeHint().expandedTo(size()));

    // Load: the lists start on the current folder and its drive; nothing is preset yet.
    Ret = false;
    // The drive list starts on the drive of the folder list's current path. RetDrv records it so
    // that drlDrive_Change has a drive to go back to.
    ui_->drlDrive->setDrive(ui_->dilFolder->path());
    RetDrv = ui_->drlDrive->drive();

    connect(ui_->drlDrive, &ui::DriveList::driveChosen, this,
            [this](const QString& d) { drlDrive_Change(d); });
    connect(ui_->dilFolder, &ui::DirList::pathChanged, this,
            [this](const QString& p) { RetDir = p; });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

frmSelFolder::~frmSelFolder() { delete ui_; }

ui::DriveList* frmSelFolder::drlDrive() const { return ui_->drlDrive; }
ui::DirList* frmSelFolder::dilFolder() const { return ui_->dilFolder; }

void frmSelFolder::drlDrive_Change(const QString& drive) {
    // A drive that is not ready, or whose root the folder list cannot open, brings up the warning.
    // The list then returns to RetDrv, which is the drive from the constructor or from the last
    // OK.
    if (ui::DriveList::isReady(drive) && ui_->dilFolder->setPath(drive)) return;
    ui::MsgBox(QStringLiteral("ドライブの準備が出来ていません。"), ui::vbCritical,
               QStringLiteral("警告！"));
    ui_->drlDrive->setDrive(RetDrv);
}

void frmSelFolder::cmdOK_Click() {
    RetDrv = ui_->drlDrive->drive();
    QString dir = ui_->dilFolder->path();
    // One trailing separator goes, so that callers can add their own; "/" itself stays.
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    RetDir = dir;
    Ret = true;
    unloading_ = true;
    // RetDir, RetDrv and Ret are all set before done, so they hold the result when the modal call
    // returns.
    done(QDialog::Accepted);
}

void frmSelFolder::cmdCancel_Click() {
    RetDir.clear();
    Ret = false;
    unloading_ = true;
    done(QDialog::Rejected);
}

void frmSelFolder::reject() {
    if (unloading_)
        QDialog::reject();
    else
        cmdCancel_Click();
}

void frmSelFolder::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12) {
        // F12 closes the window like Cancel. errtrap::guard shows any failure inside it in a box,
        // so the failure does not leave the key handler.
        errtrap::guard([this] { cmdCancel_Click(); },
                       errtrap::box(QStringLiteral("フォームKeyDown()でエラー")));
        return;
    }
    // Other keys, Esc among them, go to QDialog; Esc then arrives in the reject override.
    QDialog::keyPressEvent(event);
}
