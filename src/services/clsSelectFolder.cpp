/*
 * Presets, shows and reads back the frmSelFolder chooser. Both public calls share select(), which
 * differs only in moving the drive list and in clearing SelFolder on Cancel.
 */
#include "services/clsSelectFolder.h"

#include <QApplication>
#include <QFileInfo>

#include "foundation/error_trap.h"
#include "platform/ui/file_lists.h"
#include "platform/ui/modal.h"
#include "platform/vb/runtime_error.h"
#include "services/frmSelFolder.h"

int16_t clsSelectFolder::iSelFolder() { return select(false); }

int16_t clsSelectFolder::iSelFolder_New() { return select(true); }

int16_t clsSelectFolder::select(bool presetDrive) {
    try {
        frmSelFolder frm(QApplication::activeWindow());
        if (!title_.isEmpty()) frm.setWindowTitle(title_);

        // A preset folder that does not exist is no failure: the window opens as it is.
        (void)errtrap::trap([&] {
            if (!selFolder_.isEmpty() && QFileInfo(selFolder_).isDir()) {
                if (presetDrive) {
                    frm.RetDrv = ui::DriveList::driveOf(selFolder_);
                    frm.drlDrive()->setDrive(frm.RetDrv);
                }
                frm.RetDir = selFolder_;
                frm.dilFolder()->setPath(selFolder_);
            }
        });

        ui::showModal(&frm);
        // The form's Ret flag tells whether the user confirmed; only then is RetDir copied back.
        if (frm.Ret)
            selFolder_ = frm.RetDir;
        else if (presetDrive)
            selFolder_.clear();
        return 0;
    } catch (...) {
        const errtrap::Failure f = errtrap::caught();
        // For example, error 76 gives "Error No:76", a CR, then its description.
        csErrStr_ = QStringLiteral("Error No:") + QString::number(f.number) + QLatin1Char('\r') +
                    f.description;
        return -1;
    }
}
