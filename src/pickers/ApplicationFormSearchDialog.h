#pragma once
// 申請書選択: the application-form picker. Lists the shared application forms (print type
// 0) by treatment kind, claim kind and registered prefecture, and hands back the chosen
// form's id and display name.

#include <array>
#include <memory>

#include "foundation/cT_ADODB.h"
#include "pickers/SearchDialogFrame.h"

namespace Ui {
class ApplicationFormSearchDialog;
}

namespace pickers {

class ApplicationFormSearchDialog : public SearchDialogFrame {
public:
    explicit ApplicationFormSearchDialog(QWidget* parent = nullptr);
    ~ApplicationFormSearchDialog() override;

    // Presets: prefecture number (-1 or an unknown number: 選択なし), treatment kind
    // (0 massage, 1 acupuncture, else 共通), claim kind (1 本申請, 2 助成, else 共通).
    // Opens the base database and keeps it while the dialog exists. 0 or -1 (CsErrStr).
    int16_t iInit(int16_t iStateNo = -1, int16_t iSejyutuKubun = -1, int16_t iShinseiKubun = -1);

    // Prefecture names by JIS X 0401 number (0: 選択なし).
    static QString stateName(int32_t no);

protected:
    void readConditions() override;
    QString buildStatement(db::Parameters& params) override;
    QString noRowsMessage() const override;
    void writeRow(db::Recordset& rs, int32_t row) override;

private:
    int16_t iControlInit(int16_t iStateNo, int16_t iSejyutuKubun, int16_t iShinseiKubun);

    std::unique_ptr<Ui::ApplicationFormSearchDialog> m_ui;
    std::unique_ptr<cT_ADODB> m_con;  // the window's own; searches open their own
    QString m_connectionString;
    std::array<QString, 51> m_stateNames;
    int16_t m_sejutsuKubun = -1;  // -1 none, 0 massage, 1 acupuncture
    int16_t m_hokenType = 0;      // 0 none, 1 main application, 2 subsidy application
    int32_t m_stateNo = 0;        // 0 none, 1..47
};

}  // namespace pickers

using frm申請書検索 = pickers::ApplicationFormSearchDialog;
