#pragma once
// 利用者マスター検索: the patient search dialog. Lists the patients of the current base by
// id, name, kana, attending practitioner, treatment kind and ended treatment, and hands
// back the chosen patient's id, name and base number. Opened through cls患者検索.

#include <memory>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "pickers/SearchDialogFrame.h"
#include "pickers/pickers_common.h"

namespace Ui {
class PatientSearchDialog;
}

namespace pickers {

class PatientSearchDialog : public SearchDialogFrame {
public:
    // Loading reads "終了患者施術期間" from the system settings file; a value that is not a
    // 16-bit number raises vb::RuntimeError (the dialog cannot open).
    explicit PatientSearchDialog(QWidget* parent = nullptr);
    ~PatientSearchDialog() override;

    // nSeledCode: the patient the list is positioned on after each search (0: none).
    // Opens the base database and keeps it while the dialog exists. 0 or -1 (CsErrStr).
    int16_t iInit(int32_t nSeledCode);

    using SearchDialogFrame::vGetSeledInf;
    // The chosen id, name and base number (base code x 100 + branch number).
    void vGetSeledInf(int32_t& nSeledCD, QString& csSeledName, int32_t& iArea) const;

    // The cutoff month of the ended-patient filter ("yyyy/mm").
    QString cutoffMonth() const { return m_cutoff; }
    const std::vector<typIdName>& staffList() const { return m_staff; }

protected:
    void loadMasterData() override;
    void prepareFirstActivation() override;
    void readConditions() override;
    QString buildStatement(db::Parameters& params) override;
    void beforeListCleared() override;
    void listCleared() override;
    QString noRowsMessage() const override;
    void writeRow(db::Recordset& rs, int32_t row) override;
    int idColumn() const override { return 2; }
    int nameColumn() const override { return 3; }
    void searchFinished() override;
    void readChoice(int32_t row) override;
    bool enterKey(QWidget* focus) override;

private:
    struct Conditions {
        QString name;
        QString kana;
        int16_t endKanja = 0;  // 1: patients whose treatment ended before the cutoff too
        int32_t staffId = 0;   // 0: no practitioner condition
        QString staffName;
        int16_t kind = 0;       // 0 massage, 1 acupuncture, 9 none
        int32_t patientId = 0;  // 0 or less: no id condition
    };
    void formLoad();
    int16_t iMastDataLoad();
    void vDspJoken();
    QString csGetJokenText() const;
    int16_t iChkStaffNo();
    void iSelStaff();
    void selectStaffEntry(int32_t id);

    std::unique_ptr<Ui::PatientSearchDialog> m_ui;
    std::unique_ptr<cT_ADODB> m_con;  // held while the dialog exists; the reads open their own
    int32_t m_chosenArea = 0;
    int16_t m_endMonths = 0;
    QString m_cutoff;
    std::vector<typIdName> m_staff;
    Conditions m_current;
    Conditions m_last;
};

}  // namespace pickers

using frm患者検索 = pickers::PatientSearchDialog;
