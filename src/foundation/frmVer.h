#pragma once
// The version window of the common library: the installed version and the date of the
// last update, read from the version file beside the program.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QMenu;
namespace Ui {
class frmVer;
}

// Process-wide revision flag: above 0 the version window adds the note that the 2024
// revision of the rules is supported. Nothing in the two programs sets it.
inline int16_t giSeidoKaiseiFlg = 0;

class frmVer : public QDialog {
    Q_OBJECT
public:
    explicit frmVer(QWidget* parent = nullptr);
    ~frmVer() override;

    // The program type whose entries vLoadVersionIni lists; 0 lists everything.
    int16_t iExeType = 0;

    // Fills laVer and lstVer from "Version.ini" in the data folder, for program type
    // `exeType`. The load sequence of the window does not call it.
    void vLoadVersionIni(int16_t exeType);

    // The version file as the window reads it: the values of the "VERSION=" and
    // "UUPDATE=" items, empty when the file or the item is missing.
    struct VersionInfo {
        QString version;
        QString update;
    };
    static VersionInfo csReadVersionFile();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vDispVersion();
    void unloadWindow();
    void formKeyDown(int keyCode);

    std::unique_ptr<Ui::frmVer> ui_;
    QMenu* mnFunc_ = nullptr;
    bool loaded_ = false;
};
