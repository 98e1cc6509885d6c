#include "services/clsSelectFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <exception>

#include "platform/ui/file_lists.h"
#include "platform/ui/modal.h"
#include "platform/vb/runtime_error.h"
#include "services/frmSelFolder.h"

int16_t clsSelectFolder::iSelFolder() { return select(false); }

int16_t clsSelectFolder::iSelFolder_New() { return select(true); }

int16_t clsSelectFolder::select(bool presetDrive) {
    const auto fail = [this](int32_t number, const QString& description) -> int16_t {
        csErrStr_ =
            QStringLiteral("Error No:") + QString::number(number) + QLatin1Char('\r') + description;
        return -1;
    };
    try {
        frmSelFolder frm(QApplication::activeWindow());
        if (!title_.isEmpty()) frm.setWindowTitle(title_);

        // A preset folder that does not exist is no failure: the window opens as it is.
        try {
            if (!selFolder_.isEmpty() && QFileInfo(selFolder_).isDir()) {
                if (presetDrive) {
                    frm.RetDrv = ui::DriveList::driveOf(selFolder_);
                    frm.drlDrive()->setDrive(frm.RetDrv);
                }
                frm.RetDir = selFolder_;
                frm.dilFolder()->setPath(selFolder_);
            }
        } catch (const std::exception&) {
        }

        ui::showModal(&frm);
        if (frm.Ret)
            selFolder_ = frm.RetDir;
        else if (presetDrive)
            selFolder_.clear();
        return 0;
    } catch (const vb::RuntimeError& e) {
        return fail(e.number(), e.description());
    } catch (const std::exception& e) {
        return fail(vb::err::InvalidCall, QString::fromLocal8Bit(e.what()));
    }
}
