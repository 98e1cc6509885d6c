#pragma once
// The folder chooser window "ファイル保存先の選択": a drive list and a folder list. The caller
// presets RetDrv / RetDir (clsSelectFolder does), shows it modally and reads Ret and RetDir.

#include <QDialog>
#include <QString>

namespace Ui {
class frmSelFolder;
}
namespace ui {
class DriveList;
class DirList;
}  // namespace ui

class frmSelFolder : public QDialog {
    Q_OBJECT

public:
    explicit frmSelFolder(QWidget* owner = nullptr);
    ~frmSelFolder() override;

    bool Ret = false;  // left with OK
    QString RetDrv;    // drive of the window (a mount point)
    QString RetDir;    // follows the folder list; on OK the chosen folder; empty after Cancel

    ui::DriveList* drlDrive() const;
    ui::DirList* dilFolder() const;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // Esc acts as ｷｬﾝｾﾙ

private:
    void drlDrive_Change(const QString& drive);

    Ui::frmSelFolder* ui_;
    bool unloading_ = false;
};
