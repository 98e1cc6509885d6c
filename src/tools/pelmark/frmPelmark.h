#pragma once
// Pelmark's main window: extract the patients of the current base with their current and
// proposed application forms, settle the new form of each row (per row or in bulk) and
// write the ticked rows back into the patient table.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/db/ado.h"

class cT_ADODB;

namespace Ui {
class frmPelmark;
}

class frmPelmark : public QDialog {
    Q_OBJECT

public:
    // Grid columns.
    enum Col : int {
        colSelect = 1,
        colRiyoushaId,
        colName,
        colSejutsu,
        colShinsei,
        colHoken,
        colOldName,
        colNewName,
        colSearch,
        colOldNo,
        colNewNo,
        colExpire,
        colCount = colExpire
    };

    explicit frmPelmark(QWidget* parent = nullptr);
    ~frmPelmark() override;

    // The window's last error text: a failed row update or a failed select all / none.
    QString sErrMsg() const { return m_sErrMsg; }
    // Puts the controls into their start state.
    void vInitControl();

    // What unloading the window does; the start-up window ends the program here.
    void setUnloadHandler(std::function<void()> handler) { m_onUnload = std::move(handler); }

    // 令和6年申請書データ取込 opens the application-form CSV import (frm申請書CSV一括取込Sub).
    // Tests may put another opener in its place; an empty one restores the import.
    using ImportOpener = std::function<void(QWidget* parent)>;
    static void setImportOpener(ImportOpener opener);

    // The extraction statement for the current conditions; user texts go into `params`.
    QString CreateSqlSelectKanjaData(db::Parameters& params) const;
    // 0 done (also after a reported connection failure), -2 no patient, -1 failed.
    int16_t iGetKanjaData();
    // Ticks (1) or unticks (0) every row; 0, or -1 with sErrMsg.
    int16_t iSetSelectAll(int16_t value);
    // One patient row's form: iPtype for 本申請 rows, iPtype2 for 医療助成 rows.
    int16_t iUpdateRiyoushaPtype(cT_ADODB& con, int32_t nRiyoushaId, int16_t nShinseishoNo,
                                 bool aidApplication);
    // Empties the grid (rows 0).
    void vClearGrid();

    // Current-form condition (0: none).
    int16_t iJokenShinseishoNo() const { return m_iJokenShinseishoNo; }

    // Handlers.
    void but_Read_Click();
    void vClearJoken();
    void vSelectKanja();
    void vSelectJokenShinseisho();
    void btnShinseishoClear_Click();
    void btnShinseishoDataImport_Click();
    void cmdSelAll_Click(int16_t index);
    void btnRegist_Click();
    void btnAllChange_Click();
    void grdData_ButtonClicked(int col, int row);
    void vKickMainMenu();
    void cmdEnd_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setUpGrid();
    void setUpMenu();
    int16_t sejutsuKubun() const;  // 0 massage, 1 acupuncture
    int16_t shinseiKubun() const;  // 1 本申請, 2 医療助成
    bool aidSelected() const;
    // A grid cell read as the 16-bit integer the window keeps (raises overflow above 32,767).
    int16_t cellInt16(int col, int row) const;
    int32_t cellInt32(int col, int row) const;

    std::unique_ptr<Ui::frmPelmark> ui;
    QString m_sErrMsg;
    int16_t m_iJokenShinseishoNo = 0;
    std::function<void()> m_onUnload;
    bool m_loaded = false;
};
