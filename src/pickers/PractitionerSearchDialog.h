#pragma once
// 施術者検索: the practitioner search dialog. Lists the staff of the current base by name,
// kana and id (optionally only those in charge of one consultant) and hands back the
// chosen staff member's id and name. Opened through cls施術者検索.

#include <memory>
#include <vector>

#include "pickers/SearchDialogFrame.h"
#include "pickers/pickers_common.h"

namespace Ui {
class PractitionerSearchDialog;
}

namespace pickers {

class PractitionerSearchDialog : public SearchDialogFrame {
public:
    explicit PractitionerSearchDialog(QWidget* parent = nullptr);
    ~PractitionerSearchDialog() override;

    // nSeledCode: the id made the active row after each search. iKanriEnd 1: staff whose
    // management ended are listed too. nSelEigyouCd: consultant whose staff in charge are
    // listed (-1: no restriction). Opens no connection; 0, or -1 on a trapped failure.
    int16_t iInit(int32_t nSeledCode, int16_t iKanriEnd = 0, int32_t nSelEigyouCd = -1);

    // The staff of the current base as loaded at the first activation.
    const std::vector<typIdName>& staffList() const { return m_staff; }

protected:
    void loadMasterData() override;
    void prepareFirstActivation() override;
    void readConditions() override;
    QString buildStatement(db::Parameters& params) override;
    void beforeListCleared() override;
    QString noRowsMessage() const override;
    void writeRow(db::Recordset& rs, int32_t row) override;
    bool statementFailureInBox() const override { return true; }

private:
    struct Conditions {
        QString name;
        QString kana;
        int16_t kanriEnd = 0;  // 1: staff whose management ended too
        int32_t id = 0;        // 0 or less: no id condition
    };
    int16_t iMastDataLoad();
    void vDspJoken();

    std::unique_ptr<Ui::PractitionerSearchDialog> m_ui;
    int32_t m_selEigyouCd = -1;
    Conditions m_current;
    Conditions m_last;
    std::vector<typIdName> m_staff;
};

}  // namespace pickers

using frm施術者検索 = pickers::PractitionerSearchDialog;
