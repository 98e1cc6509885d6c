#pragma once
// 住所検索: the postal-code dictionary (郵便番号) looked up by the beginning of a postal
// code (mode 0), by part of an address (mode 1), or by one exact postal code without any
// interaction (mode 11). The caller sets iYmode and the search text, shows the dialog
// modally and reads cYubin, cAddre and cAddKana afterwards:
//
//   mode 0:  cYubin = address, cAddre = postal code of the row, cAddKana = kana
//   mode 1:  cYubin = postal code, cAddre = the typed text, cAddKana unchanged
//   mode 11: cYubin = address, cAddre = the typed code, cAddKana = kana ("" when none);
//            cYubin and cAddKana "" when the code is not in the dictionary
//
// Cancelling leaves all three as they were; cYubin "ERR" means the dialog could not
// prepare itself. The list reads its rows on demand, so a dictionary of any size is never
// loaded at once.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QLineEdit;
class QLabel;

namespace Ui {
class frmSearchAdd;
}
namespace ui {
class Spread;
}

class frmSearchAdd : public QDialog {
    Q_OBJECT

public:
    explicit frmSearchAdd(QWidget* parent = nullptr);
    ~frmSearchAdd() override;

    // The caller's interface. Set iYmode before the dialog is shown.
    int16_t iYmode = 0;
    QString cYubin;
    QString cAddre;
    QString cAddKana;

    // The search text field (txtAdd).
    QLineEdit* txtAdd() const;

    // Postal-code search (mode 0) and address search (mode 1). Every message is shown
    // whatever DspMsg says.
    void SearchAdd(bool DspMsg);
    void Search(bool DspMsg);

    // Rows read from the database for the list shown so far (the on-demand reading).
    int64_t rowsFetched() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    class PostalRows;

    void ensureLoaded();
    void formLoad();
    void formActivate();
    int16_t iChkKanaMode();
    int16_t iSerchAddDB();
    void vSetGridOnDemand();
    void runSearch(const QString& routine, bool byAddress);

    void cmdSearchClick();
    void cmdSelectClick();
    void cmdCancelClick();
    void unload();
    void buildMenus();

    std::unique_ptr<Ui::frmSearchAdd> ui_;
    ui::Spread* grid_ = nullptr;
    bool loaded_ = false;
    bool closing_ = false;
    bool bFirstActivate = false;
    int16_t iKanaMode = 0;
    int blockRows_ = 0;  // 0 until vSetGridOnDemand
    int maxShownRows_ = 0;
    std::shared_ptr<PostalRows> rows_;
    int64_t fetchedBefore_ = 0;  // rows read for lists replaced since
};
