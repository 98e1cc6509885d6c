/*
 * Runs Qt's non-native file dialog in a loop for saving or opening a file of one extension.
 * prepare() sets the shared options and ask() shows the dialog modally and returns the chosen
 * path. Each member then checks that path, explains a refusal in a message box and reopens the
 * same dialog. A thrown error is caught at the member's boundary, stored in sErrMsg_ and answered
 * with an empty path.
 */
#include "services/clsFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "foundation/error_trap.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace {

void prepare(QFileDialog& dlg, const QString& title, const QString& filter, const QString& ext,
             const QString& folder) {
    dlg.setWindowTitle(title);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // Replacing a file is asked here, through the system's own message box.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setFileMode(QFileDialog::AnyFile);
    // For example, filter "CSV" with extension "csv" gives "CSV (*.csv)".
    dlg.setNameFilter(filter + QStringLiteral(" (*.") + ext + QLatin1Char(')'));
    // A folder that is empty or is not an existing directory leaves the dialog at its default
    // location.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dlg.setDirectory(folder);
}

// Shows the dialog; empty when it was cancelled.
QString ask(QFileDialog& dlg) {
    ui::showModal(&dlg);
    if (dlg.result() != QDialog::Accepted) return QString();
    // value(0) yields an empty text when nothing was selected, and the callers treat that like a
    // cancel.
    return dlg.selectedFiles().value(0);
}

}  // namespace

QString clsFileDialog::withExtension(const QString& path, const QString& extension) {
    if (extension.isEmpty()) return path;
    const QString suffix = QLatin1Char('.') + extension;
    // The check ignores case: "a.CSV" stays as it is for extension "csv", while "a" becomes
    // "a.csv".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

QString clsFileDialog::sSetSaveFilePath(QWidget* nhWnd, const QString& sFilter,
                                        const QString& s拡張子, const QString& sDefaultFolder,
                                        const QString& sDefaultFileName) {
    try {
        QFileDialog dlg(nhWnd);
        prepare(dlg, QStringLiteral("名前を付けて保存"), sFilter, s拡張子, sDefaultFolder);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.selectFile(sDefaultFileName + QLatin1Char('.') + s拡張子);
        while (true) {
            const QString chosen = ask(dlg);
            if (chosen.isEmpty()) return QString();
            const QString path = withExtension(chosen, s拡張子);
            const QFileInfo info(path);
            if (!info.dir().exists()) {
                ui::MsgBox(path + QStringLiteral(
                                      "\nパスが存在しません。\nパスが正しいか確認してください。"),
                           ui::vbExclamation, QStringLiteral("名前を付けて保存"));
            } else if (info.isDir()) {
                // A chosen folder is entered, and the dialog reopens inside it.
                dlg.setDirectory(path);
            } else if (info.exists()) {
                // No is the default button, so an existing file is replaced only when Yes is
                // chosen; No reopens the dialog.
                if (ui::MsgBox(
                        info.fileName() + QStringLiteral(" は既に存在します。\n上書きしますか?"),
                        ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2,
                        QStringLiteral("名前を付けて保存の確認")) == ui::vbYes)
                    return path;
            } else {
                return path;
            }
            // The refused name is offered again when the dialog reopens.
            dlg.selectFile(info.fileName());
        }
    } catch (...) {
        sErrMsg_ =
            errtrap::errorForm(QStringLiteral("sSetSaveFilePathでエラー"), errtrap::caught());
    }
    return QString();
}

QString clsFileDialog::sSetOpenFilePath(QWidget* nhWnd, const QString& sFilter,
                                        const QString& s拡張子, const QString& sDefaultFolder) {
    try {
        QFileDialog dlg(nhWnd);
        prepare(dlg, QStringLiteral("ファイルを開く"), sFilter, s拡張子, sDefaultFolder);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        while (true) {
            const QString chosen = ask(dlg);
            if (chosen.isEmpty()) return QString();
            const QFileInfo info(chosen);
            // Only an existing regular file ends the loop.
            if (info.isFile()) return chosen;
            if (info.isDir()) {
                dlg.setDirectory(chosen);
                continue;
            }
            ui::MsgBox(chosen + QStringLiteral(
                                    "\nファイルが見つかりません。\nファイル名を確認してください。"),
                       ui::vbExclamation, QStringLiteral("ファイルを開く"));
            dlg.selectFile(info.fileName());
        }
    } catch (...) {
        sErrMsg_ =
            errtrap::errorForm(QStringLiteral("sSetOpenFilePathでエラー"), errtrap::caught());
    }
    return QString();
}
