/*
 * Routes every message box either to the installed MsgBoxScript or to a real QMessageBox, and both
 * paths decode a style the same way. The low three bits of a style pick the button set, the bits
 * under 0x70 pick the icon, and the 256 and 512 flags pick the default button. defaultAnswer turns
 * those flags into a result, so a script that has run out of answers replies as Enter would. An
 * empty title is replaced by the stored program title before either path runs, so recorded boxes
 * keep the title that would have been shown.
 */
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {
QString g_appTitle;
// Holds the script constructed most recently. A destroyed script clears it only while it is still
// the installed one, and no earlier script is restored.
MsgBoxScript* g_script = nullptr;

// Button codes 0, 6 and 7 give the single OK button. For example, vbYesNo|vbQuestion is 4|32 = 36,
// and 36 & 7 = 4 gives {vbYes, vbNo}.
std::vector<int> buttonsOf(int style) {
    switch (style & 0x7) {
        case vbOKCancel:
            return {vbOK, vbCancel};
        case vbAbortRetryIgnore:
            return {vbAbort, vbRetry, vbIgnore};
        case vbYesNoCancel:
            return {vbYes, vbNo, vbCancel};
        case vbYesNo:
            return {vbYes, vbNo};
        case vbRetryCancel:
            return {vbRetry, vbCancel};
        default:
            return {vbOK};
    }
}

// These mappings let MsgBox find the clicked button again through box.button(). Any value it does
// not know maps to Ok.
QMessageBox::StandardButton standardOf(int result) {
    switch (result) {
        case vbCancel:
            return QMessageBox::Cancel;
        case vbAbort:
            return QMessageBox::Abort;
        case vbRetry:
            return QMessageBox::Retry;
        case vbIgnore:
            return QMessageBox::Ignore;
        case vbYes:
            return QMessageBox::Yes;
        case vbNo:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}
// The captions the users know from the suite's Windows boxes.
QString captionOf(int result) {
    switch (result) {
        case vbCancel:
            return QStringLiteral("キャンセル");
        case vbAbort:
            return QStringLiteral("中止(&A)");
        case vbRetry:
            return QStringLiteral("再試行(&R)");
        case vbIgnore:
            return QStringLiteral("無視(&I)");
        case vbYes:
            return QStringLiteral("はい(&Y)");
        case vbNo:
            return QStringLiteral("いいえ(&N)");
        default:
            return QStringLiteral("OK");
    }
}
}  // namespace

void setAppTitle(const QString& title) { g_appTitle = title; }
QString appTitle() { return g_appTitle; }

// If both default flags are set, the third button wins. For example,
// vbYesNoCancel|vbDefaultButton2 gives index 1, which is vbNo. vbYesNo|vbDefaultButton3 asks for
// index 2, which a two-button set lacks, so it falls back to vbYes.
int defaultAnswer(int style) {
    const auto buttons = buttonsOf(style);
    size_t index = 0;
    if (style & vbDefaultButton3)
        index = 2;
    else if (style & vbDefaultButton2)
        index = 1;
    if (index >= buttons.size()) index = 0;
    return buttons[index];
}

MsgBoxScript::MsgBoxScript() { g_script = this; }
MsgBoxScript::~MsgBoxScript() {
    if (g_script == this) g_script = nullptr;
}

MsgBoxScript& MsgBoxScript::answer(int result) {
    answers_.push_back(Answer{result, nullptr});
    return *this;
}

MsgBoxScript& MsgBoxScript::raise(std::exception_ptr failure) {
    answers_.push_back(Answer{0, std::move(failure)});
    return *this;
}

// The box is recorded before a scripted failure is rethrown, so shown() lists a box that raised as
// well. Its recorded answer is 0.
int MsgBoxScript::take(const QString& prompt, int style, const QString& title) {
    Answer next{defaultAnswer(style), nullptr};
    if (!answers_.empty()) {
        next = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back(ShownBox{prompt, style, title, next.result});
    if (next.failure) std::rethrow_exception(next.failure);
    return next.result;
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    const QString shownTitle = title.isEmpty() ? g_appTitle : title;
    if (g_script) return g_script->take(prompt, style, shownTitle);

    // The box is parented to whichever window is active, or to none when no window is active.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(shownTitle);
    // "\r\n" is replaced before lone '\r', so a Windows line end becomes one newline rather than
    // two.
    box.setText(QString(prompt)
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    switch (style & 0x70) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
    }
    const auto buttons = buttonsOf(style);
    // Buttons are added in the order of their set and given the suite's captions. The default is
    // chosen by the same rule the script path uses.
    for (int b : buttons) box.addButton(standardOf(b))->setText(captionOf(b));
    box.setDefaultButton(standardOf(defaultAnswer(style)));
    box.exec();
    auto* clicked = box.clickedButton();
    for (int b : buttons) {
        if (clicked == box.button(standardOf(b))) return b;
    }
    // Closed with Esc or the title bar: the Cancel/No the box offers, else OK.
    for (int b : buttons) {
        if (b == vbCancel) return vbCancel;
    }
    // When the set has no Cancel, Yes/No returns vbNo and any other set returns its first button.
    // For example, vbAbortRetryIgnore closed from the title bar returns vbAbort.
    return buttons.size() == 2 && buttons[1] == vbNo ? vbNo : buttons.front();
}

}  // namespace ui
