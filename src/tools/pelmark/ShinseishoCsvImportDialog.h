#pragma once
// 申請書CSV一括取込処理: imports the provided application-form file "申請書設定.csv" into
// the shared application forms, skipping file names that are already there, so the
// import can be repeated safely. Opened from the reassignment window's button
// 令和6年申請書データ取込 through vShowCsvImport().

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "tools/pelmark/ShinseishoCsvImport.h"

class BatchCommit;
class cT_ADODB;

namespace Ui {
class ShinseishoCsvImportDialog;
}

namespace pelmark {

class ShinseishoCsvImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShinseishoCsvImportDialog(QWidget* parent = nullptr);
    ~ShinseishoCsvImportDialog() override;

    // Nothing to prepare: always 0. Callers show the dialog modally when it is 0 or more.
    int16_t iInit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // These return -1 for success and 0 for failure, having shown their own box.
    QString GetCsvExistDirectory();
    int16_t iReadShinseishoCsv(const QString& path);
    int16_t iImportShinseishoCsv();
    int16_t CreateSqlInsertShinseishoUnconditional(const ShinseishoCsvRec& rec, cT_ADODB& con);
    int16_t CreateSqlInsertShinseishoForRIYOUSHA(const ShinseishoCsvRec& rec, cT_ADODB& con);
    int16_t runInsert(const QString& routine, const ShinseishoCsvRec& rec, cT_ADODB& con,
                      bool forRiyousha);
    // What stays after the import stopped at line `stopLine` (0: between lines): the rows
    // committed, and the first line not imported (the first of a batch that was undone).
    QString whatStays(int32_t stopLine) const;

    void btnShinseishoDataImport_Click();
    void cmdEnd_Click();

    std::unique_ptr<Ui::ShinseishoCsvImportDialog> ui;
    QList<ShinseishoCsvRec> m_records;
    int32_t m_affected = 0;            // rows the last statement routine inserted
    BatchCommit* m_batches = nullptr;  // the import's batches while it runs
    int32_t m_batchFirstLine = 0;      // the line of the open batch's first record
};

// What the reassignment window's 令和6年申請書データ取込 button does: a new dialog, iInit,
// and modal display when the status is 0 or more. A run-time error is reported as that
// button's error ("btnShinseishoDataImport_Clickでエラー"). The grid is not refreshed.
void vShowCsvImport(QWidget* parent);

}  // namespace pelmark

using frm申請書CSV一括取込Sub = pelmark::ShinseishoCsvImportDialog;
