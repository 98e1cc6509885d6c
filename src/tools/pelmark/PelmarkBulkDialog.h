#pragma once
// 一括置換: the dialog that chooses one application form for every ticked row of the
// reassignment grid. It only hands the choice back; the caller writes the grid cells.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

namespace Ui {
class PelmarkBulkDialog;
}

namespace pelmark {

class PelmarkBulkDialog : public QDialog {
    Q_OBJECT

public:
    explicit PelmarkBulkDialog(QWidget* parent = nullptr);
    ~PelmarkBulkDialog() override;

    // Set by the caller before the dialog is shown: the picker presets.
    int16_t pSejyutuKubun = 0;  // 0 massage, 1 acupuncture
    int16_t pShinseiKubun = 0;  // 1 本申請, 2 医療助成
    // 1 when 置換 was pressed, -1 for キャンセル or Esc; the close box leaves it as it was.
    int16_t pSelectData = 0;
    // The chosen replacement form; 0 and empty until one is chosen.
    int16_t pShinseishoNo = 0;
    QString pShinseishoName;

    // Nothing to prepare; 0.
    int16_t iInit();

    // The handlers, public so that the window's tests can reach them by name as well.
    void vSelectNewShinseisho();
    void btnShinseishoClear_Click();
    void btn_Change_Click();
    void cmdEnd_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::PelmarkBulkDialog> ui;
};

}  // namespace pelmark

using frmPelmark一括Sub = pelmark::PelmarkBulkDialog;
