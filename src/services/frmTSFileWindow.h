#pragma once
// "PC内ファイル選択画面": the choice of where a bank-transfer (FB) file is saved, which result
// file is read, or where a CSV file goes, inside the folder tree on the user's own computer.
//
// The tree's root is an installation setting ("services.ini", section "BankTransfer"):
// "ClientRoot" (the user's computer as the remote desktop session reaches it), or
// "LocalRoot" when a file "test.qov" lies beside the program. Below it: "受信フォルダ",
// "送信フォルダ" and "CSVフォルダ", made when missing.
//
// Use: iInit(mode, preset name); when it returns 0 show the window modally; then
// vGetSeledPathInf: result code 1 means the three texts hold the choice.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/ui/modal.h"

namespace Ui {
class frmTSFileWindow;
}

class frmTSFileWindow : public QDialog {
    Q_OBJECT

public:
    explicit frmTSFileWindow(QWidget* parent = nullptr);
    ~frmTSFileWindow() override;

    static constexpr const char16_t* kReceived = u"受信フォルダ";
    static constexpr const char16_t* kSend = u"送信フォルダ";
    static constexpr const char16_t* kCsv = u"CSVフォルダ";

    void vGetSeledPathInf(QString& csPath, QString& csFile, QString& csFull, int16_t& iOkCan) const;
    // Modes: 1 save an FB request file, 2 choose an FB result file, 3 name an output file,
    // 4 choose a folder. 0, or -1 (決定 disabled) when the folders could not be made.
    int16_t iInit(int16_t iTMode, const QString& cFileName);
    // Makes the root and its three folders where they are missing; 0 or -1 (with a message).
    int16_t iPathMake();

    void cmdSave_Click();
    void cmdEnd_Click();

    // The root iInit chose, and the text of its last trapped failure (not shown).
    const QString& root() const { return root_; }
    const QString& lastError() const { return lastError_; }

private:
    void Dir1_Change();
    void setNameBox(bool typed);

    Ui::frmTSFileWindow* ui_;
    QString folder_;
    QString file_;
    QString full_;
    int16_t okCan_ = 0;
    int16_t mode_ = 0;
    QString root_;
    QString lastError_;
    std::optional<ui::WaitCursor> wait_;  // the hourglass while iInit works
};
