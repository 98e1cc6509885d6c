#pragma once
// Message boxes with the suite's buttons, icons, default button and title rules.
// Every box of the system goes through MsgBox(); tests answer them through a script.

#include <QString>
#include <QStringList>
#include <deque>
#include <exception>
#include <functional>
#include <vector>

namespace ui {

// Button sets, icons and default-button flags, combined with |.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button that closed the box.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows a modal box. An empty title shows the program's title (setAppTitle).
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// The title a box without one of its own shows ("Pelmark", "Dunsolt").
void setAppTitle(const QString& title);
QString appTitle();

// One box as it was shown.
struct ShownBox {
    QString prompt;
    int style = 0;
    QString title;  // the title actually shown (the program's title when none was given)
    int answer = 0;
    int buttons() const { return style & 0x7; }
    int icon() const { return style & 0x70; }
};

// Test hook: while a script is installed, MsgBox shows nothing, records each box and
// answers it with the next scripted answer (or, when the script has run out, the box's
// default button). Install one per test; it removes itself when destroyed.
class MsgBoxScript {
public:
    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    // Queues answers (vbYes, vbNo, vbOK, ...), consumed in order.
    MsgBoxScript& answer(int result);
    // Queues a box that raises `failure` instead of answering: work that fails while its
    // box is up, for the error traps of the windows.
    MsgBoxScript& raise(std::exception_ptr failure);
    const std::vector<ShownBox>& shown() const { return shown_; }
    void clear() { shown_.clear(); }

    // Used by MsgBox.
    int take(const QString& prompt, int style, const QString& title);

private:
    struct Answer {
        int result;
        std::exception_ptr failure;
    };
    std::deque<Answer> answers_;
    std::vector<ShownBox> shown_;
};

// Default button of a style (1-based position mapped to its result).
int defaultAnswer(int style);

}  // namespace ui
