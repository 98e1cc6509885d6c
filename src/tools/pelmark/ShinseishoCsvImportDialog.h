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
    // Commits the import's transaction when it is open: true, or false after the box of
    // `routine` saying that the commit failed.
    bool endTransaction(const QString& routine);

    void btnShinseishoDataImport_Click();
    void cmdEnd_Click();

    std::unique_ptr<Ui::ShinseishoCsvImportDialog> ui;
    QList<ShinseishoCsvRec> m_records;
    // What the last statement routine reported, for the import's own failure box.
    QString m_lastInsertError;
    int32_t m_inserted = 0;             // rows the current import has added so far
    cT_ADODB* m_transaction = nullptr;  // the import's connection while its transaction is open
};

// What the reassignment window's 令和6年申請書データ取込 button does: a new dialog, iInit,
// and modal display when the status is 0 or more. A run-time error is reported as that
// button's error ("btnShinseishoDataImport_Clickでエラー"). The grid is not refreshed.
void vShowCsvImport(QWidget* parent);

}  // namespace pelmark

using frm申請書CSV一括取込Sub = pelmark::ShinseishoCsvImportDialog;
