#pragma once
// Dunsolt's one window: two bulk updates of the patients of the current base.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/ado.h"

namespace Ui {
class frmDunsolt;
}

class frmDunsolt : public QDialog {
    Q_OBJECT
public:
    explicit frmDunsolt(QWidget* parent = nullptr);
    ~frmDunsolt() override;

    QString sErrMsg() const { return m_sErrMsg; }
    void vInitControl();

    // What unloading the window does; the program's start-up window ends the program here.
    void setUnloadHandler(std::function<void()> handler) { m_onUnload = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void btnRegistSonota_Click();
    void btnRegistShobyo_Click();
    void cmdEnd_Click();
    // Runs one update statement on a connection of its own and reports the outcome;
    // `prefix` names the handler in the error boxes.
    void runUpdate(const QString& prefix, const QString& sql, const db::Parameters& parameters,
                   const QString& doneMessage);
    // Runs an update handler; nothing it raises goes past its error box.
    void guardUpdate(const QString& prefix, const std::function<void()>& handler);

    std::unique_ptr<Ui::frmDunsolt> ui;
    QString m_sErrMsg;
    std::function<void()> m_onUnload;
    bool m_loaded = false;
};
