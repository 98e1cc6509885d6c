#pragma once
// The common library's message window that closes by itself: a message with one of four
// icons and an OK button, shown for a given number of seconds. OK, or another window of
// the program becoming active, closes it at once.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class QLabel;
class QTimer;
namespace Ui {
class frmWaitMsg;
}

class frmWaitMsg : public QDialog {
    Q_OBJECT
public:
    explicit frmWaitMsg(QWidget* parent = nullptr);
    ~frmWaitMsg() override;

    // Index of the icon shown: 0 error, 1 question, 2 warning, 3 information. The caller
    // keeps it within 0 to 3.
    int16_t iMsgType = 0;
    // Seconds the window stays after it became active; 0 or less closes it at once.
    double dWaitTime = 0;

    // The message label; the caller sets its text (and the window title) before showing.
    QLabel* laMsg() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void formLoad();
    void placeMessage();
    void formActivate();
    void unloadWindow();

    std::unique_ptr<Ui::frmWaitMsg> ui_;
    QTimer* waitTimer_ = nullptr;
    bool loaded_ = false;
    bool waitStarted_ = false;
};
